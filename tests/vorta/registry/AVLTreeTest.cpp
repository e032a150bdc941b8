#include "vorta/registry/util/AVLTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace
{
struct IntCompare
{
    int operator()(int a, int b) const { return a < b ? -1 : (a > b ? 1 : 0); }
};
using Tree = vorta::registry::util::avl::AVLTree<int, int, IntCompare>;

Tree::Node* Put(Tree& tree, int key, int payload)
{
    auto [node, inserted] = tree.Insert(key,
                                        [&](Tree::Node* n)
                                        {
                                            n->key = key;
                                            n->payload = payload;
                                            return true;
                                        });
    return inserted ? node : nullptr;
}

void Erase(Tree& tree, Tree::Node* node)
{
    tree.Unlink(node);
    tree.FreeNode(node);
}

// Random inserts and removals against std::map: order, balance, parent links and counts hold
// throughout, and nodes keep their addresses while other nodes come and go.
TEST(AVLTreeTest, MatchesOrderedMapUnderRandomChurn)
{
    Tree tree(vorta::heap::kDefaultHeap);
    std::map<int, Tree::Node*> model;
    std::mt19937 random(1234);
    for (int step = 0; step < 20000; ++step)
    {
        const int key = static_cast<int>(random() % 512);
        auto found = model.find(key);
        if (random() % 3 != 0)
        {
            if (found == model.end())
            {
                Tree::Node* node = Put(tree, key, key * 7);
                ASSERT_NE(node, nullptr);
                model[key] = node;
            }
            else
            {
                // A second insert of a present key finds the same node.
                auto [node, inserted] = tree.Insert(key, [](Tree::Node*) { return true; });
                EXPECT_FALSE(inserted);
                EXPECT_EQ(node, found->second);
            }
        }
        else if (found != model.end())
        {
            ASSERT_EQ(tree.Find(key), found->second);
            Erase(tree, found->second);
            model.erase(found);
            EXPECT_EQ(tree.Find(key), nullptr);
        }
        if (step % 97 == 0)
        {
            ASSERT_TRUE(tree.Validate()) << "step " << step;
        }
    }
    ASSERT_TRUE(tree.Validate());
    ASSERT_EQ(tree.Count(), model.size());
    auto it = model.begin();
    for (Tree::Node* n = tree.First(); n != nullptr; n = Tree::Next(n), ++it)
    {
        ASSERT_NE(it, model.end());
        EXPECT_EQ(n, it->second);
        EXPECT_EQ(n->payload, n->key * 7);
    }
    EXPECT_EQ(it, model.end());
    int released = 0;
    tree.Clear([&](Tree::Node*) { ++released; });
    EXPECT_EQ(released, static_cast<int>(model.size()));
    EXPECT_TRUE(tree.Empty());
}

// Ascending and descending runs exercise every rotation; removing the root of a large tree
// (two children) relinks its successor.
TEST(AVLTreeTest, SortedRunsAndRootRemovalStayBalanced)
{
    Tree tree(vorta::heap::kDefaultHeap);
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(Put(tree, i, i), nullptr);
    for (int i = -1; i > -1000; --i)
        ASSERT_NE(Put(tree, i, i), nullptr);
    ASSERT_TRUE(tree.Validate());
    std::vector<Tree::Node*> kept;
    for (int i = -999; i < 1000; i += 10)
        kept.push_back(tree.Find(i));
    for (int i = -999; i < 1000; ++i)
    {
        if ((i + 999) % 10 == 0)
            continue;
        Erase(tree, tree.Find(i));
    }
    ASSERT_TRUE(tree.Validate());
    std::size_t index = 0;
    for (Tree::Node* n = tree.First(); n != nullptr; n = Tree::Next(n))
        EXPECT_EQ(n, kept[index++]);
    EXPECT_EQ(index, kept.size());
    tree.Clear([](Tree::Node*) {});
}
} // namespace
