#include "vorta/rs/RenderMemory.h"

#include "vorta/rs/Log.h"

#include <cstdarg>
#include <cstdio>

namespace vorta
{
namespace rs
{
void* AllocateRender(std::size_t size, std::size_t alignment) noexcept
{
    return heap::Allocate(heap::kDefaultHeap, size == 0 ? 1 : size, alignment);
}

void FreeRender(void* block) noexcept
{
    if (block != nullptr)
        heap::Free(heap::kAnyHeap, block);
}

void Log(const char* format, ...)
{
    char line[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::fprintf(stderr, "render: %s\n", line);
}

void LogOnce(std::atomic<bool>& flag, const char* text)
{
    if (!flag.exchange(true, std::memory_order_acq_rel))
        Log("%s", text);
}
} // namespace rs
} // namespace vorta
