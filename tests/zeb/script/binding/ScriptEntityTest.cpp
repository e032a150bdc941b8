#include "ProbeEntities.h"
#include "zeb/script/ScriptTestSupport.h"

#include "zeb/entity/EntityMemory.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/Script.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace zeb;
using namespace zebtest;

namespace
{
// Script files of one test in a folder of their own under the working folder (relative paths: the
// engine's resolution keeps scripts inside it).
class ScriptEntity : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartScriptEntityModel();
        folder = "script_entity_test_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
        state = GetScriptState()->GetState();
    }
    void TearDown() override
    {
        ExecutePendingLuaFunctors();
        ReleaseKeptEntities();
        std::filesystem::remove_all(folder);
    }

    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = folder + "/" + name;
        std::ofstream(path) << text;
        return path;
    }
    static impl::ScriptImpl* Impl(const EntityPtr& script)
    {
        return static_cast<Script*>(script.Get())->GetImplementation().Get();
    }

    std::string folder;
    lua_State* state = nullptr;
};
} // namespace

TEST_F(ScriptEntity, AScriptRunsOnceAndSharesItsImplementation)
{
    const std::string path = Write("Counter.lua", "count = (count or 0) + 1\n"
                                                  "local Counter = {}\n"
                                                  "function Counter.Add(a, b) return a + b, a * b end\n"
                                                  "return Counter\n");
    EntityPtr first = Script::Create(Path(path.c_str()));
    EntityPtr second = Script::Create(Path(path.c_str()));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Impl(first), Impl(second));
    EXPECT_TRUE(Impl(first)->IsLoaded());
    EXPECT_EQ(Eval(state, "count"), "1");
    EXPECT_EQ(Eval(state, "Counter._scriptPath"), "Counter");
    EXPECT_EQ(Eval(state, "type(Counter._scriptInstanceId)"), "userdata");

    auto& script = static_cast<Script&>(*first);
    ScriptResults results(2);
    ASSERT_EQ(script.Call(String("Add"), results, {Value(3.0), Value(4.0)}), kSuccess);
    ASSERT_EQ(results.values.size(), 2u);
    EXPECT_EQ(results.values[0].GetDouble(), 7.0);
    EXPECT_EQ(results.values[1].GetDouble(), 12.0);
    ScriptResults none(0);
    EXPECT_EQ(script.Call(String("Add"), none, {Value(1.0), Value(1.0)}), kSuccess);
    EXPECT_TRUE(none.values.empty());
    EXPECT_EQ(script.Call(String("Missing"), results, {}), kErrorScriptNotAFunction);
    ScriptResults full(1);
    EXPECT_EQ(full.Add(Value(1.0)), kSuccess);
    EXPECT_EQ(full.Add(Value(2.0)), kErrorScriptResultsFull);

    {
        ScriptScope scope(true, false);
        script.PushMember(state, String("Add"));
        EXPECT_TRUE(lua_isfunction(state, -1));
    }
    EXPECT_EQ(impl::ScriptImpl::Find(String("Counter"), Path(path.c_str())).Get(), Impl(first));
    EXPECT_FALSE(impl::ScriptImpl::Find(String("Counter"), Path("elsewhere/Counter.lua")));
}

