// The binary property form: the exact bytes of small documents, the packing of byte and half
// values, name forms, the checks of the reader, the sizing pass and the structure finger-print;
// and the buffered input and output streams all serial forms go through.
#include "sdk/win_lib/ozv2/property/property-internal.h"
#include "tests/sdk/win_lib/ozv2/property/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using proptest::Hex;
using proptest::ReadSource;
using proptest::Sink;
using proptest::Source;
using proptest::Tree;
using proptest::WriteSink;

constexpr int32_t kCode(uint32_t c)
{
    return static_cast<int32_t>(0x80090000u | c);
}

std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

TEST(BinaryForm, AVoidNodeIsTwentyBytes)
{
    Tree t(0x1F);
    property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "a");
    int32_t r = 0;
    std::string doc = t.Write(&r);
    EXPECT_EQ(r, 20);
    EXPECT_EQ(Hex(doc), "a04200ff00000008010198feff00000000000000");
    // Without a write callback the size is measured and nothing is written.
    EXPECT_EQ(property_part_write(t.get(), nullptr, nullptr, nullptr), 20);
}

TEST(BinaryForm, ByteAndHalfValuesShareWords)
{
    Tree t(0x1F);
    property_node* r = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    for (int i = 1; i <= 4; ++i)
        property_node_create(nullptr, r, PROPERTY_TYPE_U8, "b", i);
    property_node_create(nullptr, r, PROPERTY_TYPE_U16, "h", 0x1234);
    property_node_create(nullptr, r, PROPERTY_TYPE_U8, "b", 5);
    std::string doc = t.Write();
    // The databody: its length 12, the four bytes, the half word, the last byte.
    EXPECT_EQ(Hex(doc.substr(doc.size() - 16)), "0000000c0102030412340000" "05000000");
    Tree back(0x17);
    ASSERT_EQ(back.Read(doc), static_cast<int32_t>(doc.size()));
    uint16_t h = 0;
    EXPECT_EQ(property_node_refer(back.get(), nullptr, "/r/h", PROPERTY_TYPE_U16, &h, 2), 2);
    EXPECT_EQ(h, 0x1234);
    uint8_t b = 0;
    EXPECT_EQ(property_node_refer(back.get(), nullptr, "/r/b#4", PROPERTY_TYPE_U8, &b, 1), 1);
    EXPECT_EQ(b, 5);
    // A string keeps its zero byte and pads to four; an empty bin is its length alone.
    Tree s(0x1F);
    property_node* sr = property_node_create(s.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    property_node_create(nullptr, sr, PROPERTY_TYPE_STR, "s", "ab");
    property_node_create(nullptr, sr, PROPERTY_TYPE_BIN, "e", "", 0);
    doc = s.Write();
    EXPECT_EQ(Hex(doc.substr(doc.size() - 16)), "0000000c00000003616200" "0000000000");
}

TEST(BinaryForm, NameFormsAndLimits)
{
    std::string n36(36, 'x');
    Tree t(0x1F);
    ASSERT_NE(property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, n36.c_str()), nullptr);
    std::string doc = t.Write();
    Tree back(0x17);
    EXPECT_GT(back.Read(doc), 0);
    // A packed length of 37, or of 0, is refused.
    std::string bad = doc;
    bad[9] = 37;
    EXPECT_EQ(back.Read(bad), kCode(0x21C5));
    bad[9] = 0;
    EXPECT_EQ(back.Read(bad), kCode(0x21C5));

    Tree l(0x1000 | 0x1F);
    std::string n64(64, 'a'), n65(65, 'b');
    property_node* r = property_node_create(l.get(), nullptr, PROPERTY_TYPE_VOID, n64.c_str());
    property_node_create(nullptr, r, PROPERTY_TYPE_VOID, n65.c_str());
    doc = l.Write();
    EXPECT_EQ(static_cast<uint8_t>(doc[1]), 0x45);
    EXPECT_EQ(static_cast<uint8_t>(doc[9]), 0x7F);
    EXPECT_EQ(Hex(doc.substr(9 + 1 + 64 + 1, 2)), "8000");
    Tree lb(0x1017);
    ASSERT_GT(lb.Read(doc), 0);
    EXPECT_NE(property_search(lb.get(), nullptr, ("/" + n64 + "/" + n65).c_str()), nullptr);
    // A long-name document is not binary to a property with short names.
    EXPECT_EQ(back.Read(doc), kCode(0x2182));
}

