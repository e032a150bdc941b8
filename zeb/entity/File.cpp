#include "zeb/entity/File.h"

#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/fs/path/PathRecord.h"
#include "zeb/kernel/job/JobPool.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/kernel/thread/Thread.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"
#include "zeb/script/ScriptClassTable.h"
#include "zeb/seam/DataSets.h"

#include <lua.hpp>

#include <map>
#include <mutex>
#include <vector>

namespace zeb
{
namespace
{
constexpr ErrorCode kErrorNeverAskedToLoad = static_cast<ErrorCode>(0x84e89060);
constexpr ErrorCode kErrorCreatorRegistered = static_cast<ErrorCode>(0x84e8902e);
constexpr ErrorCode kErrorDefaultCreatorSet = static_cast<ErrorCode>(0x84e89030);

struct FileTables
{
    std::recursive_mutex fileMutex;
    std::multimap<std::uint64_t, EntityHandle> files; // path hash -> file
    std::map<std::uint64_t, FileCreator> creators;    // extension hash -> creator
    FileCreator defaultCreator = nullptr;
    std::mutex loadingA;
    std::map<std::uint64_t, File*> requested;
    std::mutex loadingB;
    std::map<std::uint64_t, File*> inProgress;
};

FileTables& Tables()
{
    // Built on first use and kept for the process: files may die during static destruction.
    static auto* tables = new FileTables;
    return *tables;
}

thread_local BlockPackageBase* t_package = nullptr;
thread_local void* t_packageSecond = nullptr;
thread_local void* t_packageThird = nullptr;

std::atomic<std::uint32_t> g_nextCallbackKey{1};

// The live file of a table entry, with a reference, or null.
FilePtr<File> LiveFile(const EntityHandle& handle)
{
    const EntityPtr entity = handle.Lock();
    return FilePtr<File>(static_cast<File*>(entity.Get()));
}

std::uint64_t ExtensionHash(const String& extension)
{
    return extension.GetId().value & kStringIdMask;
}
} // namespace

namespace impl
{
std::uint32_t NextFileCallbackKey()
{
    std::uint32_t key = g_nextCallbackKey.fetch_add(1, std::memory_order_relaxed);
    return key != 0 ? key : g_nextCallbackKey.fetch_add(1, std::memory_order_relaxed);
}
} // namespace impl

// ---- Package context ---------------------------------------------------------------------------

ScopedPackageContext::ScopedPackageContext(BlockPackageBase* package, void* second, void* third)
    : m_previousPackage(t_package), m_previousSecond(t_packageSecond), m_previousThird(t_packageThird)
{
    t_package = package;
    t_packageSecond = second;
    t_packageThird = third;
}

ScopedPackageContext::~ScopedPackageContext()
{
    t_package = m_previousPackage;
    t_packageSecond = m_previousSecond;
    t_packageThird = m_previousThird;
}

BlockPackageBase* ScopedPackageContext::GetPackage()
{
    return t_package;
}

void* ScopedPackageContext::GetSecond()
{
    return t_packageSecond;
}

// ---- The entity --------------------------------------------------------------------------------

namespace
{
void BindFileInState()
{
    BindScriptClassInState(&File::RegisterScriptFunctions);
}
} // namespace

EntityInfo& File::ClassInfo()
{
    static EntityInfo info("File", &Entity::ClassInfo(), static_cast<std::uint16_t>(sizeof(File)), 0, 1, 0, nullptr,
                           &File::RegisterScriptFunctions, nullptr, nullptr, &BindFileInState, 0x40004,
                           &PendingClassSet::GetDefault());
    [[maybe_unused]] static const bool declared =
        DeclareProperty(info, false, 0, "path", ZEB_OFFSET_OF(File, m_path), 1, kTypePath, 0, nullptr,
                        PropertyInfo::kStaticArray, "path", "R", nullptr, 0, nullptr, false);
    return info;
}

File::File(const FileCreationContext& context) : m_path(context.path), m_ownerPackage(context.package)
{
    if (m_ownerPackage != nullptr)
        m_ownerPackage->RegisterFile(context, this, context.packageWords[0], context.packageWords[1]);
    else
        EnterFileTable();
}

File::~File()
{
    LeaveLoadingQueue();
    if (m_ownerPackage == nullptr)
        LeaveFileTable();
}

void File::EnterFileTable()
{
    FileTables& tables = Tables();
    std::lock_guard<std::recursive_mutex> hold(tables.fileMutex);
    tables.files.emplace(m_path.GetId(), GetHandle());
}

void File::LeaveFileTable()
{
    FileTables& tables = Tables();
    std::lock_guard<std::recursive_mutex> hold(tables.fileMutex);
    const auto range = tables.files.equal_range(m_path.GetId());
    for (auto it = range.first; it != range.second; ++it)
    {
        if (it->second == GetHandle())
        {
            tables.files.erase(it);
            return;
        }
    }
}

void File::SetLoaded()
{
    std::int32_t state = m_state.load(std::memory_order_acquire);
    while (state != kFailed && !m_state.compare_exchange_weak(state, kLoaded, std::memory_order_acq_rel))
    {
    }
}

void File::SetFailed(ErrorCode error)
{
    m_error = error;
    m_state.store(kFailed, std::memory_order_release);
}

void File::SetNotLoaded()
{
    m_state.store(kNotLoaded, std::memory_order_release);
}

void File::BeginLoading()
{
    if (GetState() == kFailed)
        return;
    m_state.store(kLoading, std::memory_order_release);
    if (m_ownerPackage == nullptr)
        QueueLoading();
}

void File::QueueLoading()
{
    FileTables& tables = Tables();
    std::lock_guard<std::mutex> hold(tables.loadingA);
    tables.requested.emplace(m_path.GetId(), this);
}

void File::LeaveLoadingQueue()
{
    FileTables& tables = Tables();
    {
        std::lock_guard<std::mutex> hold(tables.loadingA);
        tables.requested.erase(m_path.GetId());
    }
    std::lock_guard<std::mutex> hold(tables.loadingB);
    tables.inProgress.erase(m_path.GetId());
}

ErrorCode File::WaitLoaded()
{
    switch (GetState())
    {
    case kNotLoaded:
        return kErrorNeverAskedToLoad;
    case kLoaded:
        NotifyLoaded();
        return kSuccess;
    case kFailed:
        return m_error;
    default:
        break;
    }
    ErrorCode ignored = kSuccess;
    for (;;)
    {
        std::uint32_t expected = 0;
        while (!m_loadLock.compare_exchange_weak(expected, 1, std::memory_order_acq_rel))
        {
            expected = 0;
            Thread::Sleep(ignored, 1);
        }
        const bool stillLoading = UpdateLoading();
        m_loadLock.store(0, std::memory_order_release);
        if (!stillLoading)
            break;
        if (JobPool* pool = GetKernelJobPool())
        {
            std::int32_t ran = 0;
            pool->RunOneTask(ran);
        }
        Thread::Sleep(ignored, 1);
    }
    if (GetState() == kFailed)
        return m_error;
    // A file class reports its load through SetLoaded; its listeners hear of it now.
    NotifyLoaded();
    return kSuccess;
}

void File::NotifyLoaded()
{
    std::lock_guard<std::recursive_mutex> hold(Tables().fileMutex);
    for (auto& [key, callback] : m_callbacks)
    {
        if (callback != nullptr && !callback->loadedTold)
        {
            callback->OnLoaded(FileCallbackInfo{key, this});
            callback->loadedTold = true;
        }
    }
}

void File::NotifyUnloaded()
{
    std::lock_guard<std::recursive_mutex> hold(Tables().fileMutex);
    for (auto& [key, callback] : m_callbacks)
    {
        if (callback != nullptr && callback->loadedTold)
        {
            callback->OnUnloaded(FileCallbackInfo{key, this});
            callback->loadedTold = false;
        }
    }
}

void File::AddCallback(std::uint32_t key, FileCallback* callback)
{
    std::lock_guard<std::recursive_mutex> hold(Tables().fileMutex);
    m_callbacks.emplace(key, callback);
    if (GetState() == kLoaded && callback != nullptr)
    {
        callback->OnLoaded(FileCallbackInfo{key, this});
        callback->loadedTold = true;
    }
}

void File::RemoveCallback(std::uint32_t key, FileCallback* callback)
{
    std::lock_guard<std::recursive_mutex> hold(Tables().fileMutex);
    const auto found = m_callbacks.find(key);
    if (found == m_callbacks.end())
        return;
    if (GetState() == kLoaded && callback != nullptr && callback->loadedTold)
    {
        callback->OnUnloaded(FileCallbackInfo{key, this});
        callback->loadedTold = false;
    }
    m_callbacks.erase(found);
}

void File::RemoveCallback(std::uint32_t key)
{
    std::lock_guard<std::recursive_mutex> hold(Tables().fileMutex);
    const auto found = m_callbacks.find(key);
    if (found != m_callbacks.end())
        RemoveCallback(key, found->second);
}

FileCallback* File::FindCallback(std::uint32_t key) const
{
    std::lock_guard<std::recursive_mutex> hold(Tables().fileMutex);
    const auto found = m_callbacks.find(key);
    return found != m_callbacks.end() ? found->second : nullptr;
}

std::size_t File::GetCallbackCount() const
{
    std::lock_guard<std::recursive_mutex> hold(Tables().fileMutex);
    return m_callbacks.size();
}

// ---- Registry ----------------------------------------------------------------------------------

ErrorCode File::RegisterCreator(const String& extension, FileCreator creator)
{
    FileTables& tables = Tables();
    std::lock_guard<std::recursive_mutex> hold(tables.fileMutex);
    return tables.creators.emplace(ExtensionHash(extension), creator).second ? kSuccess : kErrorCreatorRegistered;
}

ErrorCode File::RegisterCreator(const char* extension, FileCreator creator)
{
    return RegisterCreator(String(extension != nullptr ? extension : ""), creator);
}

ErrorCode File::SetDefaultCreator(FileCreator creator)
{
    FileTables& tables = Tables();
    std::lock_guard<std::recursive_mutex> hold(tables.fileMutex);
    if (tables.defaultCreator != nullptr)
        return kErrorDefaultCreatorSet;
    tables.defaultCreator = creator;
    return kSuccess;
}

void File::ClearCreators()
{
    FileTables& tables = Tables();
    std::lock_guard<std::recursive_mutex> hold(tables.fileMutex);
    tables.creators.clear();
    tables.defaultCreator = nullptr;
}

FilePtr<File> File::FindByHash(std::uint64_t pathHash)
{
    FileTables& tables = Tables();
    std::lock_guard<std::recursive_mutex> hold(tables.fileMutex);
    const auto range = tables.files.equal_range(pathHash);
    for (auto it = range.first; it != range.second; ++it)
    {
        FilePtr<File> file = LiveFile(it->second);
        if (file)
            return file;
    }
    return FilePtr<File>();
}

FilePtr<File> File::Find(const Path& path)
{
    return FindByHash(path.GetId());
}

namespace
{
FileCreator CreatorFor(const Path& path)
{
    FileTables& tables = Tables();
    const String extension = path.GetExtension();
    if (!extension.IsEmpty())
    {
        const auto found = tables.creators.find(ExtensionHash(extension));
        if (found != tables.creators.end())
            return found->second;
    }
    return tables.defaultCreator;
}

Path WithoutDotSlash(const Path& path)
{
    const KernelString text = path.GetText();
    if (text.GetLength() > 1 && text.GetText()[0] == '.' && text.GetText()[1] == '/')
        return Path(text.GetText() + 2);
    return path;
}
} // namespace

FilePtr<File> File::GetOrCreate(const Path& requested)
{
    const Path path = WithoutDotSlash(requested);
    // The new file must not be attributed to the thread's package.
    ScopedPackageContext none(nullptr, nullptr, nullptr);
    FileTables& tables = Tables();
    std::lock_guard<std::recursive_mutex> hold(tables.fileMutex);
    FilePtr<File> file = Find(path);
    if (file)
        return file;
    const FileCreator creator = CreatorFor(path);
    if (creator == nullptr)
        return file;
    creator(file, FileCreationContext(path));
    return file;
}

FilePtr<File> File::CreateWithContext(const FileCreationContext& context)
{
    FilePtr<File> file;
    FileCreator creator = nullptr;
    {
        FileTables& tables = Tables();
        std::lock_guard<std::recursive_mutex> hold(tables.fileMutex);
        creator = CreatorFor(WithoutDotSlash(context.path));
    }
    if (creator != nullptr)
        creator(file, context);
    return file;
}

FilePtr<File> File::GetOrCreateInContext(const Path& path)
{
    if (BlockPackageBase* package = ScopedPackageContext::GetPackage())
        return package->CreateFile(path);
    return GetOrCreate(path);
}

FilePtr<File> File::Load(const Path& path, EntityLoadContext* context)
{
    if (path.IsEmpty())
        return FilePtr<File>();
    if (BlockPackageBase* package = GetLoadPackage(context))
    {
        FilePtr<File> file = package->FindFile(path);
        if (!file && IsPackageEditable(package->GetPackagePath()))
            file = package->CreateFile(path);
        return file;
    }
    FilePtr<File> file = GetOrCreate(path);
    if (file)
        file->WaitLoaded();
    return file;
}

bool File::Exists(const Path& path)
{
    const KernelString text = path.GetText();
    return fs::PathRecord(text.GetText(), 0).Exists();
}

void File::UpdateLoadingFiles()
{
    FileTables& tables = Tables();
    {
        std::lock_guard<std::mutex> holdA(tables.loadingA);
        std::lock_guard<std::mutex> holdB(tables.loadingB);
        for (const auto& [hash, file] : tables.requested)
            tables.inProgress.emplace(hash, file);
        tables.requested.clear();
    }
    // The files are held while their loads advance, outside the lock: a load step may finish a file
    // whose destructor then leaves the queue, and a file being destroyed is never stepped.
    std::vector<std::uint64_t> finished;
    std::vector<EntityPtr> loading;
    {
        std::lock_guard<std::mutex> holdB(tables.loadingB);
        for (const auto& [hash, file] : tables.inProgress)
        {
            if (file == nullptr || file->GetState() != kLoading || !Entity::TryAddReference(file))
            {
                finished.push_back(hash);
                continue;
            }
            EntityPtr held;
            held.Adopt(file);
            loading.push_back(held);
        }
        for (std::uint64_t hash : finished)
            tables.inProgress.erase(hash);
    }
    for (const EntityPtr& entity : loading)
        static_cast<File*>(entity.Get())->UpdateLoading();
}

ErrorCode File::ReloadRequest(const Path& path)
{
    FilePtr<File> file = Find(path);
    return file ? file->Reload() : kSuccess;
}

void File::ForEachLiveFile(void (*visit)(File& file, void* user), void* user)
{
    FileTables& tables = Tables();
    std::lock_guard<std::recursive_mutex> hold(tables.fileMutex);
    // A snapshot: a visit may create or drop files.
    std::vector<EntityHandle> handles;
    for (const auto& entry : tables.files)
        handles.push_back(entry.second);
    for (const EntityHandle& handle : handles)
    {
        FilePtr<File> file = LiveFile(handle);
        if (file)
            visit(*file.GetFile(), user);
    }
}

void File::ReloadRequestAll()
{
    ForEachLiveFile([](File& file, void*) { (void)file.Reload(); }, nullptr);
}

// ---- Script interface --------------------------------------------------------------------------

void File::RegisterScriptFunctions(Lua& lua)
{
    ScriptClassRegistrar registrar(lua, ClassInfo());
    registrar.RegisterMember("GetBlockPackagePath", &File::GetBlockPackagePathScript)
        .RegisterStaticFunction("ReloadRequest", &File::ReloadRequestScript)
        .RegisterStaticFunction("ReloadRequestAll", &File::ReloadRequestAllScript)
        .RegisterStaticFunction("GetFileListTable", &File::GetFileListTableScript)
        .RegisterStaticFunction("GetReferenceCount", &File::GetReferenceCountScript);
}

int File::GetBlockPackagePathScript(Lua& lua)
{
    if (m_ownerPackage == nullptr)
        return 0;
    const KernelString text = m_ownerPackage->GetPackagePath().GetText();
    lua_pushstring(lua, text.GetText());
    return 1;
}

int File::ReloadRequestScript(Lua& lua)
{
    const LuaStringView path = LuaOptStringView(lua, 1, String::GetEmpty());
    if (path.IsEmpty())
        return PushResultCode(lua, -1, "arg1 must be a path string");
    const ErrorCode result = ReloadRequest(Path(path.text));
    if (static_cast<std::int32_t>(result) < 0)
        return PushResultCode(lua, static_cast<std::int32_t>(result), "ReloadRequest() failed: %s", "");
    return PushResultCode(lua, 0, nullptr);
}

int File::ReloadRequestAllScript(Lua& /*lua*/)
{
    ReloadRequestAll();
    return 0;
}

namespace
{
// A new table, path text -> what `push` pushes for the file, over every live file.
void PushFileTable(lua_State* state, void (*push)(lua_State* state, File& file))
{
    struct Visit
    {
        lua_State* state;
        void (*push)(lua_State* state, File& file);
    } visit{state, push};
    lua_newtable(state);
    File::ForEachLiveFile(
        [](File& file, void* user) {
            const auto* v = static_cast<Visit*>(user);
            const KernelString text = file.GetPath().GetText();
            lua_pushstring(v->state, text.GetText());
            v->push(v->state, file);
            lua_rawset(v->state, -3);
        },
        &visit);
}
} // namespace

int File::GetFileListTableScript(Lua& lua)
{
    PushFileTable(lua, [](lua_State* state, File& file) { LuaPushEntity(state, &file); });
    return 1;
}

int File::GetReferenceCountScript(Lua& lua)
{
    const LuaStringView path = LuaOptStringView(lua, 1, String::GetEmpty());
    std::lock_guard<std::recursive_mutex> hold(Tables().fileMutex);
    if (!path.IsEmpty())
    {
        const FilePtr<File> file = Find(Path(path.text));
        lua_pushinteger(lua, file ? file->GetRefCount() : 0);
        return 1;
    }
    // Counts as seen while the visit holds one reference of its own.
    PushFileTable(lua, [](lua_State* state, File& file) { lua_pushinteger(state, file.GetRefCount()); });
    return 1;
}
} // namespace zeb
