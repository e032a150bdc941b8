// Trees with every node type, attributes, arrays and nesting written in each form and read back;
// conversions between the forms; the sizing of every written document; read with a node pointer;
// struct mapping in both directions and its dump.
#include "sdk/win_lib/ozv2/OzvTestSupport.h"
#include "tests/sdk/win_lib/ozv2/property/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
using ozvtest::LogCapture;
using proptest::Name;
using proptest::NodeText;
using proptest::ReadSource;
using proptest::Source;
using proptest::Tree;

// Builds the sample tree: every type code but attr and array, arrays of several element types,
// attributes and three levels of nesting.
void BuildSample(property* p)
{
    property_node* root = property_node_create(p, nullptr, PROPERTY_TYPE_VOID, "sample");
    property_node_create(nullptr, root, PROPERTY_TYPE_ATTR, "version@", "3");
    property_node_create(nullptr, root, PROPERTY_TYPE_ATTR, "owner@", "a \"quoted\" <name> & more");
    property_node* scalars = property_node_create(nullptr, root, PROPERTY_TYPE_VOID, "scalars");
    property_node_create(nullptr, scalars, PROPERTY_TYPE_S8, "s8", -5);
    property_node_create(nullptr, scalars, PROPERTY_TYPE_U8, "u8", 250);
    property_node_create(nullptr, scalars, PROPERTY_TYPE_S16, "s16", -30000);
    property_node_create(nullptr, scalars, PROPERTY_TYPE_U16, "u16", 60000);
    property_node_create(nullptr, scalars, PROPERTY_TYPE_S32, "s32", -2000000000);
    property_node_create(nullptr, scalars, PROPERTY_TYPE_U32, "u32", static_cast<int32_t>(4000000000u));
    property_node_create(nullptr, scalars, PROPERTY_TYPE_S64, "s64", int64_t{-9000000000000000000});
    property_node_create(nullptr, scalars, PROPERTY_TYPE_U64, "u64", static_cast<int64_t>(18000000000000000000u));
    property_node_create(nullptr, scalars, PROPERTY_TYPE_BIN, "bin", "\x00\x01\xFE\xFF\x7F", 5);
    property_node_create(nullptr, scalars, PROPERTY_TYPE_STR, "str", "tab\there\nline & <tag>");
    uint8_t ip[4] = {10, 20, 30, 40};
    property_node_create(nullptr, scalars, PROPERTY_TYPE_IP4, "ip4", ip);
    property_node_create(nullptr, scalars, PROPERTY_TYPE_TIME, "time", 1700000000);
    float f = 1.25f;
    property_node_create(nullptr, scalars, PROPERTY_TYPE_FLOAT, "float", &f);
    double d = -1234.5;
    property_node_create(nullptr, scalars, PROPERTY_TYPE_DOUBLE, "double", &d);
    property_node_create(nullptr, scalars, PROPERTY_TYPE_BOOL, "bool", 1);
    property_node* vectors = property_node_create(nullptr, root, PROPERTY_TYPE_VOID, "vectors");
    uint8_t raw[32];
    for (int i = 0; i < 32; ++i)
        raw[i] = static_cast<uint8_t>(i + 1);
    for (int type = PROPERTY_TYPE_2S8; type <= PROPERTY_TYPE_4D; ++type)
    {
        char name[8];
        std::snprintf(name, sizeof name, "v%d", type);
        if (type == PROPERTY_TYPE_2F || type == PROPERTY_TYPE_2D || type == 34 || type == 35 ||
            type == PROPERTY_TYPE_4F || type == PROPERTY_TYPE_4D)
        {
            double dv[4] = {0.5, 1.5, 2.5, 3.5};
            float fv[4] = {0.5f, 1.5f, 2.5f, 3.5f};
            bool is_double = type == PROPERTY_TYPE_2D || type == 35 || type == PROPERTY_TYPE_4D;
            property_node_create(nullptr, vectors, type, name, is_double ? static_cast<void*>(dv) : fv);
        }
        else
            property_node_create(nullptr, vectors, type, name, raw);
    }
    for (int type = PROPERTY_TYPE_VS8; type <= PROPERTY_TYPE_VU16; ++type)
    {
        char name[8];
        std::snprintf(name, sizeof name, "v%d", type);
        property_node_create(nullptr, vectors, type, name, raw);
    }
    uint8_t flags[16] = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1, 0, 1};
    for (int type = PROPERTY_TYPE_2B; type <= PROPERTY_TYPE_VB; ++type)
    {
        char name[8];
        std::snprintf(name, sizeof name, "b%d", type);
        property_node_create(nullptr, vectors, type, name, flags);
    }
    property_node* arrays = property_node_create(nullptr, root, PROPERTY_TYPE_VOID, "arrays");
    int32_t s32s[5] = {1, -2, 3, -4, 5};
    property_node_create(nullptr, arrays, PROPERTY_TYPE_ARRAY, "s32", PROPERTY_TYPE_S32, s32s, 5);
    uint16_t u16s[3] = {1, 2, 65535};
    property_node_create(nullptr, arrays, PROPERTY_TYPE_ARRAY, "u16", PROPERTY_TYPE_U16, u16s, 3);
    property_node_create(nullptr, arrays, PROPERTY_TYPE_ARRAY, "pairs", PROPERTY_TYPE_2S32, s32s, 2);
    property_node* deep = property_node_create(nullptr, root, PROPERTY_TYPE_S32, "level1/level2/level3", 42);
    property_node_create(nullptr, deep, PROPERTY_TYPE_ATTR, "tag@", "deepest");
    property_node_create(nullptr, root, PROPERTY_TYPE_VOID, "empty");
}

