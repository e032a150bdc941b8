#include "zeb/kernel/module/PendingSubsystemSeams.h"

#include "zeb/kernel/module/EngineLog.h"
#include "zeb/kernel/module/KernelModule.h"
#include "zeb/kernel/text/Printf.h"

#include <cstdarg>
#include <cstdio>

namespace zeb
{
namespace impl
{
void WritePendingSubsystemNotice(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    EngineLogV(format, args);
    va_end(args);
}

void PendingSubsystemModule::Start()
{
    ReportOnce();
}

void PendingSubsystemModule::ReportOnce(const char* text)
{
    if (m_reported.exchange(true, std::memory_order_acq_rel))
    {
        return;
    }
    if (text != nullptr)
    {
        WritePendingSubsystemNotice("Module \"%s\": %s\n", GetName().GetText(), text);
    }
    else
    {
        WritePendingSubsystemNotice("Module \"%s\": the %s is not built yet; it starts nothing.\n",
                                    GetName().GetText(), m_subsystem);
    }
}
} // namespace impl

// ---- Network client ----------------------------------------------------------------------------

NioModule& NioModule::GetInstance()
{
    static NioModule module;
    return module;
}

NioModule::NioModule() : PendingSubsystemModule("Nio", "network client")
{
    AddDependency(KernelModule::kName);
}

NclModule& NclModule::GetInstance()
{
    static NclModule module;
    return module;
}

NclModule::NclModule() : PendingSubsystemModule("Ncl", "network client")
{
    AddDependency("Nio");
    AddDependency("ZebCore");
}

// ---- Spatial graph -----------------------------------------------------------------------------

GraphxModule& GraphxModule::GetInstance()
{
    static GraphxModule module;
    return module;
}

GraphxModule::GraphxModule() : PendingSubsystemModule("Graphx", "spatial graph")
{
    AddDependency(KernelModule::kName);
    AddDependency("ZebCore");
}
} // namespace zeb
