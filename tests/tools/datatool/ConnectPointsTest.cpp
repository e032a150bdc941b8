// The connect-point writer against the engine's load pass, and the compiled sample against its source.
#include "tools/lib/ConnectPoints.h"
#include "zeb/fs/connect/ConnectPointFixUp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint32_t Get32(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t Get16(const Bytes& bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::uint32_t H(const std::string& name)
{
    return name.empty() ? 0 : zeb::fs::HashConnectPointName(name.c_str());
}

// Walks the fixed-up image along its chains and checks every hash against the source.
void ExpectHashesOf(const Bytes& image, const std::vector<svtools::ConnectPointSource>& source)
{
    std::size_t record = Get32(image, 4);
    for (const svtools::ConnectPointSource& expected : source)
    {
        SCOPED_TRACE(expected.name);
        ASSERT_NE(record, 0u);
        EXPECT_EQ(Get32(image, record), H(expected.name));
        for (std::size_t i = 0; i < expected.data.size(); ++i)
            EXPECT_EQ(Get32(image, record + 8 + 4 * i), expected.data[i]);
        std::size_t sub = Get32(image, record + 36) != 0 ? record + Get32(image, record + 36) : 0;
        for (const svtools::ConnectPointSubSource& part : expected.subs)
        {
            ASSERT_NE(sub, 0u);
            EXPECT_EQ(Get16(image, sub), part.kind);
            EXPECT_EQ(Get32(image, sub + 4), H(part.name));
            if (part.kind == zeb::fs::kConnectPointPairKind)
            {
                EXPECT_EQ(Get32(image, sub + 12), H(part.second));
            }
            sub = Get16(image, sub + 2) != 0 ? sub + Get16(image, sub + 2) : 0;
        }
        EXPECT_EQ(sub, 0u);
        record = Get32(image, record + 32) != 0 ? record + Get32(image, record + 32) : 0;
    }
    EXPECT_EQ(record, 0u);
}

TEST(ConnectPointsToolTest, WrittenImagesPassTheLoadPass)
{
    std::vector<svtools::ConnectPointSource> source = {
        {"door", {1, 2, 3, 4, 5, 0xFFFFFFFFu}, {{0, "hinge", ""}, {1, "latch", "door"}, {7, "", ""}}},
        {"", {}, {}},
        {"window", {}, {{1, "", "sill"}}},
    };
    Bytes image = svtools::WriteConnectPoints(source);
    zeb::fs::ConnectPointImageInfo info;
    ASSERT_EQ(zeb::fs::FixUpConnectPoints(image.data(), image.size(), info), zeb::kSuccess);
    EXPECT_EQ(info.firstRecord, 8u);
    EXPECT_EQ(info.recordCount, 3u);
    ExpectHashesOf(image, source);

    Bytes empty = svtools::WriteConnectPoints({});
    ASSERT_EQ(empty.size(), 8u);
    ASSERT_EQ(zeb::fs::FixUpConnectPoints(empty.data(), empty.size(), info), zeb::kSuccess);
    EXPECT_EQ(info.recordCount, 0u);
}

TEST(ConnectPointsToolTest, SourceFaultsNameTheLine)
{
    const char* bad[] = {
        "sub 0 early\n",
        "record a 1 2 3\n",
        "record a 1 2 3 4 5 0x100000000\n",
        "record a 1 2 3 4 5 6\nsub 1 only_one\n",
        "record a 1 2 3 4 5 6\nsub 0 one two\n",
        "record a 1 2 3 4 5 6\nsub 0x10000 x\n",
        "point a\n",
    };
    for (const char* text : bad)
    {
        std::vector<svtools::ConnectPointSource> out;
        std::string error;
        EXPECT_FALSE(svtools::ParseConnectPointSource(text, out, error)) << text;
        EXPECT_EQ(error.rfind("line ", 0), 0u) << text;
    }
}

TEST(ConnectPointsToolTest, CompiledSampleIsItsSourceAndLoads)
{
    std::vector<svtools::ConnectPointSource> source;
    std::string error;
    ASSERT_TRUE(
        svtools::ParseConnectPointSource(ReadText(SV_SOURCE_DIR "/data/connect/Sample.txt"), source, error))
        << error;
    ASSERT_EQ(source.size(), 4u);
    const std::string compiled = ReadText(SV_BUILD_DIR "/Data/cpk_dat/common/connect/Sample.zcnp");
    Bytes image(compiled.begin(), compiled.end());
    EXPECT_EQ(image, svtools::WriteConnectPoints(source));

    zeb::fs::ConnectPointImageInfo info;
    ASSERT_EQ(zeb::fs::FixUpConnectPoints(image.data(), image.size(), info), zeb::kSuccess);
    EXPECT_EQ(info.recordCount, 4u);
    ExpectHashesOf(image, source);
}
} // namespace
