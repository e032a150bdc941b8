#pragma once
// The default allocator's memory space: a boundary-tag allocator with exact-size bins for
// small chunks, size-range bins searched best-fit for large ones, a top chunk carved from
// segments obtained from the system, and direct mappings for very large requests. An mspace
// can also live entirely inside a caller's buffer.
#include <cstddef>
#include <cstdint>

namespace vorta
{
namespace heap
{
namespace detail
{
// Requests at or above this size that the current memory cannot serve get their own mapping.
constexpr std::size_t kDirectThreshold = 0x40000;
// After frees, a top chunk larger than this gives its excess back to the system.
constexpr std::size_t kTrimThreshold = 0x200000;
// Frees of large chunks between scans for segments that have become empty.
constexpr std::uint32_t kReleaseCheckRate = 4095;
// Requests this large fail at once: no x86-64 process can map them.
constexpr std::size_t kMaxRequest = std::size_t(1) << 47;

struct MspaceParams
{
    std::size_t capacity = 0;        // initial size (0: one granularity unit), or the buffer length
    void* base = nullptr;            // caller's buffer, used only with useBase
    std::int32_t reserved = 0;       // always 0
    std::uint8_t locked = 0;         // 1: every operation takes the mspace's lock
    std::uint8_t useBase = 0;        // 1: build the mspace inside the base buffer
    std::uint8_t reserved2 = 0;      // 0
    std::uint8_t limitFootprint = 0; // 1: never hold more system memory than capacity (rounded up)
};

struct Mspace;

// Null when the system gives no memory, or the buffer is too small to hold the mspace.
Mspace* CreateMspace(const MspaceParams& params);
// Gives back every segment and direct mapping obtained from the system.
void DestroyMspace(Mspace* m);

void* MspaceAllocate(Mspace* m, std::size_t size);
// Alignments of 16 or less are plain allocations; larger ones are raised to a power of two.
void* MspaceAllocateAligned(Mspace* m, std::size_t size, std::size_t alignment);
void MspaceFree(Mspace* m, void* block);
void* MspaceReallocate(Mspace* m, void* block, std::size_t size);
// Resizes without moving; null (block untouched) when that is not possible.
void* MspaceReallocateInPlace(Mspace* m, void* block, std::size_t size);
// Size 0 frees; a null block allocates; a block that already has the alignment is resized in
// place when possible; otherwise the contents move to a new aligned block.
void* MspaceReallocateAligned(Mspace* m, void* block, std::size_t size, std::size_t alignment);
// 0 for null or a block marked free.
std::size_t MspaceUsableSize(const void* block);
// Releases free memory at the top of system segments beyond `pad`, and empty segments.
// True when something was released.
bool MspaceTrim(Mspace* m, std::size_t pad);
// Whether the address lies inside a segment this mspace obtained from the system.
bool MspaceSegmentsContain(Mspace* m, const void* address);
// Whether the block lives in a direct mapping of its own.
bool MspaceIsDirect(const void* block);
// System memory held (segments, buffer and direct mappings).
std::size_t MspaceFootprint(Mspace* m);
// Lets threads keep a few freed small chunks of this mspace without taking its lock. Only for
// an mspace that lives until the process ends: threads hand their chunks back when they exit.
void MspaceEnableThreadCache(Mspace* m);
// Hands the calling thread's cached chunks back to the mspace.
void MspaceFlushThreadCache(Mspace* m);
// Walks every chunk and bin and checks the boundary tags, the bins and the top chunk agree.
// For tests and debugging: it takes the lock and costs time proportional to the heap.
bool MspaceValidate(Mspace* m);
} // namespace detail
} // namespace heap
} // namespace vorta
