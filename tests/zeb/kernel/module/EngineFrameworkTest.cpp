// The engine framework as the start-up builds it: the kernel and the stand-in modules of the
// subsystems still to come, started in dependency order and ended in reverse.
#include "ModuleTestSupport.h"
#include "zeb/kernel/job/Job.h"
#include "zeb/kernel/job/JobPool.h"
#include "zeb/kernel/module/KernelModule.h"
#include "zeb/kernel/module/MemoryCategory.h"
#include "zeb/kernel/module/PendingSubsystemSeams.h"
#include "zeb/kernel/system/AtomicSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using moduletest::TraceCapture;
using Strings = std::vector<std::string>;

namespace
{
constexpr float kFrameRate = 59.94006f;

void AddEngineModules(zeb::Framework& framework)
{
    // The start-up's order, which is not the start order.
    zeb::KernelModule& kernel = zeb::KernelModule::GetInstance();
    ASSERT_EQ(framework.AddModule(&kernel), zeb::kSuccess);
    zeb::JobPoolSettings settings;
    settings.executorCount = 1;
    kernel.SetJobPoolSettings(settings);
    zeb::CoreModule::GetInstance().SetLogConfiguration({"Log", ""});
    ASSERT_EQ(framework.AddModule(&zeb::CoreModule::GetInstance()), zeb::kSuccess);
    ASSERT_EQ(framework.AddModule(&zeb::FioModule::GetInstance()), zeb::kSuccess);
    ASSERT_EQ(framework.AddModule(&zeb::FsModule::GetInstance()), zeb::kSuccess);
    ASSERT_EQ(framework.AddModule(&zeb::GraphxModule::GetInstance()), zeb::kSuccess);
    ASSERT_EQ(framework.AddModule(&zeb::NioModule::GetInstance()), zeb::kSuccess);
    ASSERT_EQ(framework.AddModule(&zeb::NclModule::GetInstance()), zeb::kSuccess);
}

std::size_t PositionOf(const Strings& names, const char* name)
{
    return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

Strings Names(const zeb::Framework& framework)
{
    Strings names;
    for (const zeb::Module* module : framework.GetModules())
        names.push_back(module->GetName().GetText());
    return names;
}
} // namespace

TEST(EngineFrameworkTest, StartsAndEndsTheEngineModules)
{
    zeb::CoreFramework framework("MainFramework", kFrameRate, 0);
    EXPECT_EQ(framework.GetFrameRate(), 59.94006f);
    EXPECT_FLOAT_EQ(framework.GetFrameRate(), static_cast<float>(60000.0 / 1001.0));
    EXPECT_EQ(framework.GetName(), "MainFramework");
    AddEngineModules(framework);
    if (HasFatalFailure())
        return;

    TraceCapture trace;
    framework.Initialize();
    ASSERT_EQ(framework.GetState(), zeb::kFrameworkInitialized);
    const Strings order = Names(framework);
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order.front(), "ZebKernel");
    const struct
    {
        const char* module;
        const char* dependency;
    } edges[] = {{"Fio", "ZebKernel"}, {"Fs", "Fio"},      {"ZebCore", "Fs"},    {"Nio", "ZebKernel"},
                 {"Ncl", "Nio"},       {"Ncl", "ZebCore"}, {"Graphx", "ZebCore"}};
    for (const auto& edge : edges)
        EXPECT_LT(PositionOf(order, edge.dependency), PositionOf(order, edge.module))
            << edge.module << " after " << edge.dependency;
    // The closure: the network module reaches the kernel through two paths and the file layer through one.
    const zeb::Module& ncl = zeb::NclModule::GetInstance();
    EXPECT_TRUE(ncl.DependsOn(zeb::KernelModule::GetInstance()));
    EXPECT_TRUE(ncl.DependsOn(zeb::FioModule::GetInstance()));
    EXPECT_EQ(ncl.GetDependencyCount(), 5u); // Nio, ZebCore, ZebKernel, Fs, Fio

