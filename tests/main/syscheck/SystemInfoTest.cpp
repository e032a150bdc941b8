#include "main/syscheck/SystemInfo.h"
#include "main/status/GameStatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace main
{
namespace
{
TEST(SystemInfoRules, OsLevelsAndMegabytes)
{
    EXPECT_EQ(GetOsLevel(4, 10), 0);
    EXPECT_EQ(GetOsLevel(5, 0), 1);
    EXPECT_EQ(GetOsLevel(5, 2), 2);
    EXPECT_EQ(GetOsLevel(6, 0), 3);
    EXPECT_EQ(GetOsLevel(6, 1), 4);
    EXPECT_EQ(GetOsLevel(6, 2), 5);
    EXPECT_EQ(GetOsLevel(10, 0), 5);

    EXPECT_EQ(RoundMegabytes(4096ull << 20), 4096);
    EXPECT_EQ(RoundMegabytes((4096ull << 20) - (64ull << 20)), 4032);  // exact
    EXPECT_EQ(RoundMegabytes((4096ull << 20) - (200ull << 20)), 3904); // 3896 rounded up to 32
    EXPECT_EQ(RoundMegabytes((1024ull << 20) + 12345), 1024);          // bits below 20 ignored
    EXPECT_EQ(RoundMegabytes(1008ull << 20), 1024);
    EXPECT_EQ(RoundMegabytes(0), 0);
    EXPECT_EQ(RoundUpMegabytes(500ull << 20, 16), 512);
    EXPECT_EQ(RoundUpMegabytes(512ull << 20, 16), 512);
}

TEST(SystemInfoRules, TextHelpers)
{
    EXPECT_EQ(SanitizeText("Intel(R) \"Core\"\t\xC3\xA9", 64), "Intel(R) ?Core????");
    EXPECT_EQ(SanitizeText("abcdef", 3), "abc");
    EXPECT_EQ(ParseBrandGhz("Intel(R) Core(TM) i5-4570 CPU @ 3.20GHz"), 3.2);
    EXPECT_EQ(ParseBrandGhz("AMD Ryzen 7 5800X 8-Core Processor"), -1.0);
    EXPECT_EQ(ParseBrandGhz("2GHz"), -1.0); // "GHz" before position 5
    EXPECT_EQ(ParseBrandGhz("CPU @ GHz"), -1.0);
    EXPECT_STREQ(LookupDirectXName("4.09.00.0904"), "9.0c");
    EXPECT_STREQ(LookupDirectXName("6.00.6002.18107"), "11");
    EXPECT_STREQ(LookupDirectXName("1.2.3"), "unknown");
    EXPECT_EQ(ShaderVersionFromGlsl("4.50 NVIDIA"), 5.0f);
    EXPECT_EQ(ShaderVersionFromGlsl("3.30"), 4.0f);
    EXPECT_EQ(ShaderVersionFromGlsl("1.20"), 3.0f);
    EXPECT_EQ(ShaderVersionFromGlsl("1.10"), 2.0f);
    EXPECT_EQ(ShaderVersionFromGlsl("garbage"), 0.0f);
    // Numbers wider than an int are read in part, never overflowed.
    EXPECT_EQ(ShaderVersionFromGlsl("99999999999.99999999999"), 5.0f);
    EXPECT_EQ(ShaderVersionFromGlsl("-99999999999.5"), 0.0f);
}

TEST(SystemInfoRules, RatingsAndRecommendedQuality)
{
    EXPECT_EQ(RateProcessor(4, 1.6), 2); // s = 3.2 exactly
    EXPECT_EQ(RateProcessor(4, 2.1), 0);
    EXPECT_EQ(RateProcessor(4, 1.7), 1);
    EXPECT_EQ(RateProcessor(2, 1.0), 3);
    EXPECT_EQ(RateProcessor(1, 5.0), 3);
    EXPECT_EQ(RateProcessor(8, -1.0), 3); // clock unknown
    EXPECT_EQ(RateMemory(2901), 0);
    EXPECT_EQ(RateMemory(2900), 1);
    EXPECT_EQ(RateMemory(1001), 2);
    EXPECT_EQ(RateMemory(1000), 3);

    SystemInfo info;
    EXPECT_EQ(RateGraphics(info), -1); // nothing known
    EXPECT_EQ(RateVideoMemory(info), -1);
    info.shadersKnown = true;
    info.pixelShaderVersion = 2.0f;
    EXPECT_EQ(RateGraphics(info), 3);
    info.pixelShaderVersion = info.vertexShaderVersion = 5.0f;
    info.videoMemoryKnown = true;
    info.videoMemoryMb = 768;
    info.vendorId = kVendorAmd;
    EXPECT_EQ(RateGraphics(info), 1);
    info.sharedMemoryMb = 250; // 768 + 256
    EXPECT_EQ(RateGraphics(info), 0);
    info.vendorId = 0x8086;
    EXPECT_EQ(RateGraphics(info), 2);
    EXPECT_EQ(RateVideoMemory(info), 1);
    info.videoMemoryMb = 496;
    EXPECT_EQ(RateGraphics(info), 3);
    EXPECT_EQ(RateVideoMemory(info), 3);

    EXPECT_EQ(RecommendQuality(0, 0, 2, 2), 2);
    EXPECT_EQ(RecommendQuality(0, 1, 0, 0), 1);
    EXPECT_EQ(RecommendQuality(2, 0, 0, 0), 0);
    EXPECT_EQ(RecommendQuality(0, 0, 3, 0), 0);
    EXPECT_EQ(RecommendQuality(0, 0, -1, -1), 2); // unknown graphics does not hold a machine back
}

TEST(SystemInfoRules, DescriptionLine)
{
    SystemInfo info;
    info.osName = "Linux 6.1.0 x64";
    info.languageCountry = "pt-BR";
    info.processorName = "Some \"CPU\"";
    info.processorCount = 8;
    info.memoryMb = 16384;
    info.adapterName = "llvmpipe";
    info.pixelShaderVersion = info.vertexShaderVersion = 5.0f;
    info.videoMemoryMb = 512;
    info.languageArchiveMask = (1u << 0) | (1u << 16) | (1u << 21);
    info.directXName = "failed";
    EXPECT_EQ(
        BuildSystemDescription(info),
        "\"Linux 6.1.0 x64\",\"pt-BR\",\"Some ?CPU?\",\"8 CPU\",\"RAM 16384MB\",\"llvmpipe(PS:5.0 VS:5.0)\","
        "\"VRAM 0512MB\",\"VRAM(Shared) 0000MB\",\"\",\"eng bra chl\",\"failed\",\"\"");
}

TEST(SystemInfoRules, VideoMemoryAndDirectXNames)
{
    const std::uint64_t mb = 1048576;
    EXPECT_EQ(VideoMemoryMb(500 * mb, kVendorAmd, 5, 0, 16), 512);
    EXPECT_EQ(VideoMemoryMb(512 * mb, kVendorAmd, 5, 0, 16), 512);
    // NVIDIA below level 3 counts the desktop surface too; elsewhere it does not.
    const std::uint64_t desktop = 4ull * 1280 * 1024;
    EXPECT_EQ(VideoMemoryMb(256 * mb, kVendorNvidia, 2, desktop, 16), 272);
    EXPECT_EQ(VideoMemoryMb(256 * mb, kVendorNvidia, 3, desktop, 16), 256);
    EXPECT_EQ(VideoMemoryMb(256 * mb, kVendorAmd, 2, desktop, 16), 256);

    EXPECT_STREQ(DirectXNames[0].name, "1.0");
    EXPECT_STREQ(DirectXNames[31].version, "6.03.9600.16384");
    EXPECT_STREQ(LookupDirectXName("4.09.00.0904"), "9.0c");
    EXPECT_STREQ(LookupDirectXName("6.00.6002.18107"), "11");
}

TEST(SystemInfoGather, TheStatusRecordGetsTheAdapterAndShaderVersions)
{
    sys::GameStatus* status = sys::CreateGameStatus();
    ASSERT_NE(status, nullptr);
    status->adapterName = "stale";
    status->pixelShaderVersion = 9.0f;
    SystemInfo info;
    info.Gather(std::filesystem::temp_directory_path().string() + "/");
    EXPECT_EQ(status->adapterName, info.adapterName);
    EXPECT_EQ(status->pixelShaderVersion, info.pixelShaderVersion);
    EXPECT_EQ(status->vertexShaderVersion, info.vertexShaderVersion);
    EXPECT_EQ(info.osName, GetOsName());
    EXPECT_EQ(info.osName.rfind("Linux ", 0), 0u);
    sys::DestroyGameStatus();
}

TEST(SystemInfoGather, ThisMachineIsMeasured)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("sv_syscheck_data_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "dt20_fra.cpk"); // archives are folders here
    std::FILE* file = std::fopen((root / "dt20_eng.cpk").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    SystemInfo info;
    info.Collect(root.string() + "/");
    EXPECT_TRUE(info.collected);
    EXPECT_EQ(info.osLevel, 5);
    EXPECT_GT(info.memoryMb, 64);
    EXPECT_GE(info.processorCount, 1);
    EXPECT_FALSE(info.processorName.empty());
    EXPECT_FALSE(info.shadersKnown); // no context here
    EXPECT_EQ(info.languageArchiveMask, 0x3u);
    EXPECT_EQ(info.description.front(), '"');
    EXPECT_NE(info.description.find("\"eng fra\""), std::string::npos);
    EXPECT_GE(info.recommendedQuality, 0);
    EXPECT_LE(info.recommendedQuality, 2);
    std::filesystem::remove_all(root);
}
} // namespace
} // namespace main
