#include "vorta/game/dispatcher/Listener.h"

#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/system/heap/Heap.h"

#include <cstring>

namespace vorta
{
namespace game
{
namespace impl
{
ObjBase::~ObjBase()
{
    if (m_name != nullptr)
        heap::Free(heap::kContainerHeap, m_name);
}

void ObjBase::SetName(TextRef name)
{
    if (m_name != nullptr)
    {
        heap::Free(heap::kContainerHeap, m_name);
        m_name = nullptr;
    }
    if (name.IsEmpty())
        return;
    auto* copy =
        static_cast<char*>(AllocateBlock(heap::kContainerHeap, static_cast<std::size_t>(name.length) + 1, 1));
    if (copy == nullptr)
        return;
    std::memcpy(copy, name.text, name.length);
    copy[name.length] = '\0';
    m_name = copy;
}
} // namespace impl

void Listener::Delete()
{
    heap::ScopedHeap scope(heap::kAnyHeap);
    delete this;
}

void Job::Delete()
{
    heap::ScopedHeap scope(heap::kAnyHeap);
    delete this;
}
} // namespace game
} // namespace vorta
