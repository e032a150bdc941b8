#include "zeb/fs/FsModule.h"

#include "zeb/fio/FioModule.h"
#include "zeb/fs/alias/PathMapper.h"
#include "zeb/fs/asset/AssetConfiguration.h"
#include "zeb/fs/command/CommandManager.h"
#include "zeb/fs/path/PathResolution.h"
#include "zeb/fs/path/SystemDirectories.h"
#include "zeb/fs/stream/PackIndex.h"
#include "zeb/kernel/module/KernelModule.h"
#include "zeb/reflection/string/PathPool.h"

namespace zeb::fs
{
namespace
{
std::atomic<FsModuleStepObserver> g_observer{nullptr};

void Tell(const char* step)
{
    if (FsModuleStepObserver observer = g_observer.load(std::memory_order_acquire))
        observer(step);
}
} // namespace

FsModule& FsModule::GetInstance()
{
    static FsModule module;
    return module;
}

FsModule::FsModule() : Module(kName)
{
    AddDependency(KernelModule::kName);
    AddDependency(fio::FioModule::kName);
}

void FsModule::SetStepObserver(FsModuleStepObserver observer)
{
    g_observer.store(observer, std::memory_order_release);
}

void FsModule::Start()
{
    Tell("system directories");
    (void)GetCurrentDirectoryPath(); // makes the table when there is none
    Tell("extension lists");
    // The lists are empty in this program; building them releases the paths interned early.
    SharedPathPool::GetInstance().BuildExtensionTables({}, {});
    Tell("asset configuration");
    StartAssetConfiguration();
    Tell("path aliases");
    StartPathMapper();
    // Engine paths resolve through this layer from now on; before, a path stands for its own text.
    SharedPathPool::GetInstance().SetResolver(&ResolvePathText);
    Tell("command managers");
    impl::StartCommandManagers();
    Tell("command job");
    impl::CreateCommandJob();
    m_started.store(true, std::memory_order_release);
}

void FsModule::End()
{
    m_started.store(false, std::memory_order_release);
    Tell("command job");
    impl::ReleaseCommandJob();
    Tell("command managers");
    impl::StopCommandManagers();
    // Only once no manager can still be opening a file in a pack.
    Tell("packs");
    ClearPacks();
    SharedPathPool::GetInstance().SetResolver(nullptr);
    Tell("path aliases");
    StopPathMapper();
    Tell("asset configuration");
    StopAssetConfiguration();
    Tell("system directories");
    DestroySystemDirectories();
    // Engine paths still held (static storage, values kept across a restart) keep their entries;
    // the dictionary's maps go once nothing holds one.
    Tell("path dictionary");
    SharedPathPool::GetInstance().Shutdown();
}
} // namespace zeb::fs
