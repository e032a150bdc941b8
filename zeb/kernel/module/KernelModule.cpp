#include "zeb/kernel/module/KernelModule.h"

#include "zeb/kernel/frame/FrameThread.h"
#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/kernel/module/MemoryCategory.h"
#include "zeb/kernel/system/AtomicSystem.h"
#include "zeb/kernel/system/PlatformConfiguration.h"
#include "zeb/kernel/system/SystemInformation.h"

#include <atomic>
#include <mutex>
#include <unistd.h>

namespace zeb
{
namespace
{
struct KernelState
{
    void* serviceTable[kKernelServiceTableSize] = {};
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};
    std::atomic<void*> sharedService{nullptr};
    std::atomic<PlatformConfiguration*> platformConfiguration{nullptr};
    std::mutex directoryLock;
    std::string currentDirectory;
};

KernelState& KernelModuleState()
{
    static KernelState state;
    return state;
}

std::string ReadCurrentDirectory()
{
    std::string path(4096, '\0');
    if (::getcwd(path.data(), path.size()) == nullptr)
    {
        return std::string();
    }
    path.resize(path.find('\0'));
    return path;
}
} // namespace

void** GetKernelServiceTable()
{
    return KernelModuleState().serviceTable;
}

bool IsKernelStarted()
{
    return KernelModuleState().started.load(std::memory_order_acquire);
}

bool IsKernelEnded()
{
    return KernelModuleState().ended.load(std::memory_order_acquire);
}

void* GetKernelSharedService()
{
    return KernelModuleState().sharedService.load(std::memory_order_acquire);
}

void SetKernelSharedService(void* service)
{
    KernelModuleState().sharedService.store(service, std::memory_order_release);
}

PlatformConfiguration* GetKernelPlatformConfiguration()
{
    return KernelModuleState().platformConfiguration.load(std::memory_order_acquire);
}

std::string GetKernelCurrentDirectory()
{
    KernelState& kernel = KernelModuleState();
    std::lock_guard<std::mutex> guard(kernel.directoryLock);
    return kernel.currentDirectory;
}

KernelModule& KernelModule::GetInstance()
{
    static KernelModule module;
    return module;
}

KernelModule::KernelModule() : Module(kName) {}

void KernelModule::Initialize()
{
    for (const MemoryCategoryDeclaration& category : kKernelMemoryCategories)
    {
        DeclareMemoryCategory(category.name, category.id);
    }
}

void KernelModule::Start()
{
    KernelState& kernel = KernelModuleState();
    SetKernelSharedService(nullptr);

    // A configuration left by a start without end is replaced, not leaked.
    DestroyPlatformConfiguration(kernel.platformConfiguration.exchange(CreatePlatformConfiguration()));

    FrameThreadInfo::ClearStop();

    ReadSystemInformation();
    {
        std::string directory = ReadCurrentDirectory();
        std::lock_guard<std::mutex> guard(kernel.directoryLock);
        kernel.currentDirectory = std::move(directory);
    }

    GetKernelJobPoolSettings() = m_jobPoolSettings;
    if (!CreateKernelJobPool())
    {
        DebugTrace("Kernel: the job pool could not be created.\n");
    }
    else if (!CreateTaskExecutionJobs())
    {
        DebugTrace("Kernel: the task execution jobs could not be created.\n");
    }

    impl::RegisterAtomicSystem(kernel.serviceTable);

    kernel.ended.store(false, std::memory_order_release);
    kernel.started.store(true, std::memory_order_release);
}

void KernelModule::End()
{
    KernelState& kernel = KernelModuleState();
    ClearKernelSyncPacket();
    ReleaseKernelJobPool();
    FrameThreadInfo::StopAll();
    DestroyPlatformConfiguration(kernel.platformConfiguration.exchange(nullptr));
    SetKernelSharedService(nullptr);
    kernel.ended.store(true, std::memory_order_release);
}
} // namespace zeb
