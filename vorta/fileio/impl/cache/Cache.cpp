#include "vorta/fileio/impl/cache/Cache.h"

#include "vorta/system/heap/Heap.h"
#include "vorta/system/thread/CriticalSection.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>
#include <vector>

namespace vorta
{
namespace fileio
{
namespace impl
{
namespace cache
{
namespace
{
constexpr std::size_t kDataAlignment = 16;

using Key = std::pair<std::uint32_t, std::string>;
} // namespace

struct Global
{
    CriticalSection lock;
    std::map<Key, CacheEntry*> byKey;
    CacheEntry* head = nullptr;
    CacheEntry* tail = nullptr;
    std::uint32_t pieceBytes = 0;
    std::uint32_t reservedBytes = 0;
    std::uint32_t wholeBytes = 0;
    bool refuseFillOnly = false;
    bool started = false;
    std::uint32_t budget = 0;
    std::uint32_t pageSize = 4096;

    bool Fits(std::uint32_t n) const { return pieceBytes < budget && budget - pieceBytes >= n; }
    bool FitsWithWhole(std::uint64_t n) const
    {
        return static_cast<std::uint64_t>(wholeBytes) + pieceBytes + n <= budget;
    }

    void Link(CacheEntry* entry)
    {
        entry->m_prev = tail;
        entry->m_next = nullptr;
        if (tail != nullptr)
            tail->m_next = entry;
        else
            head = entry;
        tail = entry;
    }
    void Unlink(CacheEntry* entry)
    {
        if (entry->m_prev != nullptr)
            entry->m_prev->m_next = entry->m_next;
        else
            head = entry->m_next;
        if (entry->m_next != nullptr)
            entry->m_next->m_prev = entry->m_prev;
        else
            tail = entry->m_prev;
        entry->m_prev = entry->m_next = nullptr;
    }
    void Touch(CacheEntry* entry)
    {
        Unlink(entry);
        Link(entry);
    }
    // Takes the entry out of both maps and the list; the caller then drops the maps' reference.
    void Remove(CacheEntry* entry)
    {
        if (!entry->m_linked)
            return;
        entry->m_linked = false;
        byKey.erase(Key(entry->m_key, entry->m_path));
        Unlink(entry);
    }