TEST(BinaryForm, ReaderChecksAndFlags)
{
    Tree t(0x1F);
    property_node* r = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    property_node_create(nullptr, r, PROPERTY_TYPE_ATTR, "k@", "v");
    property_node_create(nullptr, r, PROPERTY_TYPE_S32, "n", 7);
    std::string doc = t.Write();

    Tree back(0x17);
    std::string longer = doc;
    longer[7] = static_cast<char>(longer[7] + 4);
    EXPECT_EQ(back.Read(longer), kCode(0x21C1));
    EXPECT_EQ(property_get_root(back.get()), nullptr);
    EXPECT_EQ(back.Flags(), 0x17u);

    // Encoding 0x88 with its complement: the flags take 0x80 and the binary mark.
    std::string coded = doc;
    coded[2] = static_cast<char>(0x88);
    coded[3] = static_cast<char>(0x77);
    ASSERT_GT(back.Read(coded), 0);
    EXPECT_EQ(back.Flags(), 0x80000097u);
    coded[3] = static_cast<char>(0x78);
    EXPECT_EQ(back.Read(coded), kCode(0x2182));

    // Duplicate children need the append flag; duplicate attributes are always refused.
    Tree dup(0x1F);
    property_node* d = property_node_create(dup.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    property_node_create(nullptr, d, PROPERTY_TYPE_S32, "n", 1);
    property_node_create(nullptr, d, PROPERTY_TYPE_S32, "n", 2);
    std::string twins = dup.Write();
    Tree strict(0x07);
    EXPECT_EQ(strict.Read(twins), kCode(0x21C7));
    EXPECT_GT(back.Read(twins), 0);
}

TEST(BinaryForm, MalformedDocuments)
{
    Tree t(0x1F);
    property_node* r = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    property_node_create(nullptr, r, PROPERTY_TYPE_STR, "s", "hello world");
    property_node_create(nullptr, r, PROPERTY_TYPE_U64, "u", int64_t{77});
    std::string doc = t.Write();
    struct Case
    {
        const char* what;
        std::string bytes;
        int32_t code;
    };
    std::string body_bad = doc;
    body_bad[doc.size() - 20 - 1] ^= 0x01; // the string's length word
    std::vector<Case> cases = {
        {"truncated in the metadata", doc.substr(0, 12), kCode(0x2181)},
        {"truncated in the databody", doc.substr(0, doc.size() - 3), kCode(0x2181)},
        {"stray end", Bytes({0xA0, 0x42, 0, 0xFF, 0, 0, 0, 4, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0}), kCode(0x21C1)},
        {"no top node", Bytes({0xA0, 0x42, 0, 0xFF, 0, 0, 0, 4, 0xFF, 0, 0, 0, 0, 0, 0, 0}), kCode(0x21C1)},
        {"bad type", Bytes({0xA0, 0x42, 0, 0xFF, 0, 0, 0, 8, 0x39, 1, 0x98, 0xFE, 0xFF, 0, 0, 0}), kCode(0x21C3)},
        {"array of str", Bytes({0xA0, 0x42, 0, 0xFF, 0, 0, 0, 8, 0x4B, 1, 0x98, 0xFE, 0xFF, 0, 0, 0}),
         kCode(0x21C3)},
        {"attribute without a node", Bytes({0xA0, 0x42, 0, 0xFF, 0, 0, 0, 4, 0x2E, 1, 0x98, 0xFF}), kCode(0x21C1)},
        {"two top nodes",
         Bytes({0xA0, 0x42, 0, 0xFF, 0, 0, 0, 8, 1, 1, 0x98, 0xFE, 1, 1, 0x98, 0xFE, 0xFF, 0, 0, 0}),
         kCode(0x21C1)},
        {"value too large",
         Bytes({0xA0, 0x42, 0, 0xFF, 0, 0, 0, 8, 10, 1, 0x98, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 8, 0x01, 0, 0, 0}),
         kCode(0x21C4)},
        {"databody length", Bytes({0xA0, 0x42, 0, 0xFF, 0, 0, 0, 8, 1, 1, 0x98, 0xFE, 0xFF, 0, 0, 0, 0, 0, 0, 4}),
         kCode(0x21C2)},
    };
    for (const Case& c : cases)
    {
        Tree back(0x17);
        EXPECT_EQ(back.Read(c.bytes), c.code) << c.what;
        EXPECT_EQ(property_get_root(back.get()), nullptr) << c.what;
        EXPECT_EQ(proptest::QuerySize(c.bytes) < 0, true) << c.what;
    }
}

TEST(BinaryForm, SizingGivesTheBytesTheTreeNeeds)
{
    Tree t(0x1F, 1 << 20);
    property_node* r = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    std::string text(300, 'q');
    for (int i = 0; i < 40; ++i)
    {
        char name[16];
        std::snprintf(name, sizeof name, "n%d", i);
        property_node* n = property_node_create(nullptr, r, PROPERTY_TYPE_VOID, name);
        property_node_create(nullptr, n, PROPERTY_TYPE_STR, "s", text.c_str() + i * 5);
        property_node_create(nullptr, n, PROPERTY_TYPE_U8, "b", i);
        property_node_create(nullptr, n, PROPERTY_TYPE_ATTR, "a@", "attribute value");
        double d = i * 0.5;
        property_node_create(nullptr, n, PROPERTY_TYPE_DOUBLE, "d", &d);
    }
    std::string doc = t.Write();
    int32_t size = proptest::QuerySize(doc);
    property_stat stat{};
    EXPECT_EQ(size, property_node_query_stat(t.get(), nullptr, &stat));
    std::vector<uint8_t> exact(static_cast<std::size_t>(size));
    property* p = property_create(0x17, exact.data(), static_cast<uint32_t>(size));
    Source s{doc};
    EXPECT_EQ(property_read(p, nullptr, ReadSource, &s), static_cast<int32_t>(doc.size()));

    // When every node but the root holds a value block, the size leaves no room to spare.
    Tree dense(0x1F, 1 << 20);
    r = property_node_create(dense.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    for (int i = 0; i < 40; ++i)
        property_node_create(nullptr, r, PROPERTY_TYPE_STR, "s#-1", text.c_str() + i);
    doc = dense.Write();
    size = proptest::QuerySize(doc);
    std::vector<uint8_t> tight(static_cast<std::size_t>(size));
    for (int32_t shrink : {0, 16})
    {
        p = property_create(0x17, tight.data(), static_cast<uint32_t>(size - shrink));
        Source again{doc};
        int32_t r2 = property_read(p, nullptr, ReadSource, &again);
        if (shrink == 0)
            EXPECT_EQ(r2, static_cast<int32_t>(doc.size()));
        else
            EXPECT_EQ(r2, kCode(0x2081));
    }
}

TEST(BinaryForm, FingerPrintsCompareStructures)
{
    Tree a(0x1F), b(0x1F);
    for (Tree* t : {&a, &b})
    {
        property_node* r = property_node_create(t->get(), nullptr, PROPERTY_TYPE_VOID, "r");
        property_node_create(nullptr, r, PROPERTY_TYPE_S32, "n", t == &a ? 1 : 2);
    }
    uint8_t pa[16], pb[16];
    property_error e{};
    ASSERT_EQ(binary_fingerprint(&e, 0, a.Root(), pa, 16), 0);
    ASSERT_EQ(binary_fingerprint(&e, 0, b.Root(), pb, 16), 0);
    EXPECT_EQ(std::memcmp(pa, pb, 16), 0);
    EXPECT_EQ(binary_fingerprint(&e, 0, a.Root(), pa, 15), kCode(0x2004));
    property_node_create(b.get(), nullptr, PROPERTY_TYPE_S32, "/r/m", 3);
    property_error f{};
    EXPECT_EQ(binary_fingerprint_check(&f, 0, b.Root(), pa, 16), kCode(0x2280));
    // The data-only variant carries the finger-print in place of the metadata.
    Sink sink;
    EXPECT_GT(prop_part_write_core(a.get(), nullptr, WriteSink, &sink, 2, pa), 0);
    EXPECT_EQ(static_cast<uint8_t>(sink.data[1]), 0x44);
    EXPECT_EQ(sink.data.substr(4, 16), std::string(reinterpret_cast<char*>(pa), 16));
    Sink refused;
    EXPECT_EQ(prop_part_write_core(b.get(), nullptr, WriteSink, &refused, 0, pa), kCode(0x2280));
    EXPECT_TRUE(refused.data.empty());
}

TEST(PropertyStreams, InputRingLooksAheadAndReadsExactly)
{
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data += static_cast<char>(i & 0xFF);
    Source s{data, 0, 1};
    property_istream in;
    prop_in_init(&in, ReadSource, &s);
    EXPECT_EQ(prop_in_peek(&in, 511), 511 & 0xFF);
    uint8_t buffer[600];
    EXPECT_EQ(prop_in_look_ahead(&in, buffer, 600), 512);
    EXPECT_EQ(prop_in_skip(&in, 700), 700);
    EXPECT_EQ(prop_in_read_byte(&in), 700 & 0xFF);
    EXPECT_EQ(prop_in_skip(&in, 500), 299);
    EXPECT_EQ(prop_in_skip(&in, 5), kCode(0x2181));
    Source three{"abc"};
    prop_in_init(&in, ReadSource, &three);
    EXPECT_EQ(prop_in_read_exact(&in, buffer, 4), kCode(0x2181));
    Source broken{"abc", 0, 1u << 30, true};
    prop_in_init(&in, ReadSource, &broken);
    EXPECT_EQ(prop_in_peek(&in, 0), kCode(0x2180));
}

TEST(PropertyStreams, OutputBuffersWholePiecesAndEscapesText)
{
    Tree holder;
    property_ostream* out = &holder->stream.out;
    Sink sink;
    property_ostream_init(out, 0, WriteSink, &sink);
    for (int i = 0; i < 512; ++i)
        property_ostream_putc(out, 'x');
    EXPECT_TRUE(sink.calls.empty());
    property_ostream_putc(out, 'y');
    EXPECT_EQ(sink.calls, std::vector<int32_t>{512});
    property_ostream_flush(out);
    property_ostream_flush(out);
    EXPECT_EQ(sink.calls, (std::vector<int32_t>{512, 1, 0}));
    std::string block(512, 'z');
    sink.calls.clear();
    property_ostream_write(out, block.data(), 512);
    EXPECT_EQ(sink.calls, std::vector<int32_t>{512});

    auto escaped = [&](uint8_t encoding, const std::string& text, int attribute) {
        Sink s;
        property_ostream_init(out, encoding, WriteSink, &s);
        property_ostream_puts(out, text.c_str(), 1000, attribute);
        property_ostream_flush(out);
        return s.data;
    };
    EXPECT_EQ(escaped(0x20, "a<b", 0), "a&#60;b");
    EXPECT_EQ(escaped(0x20, "x]]>", 0), "x&#93;&#93;&#62;");
    EXPECT_EQ(escaped(0x20, "\"'", 1), "&#34;&#39;");
    EXPECT_EQ(escaped(0x20, "\"'\t", 0), "\"'&#9;");
    EXPECT_EQ(escaped(0xA0, "\xC3\xA9", 0), "\xC3\xA9");
    EXPECT_EQ(escaped(0xA0, "\xC3", 0), "&#195;");
    EXPECT_EQ(escaped(0xA0, "\xC3" "a", 0), "&#195;a");
    EXPECT_EQ(escaped(0x80, "\x82\xA0", 0), "\x82\xA0");
    EXPECT_EQ(escaped(0x80, "\x82 ", 0), "&#130; ");
    EXPECT_EQ(escaped(0x60, "\xA4\xA2\x8E\xB1\x8F\xA1\xA1", 0), "\xA4\xA2\x8E\xB1\x8F\xA1\xA1");
    EXPECT_EQ(escaped(0x40, "\xE9", 0), "&#233;");
    Sink none;
    property_ostream_init(out, 0, WriteSink, &none);
    EXPECT_EQ(property_ostream_puts(out, "abc", 0, 0), 0);
    // A callback that takes fewer bytes than offered fails the transfer.
    Sink refusing;
    refusing.refuse_after = 0;
    property_ostream_init(out, 0, WriteSink, &refusing);
    property_ostream_putc(out, 'a');
    EXPECT_EQ(property_ostream_flush(out), kCode(0x2180));
}

} // namespace
