#pragma once
// The engine module "ZebCore": through it the engine framework starts and stops the whole object
// model. Its preparation declares the actor levels and names the memory categories; its start creates
// the asynchronous I/O thread, the script state with its file access, the actor collector and the
// act-mode packets, registers the engine's entity classes and the file creators; its end undoes all
// of it in reverse.
#include "zeb/kernel/job/Job.h"
#include "zeb/kernel/module/Module.h"
#include "zeb/kernel/text/KernelString.h"

namespace zeb
{
struct LogConfiguration
{
    KernelString channel;
    KernelString text;
};

class CoreModule final : public Module
{
public:
    static constexpr const char* kName = "ZebCore";

    static CoreModule& GetInstance();

    // The framework's calls: preparation, start, end.
    void Initialize() override;
    void Start() override;
    void End() override;

    void SetLogConfiguration(const LogConfiguration& configuration) { m_logConfiguration = configuration; }
    const LogConfiguration& GetLogConfiguration() const { return m_logConfiguration; }

    bool IsEntityModelStarted() const { return m_started; }

private:
    CoreModule();

    LogConfiguration m_logConfiguration;
    bool m_started = false;
    bool m_endedBefore = false;
    bool m_restartReported = false;
    SharedPtr<JobPacket> m_syncPackets[2];
};

// Closes the actor level table once every module's preparation has run: adds "Error" and "End" and
// sorts the levels. Only the first call does anything.
void FinishActorLevelTable();
bool IsActorLevelTableFinished();

// One tick of the engine's object model, on the game thread: the file loading poll, the engine job
// pool's frame (act-mode changes at its begin, the actor jobs of every level, deferred deletions),
// the release of the entities handed to scripts since the last tick, and a time-limited script
// garbage-collection pass on the collector thread of the core framework.
void RunEngineFrame();

// Runs a script file once in the engine's script state (a protected call; errors go to the engine log
// with their file and line). Whether it ran; a missing file is said in the log and is not an error of
// the engine.
bool RunStartupScript(const char* path);
} // namespace zeb
