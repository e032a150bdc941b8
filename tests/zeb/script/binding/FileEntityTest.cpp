#include "ProbeEntities.h"
#include "zeb/script/ScriptTestSupport.h"

#include "zeb/entity/EntityInfo.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/ScriptAdditions.h"
#include "zeb/seam/DataSets.h"

#include <atomic>
#include <string>
#include <vector>

using namespace zeb;
using namespace zebtest;

namespace
{
// A file class whose load takes a given number of steps (".probe"), or fails (".broken").
class SteppedFile final : public File
{
public:
    explicit SteppedFile(const FileCreationContext& context) : File(context) {}
    ErrorCode Reload() override
    {
        ++reloads;
        NotifyUnloaded();
        SetLoaded();
        NotifyLoaded();
        return kSuccess;
    }
    bool UpdateLoading() override
    {
        if (GetState() != kLoading)
            return false;
        ++steps;
        if (fails)
        {
            SetFailed(static_cast<ErrorCode>(0x84e8dead));
            return false;
        }
        if (steps < stepsNeeded)
            return true;
        SetLoaded();
        return false;
    }

    int steps = 0;
    int stepsNeeded = 2;
    int reloads = 0;
    bool fails = false;
};

void CreateStepped(FilePtr<File>& out, const FileCreationContext& context)
{
    out = FilePtr<File>(new SteppedFile(context));
}

void CreateBroken(FilePtr<File>& out, const FileCreationContext& context)
{
    auto* file = new SteppedFile(context);
    file->fails = true;
    out = FilePtr<File>(file);
}

class RecordingCallback final : public FileCallback
{
public:
    void OnLoaded(const FileCallbackInfo& info) override { events.push_back("loaded " + std::to_string(info.key)); }
    void OnUnloaded(const FileCallbackInfo& info) override
    {
        events.push_back("unloaded " + std::to_string(info.key));
    }
    std::vector<std::string> events;
};

class FileEntity : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StartScriptEntityModel();
        static const bool registered = [] {
            EXPECT_EQ(File::RegisterCreator("probe", &CreateStepped), kSuccess);
            EXPECT_EQ(File::RegisterCreator(String("broken"), &CreateBroken), kSuccess);
            File::SetDefaultCreator(&RawFile::Create);
            return true;
        }();
        (void)registered;
    }
    void TearDown() override { ReleaseKeptEntities(); }

    static SteppedFile& Stepped(const FilePtr<File>& file) { return *static_cast<SteppedFile*>(file.GetFile()); }
    lua_State* State() { return GetScriptState()->GetState(); }
};
} // namespace

TEST_F(FileEntity, OneLiveFilePerPath)
{
    EXPECT_EQ(File::RegisterCreator("probe", &CreateBroken), 0x84e8902eu);
    EXPECT_EQ(File::SetDefaultCreator(&CreateBroken), 0x84e89030u);

    FilePtr<File> first = File::GetOrCreate(Path("./teams/one.probe"));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsKindOf(File::ClassInfo()));
    FilePtr<File> second = File::GetOrCreate(Path("teams/one.probe"));
    EXPECT_EQ(first.GetFile(), second.GetFile());
    EXPECT_EQ(File::Find(Path("teams/one.probe")).GetFile(), first.GetFile());

    // A file nobody holds leaves the table; a new one takes its path.
    File* old = first.GetFile();
    first = FilePtr<File>();
    second = FilePtr<File>();
    EXPECT_FALSE(File::Find(Path("teams/one.probe")));
    FilePtr<File> again = File::GetOrCreate(Path("teams/one.probe"));
    ASSERT_TRUE(again);
    (void)old;
    EXPECT_EQ(File::Find(Path("teams/one.probe")).GetFile(), again.GetFile());
}

