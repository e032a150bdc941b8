// Property trees in caller memory: the whole-property operations, the heap inside the buffer, the
// error word and its report, paths, node creation with its type rules, removal, cloning, the
// walker and the node queries.
#include "sdk/win_lib/ozv2/OzvTestSupport.h"
#include "tests/sdk/win_lib/ozv2/property/PropertyTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using ozvtest::LogCapture;
using proptest::Name;
using proptest::NodeText;
using proptest::Tree;

constexpr int32_t kCode(uint32_t c)
{
    return static_cast<int32_t>(0x80090000u | c);
}

TEST(PropertyCore, TheBufferMustHoldTheHeaderAndTheRootHolder)
{
    alignas(8) uint8_t memory[1024];
    EXPECT_EQ(property_create(0x17, nullptr, 1024), nullptr);
    EXPECT_EQ(property_create(0x17, memory, 576), nullptr);
    EXPECT_EQ(property_create(0x17, memory, 576 + 47), nullptr);
    property* smallest = property_create(0x17, memory, 576 + 48);
    ASSERT_NE(smallest, nullptr);
    // Only the root holder fits: the first node cannot be allocated.
    EXPECT_EQ(property_node_create(smallest, nullptr, PROPERTY_TYPE_VOID, "a"), nullptr);
    EXPECT_EQ(property_get_error(smallest), kCode(0x2080));
    // An unaligned buffer keeps its own address for the caller.
    property* shifted = property_create(0x17, memory + 3, 1000);
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(shifted) % 8, 0u);
    EXPECT_EQ(property_desc_to_buffer(shifted), memory + 3);
}

TEST(PropertyCore, FlagsKeepModeExtendAndTheErrorWordKeepsTheFirstFailure)
{
    Tree t(0x17);
    EXPECT_EQ(property_set_flag(t.get(), 0x1000 | 0x0400, 0), 0x417u);
    EXPECT_EQ(property_set_flag(t.get(), 0, 0x1000 | 0x0010), 0x407u);
    Tree e(0x1017);
    EXPECT_EQ(property_set_flag(e.get(), 0, 0xFFFFFFFFu), 0x1000u);

    LogCapture::Get().Clear();
    ASSERT_NE(property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "/config"), nullptr);
    EXPECT_EQ(property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "/x"), nullptr);
    EXPECT_EQ(property_node_create(t.get(), nullptr, PROPERTY_TYPE_S32, "/config/a#"), nullptr);
    EXPECT_EQ(property_get_error(t.get()), kCode(0x2140));
    EXPECT_TRUE(LogCapture::Get().Contains("root node already exists"));
    EXPECT_FALSE(LogCapture::Get().Contains("invalid node name '/config/a#'"));
    property_clear_error(t.get());
    EXPECT_EQ(property_node_create(t.get(), nullptr, PROPERTY_TYPE_S32, "/config/a#"), nullptr);
    EXPECT_EQ(property_get_error(t.get()), kCode(0x2040));
    EXPECT_TRUE(LogCapture::Get().Contains("invalid node name '/config/a#'"));

    // Without flag 0x0400 nothing is logged, but the word is set.
    Tree quiet(0x17);
    LogCapture::Get().Clear();
    property_node_create(quiet.get(), nullptr, PROPERTY_TYPE_VOID, "a");
    property_node_create(quiet.get(), nullptr, PROPERTY_TYPE_VOID, "b");
    EXPECT_EQ(property_get_error(quiet.get()), kCode(0x2140));
    EXPECT_FALSE(LogCapture::Get().Contains("root node already exists"));
    // A failed search leaves the word as it is.
    property_clear_error(quiet.get());
    EXPECT_EQ(property_search(quiet.get(), nullptr, "/a/none"), nullptr);
    EXPECT_EQ(property_get_error(quiet.get()), 0);
}