TEST_F(ScriptEntity, FailuresAreReportedAndRetried)
{
    LogCapture log;
    const std::string broken = Write("Broken.lua", "local x = \n");
    EntityPtr first = Script::Create(Path(broken.c_str()));
    impl::ScriptImpl* firstImpl = Impl(first);
    EXPECT_FALSE(firstImpl->IsLoaded());
    EXPECT_EQ(firstImpl->GetResult(), kErrorScriptChunkFailed);
    EXPECT_TRUE(Contains(log.Text(), "Broken.lua")) << log.Text();
    ScriptResults results(1);
    EXPECT_EQ(static_cast<Script&>(*first).Call(String("Any"), results, {}), kErrorScriptNotLoaded);
    // A second creation tries again and, failing again, makes a new implementation.
    EntityPtr second = Script::Create(Path(broken.c_str()));
    EXPECT_NE(Impl(second), firstImpl);
    EXPECT_GT(Impl(second)->GetInstanceId(), firstImpl->GetInstanceId());

    // A chunk that returns no table and defines none.
    const std::string empty = Write("Empty.lua", "local unused = 1\n");
    EntityPtr nothing = Script::Create(Path(empty.c_str()));
    EXPECT_EQ(Impl(nothing)->GetResult(), kErrorScriptTableMissing);
    EXPECT_FALSE(Impl(nothing)->IsLoaded());
    EXPECT_EQ(static_cast<Script&>(*nothing).Call(String("Any"), results, {}), kErrorScriptNotLoaded);

    // A function that raises reports the call as failed.
    const std::string raising = Write("Raising.lua", "return { Go = function() error('no') end }\n");
    EntityPtr raiser = Script::Create(Path(raising.c_str()));
    EXPECT_EQ(static_cast<Script&>(*raiser).Call(String("Go"), results, {}), kErrorScriptCallFailed);
}

TEST_F(ScriptEntity, ScriptsExtendTheirBase)
{
    const std::string base = Write("Vehicle.lua", "return { Wheels = function() return 4 end, Name = 'vehicle' }\n");
    const std::string derived = Write("Bus.lua", "return { extend = '" + base + "', Seats = function() return 40 end }\n");
    EntityPtr bus = Script::Create(Path(derived.c_str()));
    ASSERT_TRUE(Impl(bus)->IsLoaded());
    ASSERT_TRUE(Impl(bus)->GetBase());
    EXPECT_EQ(Impl(bus)->GetBase()->GetScriptName(), String("Vehicle"));
    EXPECT_EQ(Eval(state, "Bus.Wheels() + Bus.Seats()"), "44");
    EXPECT_EQ(Eval(state, "Bus.Name"), "vehicle");

    const std::string orphan = Write("Orphan.lua", "return { extend = 'no/such/Base.lua' }\n");
    EntityPtr lonely = Script::Create(Path(orphan.c_str()));
    EXPECT_EQ(Eval(state, "Orphan.Wheels"), "nil");
    EXPECT_NE(Impl(lonely)->GetResult(), kSuccess);
}

TEST_F(ScriptEntity, NamesOfClassesGiveErrorScripts)
{
    const std::string path = Write("ScriptProbe.lua", "return {}\n");
    EntityPtr script = Script::Create(Path(path.c_str()));
    EXPECT_STREQ(static_cast<Script&>(*script).GetName().CStr(), "_ErrorScript");
}

TEST_F(ScriptEntity, AnOldImplementationLeavesANewerTable)
{
    const std::string path = Write("Shared.lua", "return { Value = 1 }\n");
    const std::string other = Write("other/Shared.lua", "");
    (void)other;
    std::filesystem::create_directories(folder + "/other");
    std::ofstream(folder + "/other/Shared.lua") << "return { Value = 2 }\n";
    EntityPtr first = Script::Create(Path(path.c_str()));
    EXPECT_EQ(Eval(state, "Shared.Value"), "1");
    // Another file of the same name runs and owns the table now.
    EntityPtr second = Script::Create(Path((folder + "/other/Shared.lua").c_str()));
    EXPECT_EQ(Eval(state, "Shared.Value"), "2");
    first.Reset(nullptr);
    ExecutePendingLuaFunctors();
    EXPECT_EQ(Eval(state, "Shared.Value"), "2");
    second.Reset(nullptr);
    ExecutePendingLuaFunctors();
    EXPECT_EQ(Eval(state, "Shared"), "nil");
}