std::string Serialise(property* p, uint32_t form)
{
    property_set_flag(p, form, 0x808);
    proptest::Sink sink;
    EXPECT_GT(property_part_write(p, nullptr, proptest::WriteSink, &sink), 0);
    return sink.data;
}

// Reads a document into a buffer of exactly the size the sizing pass asks for.
std::vector<uint64_t> ReadSized(const std::string& doc, uint32_t flags, property** out)
{
    int32_t size = proptest::QuerySize(doc);
    EXPECT_GT(size, 0);
    std::vector<uint64_t> memory(static_cast<std::size_t>(size) / 8 + 1);
    *out = property_create(flags, memory.data(), static_cast<uint32_t>(size));
    Source s{doc, 0, 37};
    // A JSON document ends at its closing brace: the line feed after it is not read.
    EXPECT_EQ(property_read(*out, nullptr, ReadSource, &s), static_cast<int32_t>(doc.find_last_not_of('\n') + 1));
    return memory;
}

TEST(RoundTrip, BinaryAndXmlKeepEveryTypeAndValue)
{
    Tree original(0x07 | 0xA0, 1 << 20);
    BuildSample(original.get());
    const std::string binary = Serialise(original.get(), 0x8);
    const std::string xml = Serialise(original.get(), 0);
    for (const std::string* doc : {&binary, &xml})
    {
        property* back;
        auto memory = ReadSized(*doc, 0x07, &back);
        // The re-written binary form is byte for byte the original's.
        EXPECT_EQ(Serialise(back, 0x8), binary);
        EXPECT_EQ(Serialise(back, 0), xml);
    }
}

TEST(RoundTrip, JsonKeepsNamesNestingAndValuesUnderItsTypeRules)
{
    Tree original(0x07 | 0xA0, 1 << 20);
    BuildSample(original.get());
    const std::string json = Serialise(original.get(), 0x800);
    property* back;
    auto memory = ReadSized(json, 0x07, &back);
    // JSON reads numbers back as s32/s64/u64/double and quoted texts as strings: one more write
    // and read is stable.
    const std::string again = Serialise(back, 0x800);
    property* third;
    auto memory2 = ReadSized(again, 0x07, &third);
    EXPECT_EQ(Serialise(third, 0x800), again);
    int32_t s32 = 0;
    EXPECT_EQ(property_node_refer(back, nullptr, "/sample/scalars/s32", PROPERTY_TYPE_S32, &s32, 4), 4);
    EXPECT_EQ(s32, -2000000000);
    uint64_t u64 = 0;
    EXPECT_EQ(property_node_refer(back, nullptr, "/sample/scalars/u64", PROPERTY_TYPE_U64, &u64, 8), 8);
    EXPECT_EQ(u64, 18000000000000000000u);
    EXPECT_EQ(NodeText(property_search(back, nullptr, "/sample/scalars/str")), "tab\there\nline & <tag>");
    EXPECT_EQ(NodeText(property_search(back, nullptr, "/sample/scalars/ip4")), "10.20.30.40");
    char tag[16];
    EXPECT_EQ(property_node_refer(back, nullptr, "tag@/sample/level1/level2/level3", PROPERTY_TYPE_ATTR, tag, 16), 8);
    EXPECT_STREQ(tag, "deepest");
    EXPECT_EQ(property_node_is_array(property_search(back, nullptr, "/sample/arrays/s32")), 1);
    EXPECT_EQ(property_node_datasize(property_search(back, nullptr, "/sample/arrays/pairs")), 16);
}

