#pragma once
// Stand-ins for the engine modules whose subsystems are not built yet: the network client ("Nio",
// "Ncl") and the spatial graph ("Graphx"). Each keeps the names, the declared dependencies and the calls
// the engine framework and the start-up rely on, and nothing more: a stand-in module's start only says
// once in the log that its subsystem is not built yet. Each moves to its own subsystem, under the same
// names, when that subsystem is written. The entity model's core module and core framework are in
// zeb/core/.
#include "zeb/core/CoreFramework.h"
#include "zeb/core/CoreModule.h"
#include "zeb/fio/FioModule.h"
#include "zeb/fs/FsModule.h"
#include "zeb/kernel/module/Framework.h"
#include "zeb/kernel/module/Module.h"
#include "zeb/kernel/text/KernelString.h"

#include <atomic>

namespace zeb
{
namespace impl
{
// A module of a subsystem that does not exist yet.
class PendingSubsystemModule : public Module
{
public:
    void Start() override;
    void End() override {}

    const char* GetSubsystem() const { return m_subsystem; }
    // Whether the start has already said that the subsystem is not built.
    bool HasReported() const { return m_reported.load(std::memory_order_acquire); }

protected:
    PendingSubsystemModule(const char* name, const char* subsystem) : Module(name), m_subsystem(subsystem) {}

    // Writes the notice the first time only; `text` replaces the standard one when given.
    void ReportOnce(const char* text = nullptr);

private:
    const char* m_subsystem;
    std::atomic<bool> m_reported{false};
};

// Writes one line to the log (standard error) and to the debug trace.
void WritePendingSubsystemNotice(const char* format, ...);
} // namespace impl

// ---- Network client ----------------------------------------------------------------------------

class NioModule final : public impl::PendingSubsystemModule
{
public:
    static NioModule& GetInstance();

private:
    NioModule();
};

class NclModule final : public impl::PendingSubsystemModule
{
public:
    static NclModule& GetInstance();

private:
    NclModule();
};

// ---- Spatial graph -----------------------------------------------------------------------------

class GraphxModule final : public impl::PendingSubsystemModule
{
public:
    static GraphxModule& GetInstance();

private:
    GraphxModule();
};
} // namespace zeb
