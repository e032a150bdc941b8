#include "zeb/kernel/system/PlatformConfiguration.h"
#include "zeb/kernel/system/SystemInformation.h"

#include <gtest/gtest.h>

namespace
{
class RecordingConfiguration : public zeb::PlatformConfiguration
{
public:
    void SetShareScreenEnabled(bool enabled) override { last = enabled ? 1 : 0; }
    int last = -1;
};

TEST(PlatformConfiguration, CreateAndDestroy)
{
    zeb::PlatformConfiguration* config = zeb::CreatePlatformConfiguration();
    ASSERT_NE(config, nullptr);
    config->SetShareScreenEnabled(true); // does nothing on this platform
    config->SetVideoRecordingEnabled(true);
    zeb::DestroyPlatformConfiguration(config);
    zeb::DestroyPlatformConfiguration(nullptr);
}

TEST(PlatformConfiguration, ScriptShareScreenForwardsTheFlag)
{
    RecordingConfiguration config;
    zeb::script::PlatformConfigurationSetShareScreenEnabled(&config, true);
    EXPECT_EQ(config.last, 1);
    zeb::script::PlatformConfigurationSetShareScreenEnabled(&config, false);
    EXPECT_EQ(config.last, 0);
    zeb::script::PlatformConfigurationSetShareScreenEnabled(nullptr, true); // no configuration: nothing
}

TEST(SystemInformation, ProcessorCountIsZeroUntilRead)
{
    // The only test in this program that reads the record.
    EXPECT_EQ(zeb::GetProcessorCount(), 0u);
    zeb::ReadSystemInformation();
    EXPECT_GE(zeb::GetProcessorCount(), 1u);
    const zeb::SystemInformation info = zeb::GetSystemInformation();
    EXPECT_EQ(info.processorCount, zeb::GetProcessorCount());
    EXPECT_GE(info.pageSize, 4096u);
    EXPECT_EQ(info.processorArchitecture, zeb::kProcessorArchitectureAmd64);
}
} // namespace
