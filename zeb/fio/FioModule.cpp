#include "zeb/fio/FioModule.h"

#include "zeb/kernel/module/KernelModule.h"

namespace zeb::fio
{
FioModule& FioModule::GetInstance()
{
    static FioModule module;
    return module;
}

FioModule::FioModule() : Module(kName)
{
    AddDependency(KernelModule::kName);
}

void FioModule::Start()
{
    m_started.store(true, std::memory_order_release);
}

void FioModule::End() {}
} // namespace zeb::fio