TEST(RoundTrip, ConversionsBetweenForms)
{
    Tree original(0x07, 1 << 20);
    BuildSample(original.get());
    const std::string xml = Serialise(original.get(), 0);
    property* from_xml;
    auto m1 = ReadSized(xml, 0x07, &from_xml);
    const std::string binary = Serialise(from_xml, 0x8);
    property* from_binary;
    auto m2 = ReadSized(binary, 0x07, &from_binary);
    EXPECT_EQ(Serialise(from_binary, 0), xml);
    // Long names: the same tree in a MODE_EXTEND property reads and writes its own binary kind.
    property_set_flag(from_xml, 0, 0x808);
    Tree wide(0x1007, 1 << 20);
    Source s{xml};
    ASSERT_GT(property_read(wide.get(), nullptr, ReadSource, &s), 0);
    std::string wide_binary = Serialise(wide.get(), 0x8);
    EXPECT_EQ(static_cast<uint8_t>(wide_binary[1]), 0x45);
    Tree wide_back(0x1007, 1 << 20);
    Source ws{wide_binary};
    ASSERT_GT(property_read(wide_back.get(), nullptr, ReadSource, &ws), 0);
    EXPECT_EQ(Serialise(wide_back.get(), 0), xml);
}

TEST(RoundTrip, ReadWithANodePointerReplacesThatNode)
{
    Tree t(0x07);
    ASSERT_GT(t.Read("<r><a/><b __type=\"s32\">1</b><c/></r>"), 0);
    property_node* b = property_search(t.get(), nullptr, "/r/b");
    Source s{"{\"x\":{\"y\":\"z\"}}"};
    ASSERT_GT(property_read(nullptr, &b, ReadSource, &s), 0);
    EXPECT_EQ(Name(b), "x");
    property_node* first = property_traversal(t.Root(), PROPERTY_TRAVERSE_CHILD);
    EXPECT_EQ(Name(property_traversal(first, PROPERTY_TRAVERSE_NEXT)), "x");
    EXPECT_EQ(Name(property_traversal(b, PROPERTY_TRAVERSE_NEXT)), "c");
    EXPECT_EQ(NodeText(property_search(t.get(), nullptr, "/r/x/y")), "z");
    property_node* attr = property_node_create(t.get(), nullptr, PROPERTY_TYPE_ATTR, "/r/k@", "v");
    Source s2{"<q/>"};
    EXPECT_EQ(property_read(nullptr, &attr, ReadSource, &s2), static_cast<int32_t>(0x80092105));
}

struct Settings
{
    uint16_t port;
    int32_t offset;
    char name[16];
    uint8_t enabled;
    uint32_t text_number;
    int32_t list[3];
    struct
    {
        uint64_t big;
        char mode[8];
    } inner;
};

const int64_t kBigDefault = 77;
const property_psmap kInner[] = {
    {PROPERTY_PSMAP_U64, 1, offsetof(Settings, inner.big) - offsetof(Settings, inner), 8, "big",
     reinterpret_cast<uintptr_t>(&kBigDefault)},
    {PROPERTY_PSMAP_STR, 1, offsetof(Settings, inner.mode) - offsetof(Settings, inner), 8, "mode",
     reinterpret_cast<uintptr_t>("auto")},
    {PROPERTY_PSMAP_END, 0, 0, 0, nullptr, 0}};