    // The kernel declared its memory categories on the way, then the core module its own 30.
    const Strings categories = trace.Matching("Memory category");
    ASSERT_EQ(categories.size(), std::size(zeb::kKernelMemoryCategories) + 30);
    EXPECT_EQ(categories.front(), "Memory category \"Unnamed\" = 0x1\n");
    EXPECT_EQ(categories[2], "Memory category \"Unnamed HashMap\" = 0x20001\n");
    EXPECT_EQ(categories[std::size(zeb::kKernelMemoryCategories) - 1], "Memory category \"Hid\" = 0x30004\n");
    EXPECT_EQ(categories.back(), "Memory category \"Block Tail Files\" = 0x5001d\n");

    zeb::FinishActorLevelTable();
    EXPECT_TRUE(zeb::IsActorLevelTableFinished());
    zeb::FinishActorLevelTable(); // only the first call closes the table

    framework.StartModules();
    ASSERT_EQ(framework.GetState(), zeb::kFrameworkStarted);
    EXPECT_TRUE(zeb::IsKernelStarted());
    EXPECT_FALSE(zeb::IsKernelEnded());
    ASSERT_NE(zeb::GetKernelJobPool(), nullptr);
    EXPECT_EQ(zeb::GetKernelJobPool()->GetExecutorCount(), 1u);
    // The task execution job, and the actor collector's start, finish and level jobs.
    EXPECT_GE(zeb::GetKernelJobPool()->GetSubmittedCount(), 1u);
    EXPECT_NE(zeb::GetKernelPacket(0), nullptr);
    EXPECT_EQ(zeb::GetKernelServiceTable()[zeb::kKernelServiceAtomicSystem], &zeb::GetAtomicSystem());
    EXPECT_NE(zeb::GetKernelPlatformConfiguration(), nullptr);
    EXPECT_FALSE(zeb::GetKernelCurrentDirectory().empty());
    EXPECT_TRUE(zeb::FioModule::GetInstance().HasReported());
    EXPECT_TRUE(zeb::GraphxModule::GetInstance().HasReported());

    framework.EndModules();
    EXPECT_EQ(framework.GetState(), zeb::kFrameworkEnded);
    Strings ended;
    for (const std::string& line : trace.Matching("End module"))
        ended.push_back(line.substr(12, line.size() - 12 - 3)); // between the quotes
    Strings reversed(order.rbegin(), order.rend());
    EXPECT_EQ(ended, reversed);
    EXPECT_TRUE(zeb::IsKernelEnded());
    EXPECT_EQ(zeb::GetKernelJobPool(), nullptr);
    EXPECT_EQ(zeb::GetKernelPacket(0), nullptr);
    EXPECT_EQ(zeb::GetKernelPlatformConfiguration(), nullptr);
}

TEST(EngineFrameworkTest, CoreFrameworkBringsItsRequiredModulesAndStandInsSpeakOnce)
{
    TraceCapture trace;
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        zeb::CoreFramework framework("MainFramework", kFrameRate);
        zeb::JobPoolSettings settings;
        settings.executorCount = 1;
        zeb::KernelModule::GetInstance().SetJobPoolSettings(settings);
        // Nothing added: the required names bring the kernel, the file layer and the core module.
        framework.Initialize();
        ASSERT_EQ(framework.GetState(), zeb::kFrameworkInitialized);
        EXPECT_EQ(Names(framework), (Strings{"ZebKernel", "Fio", "Fs", "ZebCore"}));
        framework.StartModules();
        EXPECT_TRUE(zeb::IsKernelStarted());
        framework.EndModules();
        EXPECT_TRUE(zeb::IsKernelEnded());
    }
    // However often they start, each stand-in says once (per process) that its subsystem is missing.
    for (const char* name : {"Fio", "Fs"})
    {
        const Strings said = trace.Matching(std::string("Module \"") + name + "\"");
        EXPECT_LE(said.size(), 1u) << name;
    }
    // The core module started and ended the object model each time.
    EXPECT_EQ(trace.Matching("ZebCore: the object model started").size(), 2u);
    EXPECT_EQ(trace.Matching("ZebCore: the object model ended").size(), 2u);
    EXPECT_FALSE(zeb::IsActorLevelTableFinished()); // cleared by the end
}
