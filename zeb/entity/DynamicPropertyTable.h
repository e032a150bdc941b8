#pragma once
// The dynamic properties of one entity: descriptors in insertion order, keyed by name, and one value
// block that grows by each new property's aligned storage. Descriptors are kept as typed objects
// owned by the table, so they never need their type operations restored after a copy.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/string/String.h"

#include <cstdint>

namespace zeb
{
class PropertyInfo;

class DynamicPropertyTable
{
public:
    DynamicPropertyTable() = default;
    DynamicPropertyTable(const DynamicPropertyTable&) = delete;
    DynamicPropertyTable& operator=(const DynamicPropertyTable&) = delete;
    // Destroys every property's storage in insertion order, frees the block and the descriptors.
    ~DynamicPropertyTable();

    // Adds a property with its storage constructed at the end of the block. 0x84e89003 when the name
    // is taken, 0x84e89007 for a type id outside the table, 0x1000005 when the block cannot grow (the
    // table is then unchanged).
    ErrorCode AddProperty(std::uint32_t type, const String& name, std::uint32_t arraySize,
                          std::uint32_t container);
    PropertyInfo* Find(StringId name) const;
    // Entries by slot in insertion order: the first slot (-1 when empty), the slot after one (-1 after
    // the last), and the descriptor in a slot.
    std::int32_t FirstIndex() const { return descriptors_.Head(); }
    std::int32_t NextIndex(std::int32_t index) const { return (++descriptors_.At(index)).Index(); }
    PropertyInfo* DescriptorAt(std::int32_t index) const { return descriptors_.At(index).Value(); }

    std::uint32_t GetCount() const { return descriptors_.Size(); }
    std::uint32_t GetBlockSize() const { return blockSize_; }
    void* GetBlock() const { return block_; }
    const StringMap<PropertyInfo*>& GetDescriptors() const { return descriptors_; }

private:
    StringMap<PropertyInfo*> descriptors_;
    std::uint32_t blockSize_ = 0;
    void* block_ = nullptr;
};

// Destroys and frees a table; null is ignored.
void DeleteDynamicPropertyTable(DynamicPropertyTable* table);
} // namespace zeb