const property_psmap kSettings[] = {
    {PROPERTY_PSMAP_U16, 1, offsetof(Settings, port), 2, "port", 8080},
    {PROPERTY_PSMAP_S32, 1, offsetof(Settings, offset), 4, "offset", static_cast<uintptr_t>(-5)},
    {PROPERTY_PSMAP_STR, 1, offsetof(Settings, name), 16, "name", reinterpret_cast<uintptr_t>("default")},
    {PROPERTY_PSMAP_BOOL, 1, offsetof(Settings, enabled), 1, "enabled", 1},
    {PROPERTY_PSMAP_ATTR_U32, 1, offsetof(Settings, text_number), 4, "number@", 12},
    {PROPERTY_PSMAP_ARRAY_S32, 0, offsetof(Settings, list), 3, "list", 0},
    {PROPERTY_PSMAP_NESTED, 0, offsetof(Settings, inner), 0, "inner", reinterpret_cast<uintptr_t>(kInner)},
    {PROPERTY_PSMAP_END, 0, 0, 0, nullptr, 0}};

TEST(StructMapping, ImportExportDefaultsAndDump)
{
    Settings s{};
    s.port = 1;
    s.offset = -2;
    std::strcpy(s.name, "box");
    s.enabled = 0;
    s.text_number = 0x10;
    s.list[0] = 4;
    s.list[1] = 5;
    s.list[2] = 6;
    s.inner.big = 1ull << 40;
    std::strcpy(s.inner.mode, "fast");
    Tree t(0x07);
    property_node* cfg = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "cfg");
    ASSERT_EQ(property_psmap_export(nullptr, cfg, &s, kSettings), 1);
    char text[16];
    EXPECT_EQ(property_node_refer(nullptr, cfg, "number@", PROPERTY_TYPE_ATTR, text, 16), 3);
    EXPECT_STREQ(text, "16");
    Settings back{};
    ASSERT_EQ(property_psmap_import(nullptr, cfg, &back, kSettings), 1);
    EXPECT_EQ(std::memcmp(&back, &s, sizeof s), 0);

    // With neither property nor node every field takes its default; a required one fails.
    Settings d{};
    LogCapture::Get().Clear();
    EXPECT_EQ(property_psmap_import(nullptr, nullptr, &d, kSettings), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("no list in property."));
    EXPECT_EQ(d.port, 8080);
    EXPECT_EQ(d.offset, -5);
    EXPECT_STREQ(d.name, "default");
    EXPECT_EQ(d.text_number, 12u);
    EXPECT_EQ(property_psmap_import(nullptr, nullptr, &d.inner, kInner), 1);
    EXPECT_EQ(d.inner.big, 77u);
    EXPECT_STREQ(d.inner.mode, "auto");

    const property_psmap too_long[] = {
        {PROPERTY_PSMAP_STR, 1, 0, 4, "s", reinterpret_cast<uintptr_t>("toolong")},
        {PROPERTY_PSMAP_END, 0, 0, 0, nullptr, 0}};
    char small[4];
    EXPECT_EQ(property_psmap_import(nullptr, nullptr, small, too_long), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("can't store default value: s."));
    // A u16 field over a u32 node fails with the type-mismatch code.
    Tree u(0x07);
    property_node* n = property_node_create(u.get(), nullptr, PROPERTY_TYPE_U32, "port", 5);
    const property_psmap port16[] = {{PROPERTY_PSMAP_U16, 0, 0, 2, "", 0}, {PROPERTY_PSMAP_END, 0, 0, 0, nullptr, 0}};
    uint16_t port = 0;
    EXPECT_EQ(property_psmap_import(nullptr, n, &port, port16), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("failed to read ''(800920c0)."));
    const property_psmap bad[] = {{66, 1, 0, 4, "x", 0}, {PROPERTY_PSMAP_END, 0, 0, 0, nullptr, 0}};
    EXPECT_EQ(property_psmap_import(nullptr, nullptr, &port, bad), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("bad handle type 42: x."));

    LogCapture::Get().Clear();
    ASSERT_EQ(property_psmap_dump(&s, kSettings, 0, nullptr, "dumptest"), 1);
    EXPECT_TRUE(LogCapture::Get().Contains("M:dumptest:        port       : 1"));
    EXPECT_TRUE(LogCapture::Get().Contains("M:dumptest: number@           : 16"));
    EXPECT_TRUE(LogCapture::Get().Contains("M:dumptest:        inner/mode : \"fast\""));
    EXPECT_TRUE(LogCapture::Get().Contains("M:dumptest:        list       : <unsupportted>"));
}

} // namespace
