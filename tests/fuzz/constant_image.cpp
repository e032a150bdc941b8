// A binary image of a tuning-constant row: the first byte picks the row, the rest is the image.
// Reading never touches memory outside it, whatever its offsets say.
#include "Game/match/constant/ConstantManager.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool heap = []
    {
        vorta::heap::SetHeap(vorta::heap::HeapId{32}, vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
        return true;
    }();
    (void)heap;
    if (size == 0)
        return 0;
    const std::int32_t row = data[0] % constant::kFileCount;
    // A copy of exactly the image's bytes, so any read past them is seen by the sanitizers.
    std::vector<std::uint8_t> image(data + 1, data + size);
    std::unique_ptr<constant::ConstantData> object(constant::GetFileEntry(row)->create());
    object->ReadBinary(image.empty() ? nullptr : image.data(), image.size());
    return 0;
}