TEST(PropertyErrors, ContextRecordingAndMessages)
{
    property_error e{};
    EXPECT_EQ(property_error_set(&e, 0x2043, "/a/b"), kCode(0x2043));
    char text[300];
    property_error_format(&e, text, sizeof text);
    EXPECT_STREQ(text, "cannot find node/attribute '/a/b'");
    std::string sixty(60, 'x');
    property_error_set(&e, kCode(0x2209), sixty.c_str(), 60);
    property_error_format(&e, text, sizeof text);
    EXPECT_EQ(std::string(text), "invalid value '" + std::string(39, 'x') + "'");
    EXPECT_EQ(property_error_lookup(kCode(0x2001))->code, kCode(0x2001));
    // A code without an entry takes the next one in the table, and the last beyond it.
    EXPECT_EQ(property_error_lookup(kCode(0x2006))->code, kCode(0x2040));
    EXPECT_EQ(property_error_lookup(kCode(0x2300))->code, kCode(0x22C0));
    EXPECT_STREQ(property_error_name(kCode(0x2043)), "PROP_PATH_NOTFOUND");
    EXPECT_STREQ(property_error_name(kCode(0x2301)), "PROP_OTHER");
    EXPECT_EQ(property_error_set(nullptr, 5), kCode(5));
}

TEST(PropertyHeap, NodeRecordsAndValueBlocksAreReused)
{
    Tree t(0x17, 576 + 8 + 48 * 6);
    property_node* root = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    ASSERT_NE(root, nullptr);
    property_node* a = property_node_create(nullptr, root, PROPERTY_TYPE_S32, "a", 1);
    property_node* b = property_node_create(nullptr, root, PROPERTY_TYPE_S32, "b", 2);
    property_node* c = property_node_create(nullptr, root, PROPERTY_TYPE_S32, "c", 3);
    ASSERT_TRUE(a && b && c);
    // Removing a node above the bottom makes a free run that the next allocation takes.
    EXPECT_EQ(property_node_remove(a), root);
    property_node* d = property_node_create(nullptr, root, PROPERTY_TYPE_S32, "d", 4);
    EXPECT_EQ(d, a);
    // Removing the bottom node gives its record back to the unused middle.
    EXPECT_EQ(property_node_remove(c), root);
    property_node* e = property_node_create(nullptr, root, PROPERTY_TYPE_S32, "e", 5);
    EXPECT_EQ(e, c);

    // A value shrinks into the node and grows back into a new block.
    Tree v;
    uint8_t big[100];
    for (int i = 0; i < 100; ++i)
        big[i] = static_cast<uint8_t>(i);
    property_node* n = property_node_create(v.get(), nullptr, PROPERTY_TYPE_BIN, "n", big, 100);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(property_node_write(n, PROPERTY_TYPE_BIN, big, 3), 3);
    EXPECT_EQ(property_node_datasize(n), 3);
    EXPECT_EQ(property_node_write(n, PROPERTY_TYPE_BIN, big, 100), 100);
    uint8_t back[100];
    EXPECT_EQ(property_node_read(n, PROPERTY_TYPE_BIN, back, 100), 100);
    EXPECT_EQ(std::memcmp(back, big, 100), 0);
    // A five-byte value is padded with zeros to eight.
    EXPECT_EQ(property_node_write(n, PROPERTY_TYPE_BIN, "abcde", 5), 5);
    const uint8_t* raw = static_cast<const uint8_t*>(property_node_refdata(n));
    EXPECT_EQ(raw[5] | raw[6] | raw[7], 0);
}

// Creates nodes p<i/256>/c<i%256> until a creation fails: the number of nodes made.
int FillUntilFull(property* prop, property_node* root, int limit)
{
    char path[32];
    for (int i = 0; i < limit; ++i)
    {
        std::snprintf(path, sizeof path, "p%d/c%d", i / 256, i % 256);
        if (property_node_create(nullptr, root, PROPERTY_TYPE_VOID, path) == nullptr)
            break;
    }
    property_stat stat{};
    property_node_query_stat(prop, nullptr, &stat);
    return static_cast<int>(stat.nr_node);
}

