#include "zeb/fs/connect/ConnectPointFixUp.h"

#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/kernel/string/StringId.h"
#include "zeb/reflection/string/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace zeb;
using namespace zeb::fs;

namespace
{
// An image written field by field, little-endian, growing as fields land past its end.
class ImageBuilder
{
public:
    explicit ImageBuilder(std::size_t size) : bytes(size, 0xCD)
    {
        Put32(0, 0);
        Put32(4, 0);
    }

    void Put16(std::size_t at, std::uint16_t v)
    {
        Grow(at + 2);
        bytes[at] = static_cast<std::uint8_t>(v);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        Grow(at + 4);
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    void PutText(std::size_t at, const char* text)
    {
        const std::size_t n = std::strlen(text) + 1;
        Grow(at + n);
        std::memcpy(bytes.data() + at, text, n);
    }
    // A record at `at`: name text offset, next and first sub-record offsets relative to it; the hash
    // slot starts as a marker so that a write shows.
    void Record(std::size_t at, std::int32_t name, std::int32_t next, std::int32_t sub)
    {
        Put32(at, 0xEEEEEEEE);
        Put32(at + 4, static_cast<std::uint32_t>(name));
        for (std::size_t i = 8; i < 32; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(i);
        Put32(at + 32, static_cast<std::uint32_t>(next));
        Put32(at + 36, static_cast<std::uint32_t>(sub));
    }
    // A sub-record; offsets of names are relative to its +4 and +12 as the format says.
    void SubRecord(std::size_t at, std::uint16_t kind, std::uint16_t size, std::int32_t name,
                   std::int32_t second = 0)
    {
        Put16(at, kind);
        Put16(at + 2, size);
        Put32(at + 4, 0xEEEEEEEE);
        Put32(at + 8, static_cast<std::uint32_t>(name));
        if (kind == kConnectPointPairKind)
        {
            Put32(at + 12, 0xEEEEEEEE);
            Put32(at + 16, static_cast<std::uint32_t>(second));
        }
    }
    std::uint32_t Get32(std::size_t at) const
    {
        return static_cast<std::uint32_t>(bytes[at]) | (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
               (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
               (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
    }

    std::vector<std::uint8_t> bytes;

private:
    void Grow(std::size_t size)
    {
        if (bytes.size() < size)
            bytes.resize(size, 0xCD);
    }
};

class TraceLines
{
public:
    TraceLines() { SetDebugTraceSink(&Collect, this); }
    ~TraceLines() { SetDebugTraceSink(nullptr, nullptr); }
    std::vector<std::string> lines;

private:
    static void Collect(const char* text, void* self)
    {
        static_cast<TraceLines*>(self)->lines.push_back(text);
    }
};

std::uint32_t H(const char* text)
{
    return HashConnectPointName(text);
}

// Header, then record A at 8 with two sub-records (a kind 0 and a kind 1 pair), record B at 100
// with none; names after the structures.
ImageBuilder TwoRecordImage()
{
    ImageBuilder image(200);
    image.Put32(4, 8);
    image.Record(8, 160 - 8, 100 - 8, 48 - 8);
    image.SubRecord(48, 0, 12, 170 - 52);
    image.SubRecord(60, 1, 0, 176 - 64, 184 - 72);
    image.Record(100, 190 - 100, 0, 0);
    image.PutText(160, "door_01");
    image.PutText(170, "hinge");
    image.PutText(176, "left");
    image.PutText(184, "right");
    image.PutText(190, "gate");
    return image;
}
} // namespace

TEST(ConnectPointFixUpTest, NameHashIsTheLowWordOfTheEngineNameIdentifier)
{
    // The empty text's identifier is fixed across the engine.
    EXPECT_EQ(H(""), static_cast<std::uint32_t>(kEmptyStringId));
    EXPECT_EQ(H("door_01"), static_cast<std::uint32_t>(StringId::FromText("door_01").value));
    EXPECT_NE(H("door_01"), H("door_02"));
}

TEST(ConnectPointFixUpTest, TypeNameIsTheInternedZcnp)
{
    const String& name = GetConnectPointTypeName();
    EXPECT_STREQ(name.CStr(), "zcnp");
    EXPECT_EQ(name.GetId(), StringId::FromText("zcnp"));
    EXPECT_EQ(&name, &GetConnectPointTypeName());
}

TEST(ConnectPointFixUpTest, WritesEveryNameHashAndCountsRecords)
{
    ImageBuilder image = TwoRecordImage();
    std::vector<std::uint8_t> expected = image.bytes;
    auto expect32 = [&expected](std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            expected[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    expect32(8, H("door_01"));
    expect32(52, H("hinge"));
    expect32(64, H("left"));
    expect32(72, H("right"));
    expect32(100, H("gate"));

    ConnectPointImageInfo info;
    ASSERT_EQ(FixUpConnectPoints(image.bytes.data(), image.bytes.size(), info), kSuccess);
    EXPECT_EQ(info.firstRecord, 8u);
    EXPECT_EQ(info.recordCount, 2u);
    // Only the hash slots change: record data, offsets and texts stay as they were.
    EXPECT_EQ(image.bytes, expected);
}

TEST(ConnectPointFixUpTest, HeaderWithoutRecordsLeavesTheImageAlone)
{
    ImageBuilder image(64);
    image.Record(8, 0, 0, 0);
    const std::vector<std::uint8_t> before = image.bytes;
    ConnectPointImageInfo info{99, 99};
    EXPECT_EQ(FixUpConnectPoints(image.bytes.data(), image.bytes.size(), info), kSuccess);
    EXPECT_EQ(info.recordCount, 0u);
    EXPECT_EQ(info.firstRecord, 0u);
    EXPECT_EQ(image.bytes, before);
}

TEST(ConnectPointFixUpTest, SubRecordOfSizeZeroEndsTheList)
{
    ImageBuilder image(120);
    image.Put32(4, 8);
    image.Record(8, 100 - 8, 0, 48 - 8);
    image.SubRecord(48, 0, 0, 106 - 52);
    // A well-formed sub-record right behind the last one is not part of the list.
    image.SubRecord(60, 0, 0, 106 - 64);
    image.PutText(100, "a");
    image.PutText(106, "b");
    ConnectPointImageInfo info;
    ASSERT_EQ(FixUpConnectPoints(image.bytes.data(), image.bytes.size(), info), kSuccess);
    EXPECT_EQ(info.recordCount, 1u);
    EXPECT_EQ(image.Get32(52), H("b"));
    EXPECT_EQ(image.Get32(64), 0xEEEEEEEEu);
}

TEST(ConnectPointFixUpTest, MissingNamesGetZeroAndBackwardOffsetsAreFollowed)
{
    // Names stored before the records, reached by negative offsets; the second record lies before
    // the first, and its sub-record is nameless.
    ImageBuilder image(160);
    image.PutText(8, "early");
    image.PutText(14, "pair_b");
    image.Put32(4, 100);
    image.Record(100, 8 - 100, 40 - 100, 0);
    image.Record(40, 0, 0, 80 - 40);
    image.SubRecord(80, 1, 0, 0, 14 - 92);
    ConnectPointImageInfo info;
    ASSERT_EQ(FixUpConnectPoints(image.bytes.data(), image.bytes.size(), info), kSuccess);
    EXPECT_EQ(info.firstRecord, 100u);
    EXPECT_EQ(info.recordCount, 2u);
    EXPECT_EQ(image.Get32(100), H("early"));
    EXPECT_EQ(image.Get32(40), 0u);
    EXPECT_EQ(image.Get32(84), 0u);
    EXPECT_EQ(image.Get32(92), H("pair_b"));
}

TEST(ConnectPointFixUpTest, RecordsSharingASubRecordListAreAllCounted)
{
    ImageBuilder image(160);
    image.Put32(4, 8);
    image.Record(8, 140 - 8, 48 - 8, 88 - 8);
    image.Record(48, 140 - 48, 0, 88 - 48);
    image.SubRecord(88, 0, 12, 146 - 92);
    image.SubRecord(100, 0, 0, 146 - 104);
    image.PutText(140, "x");
    image.PutText(146, "y");
    ConnectPointImageInfo info;
    ASSERT_EQ(FixUpConnectPoints(image.bytes.data(), image.bytes.size(), info), kSuccess);
    EXPECT_EQ(info.recordCount, 2u);
    EXPECT_EQ(image.Get32(92), H("y"));
    EXPECT_EQ(image.Get32(104), H("y"));
}

TEST(ConnectPointFixUpTest, MalformedImagesAreRefusedUntouched)
{
    struct Case
    {
        const char* what;
        void (*damage)(ImageBuilder&);
        ErrorCode expected;
    };
    const Case cases[] = {
        {"first record past the end", [](ImageBuilder& i) { i.Put32(4, 190); }, kConnectPointOutOfBounds},
        {"first record negative", [](ImageBuilder& i) { i.Put32(4, 0xFFFFFFF0u); }, kConnectPointOutOfBounds},
        {"record name past the end", [](ImageBuilder& i) { i.Put32(100 + 4, 4000); },
         kConnectPointOutOfBounds},
        {"record name before the image", [](ImageBuilder& i) { i.Put32(8 + 4, 0x80000000u); },
         kConnectPointOutOfBounds},
        {"next record runs off the end", [](ImageBuilder& i) { i.Put32(8 + 32, 170 - 8); },
         kConnectPointOutOfBounds},
        {"next record before the image", [](ImageBuilder& i) { i.Put32(8 + 32, 0xFFFFFF00u); },
         kConnectPointOutOfBounds},
        {"first sub-record past the end", [](ImageBuilder& i) { i.Put32(8 + 36, 195 - 8); },
         kConnectPointOutOfBounds},
        {"sub-record size steps past the end", [](ImageBuilder& i) { i.Put16(48 + 2, 0xFFFF); },
         kConnectPointOutOfBounds},
        {"pair sub-record cut by the end",
         [](ImageBuilder& i)
         {
             i.Put32(8 + 36, 186 - 8);
             i.Put16(186, kConnectPointPairKind);
         },
         kConnectPointOutOfBounds},
        {"second name outside", [](ImageBuilder& i) { i.Put32(60 + 16, 0x7FFFFFFFu); },
         kConnectPointOutOfBounds},
        {"name with no zero before the end",
         [](ImageBuilder& i)
         {
             i.bytes.resize(200);
             std::memset(i.bytes.data() + 190, 'g', 10);
         },
         kConnectPointUnterminatedName},
        {"record chain loops back to the first", [](ImageBuilder& i) { i.Put32(100 + 32, 8 - 100); },
         kConnectPointChainLoop},
    };
    for (const Case& c : cases)
    {
        ImageBuilder image = TwoRecordImage();
        c.damage(image);
        ASSERT_EQ(image.bytes.size(), 200u) << c.what;
        const std::vector<std::uint8_t> before = image.bytes;
        TraceLines trace;
        ConnectPointImageInfo info{7, 7};
        EXPECT_EQ(FixUpConnectPoints(image.bytes.data(), image.bytes.size(), info), c.expected) << c.what;
        EXPECT_EQ(image.bytes, before) << c.what;
        EXPECT_EQ(info.recordCount, 0u) << c.what;
        EXPECT_EQ(info.firstRecord, 0u) << c.what;
        ASSERT_EQ(trace.lines.size(), 1u) << c.what;
        EXPECT_NE(trace.lines[0].find("Connect-point image"), std::string::npos) << c.what;
    }
}

TEST(ConnectPointFixUpTest, ImagesShorterThanTheHeaderAreRefused)
{
    std::uint8_t bytes[7] = {0, 0, 0, 0, 8, 0, 0};
    ConnectPointImageInfo info;
    for (std::uint64_t size = 0; size < sizeof(bytes); ++size)
        EXPECT_EQ(FixUpConnectPoints(bytes, size, info), kConnectPointImageTooSmall) << size;
    EXPECT_EQ(FixUpConnectPoints(nullptr, 100, info), kConnectPointImageTooSmall);
}
