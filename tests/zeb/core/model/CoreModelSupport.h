#pragma once
// The object model started once for the process, as the game starts it: the core framework with the
// kernel (four job executors), the file layers and the core module, and its services. Tests drive
// ticks with zeb::RunEngineFrame.
#include "zeb/core/ActMode.h"
#include "zeb/core/Actor.h"
#include "zeb/core/ActorCollector.h"
#include "zeb/core/CoreFramework.h"
#include "zeb/core/CoreModule.h"
#include "zeb/kernel/module/KernelModule.h"
#include "zeb/script/LuaState.h"
#include "zeb/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace zebtest
{
class CoreModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        zeb::JobPoolSettings settings;
        settings.executorCount = 4;
        zeb::KernelModule::GetInstance().SetJobPoolSettings(settings);
        framework = new zeb::CoreFramework("TestFramework", 60.0f);
        framework->Initialize();
        zeb::FinishActorLevelTable();
        framework->StartModules();
        framework->StartServices();
    }
    void TearDown() override
    {
        framework->StopServices();
        framework->EndModules();
        delete framework;
    }

    zeb::CoreFramework* framework = nullptr;
};

// Everything the actors of a test do, in order.
struct ActorLog
{
    std::mutex lock;
    std::vector<std::string> entries;

    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> hold(lock);
        entries.push_back(entry);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<std::string> taken;
        taken.swap(entries);
        return taken;
    }
};

class LoggingActor : public zeb::Actor
{
public:
    LoggingActor(ActorLog& log, const char* name, const char* level, bool* destroyed = nullptr)
        : zeb::Actor(zeb::String(name), zeb::String(level)), log(log), destroyed(destroyed)
    {
    }
    ~LoggingActor() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }
    void Update(zeb::ActorWorkerContext& context) override
    {
        std::uint32_t mode = 0;
        const bool changed = zeb::GetActModeChange(&mode);
        log.Add(std::string(GetName().CStr()) + (changed ? " changed" : ""));
        lastWorker = context.workerIndex;
        if (onUpdate)
            onUpdate(*this);
    }
    void OnActModeChanged(std::uint32_t mode) override
    {
        log.Add(std::string(GetName().CStr()) + " mode " + std::to_string(mode));
    }

    ActorLog& log;
    bool* destroyed;
    std::uint32_t lastWorker = 0;
    void (*onUpdate)(LoggingActor& self) = nullptr;
    zeb::EntityPtr held; // an entity this actor keeps alive
};

inline std::size_t IndexOf(const std::vector<std::string>& entries, const std::string& entry)
{
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == entry)
            return i;
    return entries.size();
}

inline bool Contains(const std::vector<std::string>& entries, const std::string& entry)
{
    return IndexOf(entries, entry) != entries.size();
}
} // namespace zebtest