TEST(PropertyHeap, NodeCountLimitWithoutModeExtend)
{
    const std::size_t bytes = 576 + 8 + 48 * 65800;
    Tree t(0x07, bytes);
    property_node* root = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(FillUntilFull(t.get(), root, 70000), 65535);
    EXPECT_EQ(property_get_error(t.get()), kCode(0x2143));
    Tree wide(0x1007, bytes + 65900 * 16);
    root = property_node_create(wide.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    EXPECT_EQ(FillUntilFull(wide.get(), root, 65600), 1 + 257 + 65600);
    EXPECT_EQ(property_get_error(wide.get()), 0);
}

TEST(PropertyPaths, IndexesAttributesAndInvalidNames)
{
    Tree t(0x17 | 0x10);
    property_node* root = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "root");
    for (int i = 0; i < 3; ++i)
        property_node_create(nullptr, root, PROPERTY_TYPE_S32, "a", i);
    property_node_create(nullptr, root, PROPERTY_TYPE_S32, "b", 9);
    int32_t v = -1;
    EXPECT_EQ(property_node_refer(nullptr, root, "a#1", PROPERTY_TYPE_S32, &v, 4), 4);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(property_node_refer(nullptr, root, "a#-1", PROPERTY_TYPE_S32, &v, 4), 4);
    EXPECT_EQ(v, 2);
    EXPECT_EQ(property_node_refer(nullptr, root, "a#-2", PROPERTY_TYPE_S32, &v, 4), 4);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(property_node_refer(t.get(), nullptr, "/root/a#0x0", PROPERTY_TYPE_S32, &v, 4), 4);
    EXPECT_EQ(v, 0);
    for (const char* bad : {"a#", "a#-", "a#1x", "a@b@", "bad*name", "x/a#/y"})
    {
        property_clear_error(t.get());
        EXPECT_LT(property_node_refer(nullptr, root, bad, PROPERTY_TYPE_S32, &v, 4), 0) << bad;
        EXPECT_EQ(property_get_error(t.get()), kCode(0x2040)) << bad;
    }
    // Attributes: "key@" of the node, and a reserved name.
    ASSERT_NE(property_node_create(nullptr, root, PROPERTY_TYPE_ATTR, "key@", "v1"), nullptr);
    ASSERT_NE(property_node_create(nullptr, root, PROPERTY_TYPE_ATTR, "b/at@", "v2"), nullptr);
    EXPECT_EQ(NodeText(property_search(nullptr, root, "key@")), "");
    char text[16];
    EXPECT_EQ(property_node_refer(nullptr, root, "at@/b", PROPERTY_TYPE_ATTR, text, 16), 3);
    EXPECT_STREQ(text, "v2");
    property_clear_error(t.get());
    EXPECT_EQ(property_node_create(nullptr, root, PROPERTY_TYPE_ATTR, "__k@", "x"), nullptr);
    EXPECT_EQ(property_get_error(t.get()), kCode(0x2042));
    property_clear_error(t.get());
    EXPECT_EQ(property_node_create(nullptr, root, PROPERTY_TYPE_ATTR, "plain", "x"), nullptr);
    EXPECT_EQ(property_get_error(t.get()), kCode(0x20C0));
}

