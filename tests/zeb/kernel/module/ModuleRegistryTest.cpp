#include "zeb/kernel/module/ModuleRegistry.h"

#include "ModuleTestSupport.h"
#include "zeb/kernel/module/Framework.h"
#include "zeb/kernel/module/Module.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using moduletest::RecordingModule;

TEST(ModuleRegistryTest, NamesGetDenseIndicesKeptForLife)
{
    // Fresh names on every run of the test, since the registry lives as long as the process.
    static int run = 0;
    const std::string alphaName = "RegistryAlpha" + std::to_string(run);
    const std::string betaName = "RegistryBeta" + std::to_string(run++);

    const std::uint32_t countBefore = zeb::GetRegisteredModuleNameCount();
    const std::uint32_t first = zeb::GetModuleIndex(alphaName.c_str());
    const std::uint32_t second = zeb::RegisterModuleName(betaName.c_str(), nullptr);
    EXPECT_EQ(first, countBefore);
    EXPECT_EQ(second, countBefore + 1);

    // A reserved name has an index but no module.
    EXPECT_EQ(zeb::FindRegisteredModule(alphaName.c_str()), nullptr);
    EXPECT_EQ(zeb::GetModuleName(first), alphaName);

    {
        // Registering the name again with a module keeps the index and stores the module.
        RecordingModule alpha(alphaName.c_str(), {});
        EXPECT_EQ(alpha.GetIndex(), first);
        EXPECT_EQ(zeb::FindRegisteredModule(alphaName.c_str()), &alpha);
        EXPECT_EQ(zeb::GetModuleIndex(alphaName.c_str()), first);
        EXPECT_EQ(zeb::GetRegisteredModuleNameCount(), countBefore + 2);
    }
    // A module that goes away leaves no dangling entry, and its index stays reserved.
    EXPECT_EQ(zeb::FindRegisteredModule(alphaName.c_str()), nullptr);
    EXPECT_EQ(zeb::GetModuleIndex(alphaName.c_str()), first);
}

TEST(ModuleRegistryTest, NamesAreCaseSensitiveAndUnknownIndicesHaveNoName)
{
    const std::uint32_t lower = zeb::GetModuleIndex("registrycase");
    const std::uint32_t upper = zeb::GetModuleIndex("RegistryCase");
    EXPECT_NE(lower, upper);
    EXPECT_EQ(zeb::FindRegisteredModule("registrycasE"), nullptr);

    EXPECT_STREQ(zeb::GetModuleName(zeb::GetRegisteredModuleNameCount()), "Unknown Module");
    EXPECT_STREQ(zeb::GetModuleName(0xffffffffu), "Unknown Module");
}

TEST(ModuleRegistryTest, DependenciesAreNamedInIndexOrder)
{
    // Names registered in this order get ascending indices, whatever order the module lists them in.
    const std::uint32_t a = zeb::GetModuleIndex("DepOrderA");
    const std::uint32_t b = zeb::GetModuleIndex("DepOrderB");
    ASSERT_LT(a, b);
    RecordingModule module("DepOrderModule", {"DepOrderB", "DepOrderA", "DepOrderB"});
    EXPECT_EQ(module.GetDependencyCount(), 2u);
    EXPECT_STREQ(module.GetDependencyName(0), "DepOrderA");
    EXPECT_STREQ(module.GetDependencyName(1), "DepOrderB");
    // Past the last dependency the array's length is taken as the index.
    EXPECT_STREQ(module.GetDependencyName(2), zeb::GetModuleName(module.GetDependencies().Length()));
    EXPECT_EQ(module.GetDependencies().Length(), zeb::Module::kInitialDependencyBits);

    RecordingModule other("DepOrderA", {});
    RecordingModule unrelated("DepOrderC", {});
    EXPECT_TRUE(module.DependsOn(other));
    EXPECT_FALSE(module.DependsOn(unrelated));
    EXPECT_FALSE(module.DependsOn(module));
}

namespace
{
int g_libraryLoads = 0;

void LoadTestLibrary()
{
    ++g_libraryLoads;
    static RecordingModule module("RegistryLibraryModule", {});
}
} // namespace

TEST(ModuleRegistryTest, LibrariesAreFoundByModuleName)
{
    EXPECT_EQ(zeb::LoadModuleLibrary("NoSuchModuleLibrary", false), zeb::kModuleLibraryNotFound);
    EXPECT_EQ(zeb::LoadModuleLibrary(nullptr, true), zeb::kModuleLibraryNotFound);

    const int loadsBefore = g_libraryLoads;
    zeb::RegisterModuleLibrary("RegistryLibraryModule", &LoadTestLibrary);
    EXPECT_EQ(zeb::LoadModuleLibrary("RegistryLibraryModule", false), 0u);
    EXPECT_EQ(g_libraryLoads, loadsBefore + 1);
    ASSERT_NE(zeb::FindRegisteredModule("RegistryLibraryModule"), nullptr);
    EXPECT_EQ(zeb::FindRegisteredModule("RegistryLibraryModule")->GetName(), "RegistryLibraryModule");

    // The kernel's own library is linked in.
    EXPECT_EQ(zeb::LoadModuleLibrary("ZebKernel", false), 0u);
    EXPECT_NE(zeb::FindRegisteredModule("ZebKernel"), nullptr);
}

// Indices from 128 on lie outside the ordering. These run in a fresh process so that the names
// registered to get there do not crowd the other tests' indices.
namespace
{
int HighIndexScenario(bool dependencyFirst)
{
    char name[32];
    for (int i = 0; zeb::GetRegisteredModuleNameCount() < 130; ++i)
    {
        std::snprintf(name, sizeof(name), "Filler%d", i);
        zeb::GetModuleIndex(name);
    }
    int failures = 0;
    RecordingModule high("HighIndexModule", {});
    if (high.GetIndex() < zeb::Framework::kOrderedNameLimit)
        failures |= 1;
    RecordingModule user("HighIndexUser", {"HighIndexModule"});
    // The array grew to the smallest multiple of 32 above the index.
    if (user.GetDependencies().Length() != (high.GetIndex() / 32 + 1) * 32)
        failures |= 2;

    zeb::Framework framework("HighIndex");
    if (dependencyFirst)
    {
        framework.AddModule(&high);
        framework.AddModule(&user);
    }
    else
    {
        framework.AddModule(&user);
        framework.AddModule(&high);
    }
    framework.Initialize();
    // The ordering cannot see the dependency: both modules are placed in the first pass, in the
    // order they were added, and only the check afterwards notices when the user comes first.
    const std::uint32_t expected = dependencyFirst ? zeb::kFrameworkInitialized : zeb::kFrameworkCreated;
    if (framework.GetState() != expected)
        failures |= 4;
    if (framework.GetModules().size() != 2 || framework.GetModules()[0] != (dependencyFirst ? &high : &user))
        failures |= 8;
    return failures;
}
} // namespace

TEST(ModuleRegistryDeathTest, DependencyBeyondOrderingLimitIsInvisibleToOrdering)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(HighIndexScenario(false)), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::_Exit(HighIndexScenario(true)), ::testing::ExitedWithCode(0), "");
}
