#include "zeb/fio/AlignedMemory.h"

#include "platform/File.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

namespace zeb
{
void* aligned_malloc(std::size_t size, std::size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    void* block = nullptr;
    if (posix_memalign(&block, alignment, size == 0 ? 1 : size) != 0)
        return nullptr;
    return block;
}

void* aligned_malloc8(std::size_t size)
{
    return aligned_malloc(size, 8);
}

void* aligned_realloc(void* block, std::size_t size, std::size_t alignment)
{
    if (block == nullptr)
        return aligned_malloc(size, alignment);
    if (size == 0)
    {
        aligned_free(block);
        return nullptr;
    }
    void* moved = aligned_malloc(size, alignment);
    if (moved == nullptr)
        return nullptr;
    const std::size_t old = malloc_usable_size(block);
    std::memcpy(moved, block, old < size ? old : size);
    std::free(block);
    return moved;
}

void* aligned_realloc8(void* block, std::size_t size)
{
    return aligned_realloc(block, size, 8);
}

void aligned_free(void* block)
{
    std::free(block);
}

std::uint64_t GetWorkingSetSize()
{
    const int descriptor = platform::file::Open("/proc/self/statm", platform::file::kOpenRead, nullptr);
    if (descriptor < 0)
        return 0;
    char text[128] = {};
    std::uint64_t got = 0;
    const bool ok = platform::file::ReadAt(descriptor, text, sizeof(text) - 1, 0, &got, nullptr);
    platform::file::Close(descriptor, nullptr);
    unsigned long long total = 0;
    unsigned long long resident = 0;
    if (!ok || std::sscanf(text, "%llu %llu", &total, &resident) != 2)
        return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? resident * static_cast<std::uint64_t>(page) : 0;
}
} // namespace zeb