TEST_F(FileEntity, CallbacksHearLoadsOnceAndUnloadsOnlyAfterALoad)
{
    FilePtr<File> file = File::GetOrCreate(Path("callbacks.probe"));
    RecordingCallback early;
    file->AddCallback(7, &early);
    EXPECT_TRUE(early.events.empty());
    EXPECT_EQ(file->WaitLoaded(), 0x84e89060u); // never asked to load

    file->BeginLoading();
    EXPECT_EQ(file->WaitLoaded(), kSuccess);
    EXPECT_EQ(Stepped(file).steps, 2);
    EXPECT_EQ(early.events, std::vector<std::string>{"loaded 7"});
    EXPECT_EQ(file->WaitLoaded(), kSuccess); // told already: nothing more
    EXPECT_EQ(early.events.size(), 1u);

    RecordingCallback late;
    file->AddCallback(9, &late); // a loaded file tells at once
    EXPECT_EQ(late.events, std::vector<std::string>{"loaded 9"});
    file->RemoveCallback(9, &late);
    EXPECT_EQ(late.events.back(), "unloaded 9");

    RecordingCallback quiet;
    quiet.loadedTold = false;
    file->AddCallback(11, nullptr);
    file->RemoveCallback(11, &quiet); // never told: no unload
    EXPECT_TRUE(quiet.events.empty());
    file->RemoveCallback(7, &early);
}

TEST_F(FileEntity, FilePointersRegisterListeners)
{
    FilePtr<File> file = File::GetOrCreate(Path("listened.probe"));
    const std::size_t before = file->GetCallbackCount();
    RecordingCallback listener;
    {
        FilePtr<File> listening(file.GetFile(), &listener);
        EXPECT_EQ(file->GetCallbackCount(), before + 1);
        EXPECT_EQ(listening.GetListener(), &listener);
        FilePtr<File> copy = listening;
        EXPECT_EQ(copy.GetListener(), nullptr); // copies go without the listener
        file->BeginLoading();
        file->WaitLoaded();
        EXPECT_EQ(listener.events.size(), 1u);
    }
    EXPECT_EQ(file->GetCallbackCount(), before);
    EXPECT_EQ(listener.events.size(), 2u); // unloaded when the pointer let go of the loaded file
}

TEST_F(FileEntity, ThePollAdvancesLoadingFilesOncePerFrame)
{
    FilePtr<File> file = File::GetOrCreate(Path("polled.probe"));
    Stepped(file).stepsNeeded = 3;
    file->BeginLoading();
    File::UpdateLoadingFiles();
    EXPECT_EQ(Stepped(file).steps, 1);
    File::UpdateLoadingFiles();
    File::UpdateLoadingFiles();
    EXPECT_EQ(file->GetState(), File::kLoaded);
    File::UpdateLoadingFiles(); // no longer loading: not stepped, leaves the queue
    EXPECT_EQ(Stepped(file).steps, 3);

    FilePtr<File> broken = File::GetOrCreate(Path("bad.broken"));
    broken->BeginLoading();
    EXPECT_EQ(broken->WaitLoaded(), 0x84e8deadu);
    EXPECT_EQ(broken->GetState(), File::kFailed);
    broken->BeginLoading(); // a failed file stays failed
    EXPECT_EQ(broken->GetState(), File::kFailed);
}

TEST_F(FileEntity, ReloadsReachLiveFiles)
{
    FilePtr<File> a = File::GetOrCreate(Path("reload_a.probe"));
    FilePtr<File> b = File::GetOrCreate(Path("reload_b.probe"));
    EXPECT_EQ(File::ReloadRequest(Path("reload_a.probe")), kSuccess);
    EXPECT_EQ(Stepped(a).reloads, 1);
    EXPECT_EQ(File::ReloadRequest(Path("nobody.probe")), kSuccess);
    File::ReloadRequestAll();
    EXPECT_EQ(Stepped(a).reloads, 2);
    EXPECT_EQ(Stepped(b).reloads, 1);
}

