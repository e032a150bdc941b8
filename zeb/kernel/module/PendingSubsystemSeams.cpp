#include "zeb/kernel/module/PendingSubsystemSeams.h"

// The core module belongs to the entity model; it sits here, beside the other stand-ins, until the rest
// of it is written, and reaches the model only through its start and stop calls.
#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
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

void CoreModule::Start()
{
    if (m_entityModelStarted)
    {
        return;
    }
    // The handle list first, so that entities made while classes register are listed.
    impl::CreateHandlerManager();
    if (m_endedBefore && !m_restartReported)
    {
        m_restartReported = true;
        impl::WritePendingSubsystemNotice("Class registry: started again; the classes of the previous start "
                                          "stay cleared and only classes declared since register.\n");
    }
    PendingClassSet::GetDefault().RegisterAll();
    m_entityModelStarted = true;
    ReportOnce("the class registry and the handle list start; the rest of the core module (script state, "
               "actor collector, the engine's own classes, file creators) is not built yet.");
}

void CoreModule::End()
{
    if (!m_entityModelStarted)
    {
        return;
    }
    // Global pointers hold entities whose classes are about to be cleared.
    DestroyGlobalEntitySlots();
    EntityInfo::ClearRegistry();
    impl::SetHandlerManager(nullptr);
    m_entityModelStarted = false;
    m_endedBefore = true;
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
