#pragma once
// Iterators over a key's children and values, in name order (hash first, not alphabetical).
#include "vorta/registry/impl/RegistryImpl.h"

namespace vorta::registry::impl
{
template <typename Interface, typename Tree, typename Result> class TreeIterator final : public Interface
{
public:
    explicit TreeIterator(Tree* tree) : m_tree(tree), m_node(tree->First()) {}

    Result* Get() override { return m_node != nullptr ? m_node->payload : nullptr; }
    const char* GetName() override { return m_node != nullptr ? m_node->key.Text() : nullptr; }
    void Next() override
    {
        if (m_node != nullptr)
            m_node = Tree::Next(m_node);
    }

private:
    Tree* m_tree;
    typename Tree::Node* m_node;
};

using KeyIteratorImpl = TreeIterator<KeyIterator, KeyTree, RegistryKey>;
using ValueIteratorImpl = TreeIterator<ValueIterator, ValueTree, Value>;
} // namespace vorta::registry::impl