TEST_F(FileEntity, RawFilesReadTheirBytesThroughTheDefaultCreator)
{
    FilePtr<File> revision = File::GetOrCreate(Path("Data/Revision.txt"));
    ASSERT_TRUE(revision);
    EXPECT_TRUE(revision->IsKindOf(RawFile::ClassInfo()));
    EXPECT_EQ(revision->WaitLoaded(), kSuccess);
    EXPECT_FALSE(static_cast<RawFile*>(revision.GetFile())->GetData().empty());
    EXPECT_TRUE(File::Exists(Path("Data/Revision.txt")));
    EXPECT_FALSE(File::Exists(Path("Data/NoSuchFile.txt")));

    FilePtr<File> missing = File::GetOrCreate(Path("Data/NoSuchFile.txt"));
    EXPECT_EQ(missing->WaitLoaded(), kFioFileNotFound);
}

TEST_F(FileEntity, TheScriptInterfaceOfFiles)
{
    FilePtr<File> file = File::GetOrCreate(Path("scripted.probe"));
    lua_State* state = State();
    {
        ExtensionDebugScope off(state, false);
        LuaPushEntity(state, file.GetFile());
        lua_setglobal(state, "f");
    }
    EXPECT_EQ(Eval(state, "f.path"), "scripted.probe");
    EXPECT_EQ(RunLua(state, "f.path = 'other'"), "");
    EXPECT_EQ(Eval(state, "f.path"), "scripted.probe"); // read only
    EXPECT_EQ(Eval(state, "select('#', f:GetBlockPackagePath())"), "0");
    EXPECT_EQ(Eval(state, "File.ReloadRequest('')"), "-1");
    EXPECT_EQ(Eval(state, "File.ReloadRequest()"), "-1");
    EXPECT_EQ(Eval(state, "File.ReloadRequest('scripted.probe')"), "0");
    EXPECT_EQ(Stepped(file).reloads, 1);
    EXPECT_EQ(Eval(state, "File.ReloadRequest('nobody.probe')"), "0");
    EXPECT_EQ(Eval(state, "File.GetFileListTable()['scripted.probe'] == f"), "true");
    EXPECT_EQ(Eval(state, "File.GetReferenceCount('nobody.probe')"), "0");
    EXPECT_GE(EvalNumber(state, "File.GetReferenceCount('scripted.probe')"), 2.0);
    EXPECT_EQ(Eval(state, "type(File.GetReferenceCount())"), "table");
    EXPECT_EQ(Eval(state, "f:IsKindOf(File)"), "true");
    EXPECT_TRUE(Contains(RunLua(state, "File.GetBlockPackagePath(NULL)"), "entity is null"));
    RunLua(state, "f = nil");
}

TEST_F(FileEntity, ScriptValuesBecomeFileReferences)
{
    lua_State* state = State();
    FilePtr<File> file = File::GetOrCreate(Path("value.probe"));
    LuaPushEntity(state, file.GetFile());
    EXPECT_EQ(LuaToFile(state, -1).GetFile(), file.GetFile());
    lua_pop(state, 1);
    lua_pushstring(state, "value.probe");
    EXPECT_EQ(LuaToFile(state, -1).GetFile(), file.GetFile());
    lua_pop(state, 1);
    lua_pushstring(state, "fresh_from_script.probe"); // not known yet: made through the lookup
    FilePtr<File> fresh = LuaToFile(state, -1);
    lua_pop(state, 1);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(File::Find(Path("fresh_from_script.probe")).GetFile(), fresh.GetFile());
    EntityPtr notAFile = CreateEntity(String("ScriptProbe"));
    LuaPushEntity(state, notAFile.Get());
    EXPECT_TRUE(LuaToFile(state, -1).IsNull());
    lua_pop(state, 1);
    lua_pushboolean(state, 1);
    EXPECT_TRUE(LuaToFile(state, -1).IsNull());
    lua_pop(state, 1);
}
