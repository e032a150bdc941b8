#include "vorta/system/string/String.h"

#include "vorta/system/heap/DlAllocator.h"
#include "vorta/system/heap/Heap.h"
#include "vorta/system/thread/CriticalSection.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace vorta
{
namespace
{
constexpr heap::HeapId kCellBlockHeap{1};
constexpr heap::HeapId kOverflowTextHeap{2};
constexpr heap::HeapId kConcatHeap{2};
constexpr heap::HeapId kReplaceHeap{1};

// ---- The pool ---------------------------------------------------------------------------------
// Node of the pool's ordered set: an AA tree (a balanced search tree whose balance information
// is one level per node), intrusive so that a constant's node can live in its static cell.
struct Node
{
    StringRecord record;
    Node* left;
    Node* right;
    std::uint32_t level;
    // A second hash of the text, ordered after the checksum and the length: byte sums of names
    // that differ only in the order of their characters tie often, and without it each tie
    // costs a comparison of the texts.
    std::uint32_t mix;
};
static_assert(sizeof(Node) <= StringPool::kCellSize, "a node must fit a constant's cell");
static_assert(alignof(Node) <= alignof(StringCell), "a constant's cell must be aligned for a node");

union Cell
{
    Cell* nextFree;
    alignas(Node) unsigned char bytes[StringPool::kCellSize];
};

// Node storage: blocks of cells from heap 1, kept until the pool ends.
constexpr std::uint32_t kCellsPerBlock = 1169;
struct Block
{
    Block* previous;
    Cell cells[kCellsPerBlock];
};

struct Key
{
    std::uint64_t checksum;
    std::uint32_t length;
    std::uint32_t mix;
    const char* text;
};

// Eight bytes at a time, so short names cost a couple of multiplies.
std::uint32_t Mix(const char* text, std::uint32_t length)
{
    std::uint64_t h = length;
    std::uint32_t i = 0;
    for (; i + 8 <= length; i += 8)
    {
        std::uint64_t w;
        std::memcpy(&w, text + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    if (i < length)
    {
        std::uint64_t w = 0;
        std::memcpy(&w, text + i, length - i);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

Key MakeKey(const char* text, std::uint32_t length)
{
    return {StringPool::Checksum(text, length), length, Mix(text, length), text};
}

int Compare(const Key& a, const Node& b)
{
    if (a.checksum != b.record.checksum)
    {
        return a.checksum < b.record.checksum ? -1 : 1;
    }
    if (a.length != b.record.length)
    {
        return a.length < b.record.length ? -1 : 1;
    }
    if (a.mix != b.mix)
    {
        return a.mix < b.mix ? -1 : 1;
    }
    return a.length == 0 ? 0 : std::memcmp(a.text, b.record.text, a.length); // unsigned bytes
}

Key KeyOf(const Node& n)
{
    return {n.record.checksum, n.record.length, n.mix, n.record.text};
}

std::uint32_t Level(const Node* n)
{
    return n != nullptr ? n->level : 0;
}

Node* Skew(Node* t)
{
    if (t != nullptr && t->left != nullptr && t->left->level == t->level)
    {
        Node* l = t->left;
        t->left = l->right;
        l->right = t;
        return l;
    }
    return t;
}

Node* Split(Node* t)
{
    if (t != nullptr && t->right != nullptr && t->right->right != nullptr &&
        t->right->right->level == t->level)
    {
        Node* r = t->right;
        t->right = r->left;
        r->left = t;
        ++r->level;
        return r;
    }
    return t;
}

Node* TreeInsert(Node* t, Node* n)
{
    if (t == nullptr)
    {
        n->left = n->right = nullptr;
        n->level = 1;
        return n;
    }
    if (Compare(KeyOf(*n), *t) < 0)
    {
        t->left = TreeInsert(t->left, n);
    }
    else
    {
        t->right = TreeInsert(t->right, n);
    }
    return Split(Skew(t));
}

Node* Rebalance(Node* t)
{
    const std::uint32_t l = Level(t->left);
    const std::uint32_t r = Level(t->right);
    const std::uint32_t should = (l < r ? l : r) + 1;
    if (should < t->level)
    {
        t->level = should;
        if (t->right != nullptr && should < t->right->level)
        {
            t->right->level = should;
        }
    }
    t = Skew(t);
    t->right = Skew(t->right);
    if (t->right != nullptr)
    {
        t->right->right = Skew(t->right->right);
    }
    t = Split(t);
    t->right = Split(t->right);
    return t;
}

Node* TreeRemoveMin(Node* t, Node*& min)
{
    if (t->left == nullptr)
    {
        min = t;
        return t->right;
    }
    t->left = TreeRemoveMin(t->left, min);
    return Rebalance(t);
}

// Removes the node with key k. Nodes are moved, never copied: records are held by address.
Node* TreeRemove(Node* t, const Key& k)
{
    if (t == nullptr)
    {
        return nullptr;
    }
    const int c = Compare(k, *t);
    if (c < 0)
    {
        t->left = TreeRemove(t->left, k);
    }
    else if (c > 0)
    {
        t->right = TreeRemove(t->right, k);
    }
    else
    {
        // Without a left child a node is on level 1 and its right child, if any, is a leaf.
        if (t->left == nullptr)
        {
            return t->right;
        }
        Node* successor = nullptr;
        Node* right = TreeRemoveMin(t->right, successor);
        successor->left = t->left;
        successor->right = right;
        successor->level = t->level;
        t = successor;
    }
    return Rebalance(t);
}

Node* TreeFind(Node* t, const Key& k)
{
    while (t != nullptr)
    {
        const int c = Compare(k, *t);
        if (c == 0)
        {
            return t;
        }
        t = c < 0 ? t->left : t->right;
    }
    return nullptr;
}

// Checks order and the AA levels; returns the number of nodes, or -1 on a fault.
long TreeCheck(const Node* t, const Node* low, const Node* high)
{
    if (t == nullptr)
    {
        return 0;
    }
    if ((low != nullptr && Compare(KeyOf(*low), *t) >= 0) ||
        (high != nullptr && Compare(KeyOf(*t), *high) >= 0))
    {
        return -1;
    }
    if (Level(t->left) + 1 != t->level)
    {
        return -1;
    }
    if (Level(t->right) != t->level && Level(t->right) + 1 != t->level)
    {
        return -1;
    }
    if (t->right != nullptr && Level(t->right->right) >= t->level)
    {
        return -1;
    }
    if (t->level > 1 && (t->left == nullptr || t->right == nullptr))
    {
        return -1;
    }
    const long l = TreeCheck(t->left, low, t);
    const long r = TreeCheck(t->right, t, high);
    return l < 0 || r < 0 ? -1 : l + r + 1;
}

template <typename F> void TreeVisit(Node* t, F&& f)
{
    if (t != nullptr)
    {
        TreeVisit(t->left, f);
        TreeVisit(t->right, f);
        f(t);
    }
}

using TextHeap = heap::UnsafeStaticDlAllocator;

struct Pool
{
    Node* root = nullptr;
    Cell* freeCells = nullptr;
    Block* blocks = nullptr;
    std::uint32_t recordCount = 0;
    CriticalSection lock;
    // Every copied text lives here; the pool's lock serialises the allocator.
    TextHeap* textHeap = nullptr;
    alignas(TextHeap) unsigned char textHeapStorage[sizeof(TextHeap)];
    alignas(16) unsigned char textBuffer[StringPool::kTextHeapSize];
};

constinit StringRecord g_emptyRecord{"", 0, {0}, {StringRecord::kPermanent}, 0};

// Starts and ends may race with each other and run from any static initialiser; a
// constant-initialised section keeps the counter and the building of the pool together.
constinit CriticalSection g_startLock;
std::uint32_t g_startCount = 0;
constinit Pool g_pool{};
std::atomic<bool> g_running{false};
// Cell blocks still holding records when the pool ended; kept so those records stay valid.
Block* g_retiredBlocks = nullptr;

Node* NodeOf(StringRecord* r)
{
    return reinterpret_cast<Node*>(r);
}

bool IsPermanent(const StringRecord* r)
{
    return (r->flags.load(std::memory_order_relaxed) & StringRecord::kPermanent) != 0;
}

Cell* TakeCell()
{
    if (g_pool.freeCells == nullptr)
    {
        auto* block = static_cast<Block*>(heap::Allocate(kCellBlockHeap, sizeof(Block)));
        if (block == nullptr)
        {
            return nullptr;
        }
        block->previous = g_pool.blocks;
        g_pool.blocks = block;
        for (std::uint32_t i = kCellsPerBlock; i-- > 0;)
        {
            block->cells[i].nextFree = g_pool.freeCells;
            g_pool.freeCells = &block->cells[i];
        }
    }
    Cell* cell = g_pool.freeCells;
    g_pool.freeCells = cell->nextFree;
    return cell;
}

void ReturnCell(Node* node)
{
    node->~Node();
    Cell* cell = reinterpret_cast<Cell*>(node);
    cell->nextFree = g_pool.freeCells;
    g_pool.freeCells = cell;
}

char* CopyText(const char* text, std::uint32_t length)
{
    // Every pooled copy is followed by two zero bytes, so it reads as a terminated text.
    const std::uint32_t size = length + 2;
    void* copy = g_pool.textHeap->Allocate(size, 1);
    if (copy == nullptr)
    {
        // The fixed text heap is full: keep the string correct with a copy on the string heap.
        copy = heap::Allocate(kOverflowTextHeap, size);
        if (copy == nullptr)
        {
            return nullptr;
        }
    }
    char* out = static_cast<char*>(copy);
    std::memcpy(out, text, length);
    out[length] = '\0';
    out[length + 1] = '\0';
    return out;
}

void FreeText(const char* text)
{
    void* block = const_cast<char*>(text);
    if (g_pool.textHeap->Owns(block))
    {
        g_pool.textHeap->Free(block);
    }
    else
    {
        heap::Free(kOverflowTextHeap, block);
    }
}

// Removes a counted record whose last holder has gone; the pool's lock is held.
void RemoveRecord(StringRecord* r)
{
    g_pool.root = TreeRemove(g_pool.root, KeyOf(*NodeOf(r)));
    --g_pool.recordCount;
    FreeText(r->text);
    ReturnCell(NodeOf(r));
}

bool EnsureRunning()
{
    if (g_running.load(std::memory_order_acquire))
    {
        return true;
    }
    // A string made before any unit started the pool (static initialisers in any order): start
    // it for good, so that string stays valid to the end.
    return result::StartSucceeded(StringPool::Initialize());
}
} // namespace

// ---- StringPool -------------------------------------------------------------------------------
std::uint64_t StringPool::Checksum(const char* text, std::uint32_t length)
{
    // Two accumulators over byte pairs keep the dependency chains short; the sum is the same.
    std::uint64_t even = 0;
    std::uint64_t odd = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::uint32_t i = 0;
    for (; i + 1 < length; i += 2)
    {
        even += p[i];
        odd += p[i + 1];
    }
    if (i < length)
    {
        even += p[i];
    }
    return even + odd;
}

Result StringPool::Initialize()
{
    ScopedLock start(g_startLock);
    if (g_startCount++ > 0)
    {
        return result::kAlreadyStarted;
    }
    heap::Initialize();
    g_pool.root = nullptr;
    g_pool.freeCells = nullptr;
    g_pool.blocks = nullptr;
    g_pool.recordCount = 0;
    g_pool.lock.Initialize();
    g_pool.textHeap = new (g_pool.textHeapStorage) TextHeap(g_pool.textBuffer, sizeof(g_pool.textBuffer));
    g_running.store(true, std::memory_order_release);
    return result::kOk;
}

Result StringPool::Finalize()
{
    ScopedLock start(g_startLock);
    if (g_startCount == 0)
    {
        return result::kNotStarted;
    }
    if (--g_startCount > 0)
    {
        return result::kOk;
    }
    bool survivors = false;
    {
        ScopedLock lock(g_pool.lock);
        g_running.store(false, std::memory_order_release);
        // Every counted record in the tree still has a holder. Those holders must stay valid, so
        // each survivor becomes permanent with its text moved off the pool's reusable buffer.
        TreeVisit(g_pool.root,
                  [&](Node* n)
                  {
                      StringRecord& r = n->record;
                      if (IsPermanent(&r))
                      {
                          return;
                      }
                      survivors = true;
                      if (g_pool.textHeap->Owns(r.text))
                      {
                          if (char* copy =
                                  static_cast<char*>(heap::Allocate(kOverflowTextHeap, r.length + 2)))
                          {
                              std::memcpy(copy, r.text, r.length + 2);
                              r.text = copy;
                          }
                      }
                      r.flags.fetch_or(StringRecord::kPermanent, std::memory_order_relaxed);
                  });
        g_pool.root = nullptr;
        g_pool.recordCount = 0;
        g_pool.freeCells = nullptr;
    }
    while (g_pool.blocks != nullptr)
    {
        Block* previous = g_pool.blocks->previous;
        if (survivors)
        {
            g_pool.blocks->previous = g_retiredBlocks;
            g_retiredBlocks = g_pool.blocks;
        }
        else
        {
            heap::Free(kCellBlockHeap, g_pool.blocks);
        }
        g_pool.blocks = previous;
    }
    g_pool.textHeap->~TextHeap();
    g_pool.textHeap = nullptr;
    g_pool.lock.Finalize();
    heap::Finalize();
    return result::kOk;
}

bool StringPool::IsRunning()
{
    return g_running.load(std::memory_order_acquire);
}

std::uint32_t StringPool::GetRecordCount()
{
    if (!IsRunning())
    {
        return 0;
    }
    ScopedLock lock(g_pool.lock);
    return g_pool.recordCount;
}

bool StringPool::CheckIntegrity()
{
    if (!IsRunning())
    {
        return true;
    }
    ScopedLock lock(g_pool.lock);
    return TreeCheck(g_pool.root, nullptr, nullptr) == static_cast<long>(g_pool.recordCount);
}

// ---- String -----------------------------------------------------------------------------------
StringRecord* String::GetDefault()
{
    return &g_emptyRecord;
}

const String& String::Empty()
{
    static const String empty;
    return empty;
}

StringRecord* String::Intern(const char* text, std::uint32_t length)
{
    if (length == 0 || text == nullptr || !EnsureRunning())
    {
        return &g_emptyRecord;
    }
    const Key key = MakeKey(text, length);
    ScopedLock lock(g_pool.lock);
    if (Node* found = TreeFind(g_pool.root, key))
    {
        // Records in the tree always have a holder: the last release removes them under this
        // lock, so a found record can never be one that is on its way out.
        if (!IsPermanent(&found->record))
        {
            found->record.count.fetch_add(1, std::memory_order_relaxed);
        }
        return &found->record;
    }
    Cell* cell = TakeCell();
    if (cell == nullptr)
    {
        return &g_emptyRecord;
    }
    char* copy = CopyText(text, length);
    if (copy == nullptr)
    {
        cell->nextFree = g_pool.freeCells;
        g_pool.freeCells = cell;
        return &g_emptyRecord;
    }
    Node* node = new (cell) Node{{copy, length, {1}, {0}, key.checksum}, nullptr, nullptr, 1, key.mix};
    g_pool.root = TreeInsert(g_pool.root, node);
    ++g_pool.recordCount;
    return &node->record;
}

StringRecord* String::InternRecord(const char* text, std::uint32_t length, void* cell, std::uint32_t cellSize)
{
    if (length == 0 || text == nullptr || !EnsureRunning())
    {
        return &g_emptyRecord;
    }
    if (cell == nullptr || cellSize < StringPool::kCellSize ||
        reinterpret_cast<std::uintptr_t>(cell) % alignof(Node) != 0)
    {
        return Intern(text, length);
    }
    const Key key = MakeKey(text, length);
    ScopedLock lock(g_pool.lock);
    if (Node* found = TreeFind(g_pool.root, key))
    {
        if (!IsPermanent(&found->record))
        {
            found->record.count.fetch_add(1, std::memory_order_relaxed);
        }
        return &found->record;
    }
    Node* node = new (cell)
        Node{{text, length, {2}, {StringRecord::kPermanent}, key.checksum}, nullptr, nullptr, 1, key.mix};
    g_pool.root = TreeInsert(g_pool.root, node);
    ++g_pool.recordCount;
    return &node->record;
}

void String::Release(StringRecord* record)
{
    if (record == nullptr || record == &g_emptyRecord || IsPermanent(record))
    {
        return;
    }
    // Not the last holder: one interlocked decrement, no lock.
    std::int32_t count = record->count.load(std::memory_order_relaxed);
    while (count > 1)
    {
        if (record->count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel,
                                                std::memory_order_relaxed))
        {
            return;
        }
    }
    // Possibly the last holder: the final decrement happens under the pool's lock, where interns
    // run too, so no intern can hand out a record while it is being removed.
    ScopedLock lock(g_pool.lock);
    if (IsPermanent(record)) // the pool ended meanwhile and kept the record
    {
        return;
    }
    if (record->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        RemoveRecord(record);
    }
}

void String::Assign(StringRecord* from, StringRecord*& to)
{
    if (from == to)
    {
        return;
    }
    if (!IsPermanent(from))
    {
        from->count.fetch_add(1, std::memory_order_relaxed);
    }
    StringRecord* old = to;
    to = from;
    Release(old);
}

String::String(const char* text)
    : m_record(text != nullptr ? Intern(text, static_cast<std::uint32_t>(std::strlen(text))) : GetDefault())
{
}

String::String(std::string_view text)
    : m_record(text.size() > 0xFFFFFFFFu ? GetDefault()
                                         : Intern(text.data(), static_cast<std::uint32_t>(text.size())))
{
}

String::String(const char* text, std::uint32_t length, void* cell, std::uint32_t cellSize)
    : m_record(GetDefault())
{
    heap::Initialize();
    StringPool::Initialize();
    m_record = InternRecord(text, length, cell, cellSize);
}

detail::StringPoolRelease::~StringPoolRelease()
{
    StringPool::Finalize();
    heap::Finalize();
}

String::String(const String& other) : m_record(other.m_record)
{
    if (!IsPermanent(m_record))
    {
        m_record->count.fetch_add(1, std::memory_order_relaxed);
    }
}

String& String::operator=(String&& other) noexcept
{
    if (this != &other)
    {
        Release(m_record);
        m_record = other.m_record;
        other.m_record = GetDefault();
    }
    return *this;
}

bool String::Equals(const char* text, std::uint32_t length) const
{
    return m_record->length == length && (length == 0 || std::memcmp(m_record->text, text, length) == 0);
}

bool String::LessOrEqual(const char* text, std::uint32_t length) const
{
    if (m_record->length != length)
    {
        return m_record->length < length;
    }
    return length == 0 || std::memcmp(m_record->text, text, length) <= 0;
}

bool String::GreaterOrEqual(const char* text, std::uint32_t length) const
{
    if (m_record->length != length)
    {
        return m_record->length > length;
    }
    return length == 0 || std::memcmp(m_record->text, text, length) >= 0;
}

Result String::Concat(const char* text, std::uint32_t length)
{
    if (length == 0)
    {
        return result::kOk;
    }
    if (text == nullptr)
    {
        return result::kNullArgument;
    }
    const std::uint64_t total = std::uint64_t{m_record->length} + length;
    if (total > 0xFFFFFFFFu - 2)
    {
        return result::kOutOfMemory;
    }
    char small[64];
    char* buffer = small;
    if (total > sizeof(small))
    {
        buffer = static_cast<char*>(heap::Allocate(kConcatHeap, static_cast<std::size_t>(total)));
        if (buffer == nullptr)
        {
            return result::kOutOfMemory;
        }
    }
    std::memcpy(buffer, m_record->text, m_record->length);
    std::memcpy(buffer + m_record->length, text, length);
    StringRecord* joined = Intern(buffer, static_cast<std::uint32_t>(total));
    if (buffer != small)
    {
        heap::Free(kConcatHeap, buffer);
    }
    if (joined == GetDefault())
    {
        return result::kOutOfMemory;
    }
    Release(m_record);
    m_record = joined; // the intern's reference moves to this string
    return result::kOk;
}

Result String::Format(const char* format, ...)
{
    if (format == nullptr)
    {
        return result::kNullArgument;
    }
    char buffer[256];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (n < 0)
    {
        return result::kInvalidState;
    }
    const auto length =
        static_cast<std::uint32_t>(n < static_cast<int>(sizeof(buffer)) ? n : sizeof(buffer) - 1);
    StringRecord* formatted = Intern(buffer, length);
    if (length > 0 && formatted == GetDefault())
    {
        return result::kOutOfMemory;
    }
    Release(m_record);
    m_record = formatted;
    return n < static_cast<int>(sizeof(buffer)) ? result::kOk : result::kBufferTooSmall;
}

Result String::Replace(const char* search, const char* replacement)
{
    if (search == nullptr || replacement == nullptr)
    {
        return result::kNullArgument;
    }
    const std::size_t searchLength = std::strlen(search);
    const std::size_t replacementLength = std::strlen(replacement);
    const std::uint32_t length = m_record->length;
    if (searchLength == 0 || searchLength > length ||
        (searchLength == replacementLength && std::memcmp(search, replacement, searchLength) == 0))
    {
        return result::kOk;
    }
    const char* text = m_record->text;
    char small[64];
    char* buffer = small;
    std::size_t capacity = sizeof(small);
    std::size_t used = 0;
    auto append = [&](const char* bytes, std::size_t n) -> bool
    {
        if (used + n > capacity)
        {
            std::size_t wanted = capacity * 2;
            while (wanted < used + n)
            {
                wanted *= 2;
            }
            void* grown = heap::Reallocate(kReplaceHeap, buffer == small ? nullptr : buffer, wanted);
            if (grown == nullptr)
            {
                return false;
            }
            if (buffer == small)
            {
                std::memcpy(grown, small, used);
            }
            buffer = static_cast<char*>(grown);
            capacity = wanted;
        }
        std::memcpy(buffer + used, bytes, n);
        used += n;
        return true;
    };
    bool ok = true;
    std::uint32_t i = 0;
    while (ok && i < length)
    {
        if (length - i >= searchLength && std::memcmp(text + i, search, searchLength) == 0)
        {
            ok = append(replacement, replacementLength);
            i += static_cast<std::uint32_t>(searchLength);
        }
        else
        {
            ok = append(text + i, 1);
            ++i;
        }
    }
    Result r = result::kOk;
    if (!ok || used > 0xFFFFFFFFu - 2)
    {
        r = result::kOutOfMemory;
    }
    else
    {
        StringRecord* replaced = Intern(buffer, static_cast<std::uint32_t>(used));
        if (used > 0 && replaced == GetDefault())
        {
            r = result::kOutOfMemory;
        }
        else
        {
            Release(m_record);
            m_record = replaced;
        }
    }
    if (buffer != small)
    {
        heap::Free(kReplaceHeap, buffer);
    }
    return r;
}

Result String::TrySubString(std::uint32_t position, std::uint32_t count, String& out) const
{
    const std::uint32_t length = m_record->length;
    if (position > length)
    {
        return result::kInvalidState;
    }
    const std::uint32_t n = count < length - position ? count : length - position;
    out = String(m_record->text + position, n);
    return result::kOk;
}

String String::SubString(std::uint32_t position, std::uint32_t count) const
{
    String out;
    if (TrySubString(position, count, out) != result::kOk)
    {
        throw base::EnumErrorCode(result::kInvalidState);
    }
    return out;
}

namespace
{
// Start of the last path component, and the position of its last '.' (or npos).
struct PathParts
{
    std::uint32_t componentStart;
    std::uint32_t dot;
    bool hasDot;
};

PathParts SplitPath(const char* text, std::uint32_t length)
{
    PathParts parts{0, 0, false};
    for (std::uint32_t i = 0; i < length; ++i)
    {
        if (text[i] == '/' || text[i] == '\\')
        {
            parts.componentStart = i + 1;
            parts.hasDot = false;
        }
        else if (text[i] == '.')
        {
            parts.dot = i;
            parts.hasDot = true;
        }
    }
    return parts;
}
} // namespace

String String::GetExtension() const
{
    const PathParts p = SplitPath(m_record->text, m_record->length);
    if (!p.hasDot)
    {
        return String();
    }
    return String(m_record->text + p.dot + 1, m_record->length - p.dot - 1);
}

String String::RemoveExtension() const
{
    const PathParts p = SplitPath(m_record->text, m_record->length);
    if (!p.hasDot)
    {
        return *this;
    }
    return String(m_record->text, p.dot);
}

String String::GetBaseName() const
{
    const PathParts p = SplitPath(m_record->text, m_record->length);
    const std::uint32_t end = p.hasDot ? p.dot : m_record->length;
    return String(m_record->text + p.componentStart, end - p.componentStart);
}
} // namespace vorta
