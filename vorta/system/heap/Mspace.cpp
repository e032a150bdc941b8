#include "vorta/system/heap/Mspace.h"

#include "platform/VirtualMemory.h"
#include "vorta/system/heap/HeapLock.h"

#include <cstring>
#include <new>

namespace vorta
{
namespace heap
{
namespace detail
{
namespace
{
// Chunk layout: {previous chunk's size when that one is free, size | flags}, then the user's
// block. An in-use chunk's last word is the next chunk's first, so it costs 8 bytes.
constexpr std::size_t kAlign = 16;
constexpr std::size_t kHeader = 16;
constexpr std::size_t kOverhead = 8;
constexpr std::size_t kMinChunk = 32;
constexpr std::size_t kPinuse = 1; // the previous chunk is in use
constexpr std::size_t kCinuse = 2; // this chunk is in use
constexpr std::size_t kDirect = 4; // this chunk is a direct mapping of its own
constexpr std::size_t kFlagMask = 15;
constexpr std::size_t kFence = 16; // in-use pseudo chunk closing every segment

constexpr std::size_t kSmallBins = 64; // chunk sizes 32..1008 in steps of 16
constexpr std::size_t kLargeMin = 1024;
constexpr std::size_t kLargeBins = 152; // four bins per power of two from 1 KB
constexpr std::size_t kLargeMapWords = (kLargeBins + 63) / 64;
constexpr std::size_t kLargeScanLimit = 64;

constexpr std::size_t kCacheMaxChunk = 512;
constexpr std::size_t kCacheBins = kCacheMaxChunk / 16 - 1; // chunk sizes 32..512
constexpr std::uint16_t kCacheDepth = 32;
// Chunks moved between a thread's cache and the mspace under one lock.
constexpr std::uint16_t kCacheTransfer = 16;
// Written in the second word of a cached chunk, so a second free of it can be recognised.
constexpr std::uintptr_t kCachedMark = 0x5eedcace0fb10c25ull;

constexpr std::uint32_t kSegmentFromSystem = 1;

struct Link
{
    Link* fd;
    Link* bk;
};

struct Segment
{
    char* base;
    std::size_t size;
    Segment* next;
    std::uint32_t flags;
};

using Chunk = char;

inline std::size_t& PrevFoot(Chunk* c)
{
    return *reinterpret_cast<std::size_t*>(c);
}
inline std::size_t& Head(Chunk* c)
{
    return *reinterpret_cast<std::size_t*>(c + 8);
}
inline std::size_t Size(Chunk* c)
{
    return Head(c) & ~kFlagMask;
}
inline bool Cinuse(Chunk* c)
{
    return (Head(c) & kCinuse) != 0;
}
inline bool Pinuse(Chunk* c)
{
    return (Head(c) & kPinuse) != 0;
}
inline Link* LinkOf(Chunk* c)
{
    return reinterpret_cast<Link*>(c + kHeader);
}
inline Chunk* ChunkOfLink(Link* l)
{
    return reinterpret_cast<Chunk*>(l) - kHeader;
}
inline Chunk* ChunkOfMem(const void* mem)
{
    return const_cast<Chunk*>(static_cast<const char*>(mem)) - kHeader;
}
inline void* MemOf(Chunk* c)
{
    return c + kHeader;
}

inline std::size_t AlignUp(std::size_t v, std::size_t a)
{
    return (v + a - 1) & ~(a - 1);
}

// Chunk size for a request; the caller has already refused requests of kMaxRequest or more.
inline std::size_t PadRequest(std::size_t size)
{
    std::size_t nb = AlignUp(size + kOverhead, kAlign);
    return nb < kMinChunk ? kMinChunk : nb;
}

inline std::size_t LargeIndex(std::size_t size)
{
    unsigned msb = 63u - static_cast<unsigned>(__builtin_clzll(size));
    std::size_t idx = (msb - 10u) * 4u + ((size >> (msb - 2u)) & 3u);
    return idx < kLargeBins ? idx : kLargeBins - 1;
}

// Size of the region, granularity-rounded; 0 on overflow.
inline std::size_t GranularityRound(std::size_t size)
{
    std::size_t g = platform::vm::Granularity();
    if (size > SIZE_MAX - g)
    {
        return 0;
    }
    return AlignUp(size, g);
}

inline char* SegmentEnd(Segment* s)
{
    return s->base + s->size;
}
inline Chunk* FenceOf(Segment* s)
{
    return SegmentEnd(s) - kFence;
}

std::atomic<std::uint64_t> g_nextMspaceId{1};
} // namespace

struct Mspace
{
    HeapLock lock;
    bool locked = false;
    bool threadCache = false;
    std::uint32_t releaseCountdown = kReleaseCheckRate;
    std::uint64_t smallMap = 0;
    std::uint64_t largeMap[kLargeMapWords] = {};
    Link smallBins[kSmallBins];
    Link largeBins[kLargeBins];
    Chunk* top = nullptr;
    std::size_t topSize = 0;
    Segment* topSegment = nullptr;
    Segment* segments = nullptr; // the first one holds this record
    std::size_t footprint = 0;
    std::size_t footprintLimit = 0; // 0: none
};

namespace
{
// ---- bins ----

inline void ListInit(Link* bin)
{
    bin->fd = bin->bk = bin;
}

inline void ListInsert(Link* bin, Link* l)
{
    l->fd = bin->fd;
    l->bk = bin;
    bin->fd->bk = l;
    bin->fd = l;
}

inline void InsertChunk(Mspace* m, Chunk* c, std::size_t size)
{
    if (size < kLargeMin)
    {
        std::size_t idx = size >> 4;
        ListInsert(&m->smallBins[idx], LinkOf(c));
        m->smallMap |= std::uint64_t(1) << idx;
    }
    else
    {
        std::size_t idx = LargeIndex(size);
        ListInsert(&m->largeBins[idx], LinkOf(c));
        m->largeMap[idx >> 6] |= std::uint64_t(1) << (idx & 63);
    }
}

inline void UnlinkChunk(Mspace* m, Chunk* c, std::size_t size)
{
    Link* l = LinkOf(c);
    Link* fd = l->fd;
    Link* bk = l->bk;
    fd->bk = bk;
    bk->fd = fd;
    if (fd == bk)
    {
        // The list went back to its sentinel: clear the bin's bit.
        if (size < kLargeMin)
        {
            std::size_t idx = size >> 4;
            if (fd == &m->smallBins[idx])
            {
                m->smallMap &= ~(std::uint64_t(1) << idx);
            }
        }
        else
        {
            std::size_t idx = LargeIndex(size);
            if (fd == &m->largeBins[idx])
            {
                m->largeMap[idx >> 6] &= ~(std::uint64_t(1) << (idx & 63));
            }
        }
    }
}

// Marks a free chunk of `size` and files it; its successor must already know it is free.
inline void SetFreeChunk(Mspace* m, Chunk* c, std::size_t size)
{
    Head(c) = size | kPinuse;
    PrevFoot(c + size) = size;
    InsertChunk(m, c, size);
}

void ReleaseEmptySegments(Mspace* m);
bool TrimTop(Mspace* m, std::size_t pad);

// Frees a chunk that is not a direct mapping, merging it with free neighbours.
void FreeChunk(Mspace* m, Chunk* c)
{
    std::size_t size = Size(c);
    Chunk* next = c + size;
    if (!Pinuse(c))
    {
        std::size_t prevSize = PrevFoot(c);
        c -= prevSize;
        UnlinkChunk(m, c, prevSize);
        size += prevSize;
    }
    if (next == m->top)
    {
        m->topSize += size;
        m->top = c;
        Head(c) = m->topSize | kPinuse;
        if (m->topSize > kTrimThreshold)
        {
            TrimTop(m, 0);
        }
        return;
    }
    if (!Cinuse(next))
    {
        std::size_t nextSize = Size(next);
        UnlinkChunk(m, next, nextSize);
        size += nextSize;
    }
    else
    {
        Head(next) &= ~kPinuse;
    }
    SetFreeChunk(m, c, size);
    if (size >= kLargeMin && --m->releaseCountdown == 0)
    {
        m->releaseCountdown = kReleaseCheckRate;
        ReleaseEmptySegments(m);
    }
}

// Cuts chunk c (in use, `size` bytes) down to nb, freeing the rest when it is big enough.
inline void SplitInUse(Mspace* m, Chunk* c, std::size_t size, std::size_t nb)
{
    if (size - nb >= kMinChunk)
    {
        Head(c) = nb | (Head(c) & kPinuse) | kCinuse;
        Chunk* rest = c + nb;
        Head(rest) = (size - nb) | kPinuse | kCinuse;
        FreeChunk(m, rest);
    }
}

// Takes a free chunk out of its bin and hands out its first nb bytes.
inline Chunk* UseFreeChunk(Mspace* m, Chunk* c, std::size_t nb)
{
    std::size_t size = Size(c);
    UnlinkChunk(m, c, size);
    std::size_t rest = size - nb;
    if (rest >= kMinChunk)
    {
        Head(c) = nb | kPinuse | kCinuse;
        SetFreeChunk(m, c + nb, rest);
    }
    else
    {
        Head(c) = size | kPinuse | kCinuse;
        Head(c + size) |= kPinuse;
    }
    return c;
}

Chunk* FindLarge(Mspace* m, std::size_t nb, std::size_t startIdx, bool exactRange)
{
    std::size_t idx = startIdx;
    if (exactRange)
    {
        Link* bin = &m->largeBins[idx];
        Chunk* best = nullptr;
        std::size_t bestSize = SIZE_MAX;
        std::size_t scanned = 0;
        for (Link* l = bin->fd; l != bin && scanned < kLargeScanLimit; l = l->fd, ++scanned)
        {
            Chunk* c = ChunkOfLink(l);
            std::size_t s = Size(c);
            if (s >= nb && s < bestSize)
            {
                best = c;
                bestSize = s;
                if (s == nb)
                {
                    break;
                }
            }
        }
        if (best != nullptr)
        {
            return best;
        }
        ++idx;
    }
    // Every chunk in a later bin is larger than anything the request's bin could hold.
    while (idx < kLargeBins)
    {
        std::uint64_t bits = m->largeMap[idx >> 6] >> (idx & 63);
        if (bits != 0)
        {
            idx += static_cast<std::size_t>(__builtin_ctzll(bits));
            return ChunkOfLink(m->largeBins[idx].fd);
        }
        idx = (idx | 63) + 1;
    }
    return nullptr;
}

bool FootprintAllows(Mspace* m, std::size_t extra)
{
    if (m->footprintLimit == 0)
    {
        return true;
    }
    return m->footprint + extra >= m->footprint && m->footprint + extra <= m->footprintLimit;
}

Chunk* AllocateDirect(Mspace* m, std::size_t nb)
{
    std::size_t mapSize = GranularityRound(nb + kHeader);
    if (mapSize == 0 || mapSize < nb || !FootprintAllows(m, mapSize))
    {
        return nullptr;
    }
    char* p = static_cast<char*>(platform::vm::ReserveAndCommit(mapSize, true));
    if (p == nullptr)
    {
        return nullptr;
    }
    m->footprint += mapSize;
    PrevFoot(p) = 0; // offset of the chunk from the mapping's start
    Head(p) = mapSize | kCinuse | kDirect;
    return p;
}

void FreeDirect(Mspace* m, Chunk* c)
{
    std::size_t offset = PrevFoot(c);
    std::size_t total = Size(c) + offset;
    if (platform::vm::Release(c - offset, total))
    {
        m->footprint -= total;
    }
}

// Lays out a fresh segment: header, optional mspace record, chunk area, fence.
Chunk* SegmentArea(Segment* s, std::size_t headerBytes)
{
    return s->base + AlignUp(sizeof(Segment) + headerBytes, kAlign);
}

void RetireTop(Mspace* m)
{
    if (m->top == nullptr)
    {
        return;
    }
    Chunk* fence = m->top + m->topSize;
    Head(fence) &= ~kPinuse;
    SetFreeChunk(m, m->top, m->topSize);
    m->top = nullptr;
    m->topSize = 0;
    m->topSegment = nullptr;
}

void SetTop(Mspace* m, Segment* s, Chunk* area)
{
    Chunk* fence = FenceOf(s);
    m->top = area;
    m->topSize = static_cast<std::size_t>(fence - area);
    m->topSegment = s;
    Head(area) = m->topSize | kPinuse;
    PrevFoot(fence) = 0;
    Head(fence) = kFence | kCinuse;
}

bool Grow(Mspace* m, std::size_t nb)
{
    std::size_t overhead = AlignUp(sizeof(Segment), kAlign) + kFence + kMinChunk;
    std::size_t need = GranularityRound(nb + overhead);
    if (need == 0)
    {
        return false;
    }
    // Grow geometrically so that a growing heap does not end up as thousands of segments.
    std::size_t want = need;
    std::size_t step = GranularityRound(m->footprint / 8);
    constexpr std::size_t kMaxStep = std::size_t(8) << 20;
    if (step > want)
    {
        want = step < kMaxStep ? step : (kMaxStep > want ? kMaxStep : want);
    }
    if (!FootprintAllows(m, want))
    {
        want = need;
        if (!FootprintAllows(m, want))
        {
            return false;
        }
    }
    char* p = static_cast<char*>(platform::vm::ReserveAndCommit(want));
    if (p == nullptr && want != need)
    {
        want = need;
        p = static_cast<char*>(platform::vm::ReserveAndCommit(want));
    }
    if (p == nullptr)
    {
        return false;
    }
    m->footprint += want;
    Segment* s = reinterpret_cast<Segment*>(p);
    s->base = p;
    s->size = want;
    s->flags = kSegmentFromSystem;
    // Keep the record-holding segment first; new segments follow it.
    s->next = m->segments->next;
    m->segments->next = s;
    RetireTop(m);
    SetTop(m, s, SegmentArea(s, 0));
    return true;
}

Chunk* AllocateChunk(Mspace* m, std::size_t nb)
{
    if (nb < kLargeMin)
    {
        std::size_t idx = nb >> 4;
        std::uint64_t bits = m->smallMap >> idx;
        if (bits != 0)
        {
            idx += static_cast<std::size_t>(__builtin_ctzll(bits));
            return UseFreeChunk(m, ChunkOfLink(m->smallBins[idx].fd), nb);
        }
        Chunk* c = FindLarge(m, nb, 0, false);
        if (c != nullptr)
        {
            return UseFreeChunk(m, c, nb);
        }
    }
    else
    {
        Chunk* c = FindLarge(m, nb, LargeIndex(nb), true);
        if (c != nullptr)
        {
            return UseFreeChunk(m, c, nb);
        }
    }
    for (;;)
    {
        if (m->top != nullptr && m->topSize >= nb + kMinChunk)
        {
            Chunk* c = m->top;
            m->topSize -= nb;
            m->top = c + nb;
            Head(m->top) = m->topSize | kPinuse;
            Head(c) = nb | kPinuse | kCinuse;
            return c;
        }
        if (nb >= kDirectThreshold && m->top != nullptr)
        {
            Chunk* c = AllocateDirect(m, nb);
            if (c != nullptr)
            {
                return c;
            }
        }
        if (!Grow(m, nb))
        {
            return nullptr;
        }
    }
}

// Aligned chunk for alignment > 16 (a power of two).
Chunk* AllocateAlignedChunk(Mspace* m, std::size_t nb, std::size_t alignment)
{
    std::size_t req = nb + alignment + kMinChunk;
    if (req < nb)
    {
        return nullptr;
    }
    Chunk* c = AllocateChunk(m, req);
    if (c == nullptr)
    {
        return nullptr;
    }
    auto mem = reinterpret_cast<std::uintptr_t>(MemOf(c));
    if ((mem & (alignment - 1)) != 0)
    {
        std::uintptr_t aligned = (mem + alignment - 1) & ~(std::uintptr_t(alignment) - 1);
        if (aligned - mem < kMinChunk)
        {
            aligned += alignment;
        }
        std::size_t lead = aligned - mem;
        Chunk* ac = c + lead;
        std::size_t size = Size(c);
        if ((Head(c) & kDirect) != 0)
        {
            PrevFoot(ac) = PrevFoot(c) + lead;
            Head(ac) = (size - lead) | kCinuse | kDirect;
            return ac;
        }
        Head(ac) = (size - lead) | kPinuse | kCinuse;
        Head(c) = lead | (Head(c) & kPinuse) | kCinuse;
        FreeChunk(m, c);
        c = ac;
    }
    if ((Head(c) & kDirect) == 0)
    {
        SplitInUse(m, c, Size(c), nb);
    }
    return c;
}

// Resizes a chunk in place; false when its neighbours cannot give or take the difference.
bool ResizeInPlace(Mspace* m, Chunk* c, std::size_t nb)
{
    std::size_t size = Size(c);
    if ((Head(c) & kDirect) != 0)
    {
        // A mapping keeps its size while the request still fills at least half of it.
        return size - kHeader >= nb - kOverhead && nb >= size / 2;
    }
    if (size >= nb)
    {
        SplitInUse(m, c, size, nb);
        return true;
    }
    Chunk* next = c + size;
    if (next == m->top)
    {
        if (size + m->topSize >= nb + kMinChunk)
        {
            std::size_t newTop = size + m->topSize - nb;
            Head(c) = nb | (Head(c) & kPinuse) | kCinuse;
            m->top = c + nb;
            m->topSize = newTop;
            Head(m->top) = newTop | kPinuse;
            return true;
        }
        return false;
    }
    if (!Cinuse(next))
    {
        std::size_t nextSize = Size(next);
        if (size + nextSize >= nb)
        {
            UnlinkChunk(m, next, nextSize);
            size += nextSize;
            Head(c) = size | (Head(c) & kPinuse) | kCinuse;
            Head(c + size) |= kPinuse;
            SplitInUse(m, c, size, nb);
            return true;
        }
    }
    return false;
}

bool TrimTop(Mspace* m, std::size_t pad)
{
    Segment* s = m->topSegment;
    if (s == nullptr || (s->flags & kSegmentFromSystem) == 0)
    {
        return false;
    }
    std::size_t keep = kMinChunk;
    if (pad > SIZE_MAX - keep - kFence || m->topSize <= pad + keep)
    {
        return false;
    }
    std::size_t g = platform::vm::Granularity();
    std::size_t excess = (m->topSize - pad - keep) & ~(g - 1);
    if (excess == 0)
    {
        return false;
    }
    char* newEnd = SegmentEnd(s) - excess;
    if (!platform::vm::Release(newEnd, excess))
    {
        return false;
    }
    s->size -= excess;
    m->footprint -= excess;
    m->topSize -= excess;
    Head(m->top) = m->topSize | kPinuse;
    Chunk* fence = FenceOf(s);
    PrevFoot(fence) = 0;
    Head(fence) = kFence | kCinuse;
    return true;
}

void ReleaseEmptySegments(Mspace* m)
{
    Segment* prev = m->segments;
    Segment* s = prev->next;
    while (s != nullptr)
    {
        Segment* next = s->next;
        Chunk* first = SegmentArea(s, 0);
        if (s != m->topSegment && (s->flags & kSegmentFromSystem) != 0 && !Cinuse(first) &&
            first + Size(first) == FenceOf(s))
        {
            std::size_t size = s->size;
            UnlinkChunk(m, first, Size(first));
            prev->next = next;
            if (platform::vm::Release(s->base, size))
            {
                m->footprint -= size;
            }
            else
            {
                // Keep what could not be given back, as held memory that no one can use.
                prev->next = s;
                prev = s;
            }
        }
        else
        {
            prev = s;
        }
        s = next;
    }
}

// ---- per-thread cache of small freed chunks ----

struct ThreadCache
{
    Mspace* owner;
    void* heads[kCacheBins];
    std::uint16_t counts[kCacheBins];
};

// Marks a thread whose cache was handed back at its exit; it never caches again.
Mspace* const kRetired = reinterpret_cast<Mspace*>(std::uintptr_t(1));

constinit thread_local ThreadCache t_cache{};

void FlushCache(ThreadCache& cache)
{
    Mspace* m = cache.owner;
    if (m == nullptr || m == kRetired)
    {
        return;
    }
    HeapLockGuard guard(m->lock, m->locked);
    for (std::size_t i = 0; i < kCacheBins; ++i)
    {
        void* mem = cache.heads[i];
        while (mem != nullptr)
        {
            void* next = *static_cast<void**>(mem);
            static_cast<std::uintptr_t*>(mem)[1] = 0;
            FreeChunk(m, ChunkOfMem(mem));
            mem = next;
        }
        cache.heads[i] = nullptr;
        cache.counts[i] = 0;
    }
}

struct CacheRetirer
{
    bool armed = false;
    ~CacheRetirer()
    {
        FlushCache(t_cache);
        t_cache.owner = kRetired;
    }
};

thread_local CacheRetirer t_retirer;

// True when the calling thread may cache chunks for m (claiming its cache if unclaimed).
[[gnu::noinline]] bool ClaimCache(Mspace* m)
{
    if (t_cache.owner == nullptr && m->threadCache)
    {
        t_cache.owner = m;
        // Touching the retirer registers its destructor for this thread's exit.
        t_retirer.armed = true;
        return true;
    }
    return false;
}

// True when the calling thread may cache chunks for m (claiming its cache if unclaimed).
inline bool CacheUsable(Mspace* m)
{
    return t_cache.owner == m || ClaimCache(m);
}

inline std::size_t CacheIndex(std::size_t nb)
{
    return (nb >> 4) - 2;
}

inline void PushCached(void* mem, std::size_t idx)
{
    auto* words = static_cast<std::uintptr_t*>(mem);
    *static_cast<void**>(mem) = t_cache.heads[idx];
    words[1] = kCachedMark;
    t_cache.heads[idx] = mem;
    ++t_cache.counts[idx];
}

inline void* PopCached(std::size_t idx)
{
    void* mem = t_cache.heads[idx];
    t_cache.heads[idx] = *static_cast<void**>(mem);
    static_cast<std::uintptr_t*>(mem)[1] = 0;
    --t_cache.counts[idx];
    return mem;
}

[[gnu::noinline]] bool InCacheBin(const void* block, std::size_t idx)
{
    for (void* mem = t_cache.heads[idx]; mem != nullptr; mem = *static_cast<void**>(mem))
    {
        if (mem == block)
        {
            return true;
        }
    }
    return false;
}

// The calling thread's bin is empty: take several chunks of the size under one lock, keep all
// but the first in the cache and hand the first out.
[[gnu::noinline]] void* RefillCache(Mspace* m, std::size_t nb, std::size_t idx)
{
    HeapLockGuard guard(m->lock, m->locked);
    Chunk* first = AllocateChunk(m, nb);
    if (first == nullptr)
    {
        return nullptr;
    }
    for (std::uint16_t i = 1; i < kCacheTransfer; ++i)
    {
        Chunk* c = AllocateChunk(m, nb);
        if (c == nullptr)
        {
            break;
        }
        // A chunk taken whole from a slightly larger free one belongs in another bin.
        if (Size(c) != nb)
        {
            FreeChunk(m, c);
            break;
        }
        PushCached(MemOf(c), idx);
    }
    return MemOf(first);
}

[[gnu::noinline]] void* AllocateLocked(Mspace* m, std::size_t nb)
{
    HeapLockGuard guard(m->lock, m->locked);
    Chunk* c = AllocateChunk(m, nb);
    return c == nullptr ? nullptr : MemOf(c);
}

[[gnu::noinline]] void FreeLocked(Mspace* m, Chunk* c, std::size_t head)
{
    HeapLockGuard guard(m->lock, m->locked);
    if ((head & kDirect) != 0)
    {
        FreeDirect(m, c);
    }
    else
    {
        FreeChunk(m, c);
    }
}

// The calling thread's bin is full: give half of it back under one lock.
[[gnu::noinline]] void DrainCacheBin(Mspace* m, std::size_t idx)
{
    HeapLockGuard guard(m->lock, m->locked);
    for (std::uint16_t i = 0; i < kCacheTransfer && t_cache.heads[idx] != nullptr; ++i)
    {
        FreeChunk(m, ChunkOfMem(PopCached(idx)));
    }
}
} // namespace

Mspace* CreateMspace(const MspaceParams& params)
{
    std::size_t g = platform::vm::Granularity();
    std::size_t page = platform::vm::PageSize();
    if ((g & (g - 1)) != 0 || (page & (page - 1)) != 0)
    {
        return nullptr;
    }
    std::size_t recordBytes = AlignUp(sizeof(Segment), kAlign) + AlignUp(sizeof(Mspace), kAlign);
    std::size_t minimum = recordBytes + 2 * kMinChunk + kFence + kAlign;
    char* base = nullptr;
    std::size_t size = 0;
    std::uint32_t flags = 0;
    if (params.useBase != 0)
    {
        if (params.base == nullptr || params.capacity < minimum)
        {
            return nullptr;
        }
        auto b = reinterpret_cast<std::uintptr_t>(params.base);
        std::uintptr_t aligned = AlignUp(b, kAlign);
        std::size_t lost = aligned - b;
        base = reinterpret_cast<char*>(aligned);
        size = (params.capacity - lost) & ~(kAlign - 1);
        if (size < minimum)
        {
            return nullptr;
        }
    }
    else
    {
        std::size_t want = params.capacity == 0 ? g : params.capacity + recordBytes;
        size = GranularityRound(want < minimum ? minimum : want);
        if (size == 0)
        {
            return nullptr;
        }
        base = static_cast<char*>(platform::vm::ReserveAndCommit(size));
        if (base == nullptr)
        {
            return nullptr;
        }
        flags = kSegmentFromSystem;
    }
    Segment* s = reinterpret_cast<Segment*>(base);
    s->base = base;
    s->size = size;
    s->next = nullptr;
    s->flags = flags;
    Mspace* m = new (base + AlignUp(sizeof(Segment), kAlign)) Mspace();
    m->locked = params.locked != 0;
    for (Link& bin : m->smallBins)
    {
        ListInit(&bin);
    }
    for (Link& bin : m->largeBins)
    {
        ListInit(&bin);
    }
    m->segments = s;
    m->footprint = size;
    if (params.limitFootprint != 0 && params.capacity != 0xFFFFFFFFu)
    {
        std::size_t limit = GranularityRound(params.capacity);
        m->footprintLimit = limit < size ? size : limit;
    }
    SetTop(m, s, SegmentArea(s, AlignUp(sizeof(Mspace), kAlign)));
    return m;
}

void DestroyMspace(Mspace* m)
{
    if (m == nullptr)
    {
        return;
    }
    if (t_cache.owner == m)
    {
        // Cached chunks die with the mspace.
        t_cache = ThreadCache{};
    }
    // Direct mappings are not listed anywhere, so walk the bins and segments only; blocks in
    // direct mappings still held by users are the users' leak, as with any destroyed heap.
    Segment* first = m->segments;
    Segment* s = first->next;
    while (s != nullptr)
    {
        Segment* next = s->next;
        platform::vm::Release(s->base, s->size);
        s = next;
    }
    if ((first->flags & kSegmentFromSystem) != 0)
    {
        m->~Mspace();
        platform::vm::Release(first->base, first->size);
    }
    else
    {
        m->~Mspace();
    }
}

void* MspaceAllocate(Mspace* m, std::size_t size)
{
    if (size >= kMaxRequest)
    {
        return nullptr;
    }
    std::size_t nb = PadRequest(size);
    if (nb <= kCacheMaxChunk && m->threadCache && CacheUsable(m))
    {
        std::size_t idx = CacheIndex(nb);
        void* mem = t_cache.heads[idx];
        if (mem != nullptr)
        {
            t_cache.heads[idx] = *static_cast<void**>(mem);
            static_cast<std::uintptr_t*>(mem)[1] = 0;
            --t_cache.counts[idx];
            return mem;
        }
        return RefillCache(m, nb, idx);
    }
    return AllocateLocked(m, nb);
}

void* MspaceAllocateAligned(Mspace* m, std::size_t size, std::size_t alignment)
{
    if (alignment <= kAlign)
    {
        return MspaceAllocate(m, size);
    }
    if (alignment < 32)
    {
        alignment = 32;
    }
    if ((alignment & (alignment - 1)) != 0)
    {
        alignment = std::size_t(1) << (64 - __builtin_clzll(alignment));
    }
    if (size >= kMaxRequest || alignment >= kMaxRequest)
    {
        return nullptr;
    }
    HeapLockGuard guard(m->lock, m->locked);
    Chunk* c = AllocateAlignedChunk(m, PadRequest(size), alignment);
    return c == nullptr ? nullptr : MemOf(c);
}

void MspaceFree(Mspace* m, void* block)
{
    if (block == nullptr)
    {
        return;
    }
    Chunk* c = ChunkOfMem(block);
    std::size_t head = Head(c);
    if ((head & kCinuse) == 0)
    {
        return; // already free: a second free must not corrupt the bins
    }
    std::size_t size = head & ~kFlagMask;
    if ((head & kDirect) == 0 && size <= kCacheMaxChunk && m->threadCache && CacheUsable(m))
    {
        std::size_t idx = CacheIndex(size);
        if (static_cast<std::uintptr_t*>(block)[1] == kCachedMark && InCacheBin(block, idx))
        {
            return; // already freed into this thread's cache
        }
        if (t_cache.counts[idx] >= kCacheDepth)
        {
            DrainCacheBin(m, idx);
        }
        PushCached(block, idx);
        return;
    }
    FreeLocked(m, c, head);
}

void* MspaceReallocateInPlace(Mspace* m, void* block, std::size_t size)
{
    if (block == nullptr || size >= kMaxRequest)
    {
        return nullptr;
    }
    HeapLockGuard guard(m->lock, m->locked);
    return ResizeInPlace(m, ChunkOfMem(block), PadRequest(size)) ? block : nullptr;
}

void* MspaceReallocate(Mspace* m, void* block, std::size_t size)
{
    if (block == nullptr)
    {
        return MspaceAllocate(m, size);
    }
    if (size >= kMaxRequest)
    {
        return nullptr;
    }
    if (MspaceReallocateInPlace(m, block, size) != nullptr)
    {
        return block;
    }
    void* fresh = MspaceAllocate(m, size);
    if (fresh == nullptr)
    {
        return nullptr;
    }
    std::size_t old = MspaceUsableSize(block);
    std::memcpy(fresh, block, old < size ? old : size);
    MspaceFree(m, block);
    return fresh;
}

void* MspaceReallocateAligned(Mspace* m, void* block, std::size_t size, std::size_t alignment)
{
    if (size == 0)
    {
        MspaceFree(m, block);
        return nullptr;
    }
    if (block == nullptr)
    {
        return MspaceAllocateAligned(m, size, alignment);
    }
    if (alignment <= 8)
    {
        return MspaceReallocate(m, block, size);
    }
    if ((reinterpret_cast<std::uintptr_t>(block) & (alignment - 1)) == 0 &&
        MspaceReallocateInPlace(m, block, size) != nullptr)
    {
        return block;
    }
    void* fresh = MspaceAllocateAligned(m, size, alignment);
    if (fresh == nullptr)
    {
        return nullptr;
    }
    std::size_t old = MspaceUsableSize(block);
    std::memcpy(fresh, block, old < size ? old : size);
    MspaceFree(m, block);
    return fresh;
}

std::size_t MspaceUsableSize(const void* block)
{
    if (block == nullptr)
    {
        return 0;
    }
    Chunk* c = ChunkOfMem(block);
    std::size_t head = Head(c);
    if ((head & kCinuse) == 0)
    {
        return 0;
    }
    return (head & ~kFlagMask) - ((head & kDirect) != 0 ? kHeader : kOverhead);
}

bool MspaceTrim(Mspace* m, std::size_t pad)
{
    if (t_cache.owner == m)
    {
        FlushCache(t_cache);
    }
    HeapLockGuard guard(m->lock, m->locked);
    std::size_t before = m->footprint;
    TrimTop(m, pad);
    ReleaseEmptySegments(m);
    return m->footprint < before;
}

bool MspaceSegmentsContain(Mspace* m, const void* address)
{
    auto p = static_cast<const char*>(address);
    HeapLockGuard guard(m->lock, m->locked);
    for (Segment* s = m->segments; s != nullptr; s = s->next)
    {
        if ((s->flags & kSegmentFromSystem) != 0 && p >= s->base && p < SegmentEnd(s))
        {
            return true;
        }
    }
    return false;
}

bool MspaceIsDirect(const void* block)
{
    return block != nullptr && (Head(ChunkOfMem(block)) & kDirect) != 0;
}

std::size_t MspaceFootprint(Mspace* m)
{
    HeapLockGuard guard(m->lock, m->locked);
    return m->footprint;
}

bool MspaceValidate(Mspace* m)
{
    HeapLockGuard guard(m->lock, m->locked);
    std::size_t freeChunks = 0;
    bool topSeen = m->top == nullptr;
    for (Segment* s = m->segments; s != nullptr; s = s->next)
    {
        Chunk* c = SegmentArea(s, s == m->segments ? AlignUp(sizeof(Mspace), kAlign) : 0);
        Chunk* fence = FenceOf(s);
        bool previousFree = false;
        if (!Pinuse(c))
        {
            return false;
        }
        while (c < fence)
        {
            std::size_t size = Size(c);
            if (size < kMinChunk || (size & (kAlign - 1)) != 0 || c + size > fence)
            {
                return false;
            }
            if (Pinuse(c) == previousFree || (Head(c) & kDirect) != 0)
            {
                return false;
            }
            if (c == m->top)
            {
                if (s != m->topSegment || c + size != fence || size != m->topSize)
                {
                    return false;
                }
                topSeen = true;
                previousFree = false; // the fence is not told about the top
                c = fence;
                break;
            }
            bool inUse = Cinuse(c);
            if (!inUse)
            {
                // Free neighbours are always merged, and a free chunk's size is in its footer.
                if (previousFree || PrevFoot(c + size) != size)
                {
                    return false;
                }
                ++freeChunks;
            }
            previousFree = !inUse;
            c += size;
        }
        if (c != fence || !Cinuse(fence))
        {
            return false;
        }
    }
    if (!topSeen)
    {
        return false;
    }
    std::size_t binned = 0;
    for (std::size_t i = 0; i < kSmallBins; ++i)
    {
        Link* bin = &m->smallBins[i];
        bool bit = (m->smallMap >> i) & 1;
        if (bit != (bin->fd != bin))
        {
            return false;
        }
        for (Link* l = bin->fd; l != bin; l = l->fd)
        {
            Chunk* c = ChunkOfLink(l);
            if (Cinuse(c) || Size(c) >> 4 != i || l->fd->bk != l)
            {
                return false;
            }
            ++binned;
        }
    }
    for (std::size_t i = 0; i < kLargeBins; ++i)
    {
        Link* bin = &m->largeBins[i];
        bool bit = (m->largeMap[i >> 6] >> (i & 63)) & 1;
        if (bit != (bin->fd != bin))
        {
            return false;
        }
        for (Link* l = bin->fd; l != bin; l = l->fd)
        {
            Chunk* c = ChunkOfLink(l);
            if (Cinuse(c) || Size(c) < kLargeMin || LargeIndex(Size(c)) != i || l->fd->bk != l)
            {
                return false;
            }
            ++binned;
        }
    }
    return binned == freeChunks;
}

void MspaceEnableThreadCache(Mspace* m)
{
    m->threadCache = true;
}

void MspaceFlushThreadCache(Mspace* m)
{
    if (t_cache.owner == m)
    {
        FlushCache(t_cache);
    }
}
} // namespace detail
} // namespace heap
} // namespace vorta
