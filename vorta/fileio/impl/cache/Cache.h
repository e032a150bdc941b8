#pragma once
// The process-wide cache of file contents for the queued file I/O. An entry is named by (cache key,
// path) and valid for one stamp of its file; it holds page-aligned pieces filled by range reads and
// one whole-file buffer for whole-file reads. All entries share one budget: room is made by removing
// unused empty or stale entries, then by freeing pieces and whole-file buffers of entries nobody is
// reading, least recently used first. One global lock guards the maps, the recency list, the
// counters and the user counts; it is never held during a file read or a copy. An entry's busy flag
// gives one job at a time the right to change its pieces and its whole-file buffer.
#include "vorta/fileio/Backend.h"
#include "vorta/fileio/FileIO.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace vorta
{
namespace fileio
{
namespace impl
{
namespace cache
{
// The key of files whose back end gives none.
constexpr std::uint32_t kDefaultKey = 0xFFFFFFFFu;

// Reservation modes of pieces.
enum PieceMode : std::uint32_t
{
    kFillOnly = 0,
    kForRead = 1,
    kMayExceedBudget = 2,
};

struct Piece
{
    Piece* prev = nullptr;
    Piece* next = nullptr;
    std::uint32_t size = 0;
    std::uint32_t filled = 0; // bytes read into it from its start
    std::uint64_t offset = 0;
    std::uint8_t* data = nullptr;
    Piece* usePrev = nullptr;
    Piece* useNext = nullptr;
};

class CacheEntry final : public I
{
public:
    CacheEntry(std::uint32_t key, std::string path, std::uint64_t stamp);
    ~CacheEntry() override;

    // 0, or 0x18000002 when another job holds the entry.
    Result TryLock();
    void Unlock();
    Piece* GetPieces() { return m_pieceHead; }
    // A piece containing `offset`, or a new one of `size` bytes there; null when no room can be made.
    // Pieces overlapping [keepStart, keepEnd) of this entry are never evicted to make room.
    Piece* ReservePiece(std::uint32_t size, std::uint64_t offset, std::uint32_t mode, std::uint64_t keepStart,
                        std::uint64_t keepEnd);
    // The buffer when it holds at least `size` bytes; otherwise it is freed (unless pinned) and null.
    std::uint8_t* GetWholeBuffer(std::uint32_t size);
    Result ReserveWholeBuffer(std::uint32_t size, bool mayExceedBudget);
    void FreeWholeBuffer();
    // 0x4000001 while pinned; otherwise the caller owns the buffer (heap id 1) from now on.
    Result DetachWholeBuffer(std::uint8_t** buffer);
    std::uint32_t GetValidBytes() const { return m_wholeValid.load(std::memory_order_acquire); }
    void SetValidBytes(std::uint32_t bytes) { m_wholeValid.store(bytes, std::memory_order_release); }
    void Pin() { m_pins.fetch_add(1); }
    void Unpin() { m_pins.fetch_sub(1); }
    void AddUser();
    void ReleaseUser();
    void AddReader() { m_readers.fetch_add(1); }
    void RemoveReader() { m_readers.fetch_sub(1); }
    bool Matches(std::uint64_t stamp) const { return m_valid.load() != 0 && m_stamp == stamp; }

    std::uint32_t GetPieceBytes() const { return m_entryPieceBytes; }
    std::uint32_t GetWholeCapacity() const { return m_wholeCapacity; }

    // The fields below belong to the cache's own functions (under the global lock, or the busy flag).
    void FreePiece(Piece* piece);
    void FreeWholeBufferLocked();
    bool HasData() const { return m_whole != nullptr || m_pieceHead != nullptr; }

    CacheEntry* m_prev = nullptr; // recency list, least recently used at the head
    CacheEntry* m_next = nullptr;
    std::uint64_t m_stamp;
    std::atomic<std::int32_t> m_valid{1};
    std::atomic<std::int32_t> m_busy{0};
    std::uint32_t m_users = 0;
    std::atomic<std::int32_t> m_readers{0};
    Piece* m_pieceHead = nullptr;
    Piece* m_useHead = nullptr;
    Piece* m_useTail = nullptr;
    std::uint32_t m_entryPieceBytes = 0;
    std::uint8_t* m_whole = nullptr;
    std::uint32_t m_wholeCapacity = 0;
    std::atomic<std::uint32_t> m_wholeValid{0};
    std::atomic<std::int32_t> m_pins{0};
    std::uint32_t m_key;
    std::string m_path;
    bool m_linked = false; // in the maps and the recency list
};

// Starts (or restarts) the cache with a budget and a page size (a power of two).
Result Start(std::uint32_t budget, std::uint32_t pageSize);
// Drops every entry from the maps; entries still held live on until their holders let go.
void Stop();
bool IsStarted();

// An entry holding one user, or null (key 0, or the cache not started).
CacheEntry* FindOrCreate(const PathArg& path, std::uint32_t key, std::uint64_t stamp);
CacheEntry* FindOrCreate(std::string_view path, std::uint32_t key, std::uint64_t stamp);
// A user's final release of an entry it no longer wants cached.
void DropEntry(CacheEntry* entry);
// Forgets the cached contents of a file (writes).
void Invalidate(const PathArg& path, std::uint32_t key);
void Invalidate(std::string_view path, std::uint32_t key);

// Reads [offset, offset + length) through the cache. Without an entry one is found for the file and
// used when it is free. Without a destination the pieces are only filled (read-ahead). `delivered`
// receives the bytes placed at the destination from its start.
Result ReadRange(BackendFile& file, void* destination, std::uint32_t length, std::uint64_t offset,
                 CacheEntry* entry, std::uint64_t stamp, std::uint32_t* delivered);

// Counters, for tests and tools.
struct Counters
{
    std::uint32_t pieceBytes = 0;
    std::uint32_t reservedBytes = 0;
    std::uint32_t wholeBytes = 0;
    std::uint32_t entries = 0;
    bool refuseFillOnly = false;
};
Counters GetCounters();
} // namespace cache
} // namespace impl
} // namespace fileio
} // namespace vorta
