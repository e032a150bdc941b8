// A constant text list as the development loader reads it: it loads every file it names from the
// data root, or none.
#include "Game/match/constant/ConstantManager.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool ready = []
    {
        for (std::uint32_t id : {10u, 32u})
            vorta::heap::SetHeap(vorta::heap::HeapId{id}, vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
        return constant::Manager::Create();
    }();
    if (!ready)
        std::abort();
    std::vector<std::uint8_t> text(data, data + size);
    constant::RowList* rows = constant::LoadTextListRows(text.empty() ? nullptr : text.data(), text.size());
    auto* manager = constant::Manager::GetInstance();
    if (rows != nullptr)
    {
        for (std::int32_t i = 0; i < rows->count; ++i)
            manager->Release(rows->rows[i]);
        delete rows;
    }
    for (std::int32_t row = 0; row < constant::kFileCount; ++row)
        if (constant::Get(row) != nullptr)
            std::abort(); // every row the list took was let go again
    manager->ReleaseAll();
    return 0;
}
