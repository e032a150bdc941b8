#include "main/seam/EditData.h"

#include "main/data/DataLog.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace edit
{
namespace
{
bool GetAppearanceId(const void* record, std::uint32_t* value)
{
    if (!record || !value)
        return false;
    const auto* p = static_cast<const std::uint8_t*>(record);
    *value = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
             static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    return true;
}

bool SetAppearanceId(void* record, const std::uint32_t* value)
{
    if (!record || !value)
        return false;
    auto* p = static_cast<std::uint8_t*>(record);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(*value >> (8 * i));
    return true;
}
} // namespace

bool FindPlayerAppearanceFieldDescriptor(const void* entry, FieldDescriptor* out, std::uint32_t fieldId)
{
    (void)entry;
    if (!out || fieldId > kPlayerAppearanceLastField)
        return false;
    if (fieldId != 0)
    {
        static std::once_flag notice;
        std::call_once(notice,
                       []
                       {
                           main::data::Log(
                               "edit", "the edit data layer's appearance field table is not built yet; only "
                                       "field 0 (the appearance id) can be set");
                       });
        return false;
    }
    FieldDescriptor descriptor;
    descriptor.fieldId = 0;
    descriptor.getter = GetAppearanceId;
    descriptor.setter = SetAppearanceId;
    descriptor.minimum = 0;
    descriptor.defaultValue = 0;
    descriptor.maximum = 0xFFFFFFFFu;
    descriptor.bitCount = 32;
    *out = descriptor;
    return true;
}
} // namespace edit

namespace edit
{
namespace
{
std::mutex g_heapLock;
std::vector<std::uint32_t>& HeapTable()
{
    static std::vector<std::uint32_t> table;
    return table;
}
} // namespace

void RegisterHeap(std::uint32_t heapId)
{
    std::lock_guard<std::mutex> lock(g_heapLock);
    auto& table = HeapTable();
    for (const std::uint32_t id : table)
        if (id == heapId)
            return;
    table.push_back(heapId);
}

bool IsHeapRegistered(std::uint32_t heapId)
{
    std::lock_guard<std::mutex> lock(g_heapLock);
    for (const std::uint32_t id : HeapTable())
        if (id == heapId)
            return true;
    return false;
}
} // namespace edit
