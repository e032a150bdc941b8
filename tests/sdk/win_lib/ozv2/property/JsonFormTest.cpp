// The JSON property form: the table of documents and what they become, the written text, strings
// and names in pieces, nesting limits and the JSON sizing pass.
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

std::string Describe(property_node* n)
{
    int32_t type = property_node_type(n) & 0x3F;
    std::string out = Name(n) + ":" + std::to_string(type) + (property_node_is_array(n) ? "[]" : "");
    out += "=" + std::to_string(property_node_datasize(n));
    return out;
}

TEST(JsonForm, DocumentsAndTheirTrees)
{
    struct Case
    {
        std::string json;
        int32_t code;
        std::string expect; // "path -> description" of the node to check
        std::string path;
    };
    const std::vector<Case> cases = {
        {"{}", kCode(0x2249), "", ""},
        {"[1]", kCode(0x2248), "", ""},
        {"[]", kCode(0x2248), "", ""},
        {"\t\n  {\"a\":1}", 0, "a:6=4", "/a"},
        {"{\"a\":1,\"b\":2}", kCode(0x224A), "", ""},
        {"{\"a\":{\"b\":1,\"b\":2}}", kCode(0x2245), "", ""},
        {"{\"a\":{\"x\":[1,2,3]}}", 0, "x:6[]=12", "/a/x"},
        {"{\"a\":{\"x\":[1,5000000000]}}", 0, "x:8=8", "/a/x#1"},
        {"{\"a\":{\"x\":[1,2.5]}}", 0, "x:15=8", "/a/x#1"},
        {"{\"a\":{\"p\":[[1,2],[3,4]]}}", 0, "p:20[]=16", "/a/p"},
        {"{\"a\":{\"p\":[[1,2,3,4,5]]}}", 0, "p:6[]=20", "/a/p"},
        {"{\"a\":{\"f\":[[true,false]]}}", 0, "f:53[]=2", "/a/f"},
        {"{\"a\":{\"x\":[]}}", 0, "x:1=0", "/a/x"},
        {"{\"a\":[1,2]}", 0, "a:6[]=8", "/a"},
        {"{\"a\":[{\"b\":1},{\"b\":2}]}", kCode(0x224B), "", ""},
        {"{\"a\":{\"@v\":12,\"<value>\":7}}", 0, "v:46=3", "/a/v@"},
        {"{\"@a\":1}", kCode(0x2244), "", ""},
        {"{\"<value>\":1}", kCode(0x2244), "", ""},
        {"{\"a\":{\"@__t\":\"x\"}}", kCode(0x224C), "", ""},
        {"{\"a\":010}", 0, "a:6=4", "/a"},
        {"{\"a\":0x1F}", 0, "a:6=4", "/a"},
        {"{\"a\":0x1E}", kCode(0x2242), "", ""},
        {"{\"a\":4294967295}", 0, "a:8=8", "/a"},
        {"{\"a\":18446744073709551615}", 0, "a:9=8", "/a"},
        {"{\"a\":1e3}", 0, "a:15=8", "/a"},
        {"{\"a\":tru}", kCode(0x2241), "", ""},
        {"{\"a\":{\"x\":[1,]}}", kCode(0x2241), "", ""},
        {"{\"a\":{\"x\":1,}}", kCode(0x2240), "", ""},
        {"{\"a\":\"x\\u00e9\"}", 0, "a:11=4", "/a"},
        {"{\"a\":\"\\ud83d\\ude00\"}", 0, "a:11=7", "/a"},
        {"{\"a\":\"\x01\"}", kCode(0x2243), "", ""},
        {"{\"a\":\"\\q\"}", kCode(0x2243), "", ""},
        {"{\"a\" 1}", kCode(0x2240), "", ""},
        {"{\"a\":{\"\":1}}", kCode(0x2244), "", ""},
        {"{\"a\":{\"b c\":1}}", kCode(0x2244), "", ""},
        {"{\"a\":{\"@v\":[1]}}", kCode(0x2241), "", ""},
        {"{\"a\":-}", kCode(0x2242), "", ""},
        {"{\"a\":1", kCode(0x2181), "", ""},
    };
    for (const Case& c : cases)
    {
        Tree t(0x07);
        int32_t r = t.Read(c.json, 3);
        if (c.code != 0)
        {
            EXPECT_EQ(r, c.code) << c.json;
            EXPECT_EQ(t.Root(), nullptr) << c.json;
            continue;
        }
        ASSERT_EQ(r, static_cast<int32_t>(c.json.size())) << c.json;
        property_node* n = property_search(t.get(), nullptr, c.path.c_str());
        ASSERT_NE(n, nullptr) << c.json;
        EXPECT_EQ(Describe(n), c.expect) << c.json;
        EXPECT_EQ(t.Flags() & 0xC00000E0u, 0x400000A0u);
    }
    Tree t(0x07);
    ASSERT_GT(t.Read("{\"a\":{\"@v\":12,\"<value>\":7}}"), 0);
    int32_t v = 0;
    EXPECT_EQ(property_node_refer(t.get(), nullptr, "/a", PROPERTY_TYPE_S32, &v, 4), 4);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(NodeText(property_search(t.get(), nullptr, "/a/x")), "");
    ASSERT_GT(t.Read("{\"a\":\"x\\u00e9\"}"), 0);
    EXPECT_EQ(Hex(NodeText(t.Root())), "78c3a9");
}

