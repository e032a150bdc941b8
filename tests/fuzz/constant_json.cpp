// A tuning-constant JSON file as the constant loader reads it: the first byte picks the row, the
// rest is the file. Any text either yields an object whose every value is set or no object.
#include "Game/match/constant/ConstantManager.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <cstdint>
#include <cstdlib>
#include <string>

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
    std::string errors;
    constant::ConstantData* object = constant::ReadJsonRow(row, data + 1, size - 1, errors);
    if (object == nullptr && errors.empty())
        std::abort(); // a refusal always says why
    delete object;
    return 0;
}
