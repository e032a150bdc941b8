#include "zeb/entity/DynamicPropertyTable.h"

#include "zeb/entity/EntityErrors.h"
#include "zeb/fio/AlignedMemory.h"
#include "zeb/reflection/property/PropertyInfoFactory.h"

#include <cstring>

namespace zeb
{
DynamicPropertyTable::~DynamicPropertyTable()
{
    for (auto it = descriptors_.Begin(); it != descriptors_.End(); ++it)
    {
        PropertyInfo* descriptor = it.Value();
        if (block_ != nullptr)
        {
            descriptor->Destruct(block_);
        }
        delete descriptor;
    }
    if (block_ != nullptr)
    {
        aligned_free(block_);
    }
}

ErrorCode DynamicPropertyTable::AddProperty(std::uint32_t type, const String& name, std::uint32_t arraySize,
                                            std::uint32_t container)
{
    if (!descriptors_.Find(name.GetId()).IsEnd())
    {
        return kErrorPropertyNameTaken;
    }
    PropertyInfo* descriptor =
        CreatePropertyInfo(type, std::string(name.CStr()), 0, arraySize, container, 0, nullptr, nullptr);
    if (descriptor == nullptr)
    {
        return type >= kPropertyTypeCount ? kErrorUnknownName : kErrorOutOfMemory;
    }
    const std::uint64_t size = descriptor->GetStorageSize();
    const std::uint64_t alignment =
        descriptor->GetStorageAlignment() == 0 ? 1 : descriptor->GetStorageAlignment();
    const std::uint64_t offset = (blockSize_ + alignment - 1) / alignment * alignment;
    if (offset + size > UINT32_MAX)
    {
        delete descriptor;
        return kErrorOutOfMemory;
    }
    void* block = aligned_malloc(offset + size == 0 ? 1 : offset + size, 16);
    if (block == nullptr)
    {
        delete descriptor;
        return kErrorOutOfMemory;
    }
    descriptor->SetOffset(static_cast<std::uint32_t>(offset));
    // The descriptor goes in before the block changes hands, so a map that cannot grow leaves the
    // table as it was.
    if (!descriptors_.Insert(name, descriptor, true))
    {
        aligned_free(block);
        delete descriptor;
        return kErrorOutOfMemory;
    }
    if (block_ != nullptr)
    {
        // Existing values move bytewise: the value types kept here hold no pointers into themselves.
        std::memcpy(block, block_, blockSize_);
        aligned_free(block_);
    }
    block_ = block;
    blockSize_ = static_cast<std::uint32_t>(offset + size);
    descriptor->Construct(block_);
    return kSuccess;
}

PropertyInfo* DynamicPropertyTable::Find(StringId name) const
{
    const auto found = descriptors_.Find(name);
    return found.IsEnd() ? nullptr : found.Value();
}

void DeleteDynamicPropertyTable(DynamicPropertyTable* table)
{
    delete table;
}
} // namespace zeb
