// The XML property form and the parser under it: the written document, the reading rules for
// types, sizes, counts and untyped text, references, encodings, nesting, and the failures of
// malformed documents; the XML sizing pass; the value text readers.
#include "sdk/win_lib/ozv2/property/property-internal.h"
#include "tests/sdk/win_lib/ozv2/property/PropertyTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using proptest::Hex;
using proptest::Name;
using proptest::NodeText;
using proptest::Tree;

constexpr int32_t kCode(uint32_t c)
{
    return static_cast<int32_t>(0x80090000u | c);
}

std::string Read(Tree& t, const std::string& xml, int32_t* result, std::size_t piece = 1u << 30)
{
    *result = t.Read(xml, piece);
    return *result >= 0 ? "ok" : "fail";
}

TEST(XmlForm, WrittenDocument)
{
    Tree t(0x17 | 0xA0);
    property_node* cfg = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "cfg");
    property_node_create(nullptr, cfg, PROPERTY_TYPE_ATTR, "v@", "x");
    property_node_create(nullptr, cfg, PROPERTY_TYPE_S32, "n", 5);
    EXPECT_EQ(t.Write(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cfg v=\"x\"><n __type=\"s32\">5</n></cfg>");
    property_set_flag(t.get(), 0x200, 0);
    std::string plain = t.Write();
    EXPECT_EQ(plain, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cfg v=\"x\"><n>5</n></cfg>");
    Tree back(0x17);
    ASSERT_GT(back.Read(plain), 0);
    EXPECT_EQ(NodeText(property_search(back.get(), nullptr, "/cfg/n")), "5");
    EXPECT_EQ(back.Flags() & 0xC00000E0u, 0xA0u);

    Tree v(0x17 | 0x100);
    property_node* r = property_node_create(v.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    int32_t vec[3] = {1, 2, 3};
    property_node_create(nullptr, r, PROPERTY_TYPE_3S32, "v", vec);
    uint8_t two[2] = {7, 8};
    property_node_create(nullptr, r, PROPERTY_TYPE_ARRAY, "a", PROPERTY_TYPE_U8, two, 2);
    property_node_create(nullptr, r, PROPERTY_TYPE_BIN, "b", "\x01\xAB", 2);
    property_node_create(nullptr, r, PROPERTY_TYPE_STR, "s", "a<&>\"");
    EXPECT_EQ(v.Write(), "<r><v __type=\"3s32\">1 2 3</v><a __type=\"u8\" __count=\"2\">7 8</a>"
                         "<b __type=\"bin\" __size=\"2\">01ab</b><s __type=\"str\">a&#60;&#38;&#62;\"</s></r>");
}

TEST(XmlForm, ValueTextRules)
{
    struct Case
    {
        std::string body;
        int32_t code;
        std::string hex; // the value bytes when the read succeeds
    };
    const std::vector<Case> cases = {
        {"<n __type=\"s8\">128</n>", kCode(0x2209), ""},
        {"<n __type=\"s8\">-129</n>", kCode(0x2209), ""},
        {"<n __type=\"s8\">0x7f</n>", 0, "7f"},
        {"<n __type=\"s8\">0177</n>", 0, "7f"},
        {"<n __type=\"u8\">256</n>", kCode(0x2209), ""},
        {"<n __type=\"u8\">-0</n>", 0, "00"},
        {"<n __type=\"u8\" __count=\"2\">1 2 3</n>", kCode(0x220E), ""},
        {"<n __type=\"u8\" __count=\"2\">1</n>", 0, "0100"},
        {"<n __type=\"u8\" __count=\"3\"> 1\n2\t3 </n>", 0, "010203"},
        {"<n __type=\"bool\">2</n>", kCode(0x2209), ""},
        {"<n __type=\"bool\">1</n>", 0, "01"},
        {"<n __type=\"str\" __size=\"4\">abc</n>", 0, "61626300"},
        {"<n __type=\"str\" __size=\"4\">abcd</n>", kCode(0x2204), ""},
        {"<n __type=\"bin\">0 1 A b</n>", 0, "01ab"},
        {"<n __type=\"bin\">0x</n>", kCode(0x2209), ""},
        {"<n __type=\"ip4\">10.0.0.1</n>", 0, "0a000001"},
        {"<n __type=\"ip4\">10.0.0.256</n>", kCode(0x2209), ""},
        {"<n __type=\"double\">2.5</n>", 0, "0000000000000440"},
        {"<n __type=\"float\">1.5x</n>", kCode(0x2209), ""},
        {"<n __type=\"int\">1</n>", kCode(0x2206), ""},
        {"<n __type=\"str\" __count=\"2\">a</n>", kCode(0x2206), ""},
        {"<n __type=\"void\" __count=\"2\"></n>", kCode(0x2206), ""},
        {"<n __type=\"s32\" __size=\"x\">1</n>", kCode(0x2207), ""},
        {"<n __type=\"s32\" __count=\"-1\">1</n>", kCode(0x2208), ""},
        {"<n __foo=\"1\">1</n>", kCode(0x220C), ""},
        {"<n> a </n>", 0, "20612000"},
        {"<n>&#65;&#x41;&#255;&#12354;</n>", 0, "4141ff304200"},
    };
    for (const Case& c : cases)
    {
        Tree t(0x17);
        int32_t r = t.Read(c.body);
        if (c.code != 0)
        {
            EXPECT_EQ(r, c.code) << c.body;
            EXPECT_EQ(t.Root(), nullptr) << c.body;
            continue;
        }
        ASSERT_GT(r, 0) << c.body;
        property_node* n = t.Root();
        const uint8_t* v = static_cast<const uint8_t*>(property_node_refdata(n));
        std::string bytes(reinterpret_cast<const char*>(v), static_cast<std::size_t>(property_node_datasize(n)));
        EXPECT_EQ(Hex(bytes), c.hex) << c.body;
    }
    // White space only gives a void node without a value.
    Tree blank(0x17);
    ASSERT_GT(blank.Read("<n>  \n\t </n>"), 0);
    EXPECT_EQ(property_node_type(blank.Root()), PROPERTY_TYPE_VOID);
    EXPECT_EQ(property_node_datasize(blank.Root()), 0);
}

TEST(XmlForm, TokensSpanPiecesUpToTheirLimit)
{
    // A bin value whose digits arrive as "0ab" and "c" is two bytes.
    Tree t(0x17);
    std::string doc = "<n __type=\"bin\">0abc</n>";
    ASSERT_GT(t.Read(doc, 1), 0);
    EXPECT_EQ(property_node_datasize(t.Root()), 2);
    EXPECT_EQ(static_cast<const uint8_t*>(property_node_refdata(t.Root()))[1], 0xBC);
    // A token of 515 characters is read; one more character fails.
    std::string ok = "<n __type=\"u32\">" + std::string(514, '0') + "7</n>";
    EXPECT_GT(t.Read(ok), 0);
    std::string bad = "<n __type=\"u32\">" + std::string(600, '0') + "</n>";
    EXPECT_EQ(t.Read(bad, 300), kCode(0x2209));
}

TEST(XmlForm, StructureAndNames)
{
    Tree t(0x07);
    int32_t r;
    Read(t, "<a>x<b/>y</a>", &r);
    ASSERT_GT(r, 0);
    EXPECT_EQ(NodeText(t.Root()), "x");
    Read(t, "<a>x<b/><![CDATA[y]]></a>", &r);
    ASSERT_GT(r, 0);
    EXPECT_EQ(NodeText(t.Root()), "x");
    Read(t, "<a><![CDATA[<>&]]></a>", &r);
    EXPECT_EQ(NodeText(t.Root()), "<>&");
    EXPECT_EQ(t.Read("<a><b/><b/></a>"), kCode(0x220D));
    Tree ap(0x17);
    EXPECT_GT(ap.Read("<a><b/><b/></a>"), 0);
    EXPECT_EQ(property_node_has(property_traversal(ap.Root(), PROPERTY_TRAVERSE_CHILD), 4), 2);
    EXPECT_EQ(t.Read("<a x=\"1\" x=\"2\"/>"), kCode(0x220D));
    EXPECT_EQ(t.Read("<" + std::string(37, 'a') + "/>"), kCode(0x220A));
    EXPECT_EQ(t.Read("<a></b>"), kCode(0x2203));
    EXPECT_EQ(t.Read("<1a/>"), kCode(0x2202));
    std::string attr(2000, 'v');
    ASSERT_GT(t.Read("<a k=\"" + attr + "\"/>"), 0);
    EXPECT_EQ(property_node_datasize(property_search(t.get(), nullptr, "/a/k@")), 2001);
    // A declaration, comments, processing instructions and a document type around the root.
    ASSERT_GT(t.Read("\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='yes'?>\n<!-- c -->"
                     "<!DOCTYPE a [<!ELEMENT a ANY>]><?pi x?><a/>\n<!-- end -->"),
              0);
    std::string tail = "<a/>";
    tail += '\0';
    tail += "junk";
    EXPECT_EQ(t.Read(tail), 5);
    EXPECT_EQ(t.Read("<a/>junk"), kCode(0x2201));
    EXPECT_EQ(t.Read(" <a/>"), kCode(0x2182));
}

TEST(XmlForm, MalformedDocuments)
{
    struct Case
    {
        std::string xml;
        int32_t code;
    };
    std::string deep, deeper;
    for (int i = 0; i < 64; ++i)
        deep += "<n>";
    for (int i = 0; i < 64; ++i)
        deep += "</n>";
    deeper = "<n>" + deep + "</n>";
    const std::vector<Case> cases = {
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", kCode(0x2200)},
        {"<?xml encoding=\"UTF-8\"?><a/>", kCode(0x2202)},
        {"<?xml version=\"1.0\" encoding=\"ASCII\"?><a>\xE9</a>", kCode(0x2201)},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3(</a>", kCode(0x2201)},
        {"<a>&#;</a>", kCode(0x2201)},
        {"<a>&#65536;</a>", kCode(0x2201)},
        {"<a>&nbsp;</a>", kCode(0x2201)},
        {"<a>\x01</a>", kCode(0x2201)},
        {"<!-- a -- b --><a/>", kCode(0x2202)},
        {"<?pi ? ?><a/>", kCode(0x2202)},
        {"<a b=1/>", kCode(0x2202)},
        {"<a b=\"<\"/>", kCode(0x2202)},
        {"<a><?pi?></a>", kCode(0x2202)},
        {"<a>", kCode(0x2181)},
        {"<a><b></a>", kCode(0x2203)},
        {deeper, kCode(0x2205)},
    };
    for (const Case& c : cases)
    {
        Tree t(0x17);
        EXPECT_EQ(t.Read(c.xml, 7), c.code) << c.xml;
        EXPECT_EQ(t.Root(), nullptr);
    }
    Tree ok(0x17);
    EXPECT_GT(ok.Read(deep), 0);
    // Without a declaration any byte is taken as it is.
    EXPECT_GT(ok.Read("<a>\xE9</a>"), 0);
}

TEST(XmlSizing, CountsWhatTheReaderTakes)
{
    struct Case
    {
        std::string xml;
        uint32_t nodes;
        uint32_t bytes;
    };
    const std::vector<Case> cases = {
        {"<r __type=\"s32\">1</r>", 1, 0},
        {"<r __type=\"4s32\">1</r>", 1, 16},
        {"<r __type=\"u8\" __count=\"5\">1</r>", 1, 8},
        {"<r>abcd</r>", 1, 8},
        {"<r>abc</r>", 1, 0},
        {"<r>    </r>", 1, 0},
        {"<r __type=\"bin\">1234567</r>", 1, 0},
        {"<r __type=\"bin\">123456789</r>", 1, 8},
        {"<r a=\"abc\"/>", 2, 0},
        {"<r a=\"abcd\"/>", 2, 8},
        {"<r><b/><b/></r>", 3, 0},
        {"<r>long text before a child<b/></r>", 2, 28},
    };
    for (const Case& c : cases)
    {
        uint32_t nodes = 0, bytes = 0;
        int32_t size = proptest::QuerySize(c.xml, &nodes, &bytes);
        EXPECT_EQ(nodes, c.nodes) << c.xml;
        EXPECT_EQ(bytes, c.bytes) << c.xml;
        EXPECT_EQ(size, static_cast<int32_t>((c.bytes + 52 * c.nodes + 638) & ~7u)) << c.xml;
    }
    // Long names add their blocks.
    proptest::Source a{"<a/>"}, b{"<abcdefghi/>"};
    uint32_t nodes, bytes;
    EXPECT_EQ(property_read_query_memsize_long(proptest::ReadSource, &a, &nodes, &bytes), (56 + 8 + 638) & ~7);
    EXPECT_EQ(property_read_query_memsize_long(proptest::ReadSource, &b, &nodes, &bytes), (56 + 12 + 638) & ~7);
    EXPECT_EQ(proptest::QuerySize("<r __type=\"void\" __count=\"1\"/>"), kCode(0x2206));
}

TEST(ValueText, JsonPrinters)
{
    Tree t(0x17 | 0x800);
    property_node* r = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    float f[4] = {1, 2, 3, 4};
    property_node_create(nullptr, r, PROPERTY_TYPE_ARRAY, "v", PROPERTY_TYPE_2F, f, 2);
    property_node_create(nullptr, r, PROPERTY_TYPE_STR, "s", "\t\x01\"\\");
    uint8_t ip[4] = {192, 168, 0, 1};
    property_node_create(nullptr, r, PROPERTY_TYPE_IP4, "ip", ip);
    property_node_create(nullptr, r, PROPERTY_TYPE_ARRAY, "e", PROPERTY_TYPE_S32, nullptr, 0);
    property_node_create(nullptr, r, PROPERTY_TYPE_BOOL, "b", 1);
    EXPECT_EQ(t.Write(), "{\n  \"r\" : {\n    \"v\" : [[1.000000, 2.000000], [3.000000, 4.000000]],\n"
                         "    \"s\" : \"\\t\\u0001\\\"\\\\\",\n    \"ip\" : \"192.168.0.1\",\n    \"e\" : [],\n"
                         "    \"b\" : true\n  }\n}\n");
}

} // namespace
