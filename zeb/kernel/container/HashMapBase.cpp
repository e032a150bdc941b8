#include "zeb/kernel/container/HashMapBase.h"

#include "zeb/kernel/container/impl/AlignedMemory.h"

#include <cstring>

namespace zeb
{
namespace
{
void** NewBuckets(std::uint32_t count)
{
    void** buckets = static_cast<void**>(impl::AllocateAligned(sizeof(void*) * count));
    std::memset(buckets, 0, sizeof(void*) * count);
    return buckets;
}
} // namespace

std::uint16_t HashMapBase::SizeIndexFor(std::uint32_t capacity)
{
    for (int i = 0; i < kSizeSteps; ++i)
    {
        if (kSizeTable[i] >= capacity)
        {
            return static_cast<std::uint16_t>(i);
        }
    }
    return kSizeSteps - 1;
}

HashMapBase::HashMapBase(std::uint32_t capacity, std::int32_t linkOffset, std::uint16_t flags)
    : linkOffset_(linkOffset), flags_(flags), sizeIndex_(SizeIndexFor(capacity))
{
    buckets_ = NewBuckets(BucketCount());
}

HashMapBase::~HashMapBase()
{
    impl::FreeAligned(buckets_);
}

void* HashMapBase::GetNext(void* nodeKey) const
{
    return *LinkOf(nodeKey);
}

void HashMapBase::Rehash(std::uint32_t bucketCount)
{
    void** fresh = NewBuckets(bucketCount);
    const std::uint32_t oldCount = BucketCount();
    for (std::uint32_t b = 0; b < oldCount; ++b)
    {
        void* node = buckets_[b];
        while (node != nullptr)
        {
            void* next = GetNext(node);
            const std::uint32_t index = static_cast<std::uint32_t>(HashOf(node)) & (bucketCount - 1);
            *LinkOf(node) = fresh[index];
            fresh[index] = node;
            node = next;
        }
    }
    impl::FreeAligned(buckets_);
    buckets_ = fresh;
}

void** HashMapBase::PrepareInsert(std::uint64_t hash)
{
    // Grow before looking, so an attempt with an existing key may still grow the table.
    if (!IsFixedSize() && sizeIndex_ < kSizeSteps - 1 && BucketCount() < count_)
    {
        Rehash(kSizeTable[sizeIndex_ + 1] + 1);
        ++sizeIndex_;
    }
    return &buckets_[BucketOf(hash)];
}

void* HashMapBase::Insert(std::uint64_t hash, const void* key, const impl::HashValueTester& tester,
                          void*** outSlot)
{
    void** slot = PrepareInsert(hash);
    for (void* node = *slot; node != nullptr; node = GetNext(node))
    {
        if (tester.IsEqual(node, key))
        {
            *outSlot = nullptr;
            return node;
        }
    }
    *outSlot = slot;
    ++count_;
    return *slot;
}

void* HashMapBase::FindInBucket(std::uint64_t hash, const void* key,
                                const impl::HashValueTester& tester) const
{
    for (void* node = buckets_[BucketOf(hash)]; node != nullptr; node = GetNext(node))
    {
        if (tester.IsEqual(node, key))
        {
            return node;
        }
    }
    return nullptr;
}

int HashMapBase::Erase(std::uint64_t hash, const void* key, const impl::HashValueTester& tester)
{
    void** link = &buckets_[BucketOf(hash)];
    while (*link != nullptr && !tester.IsEqual(*link, key))
    {
        link = LinkOf(*link);
    }
    void* node = *link;
    if (node == nullptr)
    {
        return 0;
    }
    // Unlink first: the owner may destroy the node's storage while releasing it.
    void* next = GetNext(node);
    if (!ReleaseNode(node))
    {
        return 0;
    }
    *link = next;
    --count_;
    if (!IsFixedSize() && sizeIndex_ > 0 && count_ < BucketCount() / 4)
    {
        Rehash(kSizeTable[sizeIndex_ - 1] + 1);
        --sizeIndex_;
    }
    return 1;
}

void HashMapBase::Clear()
{
    std::memset(buckets_, 0, sizeof(void*) * BucketCount());
    count_ = 0;
}
} // namespace zeb
