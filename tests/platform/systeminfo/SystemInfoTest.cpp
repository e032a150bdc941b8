#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace platform::sysinfo;

TEST(SystemInfo, MachineFactsAreReadWithoutAContext)
{
    EXPECT_GT(TotalPhysicalMemory(), 64ull << 20);
    const std::string name = ProcessorName();
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name.front(), ' ');
    KernelVersion version;
    ASSERT_TRUE(ReadKernelVersion(&version));
    EXPECT_EQ(version.system, "Linux");
    EXPECT_EQ(version.machine, "x86_64");
    EXPECT_FALSE(IsRemoteSession());
    GlStrings gl;
    EXPECT_FALSE(ReadCurrentGlStrings(&gl)); // no context made here
    EXPECT_EQ(DesktopBitsPerPixel(), 0);
    EXPECT_TRUE(LastAudioDeviceName().empty());
    EXPECT_TRUE(PathExists("/proc/cpuinfo"));
    EXPECT_FALSE(PathExists("/no/such/path"));
}

TEST(SystemInfo, ProcessorNameComesFromTheFirstModelNameLine)
{
    EXPECT_EQ(ProcessorNameFromCpuInfo("processor\t: 0\nvendor_id\t: GenuineIntel\n"
                                       "model name\t:   Intel(R) Core(TM) i5-4570 CPU @ 3.20GHz  \n"
                                       "processor\t: 1\nmodel name\t: other\n"),
              "Intel(R) Core(TM) i5-4570 CPU @ 3.20GHz");
    EXPECT_EQ(ProcessorNameFromCpuInfo("processor\t: 0\n"), "");
    EXPECT_EQ(ProcessorNameFromCpuInfo("model name without colon\n"), "");
}

TEST(SystemInfo, LocaleNamesSplitIntoLanguageAndCountry)
{
    struct Case
    {
        const char* name;
        bool ok;
        const char* language;
        const char* country;
    };
    const Case cases[] = {
        {"pt_BR.UTF-8", true, "pt", "BR"}, {"ar_EG", true, "ar", "EG"}, {"de_DE@euro", true, "de", "DE"},
        {"en-GB", true, "en", "GB"},       {"fr", false, "fr", ""},     {"C", false, "", ""},
        {"POSIX", false, "", ""},          {"C.UTF-8", false, "", ""},  {"", false, "", ""},
        {nullptr, false, "", ""},          {"_US", false, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
        std::string language = "x";
        std::string country = "y";
        EXPECT_EQ(ParseLocaleName(c.name, &language, &country), c.ok);
        EXPECT_EQ(language, c.language);
        EXPECT_EQ(country, c.country);
    }
}
} // namespace
