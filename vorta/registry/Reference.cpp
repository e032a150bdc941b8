#include "vorta/registry/Reference.h"

#include "vorta/system/heap/Heap.h"

namespace vorta::registry
{
Reference::~Reference() = default;

bool Reference::Release()
{
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    heap::ScopedHeap scope(heap::kRegistryHeap);
    delete this;
    return true;
}
} // namespace vorta::registry
