#include "platform/VirtualMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform
{
namespace vm
{
namespace
{
std::size_t QueryPageSize()
{
    long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096u;
}

bool RangeOk(void* address, std::size_t size)
{
    auto begin = reinterpret_cast<std::uintptr_t>(address);
    if (address == nullptr || size == 0 || (begin & (PageSize() - 1)) != 0)
    {
        return false;
    }
    return begin + size > begin;
}

// Rounds up to whole pages; 0 when that would wrap.
std::size_t PageRound(std::size_t size)
{
    std::size_t page = PageSize();
    if (size > SIZE_MAX - (page - 1))
    {
        return 0;
    }
    return (size + page - 1) & ~(page - 1);
}
} // namespace

std::size_t PageSize()
{
    static const std::size_t size = QueryPageSize();
    return size;
}

std::size_t Granularity()
{
    constexpr std::size_t kGranularity = 64 * 1024;
    return PageSize() > kGranularity ? PageSize() : kGranularity;
}

void* ReserveAndCommit(std::size_t size, bool /*topDown*/)
{
    size = PageRound(size);
    if (size == 0)
    {
        return nullptr;
    }
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void* Reserve(std::size_t size)
{
    size = PageRound(size);
    if (size == 0)
    {
        return nullptr;
    }
    void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

bool Commit(void* address, std::size_t size)
{
    if (!RangeOk(address, size))
    {
        return false;
    }
    return mprotect(address, PageRound(size), PROT_READ | PROT_WRITE) == 0;
}

bool Decommit(void* address, std::size_t size)
{
    if (!RangeOk(address, size))
    {
        return false;
    }
    size = PageRound(size);
    if (madvise(address, size, MADV_DONTNEED) != 0)
    {
        return false;
    }
    return mprotect(address, size, PROT_NONE) == 0;
}

bool Release(void* address, std::size_t size)
{
    if (!RangeOk(address, size))
    {
        return false;
    }
    return munmap(address, PageRound(size)) == 0;
}
} // namespace vm
} // namespace platform