TEST(PropertyNodes, CreationRules)
{
    Tree t(0x17 & ~0x10u);
    property_node* config = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "/config");
    ASSERT_NE(property_node_create(t.get(), nullptr, PROPERTY_TYPE_S32, "/config/a/b", 7), nullptr);
    property_node* a = property_search(t.get(), nullptr, "/config/a");
    EXPECT_EQ(property_node_type(a) & 0x3F, PROPERTY_TYPE_VOID);
    // Without append mode a second creation overwrites (and the type may not change).
    property_node* in1 = property_node_create(nullptr, config, PROPERTY_TYPE_S32, "IN", 1);
    property_node* in2 = property_node_create(nullptr, config, PROPERTY_TYPE_S32, "IN", 2);
    EXPECT_EQ(in1, in2);
    EXPECT_EQ(property_node_create(nullptr, config, PROPERTY_TYPE_U32, "IN", 2), nullptr);
    EXPECT_EQ(property_get_error(t.get()), kCode(0x20C0));
    // With append mode three creations give three nodes in order.
    Tree ap(0x17);
    property_node* r = property_node_create(ap.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    for (int i = 0; i < 3; ++i)
        property_node_create(nullptr, r, PROPERTY_TYPE_S32, "IN", i);
    EXPECT_EQ(property_node_has(property_traversal(r, PROPERTY_TRAVERSE_CHILD), 4), 3);
    property_node* third = property_search(nullptr, r, "IN#2");
    int32_t v = 0;
    property_node_read(third, PROPERTY_TYPE_S32, &v, 4);
    EXPECT_EQ(v, 2);

    // Values of 16,777,216 bytes are refused before anything is allocated.
    std::vector<uint8_t> huge(16777216);
    property_clear_error(ap.get());
    EXPECT_EQ(property_node_create(nullptr, r, PROPERTY_TYPE_BIN, "big", huge.data(), 16777216), nullptr);
    EXPECT_EQ(property_get_error(ap.get()), kCode(0x2003));
    // Arrays of void, bin, str and attr do not exist; invalid type codes are refused.
    property_clear_error(ap.get());
    EXPECT_EQ(property_node_create(nullptr, r, PROPERTY_TYPE_ARRAY, "s", PROPERTY_TYPE_STR, "x", 1), nullptr);
    EXPECT_EQ(property_get_error(ap.get()), kCode(0x2001));
    property_clear_error(ap.get());
    EXPECT_EQ(property_node_create(nullptr, r, 57, "s"), nullptr);
    EXPECT_EQ(property_get_error(ap.get()), kCode(0x2000));

    // Reads check the type and the buffer.
    Tree rd;
    property_node* u = property_node_create(rd.get(), nullptr, PROPERTY_TYPE_U32, "u", 5);
    int32_t s = 0;
    EXPECT_EQ(property_node_read(u, PROPERTY_TYPE_S32, &s, 4), kCode(0x20C0));
    uint8_t three[3];
    property_clear_error(rd.get());
    EXPECT_EQ(property_node_read(u, PROPERTY_TYPE_U32, three, 3), kCode(0x2004));
    char text[64];
    property_error e{};
    property_error_set(&e, kCode(0x2004), 3, 4);
    property_error_format(&e, text, sizeof text);
    EXPECT_STREQ(text, "too small buffer size(3, min 4)");
    // Write permissions.
    property_set_flag(rd.get(), 0, 0x2);
    EXPECT_EQ(property_node_write(u, PROPERTY_TYPE_U32, 6), kCode(0x2102));
    int32_t arr[3] = {1, 2, 3};
    property_set_flag(rd.get(), 0x2, 0);
    EXPECT_EQ(property_node_write(u, PROPERTY_TYPE_ARRAY, PROPERTY_TYPE_U32, arr, 3), kCode(0x20C3));
}

