#pragma once
// The engine file system's module, "Fs". Its start brings the file layers up in order: the system
// directories, the path dictionary's extension lists, the asset configuration, the path alias
// table, the command managers and the command job. Its end takes them down in reverse.
#include "zeb/kernel/module/Module.h"

#include <atomic>

namespace zeb::fs
{
// Told the name of each step as the module takes it (for diagnostics and tests).
using FsModuleStepObserver = void (*)(const char* step);

class FsModule final : public Module
{
public:
    static constexpr const char* kName = "Fs";

    static FsModule& GetInstance();

    void Start() override;
    void End() override;

    bool IsStarted() const { return m_started.load(std::memory_order_acquire); }

    // Null removes the observer. Set it only while the module is neither starting nor ending.
    static void SetStepObserver(FsModuleStepObserver observer);

private:
    FsModule();

    std::atomic<bool> m_started{false};
};
} // namespace zeb::fs

namespace zeb
{
using fs::FsModule;
}