    void Purge();
    bool EvictPieces(CacheEntry* except, std::uint32_t n, std::uint64_t keepStart, std::uint64_t keepEnd);
    bool FreeWholeBuffers(std::uint32_t n);
};

namespace
{
Global& G()
{
    // Never torn down: entries held by late handles give their bytes back to it.
    static Global* global = new Global();
    return *global;
}
} // namespace

void Global::Purge()
{
    for (CacheEntry* entry = head; entry != nullptr;)
    {
        CacheEntry* next = entry->m_next;
        if (entry->m_users == 0 && entry->TryLock() == result::kOk)
        {
            if (entry->m_valid.load() == 0 || !entry->HasData())
            {
                Remove(entry);
                entry->Unlock();
                entry->Release();
            }
            else
            {
                entry->Unlock();
            }
        }
        entry = next;
    }
}

bool Global::EvictPieces(CacheEntry* except, std::uint32_t n, std::uint64_t keepStart, std::uint64_t keepEnd)
{
    for (CacheEntry* entry = head; entry != nullptr && !Fits(n);)
    {
        CacheEntry* next = entry->m_next;
        bool own = entry == except;
        if ((own || entry->TryLock() == result::kOk))
        {
            if (entry->m_readers.load() != 0)
            {
                if (!own)
                    entry->Unlock();
                entry = next;
                continue;
            }
            for (Piece* piece = entry->m_useHead; piece != nullptr && !Fits(n);)
            {
                Piece* following = piece->useNext;
                bool kept = own && piece->offset < keepEnd && piece->offset + piece->size > keepStart;
                if (!kept)
                    entry->FreePiece(piece);
                piece = following;
            }
            if (!own)
            {
                if (entry->m_users == 0 && entry->m_pieceHead == nullptr)
                {
                    Remove(entry);
                    entry->Unlock();
                    entry->Release();
                }
                else
                {
                    entry->Unlock();
                }
            }
        }
        entry = next;
    }
    return Fits(n);
}

bool Global::FreeWholeBuffers(std::uint32_t n)
{
    bool anyLeft = false;
    for (CacheEntry* entry = head; entry != nullptr && !FitsWithWhole(n); entry = entry->m_next)
    {
        if (entry->m_whole == nullptr)
            continue;
        if (entry->TryLock() != result::kOk)
        {
            anyLeft = true;
            continue;
        }
        if (entry->m_pins.load() == 0)
            entry->FreeWholeBufferLocked();
        else
            anyLeft = true;
        entry->Unlock();
    }
    if (FitsWithWhole(n))
        return true;
    for (CacheEntry* entry = head; entry != nullptr; entry = entry->m_next)
        anyLeft = anyLeft || entry->m_whole != nullptr;
    return !anyLeft;
}

CacheEntry::CacheEntry(std::uint32_t key, std::string path, std::uint64_t stamp)
    : m_stamp(stamp), m_key(key), m_path(std::move(path))
{
}

CacheEntry::~CacheEntry()
{
    Global& g = G();
    ScopedLock lock(g.lock);
    while (m_pieceHead != nullptr)
        FreePiece(m_pieceHead);
    FreeWholeBufferLocked();
}

Result CacheEntry::TryLock()
{
    return m_busy.exchange(1, std::memory_order_acquire) == 0 ? result::kOk : result::kSyncNotSignalled;
}

void CacheEntry::Unlock()
{
    m_busy.store(0, std::memory_order_release);
}

void CacheEntry::AddUser()
{
    Global& g = G();
    ScopedLock lock(g.lock);
    if (m_users++ == 0)
        AddRef();
}

void CacheEntry::ReleaseUser()
{
    bool last = false;
    {
        Global& g = G();
        ScopedLock lock(g.lock);
        if (m_users == 0)
            return;
        last = --m_users == 0;
    }
    if (last)
        Release();
}

// Under the global lock, by the entry's holder.
void CacheEntry::FreePiece(Piece* piece)
{
    Global& g = G();
    if (piece->prev != nullptr)
        piece->prev->next = piece->next;
    else
        m_pieceHead = piece->next;
    if (piece->next != nullptr)
        piece->next->prev = piece->prev;
    if (piece->usePrev != nullptr)
        piece->usePrev->useNext = piece->useNext;
    else
        m_useHead = piece->useNext;
    if (piece->useNext != nullptr)
        piece->useNext->usePrev = piece->usePrev;
    else
        m_useTail = piece->usePrev;
    m_entryPieceBytes -= piece->size;
    g.pieceBytes -= piece->size;
    heap::Free(heap::kDefaultHeap, piece->data);
    delete piece;
}

void CacheEntry::FreeWholeBufferLocked()
{
    if (m_whole == nullptr)
        return;
    G().wholeBytes -= m_wholeCapacity;
    heap::Free(heap::kDefaultHeap, m_whole);
    m_whole = nullptr;
    m_wholeCapacity = 0;
    m_wholeValid.store(0);
}

Piece* CacheEntry::ReservePiece(std::uint32_t size, std::uint64_t offset, std::uint32_t mode,
                                std::uint64_t keepStart, std::uint64_t keepEnd)
{
    for (Piece* piece = m_pieceHead; piece != nullptr; piece = piece->next)
    {
        if (offset >= piece->offset && offset < piece->offset + piece->size)
        {
            if (piece != m_useTail)
            {
                // Move to the tail of the use order.
                if (piece->usePrev != nullptr)
                    piece->usePrev->useNext = piece->useNext;
                else
                    m_useHead = piece->useNext;
                piece->useNext->usePrev = piece->usePrev;
                piece->usePrev = m_useTail;
                piece->useNext = nullptr;
                m_useTail->useNext = piece;
                m_useTail = piece;
            }
            return piece;
        }
    }
    if (size == 0)
        return nullptr;
    Global& g = G();
    {
        ScopedLock lock(g.lock);
        if (mode == kFillOnly && g.refuseFillOnly)
            return nullptr;
        if (!g.Fits(size))
        {
            if (mode == kFillOnly)
            {
                g.refuseFillOnly = true;
                return nullptr;
            }
            g.Purge();
            if (!g.EvictPieces(this, size, keepStart, keepEnd))
                g.FreeWholeBuffers(size);
            if (!g.Fits(size) && mode != kMayExceedBudget)
                return nullptr;
        }
        g.pieceBytes += size;
        g.reservedBytes += size;
    }
    Piece* piece = new (std::nothrow) Piece();
    std::uint8_t* data =
        piece != nullptr
            ? static_cast<std::uint8_t*>(heap::Allocate(heap::kDefaultHeap, size, kDataAlignment))
            : nullptr;
    ScopedLock lock(g.lock);
    g.reservedBytes -= size;
    if (data == nullptr)
    {
        delete piece;
        g.pieceBytes -= size;
        return nullptr;
    }
    piece->size = size;
    piece->offset = offset;
    piece->data = data;
    Piece* before = nullptr;
    for (Piece* p = m_pieceHead; p != nullptr && p->offset < offset; p = p->next)
        before = p;
    piece->prev = before;
    piece->next = before != nullptr ? before->next : m_pieceHead;
    if (piece->next != nullptr)
        piece->next->prev = piece;
    if (before != nullptr)
        before->next = piece;
    else
        m_pieceHead = piece;
    piece->usePrev = m_useTail;
    if (m_useTail != nullptr)
        m_useTail->useNext = piece;
    else
        m_useHead = piece;
    m_useTail = piece;
    m_entryPieceBytes += size;
    return piece;
}

std::uint8_t* CacheEntry::GetWholeBuffer(std::uint32_t size)
{
    if (m_whole != nullptr && m_wholeCapacity >= size)
        return m_whole;
    FreeWholeBuffer();
    return nullptr;
}

void CacheEntry::FreeWholeBuffer()
{
    if (m_pins.load() != 0)
        return;
    ScopedLock lock(G().lock);
    FreeWholeBufferLocked();
}

Result CacheEntry::ReserveWholeBuffer(std::uint32_t size, bool mayExceedBudget)
{
    if (m_whole != nullptr && m_wholeCapacity >= size)
        return result::kOk;
    if (m_pins.load() != 0)
        return result::kFileIoCacheFull;
    Global& g = G();
    {
        ScopedLock lock(g.lock);
        FreeWholeBufferLocked();
        g.Purge();
        if (!g.FreeWholeBuffers(size) || !g.FitsWithWhole(size))
        {
            g.EvictPieces(this, size, 0, 0);
            g.FreeWholeBuffers(size);
        }
        if (!g.FitsWithWhole(size) && !mayExceedBudget)
            return result::kFileIoCacheFull;
    }
    auto* buffer =
        static_cast<std::uint8_t*>(heap::Allocate(heap::kDefaultHeap, size != 0 ? size : 1, kDataAlignment));
    if (buffer == nullptr)
        return result::kFileIoOutOfMemory;
    ScopedLock lock(g.lock);
    m_whole = buffer;
    m_wholeCapacity = size;
    m_wholeValid.store(0);
    g.wholeBytes += size;
    return result::kOk;
}

Result CacheEntry::DetachWholeBuffer(std::uint8_t** buffer)
{
    if (m_pins.load() != 0)
        return result::kFileIoInvalidState;
    ScopedLock lock(G().lock);
    *buffer = m_whole;
    if (m_whole != nullptr)
        G().wholeBytes -= m_wholeCapacity;
    m_whole = nullptr;
    m_wholeCapacity = 0;
    m_wholeValid.store(0);
    return result::kOk;
}

Result Start(std::uint32_t budget, std::uint32_t pageSize)
{
    if (pageSize == 0 || (pageSize & (pageSize - 1)) != 0)
        return result::kFileIoBadArgument;
    Global& g = G();
    ScopedLock lock(g.lock);
    g.budget = budget;
    g.pageSize = pageSize;
    g.refuseFillOnly = false;
    g.started = true;
    return result::kOk;
}

void Stop()
{
    Global& g = G();
    ScopedLock lock(g.lock);
    g.started = false;
    while (g.head != nullptr)
    {
        CacheEntry* entry = g.head;
        entry->m_valid.store(0);
        g.Remove(entry);
        entry->Release();
    }
}

bool IsStarted()
{
    Global& g = G();
    ScopedLock lock(g.lock);
    return g.started;
}

Counters GetCounters()
{
    Global& g = G();
    ScopedLock lock(g.lock);
    Counters counters;
    counters.pieceBytes = g.pieceBytes;
    counters.reservedBytes = g.reservedBytes;
    counters.wholeBytes = g.wholeBytes;
    counters.entries = static_cast<std::uint32_t>(g.byKey.size());
    counters.refuseFillOnly = g.refuseFillOnly;
    return counters;
}

CacheEntry* FindOrCreate(std::string_view path, std::uint32_t key, std::uint64_t stamp)
{
    if (key == 0)
        return nullptr;
    Global& g = G();
    ScopedLock lock(g.lock);
    if (!g.started)
        return nullptr;
    Key lookup(key, std::string(path));
    auto found = g.byKey.find(lookup);
    if (found != g.byKey.end())
    {
        CacheEntry* entry = found->second;
        if (entry->Matches(stamp))
        {
            entry->AddUser();
            g.Touch(entry);
            return entry;
        }
        // A stale entry leaves the maps at once; whoever still holds it keeps it until they let go,
        // so a long-lived reader never stalls the lookups of a file that has changed.
        entry->m_valid.store(0);
        g.Remove(entry);
        entry->Release();
    }
    CacheEntry* entry = new (std::nothrow) CacheEntry(key, std::move(lookup.second), stamp);
    if (entry == nullptr)
        return nullptr;
    entry->m_linked = true;
    g.byKey.emplace(Key(key, entry->m_path), entry);
    g.Link(entry);
    entry->AddUser();
    return entry;
}

CacheEntry* FindOrCreate(const PathArg& path, std::uint32_t key, std::uint64_t stamp)
{
    return FindOrCreate(GetPathText(path), key, stamp);
}

void DropEntry(CacheEntry* entry)
{
    if (entry == nullptr)
        return;
    Global& g = G();
    bool dropMaps = false;
    {
        ScopedLock lock(g.lock);
        entry->m_valid.store(0);
        if (entry->m_users <= 1 && entry->m_linked)
        {
            g.Remove(entry);
            dropMaps = true;
        }
    }
    if (dropMaps)
        entry->Release();
    entry->ReleaseUser();
}

void Invalidate(std::string_view path, std::uint32_t key)
{
    if (key == 0)
        return;
    Global& g = G();
    ScopedLock lock(g.lock);
    auto found = g.byKey.find(Key(key, std::string(path)));
    if (found == g.byKey.end())
        return;
    CacheEntry* entry = found->second;
    entry->m_valid.store(0);
    if (entry->m_users != 0 || entry->TryLock() != result::kOk)
        return; // removed when next found stale
    g.Remove(entry);
    entry->Unlock();
    entry->Release();
}

void Invalidate(const PathArg& path, std::uint32_t key)
{
    Invalidate(GetPathText(path), key);
}

namespace
{
struct Gap
{
    std::uint64_t start;
    std::uint64_t end;
};

// Copies the part of [from, from + count) that lies in the request into the destination.
void CopyRequested(std::uint8_t* destination, std::uint64_t requestStart, std::uint64_t requestEnd,
                   const std::uint8_t* source, std::uint64_t from, std::uint64_t count)
{
    std::uint64_t lo = std::max(from, requestStart);
    std::uint64_t hi = std::min(from + count, requestEnd);
    if (lo < hi)
        std::memcpy(destination + (lo - requestStart), source + (lo - from), hi - lo);
}

Result ReadDirect(BackendFile& file, std::uint8_t* destination, std::uint64_t requestStart,
                  std::uint64_t from, std::uint64_t to, bool* shortRead)
{
    std::uint32_t want = static_cast<std::uint32_t>(to - from);
    std::uint32_t got = 0;
    Result r = file.Read(destination + (from - requestStart), want, from, &got);
    *shortRead = r != result::kOk || got < want;
    return r;
}
} // namespace

Result ReadRange(BackendFile& file, void* destination, std::uint32_t length, std::uint64_t offset,
                 CacheEntry* entry, std::uint64_t stamp, std::uint32_t* delivered)
{
    if (delivered != nullptr)
        *delivered = 0;
    auto* out = static_cast<std::uint8_t*>(destination);
    const std::uint64_t requestStart = offset;
    const std::uint64_t requestEnd = offset + length;
    if (length == 0)
        return result::kOk;

    CacheEntry* own = nullptr;
    if (entry == nullptr)
    {
        own = FindOrCreate(file.GetPath(), file.GetCacheKey(), stamp);
        if (own != nullptr && own->TryLock() == result::kOk)
            entry = own;
    }
    if (entry == nullptr)
    {
        if (own != nullptr)
            own->ReleaseUser();
        if (out == nullptr)
            return result::kOk;
        std::uint32_t got = 0;
        Result r = file.Read(out, length, offset, &got);
        if (delivered != nullptr)
            *delivered = std::min(got, length);
        return r;
    }

    std::uint64_t page;
    {
        Global& g = G();
        ScopedLock lock(g.lock);
        page = g.pageSize;
    }
    const std::uint64_t start = offset & ~(page - 1);
    const std::uint64_t end = (requestEnd + page - 1) & ~(page - 1);

    // Step 1: what the pieces already hold, and the gaps between them.
    Gap inlineGaps[16];
    std::vector<Gap> moreGaps;
    std::uint32_t gapCount = 0;
    auto addGap = [&](std::uint64_t from, std::uint64_t to)
    {
        if (from >= to)
            return;
        if (gapCount < 16)
            inlineGaps[gapCount] = Gap{from, to};
        else
            moreGaps.push_back(Gap{from, to});
        ++gapCount;
    };
    std::uint64_t position = start;
    bool requestCovered = true;
    for (Piece* piece = entry->GetPieces(); piece != nullptr; piece = piece->next)
    {
        if (piece->offset + piece->size <= start)
            continue;
        if (piece->offset >= end)
            break;
        if (piece->offset > position)
            addGap(position, piece->offset);
        if (out != nullptr)
            CopyRequested(out, requestStart, requestEnd, piece->data, piece->offset, piece->filled);
        position = std::max(position, piece->offset + piece->filled);
    }
    addGap(position, end);
    for (std::uint32_t i = 0; i < gapCount; ++i)
    {
        const Gap& gap = i < 16 ? inlineGaps[i] : moreGaps[i - 16];
        if (gap.start < requestEnd && gap.end > requestStart)
            requestCovered = false;
    }

    Result r = result::kOk;
    std::uint64_t reached = requestEnd; // the first requested byte that could not be had
    if (!requestCovered)
    {
        bool stop = false;
        for (std::uint32_t i = 0; i < gapCount && !stop; ++i)
        {
            const Gap gap = i < 16 ? inlineGaps[i] : moreGaps[i - 16];
            std::uint64_t at = gap.start;
            while (at < gap.end && !stop)
            {
                std::uint64_t keepStart = 0;
                std::uint64_t keepEnd = 0;
                if (requestStart < at)
                {
                    keepStart = requestStart;
                    keepEnd = requestEnd;
                }
                std::uint32_t mode = out != nullptr ? kForRead : kFillOnly;
                Piece* piece = entry->ReservePiece(static_cast<std::uint32_t>(gap.end - at), at, mode,
                                                   keepStart, keepEnd);
                if (piece == nullptr || piece->offset + piece->filled != at)
                {
                    if (out == nullptr)
                    {
                        stop = true;
                        break;
                    }
                    // No room: the requested part of the rest of the gap comes straight from the file.
                    std::uint64_t from = std::max(at, requestStart);
                    std::uint64_t to = std::min(gap.end, requestEnd);
                    if (from < to)
                    {
                        bool shortRead = false;
                        r = ReadDirect(file, out, requestStart, from, to, &shortRead);
                        if (shortRead)
                        {
                            reached = from;
                            stop = true;
                        }
                    }
                    break;
                }
                std::uint64_t pieceEnd = std::min<std::uint64_t>(piece->offset + piece->size, gap.end);
                std::uint32_t want = static_cast<std::uint32_t>(pieceEnd - at);
                std::uint32_t got = 0;
                r = file.Read(piece->data + piece->filled, want, at, &got);
                got = std::min(got, want);
                piece->filled += got;
                if (out != nullptr)
                    CopyRequested(out, requestStart, requestEnd, piece->data + (at - piece->offset), at, got);
                if (r != result::kOk || got < want)
                {
                    reached = at + got;
                    stop = true;
                }
                at += got;
            }
        }
    }

    if (own != nullptr)
    {
        own->Unlock();
        own->ReleaseUser();
    }
    if (delivered != nullptr && out != nullptr)
    {
        std::uint64_t last = std::max(std::min(reached, requestEnd), requestStart);
        *delivered = static_cast<std::uint32_t>(last - requestStart);
    }
    return r;
}
} // namespace cache
} // namespace impl
} // namespace fileio
} // namespace vorta
