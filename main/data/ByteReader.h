#pragma once
// Bounds-checked reads of fixed-width words out of a loaded file. Every read names its offset and
// fails instead of touching memory past the end, so damaged data can only give a clean refusal.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace main
{
namespace data
{
enum class ByteOrder
{
    kLittle,
    kBig,
};

class ByteReader
{
public:
    ByteReader() = default;
    ByteReader(const void* data, std::uint64_t size)
        : m_data(static_cast<const std::uint8_t*>(data)), m_size(data ? size : 0)
    {
    }

    const std::uint8_t* GetData() const { return m_data; }
    std::uint64_t GetSize() const { return m_size; }

    // True when [offset, offset + length) lies inside the data; safe against wrap-around.
    bool Contains(std::uint64_t offset, std::uint64_t length) const
    {
        return offset <= m_size && length <= m_size - offset;
    }

    bool ReadU8(std::uint64_t offset, std::uint8_t& out) const
    {
        if (!Contains(offset, 1))
            return false;
        out = m_data[offset];
        return true;
    }

    bool ReadU16(std::uint64_t offset, ByteOrder order, std::uint16_t& out) const
    {
        if (!Contains(offset, 2))
            return false;
        const std::uint8_t* p = m_data + offset;
        out = order == ByteOrder::kLittle ? static_cast<std::uint16_t>(p[0] | p[1] << 8)
                                          : static_cast<std::uint16_t>(p[1] | p[0] << 8);
        return true;
    }

    bool ReadU32(std::uint64_t offset, ByteOrder order, std::uint32_t& out) const
    {
        if (!Contains(offset, 4))
            return false;
        out = Load32(m_data + offset, order);
        return true;
    }

    // The zero-terminated text starting at offset, without its terminator; false when the offset
    // is outside the data or no terminator follows before the end.
    bool ReadTerminatedText(std::uint64_t offset, std::string_view& out) const
    {
        if (offset >= m_size)
            return false;
        const void* end = std::memchr(m_data + offset, 0, static_cast<std::size_t>(m_size - offset));
        if (!end)
            return false;
        out = std::string_view(
            reinterpret_cast<const char*>(m_data + offset),
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (m_data + offset)));
        return true;
    }

    // Unchecked loads for callers that have already bounded the whole record.
    static std::uint32_t Load32(const std::uint8_t* p, ByteOrder order)
    {
        if (order == ByteOrder::kLittle)
            return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
        return static_cast<std::uint32_t>(p[3]) | static_cast<std::uint32_t>(p[2]) << 8 |
               static_cast<std::uint32_t>(p[1]) << 16 | static_cast<std::uint32_t>(p[0]) << 24;
    }
    static std::uint16_t Load16LE(const std::uint8_t* p)
    {
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }

private:
    const std::uint8_t* m_data = nullptr;
    std::uint64_t m_size = 0;
};
} // namespace data
} // namespace main
