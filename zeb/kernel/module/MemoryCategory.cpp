#include "zeb/kernel/module/MemoryCategory.h"

#include "zeb/kernel/module/DebugTrace.h"

namespace zeb
{
static_assert(kMemoryUnnamedHashMap == 0x20001 && kMemorySharedPathPoolBin == 0x90002 &&
              kMemoryHid == 0x30004);

void DeclareMemoryCategory(const char* name, std::uint32_t id)
{
    DebugTrace("Memory category \"%s\" = 0x%x\n", name, id);
}
} // namespace zeb
