#include "Game/match/constant/ConstantData.h"

#include "vorta/system/heap/Heap.h"

namespace constant
{
void* ConstantData::operator new(std::size_t size) noexcept
{
    return vorta::heap::Allocate(vorta::heap::HeapId{32}, size, alignof(std::max_align_t));
}

void ConstantData::operator delete(void* block) noexcept
{
    // Whichever heap owns the block frees it.
    vorta::heap::Free(vorta::heap::kAnyHeap, block);
}
} // namespace constant
