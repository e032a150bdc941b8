#pragma once
// The ordered tree behind every name → entry map of the registry. Nodes keep their addresses for
// their whole life: removing a node with two children relinks it with its in-order successor
// instead of moving payloads, because name handles point into the name pool's nodes.
#include "vorta/system/heap/Heap.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace vorta::registry::util::avl
{
// `Compare` is a stateless object whose call `(probe, key)` answers <0, 0 or >0 for any probe
// type the tree is searched with.
template <typename Key, typename Payload, typename Compare> class AVLTree
{
public:
    struct Node
    {
        Key key;
        Payload payload;
        Node* left;
        Node* parent;
        Node* right;
        std::int8_t balance; // height(right) - height(left)
    };

    explicit AVLTree(heap::HeapId nodeHeap) : heap_(nodeHeap) {}
    AVLTree(const AVLTree&) = delete;
    AVLTree& operator=(const AVLTree&) = delete;
    // Owners empty the tree with Clear first; nodes left over would leak their keys.
    ~AVLTree() = default;

    std::uint32_t Count() const { return count_; }
    bool Empty() const { return root_ == nullptr; }

    template <typename Probe> Node* Find(const Probe& probe) const
    {
        Node* n = root_;
        while (n != nullptr)
        {
            const int c = Compare()(probe, n->key);
            if (c == 0)
                return n;
            n = c < 0 ? n->left : n->right;
        }
        return nullptr;
    }

    // Finds the probe's node or makes one: `make(Node*)` constructs key and payload in place
    // and answers false when it cannot (the node is then given back). Result: {node, inserted};
    // {null, false} when no node could be made.
    template <typename Probe, typename Make> std::pair<Node*, bool> Insert(const Probe& probe, Make&& make)
    {
        Node* parent = nullptr;
        Node** link = &root_;
        while (*link != nullptr)
        {
            parent = *link;
            const int c = Compare()(probe, parent->key);
            if (c == 0)
                return {parent, false};
            link = c < 0 ? &parent->left : &parent->right;
        }
        void* block = heap::Allocate(heap_, sizeof(Node), alignof(Node));
        if (block == nullptr)
            return {nullptr, false};
        Node* node = static_cast<Node*>(block);
        if (!make(node))
        {
            heap::Free(heap_, block);
            return {nullptr, false};
        }
        node->left = nullptr;
        node->right = nullptr;
        node->parent = parent;
        node->balance = 0;
        *link = node;
        ++count_;
        RebalanceAfterInsert(node);
        return {node, true};
    }

    // Unlinks the node; the caller destroys its key and payload and hands it to FreeNode.
    void Unlink(Node* node)
    {
        if (node->left != nullptr && node->right != nullptr)
        {
            Node* s = node->right;
            while (s->left != nullptr)
                s = s->left;
            SwapWithSuccessor(node, s);
        }
        Node* child = node->left != nullptr ? node->left : node->right;
        Node* parent = node->parent;
        bool fromLeft = parent != nullptr && parent->left == node;
        ReplaceChild(parent, node, child);
        if (child != nullptr)
            child->parent = parent;
        --count_;

        Node* p = parent;
        while (p != nullptr)
        {
            p->balance = static_cast<std::int8_t>(p->balance + (fromLeft ? 1 : -1));
            if (p->balance == 1 || p->balance == -1)
                break; // height unchanged
            if (p->balance == 2 || p->balance == -2)
            {
                Node* sibling = p->balance == 2 ? p->right : p->left;
                const std::int8_t siblingBalance = sibling->balance;
                p = Rebalance(p);
                if (siblingBalance == 0)
                    break; // a single rotation over a level sibling keeps the height
            }
            Node* up = p->parent;
            if (up == nullptr)
                break;
            fromLeft = up->left == p;
            p = up;
        }
    }

    void FreeNode(Node* node) { heap::Free(heap_, node); }

    // Destroys every node: `release(Node*)` destroys key and payload; the tree frees the node.
    template <typename Release> void Clear(Release&& release)
    {
        Node* n = root_;
        root_ = nullptr;
        count_ = 0;
        // Post-order walk without a stack: descend, then free on the way up.
        while (n != nullptr)
        {
            if (n->left != nullptr)
            {
                Node* l = n->left;
                n->left = nullptr;
                n = l;
            }
            else if (n->right != nullptr)
            {
                Node* r = n->right;
                n->right = nullptr;
                n = r;
            }
            else
            {
                Node* up = n->parent;
                release(n);
                heap::Free(heap_, n);
                n = up;
            }
        }
    }

    Node* First() const
    {
        Node* n = root_;
        if (n == nullptr)
            return nullptr;
        while (n->left != nullptr)
            n = n->left;
        return n;
    }

    static Node* Next(Node* n)
    {
        if (n->right != nullptr)
        {
            n = n->right;
            while (n->left != nullptr)
                n = n->left;
            return n;
        }
        Node* up = n->parent;
        while (up != nullptr && up->right == n)
        {
            n = up;
            up = up->parent;
        }
        return up;
    }

    // For tests: parent links, order, balance factors and the count all hold.
    bool Validate() const
    {
        std::uint32_t seen = 0;
        bool ok = true;
        Height(root_, nullptr, seen, ok);
        if (seen != count_)
            return false;
        for (Node* n = First(); n != nullptr;)
        {
            Node* next = Next(n);
            if (next != nullptr && Compare()(next->key, n->key) <= 0)
                return false;
            n = next;
        }
        return ok;
    }

private:
    int Height(const Node* n, const Node* parent, std::uint32_t& seen, bool& ok) const
    {
        if (n == nullptr)
            return 0;
        ++seen;
        if (n->parent != parent)
            ok = false;
        const int l = Height(n->left, n, seen, ok);
        const int r = Height(n->right, n, seen, ok);
        if (r - l != n->balance || r - l > 1 || r - l < -1)
            ok = false;
        return 1 + (l > r ? l : r);
    }

    void ReplaceChild(Node* parent, Node* oldChild, Node* newChild)
    {
        if (parent == nullptr)
            root_ = newChild;
        else if (parent->left == oldChild)
            parent->left = newChild;
        else
            parent->right = newChild;
    }

    void SwapWithSuccessor(Node* n, Node* s)
    {
        Node* np = n->parent;
        Node* nl = n->left;
        Node* nr = n->right;
        Node* sp = s->parent;
        Node* sr = s->right;
        std::swap(n->balance, s->balance);

        ReplaceChild(np, n, s);
        s->parent = np;
        s->left = nl;
        nl->parent = s;
        if (sp == n)
        {
            s->right = n;
            n->parent = s;
        }
        else
        {
            s->right = nr;
            nr->parent = s;
            sp->left = n;
            n->parent = sp;
        }
        n->left = nullptr;
        n->right = sr;
        if (sr != nullptr)
            sr->parent = n;
    }

    Node* RotateLeft(Node* x)
    {
        Node* y = x->right;
        x->right = y->left;
        if (y->left != nullptr)
            y->left->parent = x;
        ReplaceChild(x->parent, x, y);
        y->parent = x->parent;
        y->left = x;
        x->parent = y;
        const int xb = x->balance - 1 - (y->balance > 0 ? y->balance : 0);
        const int yb = y->balance - 1 + (xb < 0 ? xb : 0);
        x->balance = static_cast<std::int8_t>(xb);
        y->balance = static_cast<std::int8_t>(yb);
        return y;
    }

    Node* RotateRight(Node* x)
    {
        Node* y = x->left;
        x->left = y->right;
        if (y->right != nullptr)
            y->right->parent = x;
        ReplaceChild(x->parent, x, y);
        y->parent = x->parent;
        y->right = x;
        x->parent = y;
        const int xb = x->balance + 1 - (y->balance < 0 ? y->balance : 0);
        const int yb = y->balance + 1 + (xb > 0 ? xb : 0);
        x->balance = static_cast<std::int8_t>(xb);
        y->balance = static_cast<std::int8_t>(yb);
        return y;
    }

    // Restores a node whose balance reached ±2; returns the subtree's new root.
    Node* Rebalance(Node* p)
    {
        if (p->balance > 0)
        {
            if (p->right->balance < 0)
                RotateRight(p->right);
            return RotateLeft(p);
        }
        if (p->left->balance > 0)
            RotateLeft(p->left);
        return RotateRight(p);
    }

    void RebalanceAfterInsert(Node* n)
    {
        while (Node* p = n->parent)
        {
            p->balance = static_cast<std::int8_t>(p->balance + (p->left == n ? -1 : 1));
            if (p->balance == 0)
                return;
            if (p->balance == 2 || p->balance == -2)
            {
                Rebalance(p);
                return;
            }
            n = p;
        }
    }

    Node* root_ = nullptr;
    std::uint32_t count_ = 0;
    heap::HeapId heap_;
};
} // namespace vorta::registry::util::avl
