#include "zeb/core/CoreModule.h"

#include "zeb/core/ActMode.h"
#include "zeb/core/Actor.h"
#include "zeb/core/ActorCollector.h"
#include "zeb/core/AsyncIoHelper.h"
#include "zeb/core/ComponentSets.h"
#include "zeb/core/CoreFramework.h"
#include "zeb/core/GeometryValues.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/fs/FsModule.h"
#include "zeb/input/HidDriverScript.h"
#include "zeb/kernel/job/JobPool.h"
#include "zeb/kernel/module/EngineLog.h"
#include "zeb/kernel/module/KernelModule.h"
#include "zeb/kernel/module/MemoryCategory.h"
#include "zeb/kernel/thread/Thread.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"
#include "zeb/script/Script.h"
#include "zeb/script/ScriptAdditions.h"
#include "zeb/script/ScriptChunk.h"
#include "zeb/seam/ActorLevels.h"
#include "zeb/seam/DataSets.h"
#include "zeb/seam/Game.h"
#include "zeb/seam/StandardEntities.h"

#include <lua.hpp>

#include <string>

namespace zeb
{
namespace
{
struct LevelDeclaration
{
    const char* name;
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t sub;
    std::uint32_t flags;
};

constexpr LevelDeclaration kActorLevels[] = {
    {"Application", 0x10, 0x100, 0, 1}, {"Game", 0x10, 0x200, 0, 1},   {"Stage", 0x10, 0x300, 0, 1},
    {"Daemon", 0x10, 0x400, 0, 1},      {"User", 0x20, 0x800, 0, 0},   {"Performance", 0x30, 0xF00, 0, 0},
};

struct CategoryDeclaration
{
    const char* name;
    std::uint32_t id;
};

constexpr CategoryDeclaration kCoreMemoryCategories[] = {
    {"Lua", 0x5},
    {"Block", 0x1D},
    {"Core Entity", 0x40004},
    {"Lua Entity", 0x50004},
    {"Entity Info", 0x60004},
    {"Entity Dynamic Property", 0x70004},
    {"Core File", 0x80004},
    {"Core Handle", 0x90004},
    {"Core Temp", 0xA0004},
    {"Core Bvh", 0xB0004},
    {"Core Skeleton", 0xC0004},
    {"Connect Point File", 0xD0004},
    {"Core Test", 0xE0004},
    {"Core Serializer", 0xF0004},
    {"Core Container", 0x100004},
    {"Core Data", 0x110004},
    {"Core Save", 0x120004},
    {"Core Label", 0x130004},
    {"Misc System", 0x140004},
    {"Debug", 0x150004},
    {"Unnamed Entity", 0x90001},
    {"Unnamed File", 0xA0001},
    {"Unnamed Array", 0xB0001},
    {"Unnamed List", 0xC0001},
    {"Unnamed Graph", 0xD0001},
    {"Unnamed GraphX", 0xE0001},
    {"Block System", 0x2001D},
    {"Block Memory", 0x3001D},
    {"Block Head Files", 0x4001D},
    {"Block Tail Files", 0x5001D},
};

FilePtr<File> FileOfPath(const Path& path)
{
    return File::GetOrCreate(path);
}

// What the data-sets and standard-library subsystems would add at these steps; said once.
void ReportPendingServices()
{
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    EngineLog("ZebCore: the data-set classes and services (data sets, bodies, blocks, packages, messages "
              "dispatch, data links) and the standard entity library are not built yet; .zeb, .zeb2, .las, "
              ".zstb and .zcnp files load as raw files.\n");
}
} // namespace

CoreModule& CoreModule::GetInstance()
{
    static CoreModule module;
    return module;
}

CoreModule::CoreModule() : Module(kName)
{
    AddDependency(KernelModule::kName);
    AddDependency("Fs");
}

void CoreModule::Initialize()
{
    for (const LevelDeclaration& level : kActorLevels)
        ActorLevels::Register(level.name, level.major, level.minor, level.sub, level.flags);
    for (const CategoryDeclaration& category : kCoreMemoryCategories)
        DeclareMemoryCategory(category.name, category.id);
    // The handle list first, so that entities made while classes register are listed.
    impl::CreateHandlerManager();
}

void CoreModule::Start()
{
    if (m_started)
        return;
    if (impl::GetHandlerManager() == nullptr)
        impl::CreateHandlerManager(); // started without its preparation (a module started on its own)
    ActorLevels::Close();

    AsyncIoHelper::StartThread();
    EngineLog("ZebCore: asynchronous I/O thread \"ZebCoreAsyncIoHelper\" started\n");
    m_syncPackets[0] = CreateSyncJobPacket();
    m_syncPackets[1] = CreateSyncJobPacket();

    SetLuaFileCallbacks(&GetEngineLuaFileCallbacks());
    CreateEntityKeepAliveList();
    if (!CreateScriptStates())
        EngineLog("ZebCore: the script state could not be created\n");
    EngineLog("ZebCore: script state created (Lua 5.1; io.open, io.lines, loadfile and dofile through the "
              "engine's file layer)\n");

    CreateActorCollector();
    CreateActModeObjects();
    CreateJobPacketTable();
    EngineLog("ZebCore: actor collector created (%u levels, %u workers), act-mode packets and job-packet "
              "table made\n",
              GetActorCollector()->GetLevelCount(), GetActorCollector()->GetWorkerCount());

    InstallScriptGlobals();
    {
        ScriptScope scope(true, false);
        if (scope.GetState() != nullptr)
            RegisterLightUserDataMetatable(scope.GetState());
    }
    EntityInfo::SetScriptClassBinder(&BindClassScript);
    FilePtr<File>::SetResolver(&FileOfPath);

    if (m_endedBefore && !m_restartReported)
    {
        m_restartReported = true;
        EngineLog("ZebCore: started again; classes declared by static initialisers registered at the first "
                  "start only.\n");
    }
    RegisterGeometryValueClasses();
    PendingClassSet::GetDefault().RegisterAll();
    Actor::RegisterEntity();
    RegisterComponentSetClasses();
    Scene::RegisterEntity();
    Application::RegisterEntity();
    Game::RegisterEntity();
    EngineLog("ZebCore: %u entity classes registered\n", EntityInfo::GetRegistry().Size());

    File::SetDefaultCreator(&RawFile::Create);
    File::RegisterCreator("lua", &ScriptFile::Create);
    EngineLog("ZebCore: file creators registered (\"lua\" script files, raw files for the rest)\n");
    ReportPendingServices();

    CreateMessageManager();
    RegisterEngineScriptLibrary();
    RegisterHidDriverScriptLibrary();
    m_started = true;
    EngineLog("ZebCore: the object model started\n");
}

void CoreModule::End()
{
    if (!m_started)
        return;
    EngineLog("ZebCore: ending the object model\n");
    ExecutePendingLuaFunctors();

    Application::ClearInstance();
    DestroyMessageManager();
    File::ClearCreators();
    FilePtr<File>::SetResolver(nullptr);
    EngineLog("ZebCore: file creators and the message buffers released\n");

    DestroyJobPacketTable();
    ReleaseKeptEntities();
    // Global pointers hold entities whose classes are about to be cleared.
    DestroyGlobalEntitySlots();
    EntityInfo::ClearRegistry();
    EntityInfo::SetScriptClassBinder(nullptr);
    DestroyEntityKeepAliveList();
    EngineLog("ZebCore: entity classes cleared\n");

    ReleaseActModeObjects();
    if (const ActorCollector* collector = GetActorCollector())
        EngineLog("ZebCore: the actor collector ran %llu actor updates\n",
                  static_cast<unsigned long long>(collector->GetUpdateCount()));
    DestroyActorCollector();
    ActorLevels::Clear();
    ActorPauseRegistry::Destroy();
    EngineLog("ZebCore: act-mode packets released, actor collector destroyed\n");

    DestroyScriptStates();
    ClearLuaFileCallbacks();
    m_syncPackets[0].Reset(nullptr);
    m_syncPackets[1].Reset(nullptr);
    AsyncIoHelper::StopThread();
    EngineLog("ZebCore: script state destroyed, asynchronous I/O thread stopped\n");

    impl::SetHandlerManager(nullptr);
    m_started = false;
    m_endedBefore = true;
    EngineLog("ZebCore: the object model ended\n");
}

void FinishActorLevelTable()
{
    ActorLevels::Close();
}

bool IsActorLevelTableFinished()
{
    return ActorLevels::IsClosed();
}

bool RunStartupScript(const char* path)
{
    std::string contents;
    if (!ReadScriptFile(path, contents))
    {
        EngineLog("Start-up script %s: not found; nothing run\n", path);
        return false;
    }
    ScriptScope scope(true, true);
    lua_State* state = scope.GetState();
    if (state == nullptr)
        return false;
    ExtensionDebugScope off(state, false);
    const std::string chunkName = std::string("@") + path;
    if (RunScriptChunk(state, contents.data(), contents.size(), path, chunkName.c_str()) != 0)
    {
        const char* message = lua_tostring(state, -1);
        EngineLog("Start-up script error: %s\n", message != nullptr ? message : "(no message)");
        return false;
    }
    const char* result = lua_tostring(state, -1);
    EngineLog("Start-up script %s ran%s%s\n", path, result != nullptr ? ": " : "", result != nullptr ? result : "");
    return true;
}

void RunEngineFrame()
{
    File::UpdateLoadingFiles();
    if (JobPool* pool = GetKernelJobPool())
        pool->RunFrame();
    ReleaseKeptEntities();
    if (CoreFramework* framework = CoreFramework::GetInstance())
        framework->WakeCollector();
}
} // namespace zeb
