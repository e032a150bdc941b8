#include "main/spine/Rows.h"

#include "main/input/GamePadMapTarget.h"
#include "main/render/MyPluginFileReader.h"
#include "main/seam/Assets.h"
#include "main/seam/CutScenes.h"
#include "main/seam/EditData.h"
#include "main/seam/Flow.h"
#include "main/seam/GameServices.h"
#include "main/seam/MatchCore.h"
#include "main/seam/Menu.h"
#include "main/seam/Middleware.h"
#include "main/seam/Renderer.h"
#include "main/seam/Sound.h"
#include "main/settings/Settings.h"
#include "main/spine/Members.h"
#include "main/spine/Notice.h"
#include "main/status/GameStatus.h"
#include "main/syscheck/StartupSystemCheck.h"
#include "main/syscheck/SystemInfo.h"
#include "main/window/MainWindow.h"
#include "main/window/PlatformServices.h"
#include "platform/File.h"
#include "platform/Sync.h"
#include "platform/SystemInfo.h"
#include "vorta/compression/Compression.h"
#include "vorta/game/dispatcher/GameCategories.h"
#include "vorta/game/input/GameInput.h"
#include "vorta/game/input/manager/GameHidMan.h"
#include "vorta/game/util/Game.h"
#include "vorta/hid/HidManager.h"
#include "vorta/movie/Movie.h"
#include "vorta/rs/PluginFileReader.h"
#include "vorta/system/base/Info.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"
#include "zeb/kernel/job/JobPool.h"
#include "zeb/kernel/module/KernelModule.h"
#include "zeb/core/CoreModule.h"
#include "zeb/kernel/module/PendingSubsystemSeams.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace main
{
namespace
{
vorta::RefPtr<vorta::core::GameDriver> g_gameDriver;
vorta::RefPtr<vorta::core::Dispatcher> g_coreDispatcher;
std::atomic<std::uint8_t> g_movieReady{0};
std::atomic<std::int32_t> g_gameStageDone{0};
Revision g_revision;

std::int32_t ProcessorCoreCount()
{
    return vorta::info::GetInteger("processor_core_count", 0);
}

sys::GameStatus& Status()
{
    // The "status" row creates the record first and destroys it last; between the two it exists.
    return *sys::GetGameStatus();
}
} // namespace

vorta::RefPtr<vorta::core::GameDriver>& GetGameDriverHolder()
{
    return g_gameDriver;
}

vorta::RefPtr<vorta::core::Dispatcher>& GetCoreDispatcherHolder()
{
    return g_coreDispatcher;
}

std::uint8_t GetMovieReadyFlag()
{
    return g_movieReady.load(std::memory_order_acquire);
}

bool IsGameStageDone()
{
    return g_gameStageDone.load(std::memory_order_acquire) != 0;
}

std::int32_t PhysicsThreadCount(std::int32_t processorCoreCount)
{
    if (processorCoreCount > 4)
        return 4;
    if (processorCoreCount < 1)
        return 1;
    return processorCoreCount;
}

std::uint32_t GameWorkerCount(std::int32_t processorCoreCount)
{
    return processorCoreCount > 1 ? static_cast<std::uint32_t>(processorCoreCount) : 0u;
}

std::int32_t RenderDriverLevel(std::uint32_t graphicsQuality)
{
    if (graphicsQuality == 0)
        return 2;
    if (graphicsQuality == 2)
        return 0;
    return 1;
}

const char* ShaderPackPath(std::uint32_t graphicsQuality)
{
    return graphicsQuality == 0 ? "cpk_dat/common/render/shader_bin/spack_low.bin"
                                : "cpk_dat/common/render/shader_bin/spack.bin";
}

std::uint32_t PhysicsHeapForKind(std::int32_t kind)
{
    return kind >= 1 && kind <= 7 ? 11u + static_cast<std::uint32_t>(kind) : 11u;
}

std::int32_t GameLanguageFromLocale(const std::string& language, const std::string& country)
{
    struct Plain
    {
        const char* language;
        std::int32_t game;
    };
    static constexpr Plain kPlain[] = {{"ar", 19}, {"de", 2},  {"el", 13}, {"fr", 1},
                                       {"it", 3},  {"ja", 5},  {"ko", 6},  {"nl", 15},
                                       {"pl", 9},  {"ru", 12}, {"sv", 14}, {"tr", 17}};
    for (const Plain& row : kPlain)
        if (language == row.language)
            return row.game;
    if (language == "zh")
        return country == "TW" || country == "HK" || country == "MO" ? 7 : 18;
    if (language == "en")
        return country == "GB" || country == "IE" ? 0 : 8;
    if (language == "es")
    {
        if (country == "MX")
            return 11;
        if (country == "AR")
            return 20;
        if (country == "CL")
            return 21;
        return 4;
    }
    if (language == "pt")
        return country == "BR" ? 16 : 10;
    return 22;
}

std::int32_t OnlineAccessFromCountry(const std::string& country)
{
    return country == "US" || country == "UM" || country == "MX" || country == "CA" ? 1 : 0;
}

void SetRegionFromLocale()
{
    std::string language;
    std::string country;
    const bool known = platform::sysinfo::UserLocale(&language, &country) && !country.empty();
    sys::SetOnlineAccessLevel(known ? OnlineAccessFromCountry(country) : 0);
}

void SetLanguageFromLocale()
{
    std::string language;
    std::string country;
    const std::int32_t game =
        platform::sysinfo::UserLocale(&language, &country) ? GameLanguageFromLocale(language, country) : 22;
    sys::SetLocaleLanguage(game);
}

bool ParseRevision(const char* text, std::size_t length, Revision& revision)
{
    constexpr std::size_t kDateLength = 20;
    constexpr std::size_t kLabelLimit = 127;
    if (text == nullptr || length < kDateLength)
        return false;
    static constexpr struct
    {
        std::size_t offset;
        char separator;
    } kSeparators[] = {{4, '/'}, {7, '/'}, {10, '('}, {13, ':'}, {16, ':'}, {19, ')'}};
    for (const auto& s : kSeparators)
        if (text[s.offset] != s.separator)
            return false;
    // One "[text]" field at `at`; npos when missing, unterminated or too long.
    const auto field = [&](std::size_t at, std::string& out) -> std::size_t
    {
        if (at >= length || text[at] != '[')
            return std::string::npos;
        for (std::size_t end = at + 1; end < length; ++end)
        {
            if (text[end] == ']')
            {
                if (end - at - 1 > kLabelLimit)
                    return std::string::npos;
                out.assign(text + at + 1, end - at - 1);
                return end + 1;
            }
        }
        return std::string::npos;
    };
    std::string first;
    const std::size_t next = field(kDateLength, first);
    if (next == std::string::npos)
        return false;
    std::string second;
    revision.date.assign(text, kDateLength);
    revision.label = first;
    revision.secondLabel = field(next, second) != std::string::npos ? second : "unknown";
    return true;
}

const Revision& GetRevision()
{
    return g_revision;
}

namespace rows
{
namespace
{
// Heap failures end as plain null results of the allocation.
class HeapErrorCallback final : public vorta::heap::ErrorCallback
{
public:
    void OnReallocateFailed(vorta::heap::HeapId, void*, std::size_t) override {}
    void OnAllocateFailed(vorta::heap::HeapId, std::size_t, std::size_t) override {}
};

// The game thread and the game's job-graph workers are known to the physics layer's per-thread
// memory while they run. The instance is static and outlives every thread it is given to.
class WorkerCallback final : public vorta::thread::Callback
{
public:
    void Delete() override {}
    void OnStart(std::uint32_t threadId) override { havok::RegisterThread(threadId); }
    void OnEnd(std::uint32_t threadId) override { havok::UnregisterThread(threadId); }
};

HeapErrorCallback g_heapErrorCallback;
WorkerCallback g_workerCallback;

void WorkerThreadStart()
{
    g_workerCallback.OnStart(platform::CurrentThreadId());
}

void WorkerThreadEnd()
{
    g_workerCallback.OnEnd(platform::CurrentThreadId());
}

// The engine framework of the process.
class MainFramework final : public zeb::CoreFramework
{
public:
    MainFramework() : zeb::CoreFramework("MainFramework", 59.94006f, 0) {}
};

MainFramework* g_framework = nullptr;
MainFramework* g_endedFramework = nullptr;
bool g_baseBooted = false;
std::int32_t g_statusState = 0;
std::int32_t g_baseState = 0;
std::int32_t g_renderState = 0;
std::int32_t g_soundState = 0;
sys::File* g_shaderPack = nullptr;
main::render::MyPluginFileReader* g_pluginReader = nullptr;
vorta::RefPtr<vorta::game::HidMan> g_hidMan;
std::unique_ptr<vorta::hid::ModMeHid> g_hidModule;
std::atomic<bool> g_shaderNoticed{false};

void* PhysicsAllocate(std::int32_t kind, std::size_t size)
{
    return vorta::heap::Allocate(vorta::heap::HeapId{PhysicsHeapForKind(kind)}, size, 16);
}

void PhysicsFree(std::int32_t kind, void* block)
{
    vorta::heap::Free(vorta::heap::HeapId{PhysicsHeapForKind(kind)}, block);
}

void ReadRevisionFile()
{
    g_revision = Revision();
    std::string path;
    sys::GetDataRootPath(path);
    path += "Revision.txt";
    char text[1024];
    std::FILE* file = std::fopen(path.c_str(), "rb");
    const std::size_t length = file != nullptr ? std::fread(text, 1, sizeof(text) - 1, file) : 0;
    if (file != nullptr)
        std::fclose(file);
    if (file == nullptr)
    {
        Status().revisionText = g_revision.label.c_str();
        return;
    }
    if (ParseRevision(text, length, g_revision))
        Status().revisionText = g_revision.label.c_str();
}
} // namespace

// ---- 0 "status" -------------------------------------------------------------------------------

void StatusBoot()
{
    sys::GameStatus* status = sys::CreateGameStatus();
    LoadSettings();
    const Settings& settings = GetSettings();
    status->displayFrameRate = 60.0f;
    status->settings = &settings;
    status->graphicsQuality = settings.graphicsQuality;
    status->screenWidth = settings.screenWidth;
    status->screenHeight = settings.screenHeight;
    status->fullScreen = static_cast<std::uint8_t>(settings.flags & 1u);
    SystemInfo& info = GetSystemInfo();
    info.Collect();
    status->systemDescription = info.description;
    status->recommendedQuality = info.recommendedQuality;
}

bool StatusStage()
{
    if (g_statusState == 0)
    {
        if (!platform::file::IsDirectory("./download"))
            (void)::mkdir("./download", 0755);
        if (!platform::file::IsDirectory("./Data"))
            std::fprintf(stderr,
                         "status: the data root \"./Data/\" is missing here; the game runs without its "
                         "data (start it from the build folder, as scripts/run does)\n");
        sys::SetDataRoot("./Data/");
        sys::SetDownloadFolder("./download/");
        ReadRevisionFile();
        g_statusState = 1;
        return false;
    }
    return sys::IsBinderIdle();
}

void StatusShutdown()
{
    sys::DestroyGameStatus();
}

// ---- 1 "platform" -----------------------------------------------------------------------------

namespace
{
bool RunSystemCheck(const char* title, bool* rightToLeft)
{
    std::uint8_t flag = 0;
    const bool passed = StartupSystemCheck(title != nullptr ? title : "", &flag);
    if (rightToLeft != nullptr)
        *rightToLeft = flag != 0;
    return passed;
}
} // namespace

void PlatformBoot()
{
    PlatformServices services;
    services.systemCheck = RunSystemCheck;
    SetPlatformServices(services);
    (void)CreateMainWindow();
}

void PlatformShutdown()
{
    main::PlatformShutdown();
}

// ---- 2 "zebsys" -------------------------------------------------------------------------------

void ZebsysBoot()
{
    g_framework = new (std::align_val_t{16}) MainFramework();
    (void)g_framework->AddModule(&zeb::KernelModule::GetInstance());
    static std::int32_t executorCount = -1;
    if (executorCount < 0)
        executorCount = 1;
    zeb::JobPoolSettings jobPool;
    jobPool.executorCount = static_cast<std::uint32_t>(executorCount);
    zeb::KernelModule::GetInstance().SetJobPoolSettings(jobPool);
    zeb::LogConfiguration log;
    log.channel = zeb::KernelString("Log");
    zeb::CoreModule::GetInstance().SetLogConfiguration(log);
    (void)g_framework->AddModule(&zeb::CoreModule::GetInstance());
    (void)g_framework->AddModule(&zeb::FioModule::GetInstance());
    (void)g_framework->AddModule(&zeb::FsModule::GetInstance());
    (void)g_framework->AddModule(&zeb::GraphxModule::GetInstance());
    (void)g_framework->AddModule(&zeb::NioModule::GetInstance());
    (void)g_framework->AddModule(&zeb::NclModule::GetInstance());
    g_framework->Initialize();
    zeb::FinishActorLevelTable();
    g_framework->StartModules();
    g_framework->StartServices();
    // The game's own objects: the application of the process, its games and scenes.
    zeb::RunStartupScript("Zeb/Scripts/Startup.lua");
}

void ZebsysShutdown()
{
    if (g_framework == nullptr)
        return;
    g_framework->StopServices();
    g_framework->EndModules();
    // The framework object itself stays (modules may still name it until the process ends); it is
    // kept reachable so that leak checks do not count it.
    g_endedFramework = g_framework;
    g_framework = nullptr;
}

// ---- 3 "base" ---------------------------------------------------------------------------------

void BaseBoot()
{
    if (g_baseBooted)
        return;
    g_baseBooted = true;
    (void)vorta::core::Initialize();
    vorta::heap::SetErrorCallback(&g_heapErrorCallback);
    for (std::uint32_t id = 10; id <= 39; ++id)
    {
        vorta::heap::SetHeap(vorta::heap::HeapId{id},
                             vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
        edit::RegisterHeap(id);
    }
    sys::StartServices();
    vorta::compression::StartSettings compression;
    compression.jobServer.priority = vorta::thread::kPriorityBelowNormal;
    (void)vorta::compression::StartLibrary(compression);
}

bool BaseStage()
{
    switch (g_baseState)
    {
    case 0:
        sys::BinderBindBase();
        g_baseState = 1;
        return false;
    case 1:
        if (sys::IsBinderIdle())
            g_baseState = 2;
        return false;
    case 2:
        sys::BinderSecondStep();
        g_baseState = 3;
        return false;
    case 3:
        if (sys::IsBinderIdle() && sys::UpdateVersionInfo())
            g_baseState = 4;
        return false;
    case 4:
        SetRegionFromLocale();
        SetLanguageFromLocale();
        sys::BinderBindRemaining();
        g_baseState = 5;
        return false;
    case 5:
        if (sys::IsBinderIdle())
            g_baseState = 8;
        return false;
    case 8:
        if (sys::StepRegistration())
            g_baseState = 9;
        return false;
    case 9:
        if (sys::IsBinderIdle())
        {
            sys::StartSaveData();
            g_baseState = 15;
        }
        return false;
    default:
        return !sys::IsSaveDataBusy();
    }
}

void BaseShutdown()
{
    (void)vorta::compression::EndLibrary();
    sys::EndSaveData();
    sys::EndServices();
    if (g_baseBooted)
        (void)vorta::core::Finalize();
    g_baseBooted = false;
}

// ---- 4 "havok", 5 "debug" ---------------------------------------------------------------------

void HavokBoot()
{
    havok::SetMemoryCallbacks(PhysicsAllocate, PhysicsFree);
    havok::SetBufferSizes(0x30000, 2048);
    havok::Start(PhysicsThreadCount(ProcessorCoreCount()));
}

void HavokShutdown()
{
    havok::End();
}

void DebugBoot() {}
void DebugShutdown() {}

// ---- 6 "dispatcher" ---------------------------------------------------------------------------

void DispatcherBoot()
{
    vorta::core::DispatcherSettings settings;
    settings.size = 0x100000;
    settings.asynchronous = true;
    (void)vorta::core::CreateDispatcher(&g_coreDispatcher, settings);
}

void DispatcherShutdown()
{
    g_coreDispatcher = nullptr;
}

// ---- 7 "render" -------------------------------------------------------------------------------

void RenderBoot()
{
    const sys::GameStatus& status = Status();
    renderer::RenderDriverSettings driver;
    if (g_coreDispatcher)
    {
        driver.queue = &g_coreDispatcher->GetQueue();
        driver.dispatcher = g_coreDispatcher.Get();
    }
    driver.level = RenderDriverLevel(status.graphicsQuality);
    renderer::CreateRenderDriver(driver);

    g_pluginReader = new main::render::MyPluginFileReader();
    vorta::rs::SetPluginFileReader(g_pluginReader);

    renderer::RendererSettings settings;
    settings.window = GetMainWindow();
    settings.width = status.screenWidth;
    settings.height = status.screenHeight;
    settings.fullScreen = status.fullScreen != 0;
    settings.pixelShaderVersion = status.pixelShaderVersion;
    if (renderer::StartRenderSystem(settings))
    {
        ZebsysShutdown();
        std::exit(-1);
    }
}

bool RenderStage()
{
    switch (g_renderState)
    {
    case 0:
    {
        const sys::GameStatus& status = Status();
        for (std::int32_t context = 1; context <= 4; ++context)
        {
            for (std::int32_t i = 0; i < 8; ++i)
            {
                char name[32];
                std::snprintf(name, sizeof(name), "%s%d", "DefaultProjMat", i);
                (void)renderer::SetPluginFloatParameter(context, "RenderPlugin/Render2D", name,
                                                        status.projection[i]);
            }
        }
        if (!renderer::NeedsShaderPack())
        {
            NoticeOnce(g_shaderNoticed, "render",
                       "no renderer is built; start-up goes on without a shader pack");
            renderer::MarkShaderPackLoaded();
            g_renderState = 2;
            return false;
        }
        g_shaderPack = sys::File::Create(ShaderPackPath(status.graphicsQuality), 0);
        if (g_shaderPack != nullptr)
            (void)g_shaderPack->StartRead();
        g_renderState = 1;
        return false;
    }
    case 1:
        if (g_shaderPack != nullptr && g_shaderPack->IsBusy())
            return false;
        if (g_shaderPack == nullptr ||
            !renderer::LoadResource(renderer::kResourceShaderPack, g_shaderPack->GetData(),
                                    g_shaderPack->GetSize()))
        {
            NoticeOnce(g_shaderNoticed, "render", "the shader pack cannot be loaded; start-up waits for it");
            return false;
        }
        g_shaderPack->Release();
        g_shaderPack = nullptr;
        renderer::MarkShaderPackLoaded();
        g_renderState = 2;
        return false;
    default:
        return renderer::IsReady();
    }
}

void RenderShutdown()
{
    if (g_shaderPack != nullptr)
    {
        g_shaderPack->Release();
        g_shaderPack = nullptr;
    }
    renderer::EndRenderSystem();
}

// ---- 8 "sound", 9 "movie", 10 "other" ---------------------------------------------------------

bool SoundStage()
{
    if (g_soundState == 0)
    {
        static constexpr std::uint32_t kStart[sound::kStartRecordWords] = {0, 0, 0, 0, 2, 0, 1, 0, 1, 0};
        sound::Start(kStart);
        g_soundState = 1;
        return false;
    }
    return sound::IsStarted() && !sound::IsLoaderBusy(0) && !sound::IsLoaderBusy(1) &&
           !sound::IsLoaderBusy(4);
}

void SoundShutdown()
{
    sound::End();
}

void MovieBoot() {}

bool MovieStage()
{
    flow::MovieModuleSettings settings;
    settings.imageFactory = nullptr; // the render command layer makes none yet
    vorta::movie::impl::MovieModule* module = flow::CreateMovieModule(settings);
    (void)vorta::movie::Initialize(module);
    if (module != nullptr)
        module->Release(); // the library keeps its own reference
    g_movieReady.store(1, std::memory_order_release);
    sys::SetMovieManagerEnabled(true);
    return true;
}

void MovieShutdown()
{
    (void)vorta::movie::Finalize();
}

bool OtherStage()
{
    return members::OtherStage();
}

// ---- 11 "game" --------------------------------------------------------------------------------

void GameBoot()
{
    (void)vorta::game::Initialize();
    vorta::game::util::CreateRecord record;
    vorta::game::DispatcherSettings& settings = record.settings;
    settings.graphStackSize = 0x20000;
    settings.queueStackSize = 0x20000;
    settings.workerCount = GameWorkerCount(ProcessorCoreCount());
    // A count of 0 means "one worker per processor": the job graph takes a given count literally,
    // so the count is only given when there is one.
    settings.flags = settings.workerCount != 0 ? vorta::game::DispatcherSettings::kWorkerCountGiven : 0u;
    settings.graphPriority = vorta::thread::kPriorityHighest;
    settings.queuePriority = vorta::thread::kPriorityHighest;
    settings.graphThreadStart = WorkerThreadStart;
    settings.graphThreadEnd = WorkerThreadEnd;
    vorta::game::util::Game* game = vorta::game::util::CreateGame(record);
    if (game == nullptr)
        return;
    {
        const vorta::game::CategoryRows rows = vorta::game::BuildGameCategoryRows();
        (void)game->SetupCategories(rows);
    }
    vorta::thread::StartParameters parameters;
    parameters.name = "game";
    parameters.affinityMask = 0;
    parameters.priority = vorta::thread::kPriorityHighest;
    parameters.stackSize = 0x10000;
    parameters.callback = &g_workerCallback;
    if (g_coreDispatcher)
        (void)vorta::core::CreateGameDriver(&g_gameDriver, game, g_coreDispatcher->GetQueue(), &parameters);
    if (g_gameDriver)
        g_gameDriver->SetPacingMode(vorta::core::kPacingDropLateTight);
    renderer::CreateResidentDrawResources();
}

bool GameStage()
{
    renderer::UpdateResidentDrawResources();
    assets::CreateDrawListManager();
    assets::LoadDrawList(0);
    renderer::DrawStartupStep(0);
    renderer::DrawStartupStep(1);
    match::StartupStep();
    cutscene::StartupStep(0);
    cutscene::StartupStep(1);
    g_gameStageDone.store(1, std::memory_order_release);
    return true;
}

void GameShutdown()
{
    match::EndSteps();
    renderer::DestroyResidentDrawResources();
}

void GameQuitStep()
{
    if (!IsGameStageDone())
        return;
    cutscene::EndStep();
    renderer::DrawEndStep(0);
    renderer::DrawEndStep(1);
    assets::ReleaseDrawLists();
}

// ---- 12 "hid", 13 "other" ---------------------------------------------------------------------

void HidBoot()
{
    vorta::hid::InstallInputLayer();
    vorta::game::InstallGameInputManager();
    const bool standardMaps = (GetSettings().flags & kSettingsStandardPadMaps) != 0;
    g_hidModule = std::make_unique<vorta::hid::ModMeHid>(platform::window::GetNativeWindow(GetMainWindow()),
                                                         standardMaps);
    (void)vorta::hid::StartLibrary(vorta::hid::DeviceModules{g_hidModule.get()});
    (void)vorta::game::CreateHidMan(&g_hidMan);
    if (vorta::registry::Registry* registry = vorta::game::util::GetRegistry())
        (void)registry->Commit();
    if (auto* manager = dynamic_cast<vorta::game::impl::HidMan*>(g_hidMan.Get()))
    {
        // The manager is new and holds no maps, whatever an earlier boot of this row was given.
        ResetPadButtonMaps();
        GamePadMapTarget target(*manager);
        BuildPadButtonMaps(target);
    }
}

void HidShutdown()
{
    g_hidMan = nullptr;
    (void)vorta::hid::EndLibrary();
    g_hidModule.reset();
}

vorta::game::impl::HidMan* GetGameInputManager()
{
    return dynamic_cast<vorta::game::impl::HidMan*>(g_hidMan.Get());
}

void MenuBoot()
{
    menu::Start();
}

void MenuShutdown()
{
    menu::End();
}
} // namespace rows
} // namespace main
