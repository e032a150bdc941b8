#pragma once
// Virtual memory in the narrow form the heaps need: whole regions reserved and committed
// together, readable and writable, returned in one piece. Backed by mmap/mprotect/munmap.
#include <cstddef>

namespace platform
{
namespace vm
{
// The system page size (a power of two).
std::size_t PageSize();

// The unit in which regions are obtained: 64 KB, or the page size if that is larger.
std::size_t Granularity();

// Reserves and commits a readable, writable region of `size` bytes (rounded up to the page
// size) at an address the system picks. Null when the system refuses or `size` is 0.
// `topDown` asks for a high address; Linux already places anonymous mappings from the top,
// so it is accepted as a hint only.
void* ReserveAndCommit(std::size_t size, bool topDown = false);

// Reserves address space without backing it; nothing may be touched until committed.
void* Reserve(std::size_t size);

// Commits pages of a reserved region so they can be read and written (zero-filled).
bool Commit(void* address, std::size_t size);

// Gives the pages' contents back to the system and makes them inaccessible; the address
// range stays reserved.
bool Decommit(void* address, std::size_t size);

// Returns a region obtained by ReserveAndCommit or Reserve. Fails (and keeps the region) when
// the address is not page-aligned, the size is 0, or the range wraps.
bool Release(void* address, std::size_t size);
} // namespace vm
} // namespace platform
