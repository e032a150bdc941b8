#pragma once
#include "vorta/system/heap/Allocator.h"

namespace vorta
{
namespace heap
{
namespace detail
{
// Refuses every request and owns nothing.
class NullAllocator final : public Allocator
{
public:
    bool Free(void*) override { return false; }
    void* Allocate(std::size_t, std::size_t) override { return nullptr; }
    void* Reallocate(void*, std::size_t) override { return nullptr; }
    void* ReallocateAligned(void*, std::size_t, std::size_t) override { return nullptr; }
    bool Owns(const void*) override { return false; }
    std::size_t GetUsedSize() override { return 0; }
    std::size_t GetBlockSize(const void*) override { return 0; }
    void Trim(std::size_t, std::uint32_t) override {}
};
} // namespace detail
} // namespace heap
} // namespace vorta
