#pragma once
// Chained hash table core shared by every engine map and set. The base never knows a node's type:
// it sees the address of a node's key and finds the chain link a fixed byte distance from it.
#include <cstdint>

namespace zeb
{
namespace impl
{
// Compares the key stored in a node with a looked-up key; built on the stack for each lookup.
class HashValueTester
{
public:
    virtual bool IsEqual(const void* nodeKey, const void* key) const = 0;
    virtual ~HashValueTester() = default;
};
} // namespace impl

class HashMapBase
{
public:
    static constexpr std::uint16_t kFixedSize = 2;
    static constexpr int kSizeSteps = 12;
    static constexpr std::uint32_t kSizeTable[kSizeSteps] = {31,   127,  255,   511,   1023,  2047,
                                                             4095, 8191, 16383, 32767, 65535, 131071};

    HashMapBase(std::uint32_t capacity, std::int32_t linkOffset, std::uint16_t flags);
    HashMapBase(const HashMapBase&) = delete;
    HashMapBase& operator=(const HashMapBase&) = delete;
    virtual ~HashMapBase();

    std::uint32_t Size() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    std::uint32_t BucketCount() const { return kSizeTable[sizeIndex_] + 1; }
    std::uint16_t SizeIndex() const { return sizeIndex_; }
    bool IsFixedSize() const { return (flags_ & kFixedSize) != 0; }

    static std::uint16_t SizeIndexFor(std::uint32_t capacity);

protected:
    // Slot 0: hands a node back to its owner before it leaves the table; false keeps it.
    virtual bool ReleaseNode(void* nodeKey) = 0;
    virtual void* GetNext(void* nodeKey) const;
    virtual std::uint64_t HashOf(const void* nodeKey) const = 0;

    // Returns the existing node with *outSlot = null, or, for a new key, the previous chain head
    // with *outSlot = the bucket slot now holding the caller's key address.
    void* Insert(std::uint64_t hash, const void* key, const impl::HashValueTester& tester, void*** outSlot);
    void* FindInBucket(std::uint64_t hash, const void* key, const impl::HashValueTester& tester) const;
    int Erase(std::uint64_t hash, const void* key, const impl::HashValueTester& tester);
    void Clear();
    // Moves every node into a new array of bucketCount slots; the caller then sets the size index.
    void Rehash(std::uint32_t bucketCount);

    // The two halves of Insert for typed maps that compare keys inline: grow when due and return
    // the bucket slot of the hash; then, once a new node heads that slot, count it.
    void** PrepareInsert(std::uint64_t hash);
    void NoteInserted() { ++count_; }

    // Head of the chain a hash falls in, for typed lookups that walk the chain inline.
    void* BucketHead(std::uint64_t hash) const { return buckets_[BucketOf(hash)]; }
    void** LinkOf(void* nodeKey) const
    {
        return reinterpret_cast<void**>(static_cast<char*>(nodeKey) + linkOffset_);
    }

private:
    std::uint32_t BucketOf(std::uint64_t hash) const
    {
        return static_cast<std::uint32_t>(hash) & (BucketCount() - 1);
    }

    void** buckets_ = nullptr;
    std::uint32_t count_ = 0;
    std::int32_t linkOffset_ = 0;
    std::uint16_t flags_ = 0;
    std::uint16_t sizeIndex_ = 0;
};
} // namespace zeb
