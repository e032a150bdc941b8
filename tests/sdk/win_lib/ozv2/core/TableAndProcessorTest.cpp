// A descriptor table of its own (no library is booted in this program) and the processor
// detection's report.
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(DescriptorTable, SizeIsTheConfiguredCountPlusTheReservedEntries)
{
    std::vector<ozv_desc_entry> entries(164 + 1);
    uint8_t* end = ozv_desc_boot(reinterpret_cast<uint8_t*>(entries.data()), 160);
    EXPECT_EQ(end, reinterpret_cast<uint8_t*>(entries.data() + 164));
    std::vector<int32_t> ids;
    for (int i = 0; i < 160; ++i)
    {
        int32_t id = ozv_desc_alloc(3, nullptr, nullptr);
        ASSERT_GT(id, 0);
        EXPECT_GE(OZV_DESC_INDEX(id), 4u);
        ids.push_back(id);
    }
    EXPECT_EQ(ozv_desc_alloc(3, nullptr, nullptr), 0);
    EXPECT_EQ(ozv_desc_free(ids[10]), 0);
    EXPECT_GT(ozv_desc_alloc(3, nullptr, nullptr), 0);
    EXPECT_NE(ozv_desc_lookup(OZV_DESC_STDIN), nullptr);
}

TEST(Processor, DetectionReportsTheTimeStampMode)
{
    ozvtest::LogCapture::Get().Clear();
    x86_detect_cpu(0);
    std::string text = ozvtest::LogCapture::Get().Text();
    EXPECT_NE(text.find("I:boot: x86: detect CPU\n"), std::string::npos);
    EXPECT_NE(text.find("x86: - RDTSC     : Unreliable, "), std::string::npos);
    EXPECT_NE(text.find("x86: - extension : SSE SSE2 "), std::string::npos);
    ozvtest::LogCapture::Get().Clear();
    x86_detect_cpu(4);
    text = ozvtest::LogCapture::Get().Text();
    EXPECT_NE(text.find("W:boot: RDTSC type forced to DISABLED"), std::string::npos);
    EXPECT_NE(text.find("x86: - RDTSC     : DISABLED\n"), std::string::npos);
    EXPECT_EQ(x86_cpu_info()->rdtsc_type, 3);
}

} // namespace
