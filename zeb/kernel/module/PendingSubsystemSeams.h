#pragma once
// Stand-ins for the engine pieces whose subsystems are not built yet, or not whole: the entity model's core
// module ("ZebCore") and core framework, the actor collector's level table, the network client ("Nio",
// "Ncl") and the spatial graph ("Graphx"). Each keeps the names, the declared dependencies and the calls the
// engine framework and the start-up rely on, and nothing more: a stand-in module's start only says once in
// the log that its subsystem is not built yet. The core module already starts and stops the part of the
// entity model that exists (the class registry and the handle list). Each section moves to its own
// subsystem, under the same names, when that subsystem is written.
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

// ---- Entity model ------------------------------------------------------------------------------

struct LogConfiguration
{
    KernelString channel;
    KernelString text;
};

// At start: makes the handler registry, then registers every class declared so far, super classes first.
// At end: drops the global entity pointers, clears every registered class and empties the registry, then
// drops the handler registry. Class declarations are turned into descriptors once: a start after an end
// registers only the classes declared since. The rest of the core module (script state, actor collector,
// the engine's own classes, file creators) is still to come.
class CoreModule final : public impl::PendingSubsystemModule
{
public:
    static CoreModule& GetInstance();

    void Start() override;
    void End() override;

    void SetLogConfiguration(const LogConfiguration& configuration) { m_logConfiguration = configuration; }
    const LogConfiguration& GetLogConfiguration() const { return m_logConfiguration; }

    bool IsEntityModelStarted() const { return m_entityModelStarted; }

private:
    CoreModule();

    LogConfiguration m_logConfiguration;
    bool m_entityModelStarted = false;
    bool m_endedBefore = false;
    bool m_restartReported = false;
};

// The engine framework of the entity layer: requires the kernel, the file layer and the core module,
// and keeps the frame rate of its frame timer.
class CoreFramework : public Framework
{
public:
    CoreFramework(const char* name, float frameRate, std::uint32_t flags = 0);

    float GetFrameRate() const { return m_frameRate; }
    std::uint32_t GetFlags() const { return m_flags; }

private:
    float m_frameRate;
    std::uint32_t m_flags;
};

// ---- Data sets ---------------------------------------------------------------------------------

// Completes the actor collector's level table; only the first call does anything.
void FinishActorLevelTable();
bool IsActorLevelTableFinished();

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