TEST(PropertyNodes, CloneRemoveAndTraversal)
{
    Tree src(0x17);
    property_node* r = property_node_create(src.get(), nullptr, PROPERTY_TYPE_VOID, "r");
    property_node_create(nullptr, r, PROPERTY_TYPE_ATTR, "z@", "1");
    property_node_create(nullptr, r, PROPERTY_TYPE_ATTR, "a@", "2");
    property_node_create(nullptr, r, PROPERTY_TYPE_STR, "x/y", "text");
    property_node_create(nullptr, r, PROPERTY_TYPE_S32, "x/z", 3);
    Tree dst(0x07);
    property_node* top = property_node_create(dst.get(), nullptr, PROPERTY_TYPE_VOID, "top");
    property_node* copy = property_node_clone(nullptr, top, r, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Name(property_traversal(copy, PROPERTY_TRAVERSE_ATTR)), "a");
    EXPECT_EQ(NodeText(property_search(nullptr, copy, "x/y")), "text");
    EXPECT_EQ(property_node_has(copy, 3), 2);
    // A clone of the same name replaces the first such child in place.
    property_node* again = property_node_clone(nullptr, top, r, 0);
    EXPECT_EQ(property_node_has(again, 1), 0);
    EXPECT_EQ(property_node_has(top, 1), 1);
    // Mixing index widths is refused.
    Tree wide(0x1017);
    property_node* w = property_node_create(wide.get(), nullptr, PROPERTY_TYPE_VOID, "w");
    EXPECT_EQ(property_node_clone(nullptr, w, r, 1), nullptr);
    EXPECT_EQ(property_get_error(wide.get()), kCode(0x2107));

    EXPECT_EQ(property_traversal(r, 9), nullptr);
    EXPECT_EQ(property_get_error(src.get()), kCode(0x2002));
    property_node* x = property_search(nullptr, r, "x");
    property_node* y = property_traversal(x, PROPERTY_TRAVERSE_CHILD);
    EXPECT_EQ(property_traversal(y, PROPERTY_TRAVERSE_PARENT), x);
    EXPECT_EQ(property_traversal(r, PROPERTY_TRAVERSE_PARENT), nullptr);
    EXPECT_EQ(Name(property_traversal(y, PROPERTY_TRAVERSE_LAST)), "z");
    EXPECT_EQ(property_node_has(y, 2), 2);
    EXPECT_EQ(property_node_has(r, 0), 0);
    EXPECT_EQ(property_node_remove(x), r);
    EXPECT_EQ(property_node_remove(r), nullptr);
    EXPECT_EQ(property_get_root(src.get()), nullptr);
}

TEST(PropertyNodes, AbsolutePathsAndStatistics)
{
    Tree t(0x17);
    property_node* root = property_node_create(t.get(), nullptr, PROPERTY_TYPE_STR, "/config/fs/root", "r");
    property_node* attr = property_node_create(nullptr, root, PROPERTY_TYPE_ATTR, "fstype@", "fs");
    property_node_create(nullptr, property_search(t.get(), nullptr, "/config"), PROPERTY_TYPE_VOID, "fs");
    property_node* second = property_search(t.get(), nullptr, "/config/fs#1");
    char path[64];
    EXPECT_EQ(property_node_absolute_path(root, path, sizeof path, 0), 15);
    EXPECT_STREQ(path, "/config/fs/root");
    EXPECT_GT(property_node_absolute_path(attr, path, sizeof path, 0), 0);
    EXPECT_STREQ(path, "fstype@/config/fs/root");
    EXPECT_GT(property_node_absolute_path(second, path, sizeof path, 1), 0);
    EXPECT_STREQ(path, "/config/fs#1");
    EXPECT_EQ(property_node_absolute_path(root, path, 15, 0), kCode(0x2004));
    EXPECT_EQ(property_node_absolute_path(root, path, 16, 0), 15);

    property_stat stat{};
    Tree empty;
    EXPECT_EQ(property_node_query_stat(empty.get(), nullptr, &stat), 632);
    EXPECT_EQ(property_node_query_stat(t.get(), nullptr, &stat), (52 * 5 + 638) & ~7);
    EXPECT_EQ(stat.nr_node, 5u);
}

struct Visit
{
    std::string order;
};

TEST(PropertyTraversal, OrderOfCalls)
{
    Tree t(0x17);
    property_node* n = property_node_create(t.get(), nullptr, PROPERTY_TYPE_VOID, "n");
    property_node_create(nullptr, n, PROPERTY_TYPE_ATTR, "b@", "1");
    property_node_create(nullptr, n, PROPERTY_TYPE_ATTR, "a@", "2");
    property_node_create(nullptr, n, PROPERTY_TYPE_VOID, "c");
    // The walker is internal; its order shows in the XML form, which it drives.
    property_set_flag(t.get(), 0x300, 0);
    EXPECT_EQ(t.Write(), "<n a=\"2\" b=\"1\"><c></c></n>");
}

} // namespace
