// A constant archive as the archive loader registers it: either every entry registers its row or
// none stays registered.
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
        vorta::heap::SetHeap(vorta::heap::HeapId{32}, vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
        return constant::Manager::Create();
    }();
    if (!ready)
        std::abort();
    std::vector<std::uint8_t> archive(data, data + size);
    constant::RowList* rows = constant::RegisterArchive(archive.empty() ? nullptr : archive.data(), archive.size());
    auto* manager = constant::Manager::GetInstance();
    std::int32_t loaded = 0;
    for (std::int32_t row = 0; row < constant::kFileCount; ++row)
        loaded += constant::Get(row) != nullptr;
    if (rows == nullptr && loaded != 0)
        std::abort(); // a refused archive keeps none of its rows
    if (rows != nullptr)
    {
        for (std::int32_t i = 0; i < rows->count; ++i)
            manager->Release(rows->rows[i]);
        delete rows;
    }
    manager->ReleaseAll();
    return 0;
}