TEST(JsonForm, LongStringsNamesAndNesting)
{
    Tree t(0x07, 1 << 20);
    std::string text(2000, 's');
    ASSERT_GT(t.Read("{\"a\":\"" + text + "\"}"), 0);
    EXPECT_EQ(NodeText(t.Root()), text);
    std::string n37(37, 'n');
    EXPECT_EQ(t.Read("{\"" + n37 + "\":1}"), kCode(0x2246));
    Tree wide(0x1007);
    EXPECT_GT(wide.Read("{\"" + n37 + "\":1}"), 0);
    EXPECT_EQ(Name(wide.Root()), n37);
    std::string name100(100, 'm');
    EXPECT_GT(wide.Read("{\"r\":{\"" + name100 + "\":[1,\"x\"]}}"), 0);
    EXPECT_EQ(property_node_has(property_traversal(wide.Root(), PROPERTY_TRAVERSE_CHILD), 4), 2);

    // A document of the given number of nested objects.
    auto nested = [](int levels) {
        std::string s = "{";
        for (int i = 1; i < levels; ++i)
            s += "\"n\":{";
        s += "\"v\":1";
        for (int i = 0; i < levels; ++i)
            s += "}";
        return s;
    };
    // Containers nested 65 deep are read, 66 are not; the sizing pass takes 63.
    EXPECT_GT(t.Read(nested(65)), 0);
    EXPECT_EQ(t.Read(nested(66)), kCode(0x2247));
    EXPECT_GT(proptest::QuerySize(nested(63)), 0);
    EXPECT_EQ(proptest::QuerySize(nested(64)), kCode(0x2247));
    // The sizing pass takes a top-level array; the read does not.
    EXPECT_GT(proptest::QuerySize("[1]"), 0);
}

TEST(JsonForm, WrittenText)
{
    Tree t(0x17 | 0x800);
    property_node* cfg = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "cfg");
    property_node_create(nullptr, cfg, PROPERTY_TYPE_ATTR, "ver@", "2");
    property_node_create(nullptr, cfg, PROPERTY_TYPE_STR, "name", "x");
    property_node_create(nullptr, cfg, PROPERTY_TYPE_S32, "item", 1);
    property_node_create(nullptr, cfg, PROPERTY_TYPE_S32, "item", 2);
    std::string json = t.Write();
    EXPECT_EQ(json, "{\n  \"cfg\" : {\n    \"@ver\" : \"2\",\n    \"name\" : \"x\",\n    \"item\" : [\n      1,\n"
                    "      2\n    ]\n  }\n}\n");
    Tree back(0x07);
    ASSERT_GT(back.Read(json), 0);
    EXPECT_EQ(property_node_is_array(property_search(back.get(), nullptr, "/cfg/item")), 1);
    // A typed node with children writes its own value under "<value>".
    property_node_write(cfg, PROPERTY_TYPE_VOID);
    Tree v(0x17 | 0x800);
    property_node* s = property_node_create(v.get(), nullptr, PROPERTY_TYPE_S32, "s", 4);
    property_node_create(nullptr, s, PROPERTY_TYPE_VOID, "c");
    EXPECT_EQ(v.Write(), "{\n  \"s\" : {\n    \"<value>\" : 4,\n    \"c\" : null\n  }\n}\n");
    // Both form flags: no form.
    property_set_flag(v.get(), 0x8, 0);
    int32_t r;
    v.Write(&r);
    EXPECT_EQ(r, kCode(0x22C0));
}

TEST(JsonSizing, CountsNodesAndValues)
{
    struct Case
    {
        std::string json;
        uint32_t nodes;
        uint32_t bytes;
    };
    const std::vector<Case> cases = {
        {"{\"a\":{\"@v\":123456}}", 2, 8},
        {"{\"a\":{\"@v\":12}}", 2, 0},
        {"{\"a\":{\"v\":123456}}", 2, 0},
        {"{\"a\":{\"v\":1.5}}", 2, 8},
        {"{\"a\":{\"s\":\"abcd\"}}", 2, 8},
        {"{\"a\":{\"x\":[]}}", 2, 0},
        {"{\"a\":{\"x\":[1,\"y\"]}}", 4, 0},
        // An array counts its own node beside its elements: the reader holds both until the
        // array ends.
        {"{\"a\":{\"x\":[1,2,3]}}", 5, 12},
    };
    for (const Case& c : cases)
    {
        uint32_t nodes = 0, bytes = 0;
        int32_t size = proptest::QuerySize(c.json, &nodes, &bytes);
        EXPECT_EQ(nodes, c.nodes) << c.json;
        EXPECT_EQ(bytes, c.bytes) << c.json;
        EXPECT_EQ(size, static_cast<int32_t>((c.bytes + 52 * c.nodes + 638) & ~7u)) << c.json;
        // The sized buffer holds the read.
        std::vector<uint8_t> memory(static_cast<std::size_t>(size));
        property* p = property_create(0x07, memory.data(), static_cast<uint32_t>(size));
        proptest::Source s{c.json};
        EXPECT_EQ(property_read(p, nullptr, proptest::ReadSource, &s), static_cast<int32_t>(c.json.size()))
            << c.json;
    }
}

} // namespace
