#include "zeb/kernel/module/PendingSubsystemSeams.h"

#include "zeb/kernel/module/DebugTrace.h"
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
    char text[512];
    std::va_list args;
    va_start(args, format);
    zeb::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    text[sizeof(text) - 1] = '\0';
    std::fputs(text, stderr);
    DebugTrace("%s", text);
}

void PendingSubsystemModule::Start()
{
    if (!m_reported.exchange(true, std::memory_order_acq_rel))
    {
        WritePendingSubsystemNotice("Module \"%s\": the %s is not built yet; it starts nothing.\n",
                                    GetName().GetText(), m_subsystem);
    }
}
} // namespace impl

// ---- Entity model ------------------------------------------------------------------------------

CoreModule& CoreModule::GetInstance()
{
    static CoreModule module;
    return module;
}

CoreModule::CoreModule() : PendingSubsystemModule("ZebCore", "entity model")
{
    AddDependency(KernelModule::kName);
    AddDependency("Fs");
}

CoreFramework::CoreFramework(const char* name, float frameRate, std::uint32_t flags)
    : Framework(name), m_frameRate(frameRate), m_flags(flags)
{
    RequireModule(KernelModule::kName);
    RequireModule("Fio");
    RequireModule("Fs");
    RequireModule("ZebCore");
}

// ---- Data sets ---------------------------------------------------------------------------------

namespace
{
std::atomic<bool> g_actorLevelTableFinished{false};
}

void FinishActorLevelTable()
{
    if (!g_actorLevelTableFinished.exchange(true, std::memory_order_acq_rel))
    {
        impl::WritePendingSubsystemNotice("Actor level table: the actor collector is not built yet; "
                                          "there are no levels to finish.\n");
    }
}

bool IsActorLevelTableFinished()
{
    return g_actorLevelTableFinished.load(std::memory_order_acquire);
}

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
