#pragma once
// The kernel module "ZebKernel": declares the memory categories, and at start brings up the kernel's
// services (platform configuration, frame-thread permission, system information, the job pool with
// its task execution jobs, the atomic system in the service table); at end takes them down.
#include "zeb/kernel/job/JobPool.h"
#include "zeb/kernel/module/Module.h"

#include <cstdint>
#include <string>

namespace zeb
{
class PlatformConfiguration;

// Kernel service table indices beyond the atomic system's.
constexpr int kKernelServiceTimeSystem = 7;
constexpr int kKernelServiceTableSize = 16;

// The process-wide table of interface pointers the kernel offers to modules.
void** GetKernelServiceTable();

bool IsKernelStarted();
bool IsKernelEnded();
// A service pointer the kernel clears at start and end.
void* GetKernelSharedService();
void SetKernelSharedService(void* service);
// The platform configuration from kernel start to kernel end; null otherwise.
PlatformConfiguration* GetKernelPlatformConfiguration();
// The working directory read at kernel start.
std::string GetKernelCurrentDirectory();

class KernelModule final : public Module
{
public:
    static constexpr const char* kName = "ZebKernel";

    static KernelModule& GetInstance();

    // The record the kernel's job pool is built from at start.
    void SetJobPoolSettings(const JobPoolSettings& settings) { m_jobPoolSettings = settings; }
    const JobPoolSettings& GetJobPoolSettings() const { return m_jobPoolSettings; }

    void Initialize() override;
    void Start() override;
    void End() override;

private:
    KernelModule();

    JobPoolSettings m_jobPoolSettings;
};
} // namespace zeb