TEST_F(ScriptEntity, ScriptsReloadOnRequest)
{
    const std::string path = Write("Reloaded.lua", "runs = (runs or 0) + 1\nreturn { Runs = function() return runs end }\n");
    EntityPtr script = Script::Create(Path(path.c_str()));
    EXPECT_EQ(Eval(state, "runs"), "1");
    EXPECT_EQ(static_cast<Script&>(*script).RequestReload(), kSuccess); // loaded: nothing to do
    EXPECT_EQ(Eval(state, "runs"), "1");
    Script::ReloadAll();
    EXPECT_EQ(Eval(state, "runs"), "2");
    EXPECT_EQ(RunLua(state, "Script.ReloadAll()"), "");
    EXPECT_EQ(Eval(state, "runs"), "3");
}

TEST_F(ScriptEntity, TheScriptClassTable)
{
    const std::string path = Write("FromScript.lua", "return { Hello = function() return 'hi' end }\n");
    EXPECT_EQ(Eval(state, "Script.GetScript('" + path + "'):GetClassName()"), "Script");
    EXPECT_EQ(Eval(state, "FromScript.Hello()"), "hi");
    EXPECT_TRUE(Contains(RunLua(state, "Script.GetScript({})"), "string expected"));
    EXPECT_EQ(RunLua(state, "Script.DebugSetAlwaysLoadingFileEnabled(true)"), "");
}

TEST_F(ScriptEntity, ClassScriptsJoinTheClassTables)
{
    // "Zeb/Scripts/Classes/Entity.lua", compiled by the data tool, was bound when the classes registered.
    EntityPtr probe = CreateEntity(String("ScriptProbe"));
    {
        ExtensionDebugScope off(state, false);
        LuaPushEntity(state, probe.Get());
        lua_setglobal(state, "e");
    }
    EXPECT_TRUE(Contains(Eval(state, "e:Describe()"), "ScriptProbe: 0x"));
    EXPECT_EQ(Eval(state, "e:IsA('Entity')"), "true");
    EXPECT_EQ(Eval(state, "e:IsA('NoSuchClass')"), "false");
    EXPECT_EQ(Eval(state, "Entity._scriptPath"), "Entity");
    EXPECT_TRUE(Entity::ClassInfo().GetScriptClass());
    RunLua(state, "e = nil");
}

TEST_F(ScriptEntity, MalformedScriptFilesFailCleanly)
{
    struct Case
    {
        const char* name;
        std::string text;
        ErrorCode result;
    };
    const Case cases[] = {
        {"Syntax", "return {", kErrorScriptChunkFailed},
        {"Raises", "error('at the top')", kErrorScriptChunkFailed},
        {"Recurses", "local function f() return 1 + f() end return f()", kErrorScriptChunkFailed},
        {"Number", "return 42", kErrorScriptTableMissing},
        {"Empty", "", kErrorScriptTableMissing},
        {"Garbage", std::string("\x01\x02\xff\xfe garbage \x00 here", 20), kErrorScriptChunkFailed},
        {"Binary", std::string("\x1bLua\x51\x00\x01\x04", 8), kErrorScriptChunkFailed},
        {"Global", "undefinedFunction()", kErrorScriptChunkFailed},
        {"BadExtend", "return { extend = 42 }", kSuccess}, // not a string: no base
        {"MissingExtend", "return { extend = 'nowhere/Gone.lua' }", kErrorScriptTableMissing},
    };
    LogCapture log;
    for (const Case& c : cases)
    {
        const std::string path = Write(std::string(c.name) + ".lua", c.text);
        EntityPtr script = Script::Create(Path(path.c_str()));
        ASSERT_TRUE(script) << c.name;
        EXPECT_EQ(Impl(script)->GetResult(), c.result) << c.name;
        EXPECT_EQ(Impl(script)->IsLoaded(), static_cast<std::int32_t>(c.result) >= 0) << c.name;
    }
    // Every failed run said where it failed.
    EXPECT_TRUE(Contains(log.Text(), "Raises.lua:1: at the top")) << log.Text();
    EXPECT_TRUE(Contains(log.Text(), "Syntax.lua:1:")) << log.Text();
    EXPECT_TRUE(Contains(log.Text(), "stack overflow")) << log.Text();
    EXPECT_EQ(Eval(state, "1 + 1"), "2"); // the state is still usable
}
