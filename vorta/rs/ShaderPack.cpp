#include "vorta/rs/ShaderPack.h"

#include "vorta/rs/ShaderGenerator.h"

#include <cstring>

namespace vorta
{
namespace rs
{
namespace
{
// Reads little-endian words inside the pack's bytes; every read is checked.
class Bytes
{
public:
    Bytes(const char* data, std::uint64_t size) : m_data(reinterpret_cast<const std::uint8_t*>(data)), m_size(size) {}

    bool Has(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }
    bool U8(std::uint64_t offset, std::uint8_t& out) const
    {
        if (!Has(offset, 1))
            return false;
        out = m_data[offset];
        return true;
    }
    bool U16(std::uint64_t offset, std::uint16_t& out) const
    {
        if (!Has(offset, 2))
            return false;
        out = static_cast<std::uint16_t>(m_data[offset] | (m_data[offset + 1] << 8));
        return true;
    }
    bool U32(std::uint64_t offset, std::uint32_t& out) const
    {
        if (!Has(offset, 4))
            return false;
        out = static_cast<std::uint32_t>(m_data[offset]) | (static_cast<std::uint32_t>(m_data[offset + 1]) << 8) |
              (static_cast<std::uint32_t>(m_data[offset + 2]) << 16) |
              (static_cast<std::uint32_t>(m_data[offset + 3]) << 24);
        return true;
    }
    const char* At(std::uint64_t offset) const { return reinterpret_cast<const char*>(m_data + offset); }

private:
    const std::uint8_t* m_data;
    std::uint64_t m_size;
};

std::uint64_t Align(std::uint64_t value, std::uint64_t to)
{
    return (value + to - 1) / to * to;
}

// A string of the generator block's table: terminated inside the table.
bool TableString(const Bytes& bytes, std::uint32_t table, std::uint32_t tableSize, std::uint32_t offset,
                 std::string& out)
{
    if (offset >= tableSize)
        return false;
    const char* start = bytes.At(static_cast<std::uint64_t>(table) + offset);
    const void* end = std::memchr(start, 0, tableSize - offset);
    if (end == nullptr)
        return false;
    out.assign(start, static_cast<const char*>(end));
    return true;
}
} // namespace

void ShaderPack::Clear()
{
    m_bytes.clear();
    m_mode = 0;
    m_parameters.clear();
    m_variants.clear();
    m_entries.clear();
    m_passes.clear();
    m_groups.clear();
}

bool ShaderPack::Fail(const char* reason)
{
    Clear();
    m_error = reason;
    return false;
}

bool ShaderPack::Parse(const void* data, std::uint64_t size)
{
    Clear();
    m_error.clear();
    if (data == nullptr || size < kHeaderSize)
        return Fail("shorter than the pack header");
    if (size > 0xFFFFFFFFu)
        return Fail("larger than 4 GiB");
    m_bytes.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    const Bytes bytes(m_bytes.data(), m_bytes.size());

    std::uint32_t mode = 0, index = 0, generator = 0, flags = 0, keyCount = 0, entryCount = 0, variantCount = 0;
    bytes.U32(0, mode);
    bytes.U32(4, index);
    bytes.U32(8, generator);
    bytes.U32(12, flags);
    bytes.U32(16, keyCount);
    bytes.U32(20, entryCount);
    bytes.U32(28, variantCount);
    if (!bytes.Has(index, kIndexBlockSize))
        return Fail("the index block lies outside the pack");
    if (keyCount > 255)
        return Fail("more than 255 parameters");
    std::uint32_t firstEntry = 0, keyNames = 0, variants = 0;
    bytes.U32(static_cast<std::uint64_t>(index) + 16, firstEntry);
    bytes.U32(static_cast<std::uint64_t>(index) + 32, keyNames);
    bytes.U32(static_cast<std::uint64_t>(index) + 40, variants);
    m_mode = mode;

    // Parameter names and variants (read only with keys and variants, mode 1 or more).
    if (mode != 0)
    {
        std::uint64_t at = keyNames;
        for (std::uint32_t k = 0; k < keyCount; ++k)
        {
            std::uint8_t length = 0;
            if (!bytes.U8(at, length) || !bytes.Has(at + 1, static_cast<std::uint64_t>(length) + 1))
                return Fail("a parameter name lies outside the pack");
            std::string name(bytes.At(at + 1), length);
            m_parameters.push_back(name.empty() ? std::string(ShaderGenerator::DefaultParameterName(k)) : name);
            at += (static_cast<std::uint64_t>(length) + 5) & ~std::uint64_t{3};
        }
        if (variantCount > size / 4)
            return Fail("more variants than the pack can hold");
        at = variants;
        for (std::uint32_t v = 0; v < variantCount; ++v)
        {
            std::uint8_t length = 0;
            if (!bytes.U8(at, length) ||
                !bytes.Has(at + 1, static_cast<std::uint64_t>(keyCount) + length + 1))
                return Fail("a variant lies outside the pack");
            Variant variant;
            variant.key.assign(bytes.At(at + 1), bytes.At(at + 1) + keyCount);
            variant.name.assign(bytes.At(at + 1 + keyCount), length);
            if (variant.name.empty())
                variant.name = ShaderGenerator::DefaultGroupName(v);
            m_variants.push_back(std::move(variant));
            at += (static_cast<std::uint64_t>(length) + keyCount + 5) & ~std::uint64_t{3};
        }
    }
    else
    {
        for (std::uint32_t k = 0; k < keyCount; ++k)
            m_parameters.push_back(ShaderGenerator::DefaultParameterName(k));
    }

    // Entries, each 16-byte aligned.
    if (entryCount > size / 16)
        return Fail("more entries than the pack can hold");
    std::uint64_t at = firstEntry;
    m_entries.reserve(entryCount);
    for (std::uint32_t i = 0; i < entryCount; ++i)
    {
        at = Align(at, 16);
        std::uint16_t vertexSize = 0, pixelSize = 0;
        if (!bytes.U16(at, vertexSize) || !bytes.U16(at + 2, pixelSize) || !bytes.Has(at + 4, keyCount))
            return Fail("an entry lies outside the pack");
        Entry entry;
        entry.key.assign(bytes.At(at + 4), bytes.At(at + 4) + keyCount);
        const std::uint64_t vertexAt = Align(at + 4 + keyCount, 16);
        const std::uint64_t pixelAt = Align(vertexAt + vertexSize, 16);
        if (!bytes.Has(vertexAt, vertexSize) || !bytes.Has(pixelAt, pixelSize))
            return Fail("an entry's code lies outside the pack");
        entry.vertexCode = std::string_view(bytes.At(vertexAt), vertexSize);
        entry.pixelCode = std::string_view(bytes.At(pixelAt), pixelSize);
        if (mode >= 2)
        {
            // A 4-byte block names an earlier entry whose code is used instead.
            auto follow = [&](std::uint16_t blockSize, std::uint64_t blockAt, bool vertex, std::int32_t& from) -> bool
            {
                if (blockSize != 4)
                    return true;
                std::uint32_t target = 0;
                bytes.U32(blockAt, target);
                if (target >= i)
                    return false;
                from = static_cast<std::int32_t>(target);
                const Entry& source = m_entries[target];
                (vertex ? entry.vertexCode : entry.pixelCode) = vertex ? source.vertexCode : source.pixelCode;
                return true;
            };
            if (!follow(vertexSize, vertexAt, true, entry.vertexFrom) || !follow(pixelSize, pixelAt, false, entry.pixelFrom))
                return Fail("an entry shares code with an entry that does not come before it");
        }
        m_entries.push_back(std::move(entry));
        at = Align(pixelAt + pixelSize, 16);
    }

    // Our generator block: passes and the groups of parameter entries.
    if ((flags & kFlagGeneratorBlock) == 0)
        return true;
    std::uint32_t magic = 0, version = 0, table = 0, tableSize = 0, passCount = 0, passes = 0, groupCount = 0,
                  groups = 0;
    if (!bytes.Has(generator, kGeneratorHeaderSize))
        return Fail("the generator block lies outside the pack");
    bytes.U32(generator, magic);
    bytes.U32(static_cast<std::uint64_t>(generator) + 4, version);
    bytes.U32(static_cast<std::uint64_t>(generator) + 8, table);
    bytes.U32(static_cast<std::uint64_t>(generator) + 12, tableSize);
    bytes.U32(static_cast<std::uint64_t>(generator) + 16, passCount);
    bytes.U32(static_cast<std::uint64_t>(generator) + 20, passes);
    bytes.U32(static_cast<std::uint64_t>(generator) + 24, groupCount);
    bytes.U32(static_cast<std::uint64_t>(generator) + 28, groups);
    if (magic != kGeneratorMagic || version != kGeneratorVersion)
        return Fail("the generator block has a wrong magic or version");
    if (!bytes.Has(table, tableSize))
        return Fail("the string table lies outside the pack");
    if (!bytes.Has(passes, static_cast<std::uint64_t>(passCount) * kPassRecordSize))
        return Fail("the pass table lies outside the pack");
    for (std::uint32_t p = 0; p < passCount; ++p)
    {
        std::uint32_t name = 0;
        Pass pass;
        bytes.U32(passes + static_cast<std::uint64_t>(p) * kPassRecordSize, name);
        bytes.U32(passes + static_cast<std::uint64_t>(p) * kPassRecordSize + 4, pass.ignoreMask);
        if (!TableString(bytes, table, tableSize, name, pass.name))
            return Fail("a pass name lies outside the string table");
        m_passes.push_back(std::move(pass));
    }
    if (!bytes.Has(groups, static_cast<std::uint64_t>(groupCount) * kGroupRecordSize))
        return Fail("the group table lies outside the pack");
    // Records may be shared between groups; what is read in all never exceeds what the pack could
    // hold without sharing.
    std::uint64_t totalEntries = 0;
    std::uint64_t totalValues = 0;
    for (std::uint32_t g = 0; g < groupCount; ++g)
    {
        const std::uint64_t record = groups + static_cast<std::uint64_t>(g) * kGroupRecordSize;
        std::uint32_t name = 0, count = 0, entries = 0;
        bytes.U32(record, name);
        bytes.U32(record + 4, count);
        bytes.U32(record + 8, entries);
        Group group;
        if (!TableString(bytes, table, tableSize, name, group.name))
            return Fail("a group name lies outside the string table");
        if (group.name.empty())
            group.name = ShaderGenerator::DefaultGroupName(g);
        if (!bytes.Has(entries, static_cast<std::uint64_t>(count) * kEntryRecordSize))
            return Fail("a group's entries lie outside the pack");
        totalEntries += count;
        if (totalEntries > size / kEntryRecordSize)
            return Fail("the groups name more entries than the pack holds");
        for (std::uint32_t e = 0; e < count; ++e)
        {
            const std::uint64_t base = entries + static_cast<std::uint64_t>(e) * kEntryRecordSize;
            std::uint32_t parameterName = 0, parameterIndex = 0, entryFlags = 0, valueCount = 0, valueNames = 0,
                          selectedCount = 0, selectedAt = 0;
            bytes.U32(base, parameterName);
            bytes.U32(base + 4, parameterIndex);
            bytes.U32(base + 8, entryFlags);
            bytes.U32(base + 12, valueCount);
            bytes.U32(base + 16, valueNames);
            bytes.U32(base + 20, selectedCount);
            bytes.U32(base + 24, selectedAt);
            ParameterEntry entry;
            if (!TableString(bytes, table, tableSize, parameterName, entry.parameterName))
                return Fail("a parameter entry's name lies outside the string table");
            entry.parameterIndex = static_cast<std::int32_t>(parameterIndex);
            entry.subset = (entryFlags & kEntrySubset) != 0;
            if (!bytes.Has(valueNames, static_cast<std::uint64_t>(valueCount) * 4) ||
                !bytes.Has(selectedAt, static_cast<std::uint64_t>(selectedCount) * 4))
                return Fail("a parameter entry's values lie outside the pack");
            totalValues += static_cast<std::uint64_t>(valueCount) + selectedCount;
            if (totalValues > size / 4)
                return Fail("the entries name more values than the pack holds");
            for (std::uint32_t v = 0; v < valueCount; ++v)
            {
                std::uint32_t offset = 0;
                bytes.U32(valueNames + static_cast<std::uint64_t>(v) * 4, offset);
                std::string value;
                if (!TableString(bytes, table, tableSize, offset, value))
                    return Fail("a value name lies outside the string table");
                entry.values.push_back(std::move(value));
            }
            for (std::uint32_t s = 0; s < selectedCount; ++s)
            {
                std::uint32_t position = 0;
                bytes.U32(selectedAt + static_cast<std::uint64_t>(s) * 4, position);
                entry.selected.push_back(static_cast<std::int32_t>(position));
            }
            group.entries.push_back(std::move(entry));
        }
        m_groups.push_back(std::move(group));
    }
    return true;
}
} // namespace rs
} // namespace vorta
