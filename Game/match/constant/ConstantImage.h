#pragma once
// The binary image of a constant record: the little-endian memory form of its values, read
// without parsing. A record's members follow in key order, each at the next multiple of its
// alignment from the record's start; ints and floats take 4 bytes (alignment 4), bools 1 byte;
// strings, objects and arrays take a 4-byte offset from the image start (0: absent) to a
// zero-terminated text, a nested record, or the array's elements one after the other (strings as
// offsets, records whole, each padded to its alignment). A record's size is rounded up to its
// largest alignment.
//
// Header-only: the data tool lays images out by the same rules.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

namespace constant
{
namespace image
{
struct Layout
{
    std::uint32_t size = 0;
    std::uint32_t align = 1;
};

constexpr std::uint32_t AlignUp(std::uint32_t value, std::uint32_t align)
{
    return (value + align - 1) & ~(align - 1);
}

template <class T> struct IsScalar
{
    static constexpr bool value = std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> ||
                                  std::is_same_v<T, bool> || std::is_same_v<T, std::string>;
};

// Where the members of a record lie, relative to its start.
class LayoutVisitor
{
public:
    template <class T> void operator()(const char*, T&) { Put(std::is_same_v<T, bool> ? 1 : 4, std::is_same_v<T, bool> ? 1 : 4); }
    template <class T, std::size_t N> void operator()(const char*, T (&)[N]) { Put(4, 4); }
    void Skip(std::size_t bytes) { Put(static_cast<std::uint32_t>(bytes), 4); }

    // Puts a member of `size` bytes at the next multiple of `align`; its offset.
    std::uint32_t Put(std::uint32_t size, std::uint32_t align)
    {
        const std::uint32_t at = AlignUp(m_layout.size, align);
        m_layout.size = at + size;
        m_layout.align = std::max(m_layout.align, align);
        return at;
    }
    Layout Finish() const { return Layout{AlignUp(m_layout.size, m_layout.align), m_layout.align}; }

private:
    Layout m_layout;
};

template <class Record> Layout ComputeLayout()
{
    Record probe{};
    LayoutVisitor visitor;
    probe.Visit(visitor);
    return visitor.Finish();
}

// A record's layout, computed once per type.
template <class Record> const Layout& LayoutOf()
{
    static const Layout layout = ComputeLayout<Record>();
    return layout;
}

// Bytes an array element takes.
template <class T> std::uint32_t ElementSize()
{
    if constexpr (std::is_same_v<T, bool>)
        return 1;
    else if constexpr (IsScalar<T>::value)
        return 4;
    else
        return LayoutOf<T>().size;
}

// Reads a record out of an image, every access bounded by the image's size. A read that would
// leave the image, or a text without its terminator inside it, fails the whole read.
class Reader
{
public:
    Reader(const std::uint8_t* image, std::uint64_t size, std::uint64_t base)
        : m_image(image), m_size(size), m_base(base)
    {
    }

    template <class T> void operator()(const char*, T& member)
    {
        if constexpr (std::is_same_v<T, bool>)
            ReadAt(m_base + m_cursor.Put(1, 1), member);
        else
            ReadAt(m_base + m_cursor.Put(4, 4), member);
    }
    template <class T, std::size_t N> void operator()(const char*, T (&member)[N])
    {
        std::uint32_t offset = 0;
        if (!Word(m_base + m_cursor.Put(4, 4), offset) || offset == 0)
            return;
        const std::uint32_t step = ElementSize<T>();
        for (std::size_t i = 0; i < N && m_ok; ++i)
            ReadElement(offset + std::uint64_t{step} * i, member[i]);
    }
    void Skip(std::size_t bytes) { m_cursor.Put(static_cast<std::uint32_t>(bytes), 4); }

    bool Ok() const { return m_ok; }

    template <class Record> bool ReadRecord(std::uint64_t at, Record& record)
    {
        Reader nested(m_image, m_size, at);
        record.Visit(nested);
        m_ok = m_ok && nested.m_ok;
        return m_ok;
    }

private:
    bool Contains(std::uint64_t at, std::uint64_t length) const
    {
        return at <= m_size && length <= m_size - at;
    }
    bool Word(std::uint64_t at, std::uint32_t& out)
    {
        if (!Contains(at, 4))
            return m_ok = false;
        std::memcpy(&out, m_image + at, 4);
        return true;
    }

    void ReadAt(std::uint64_t at, std::int32_t& out)
    {
        std::uint32_t word = 0;
        if (Word(at, word))
            out = static_cast<std::int32_t>(word);
    }
    void ReadAt(std::uint64_t at, float& out)
    {
        std::uint32_t word = 0;
        if (Word(at, word))
            std::memcpy(&out, &word, 4);
    }
    void ReadAt(std::uint64_t at, bool& out)
    {
        if (!Contains(at, 1))
        {
            m_ok = false;
            return;
        }
        out = m_image[at] != 0;
    }
    void ReadAt(std::uint64_t at, std::string& out)
    {
        std::uint32_t offset = 0;
        if (!Word(at, offset))
            return;
        ReadText(offset, out);
    }
    // An object member: an offset to the nested record; 0 leaves it as it is.
    template <class Record> void ReadAt(std::uint64_t at, Record& out)
    {
        std::uint32_t offset = 0;
        if (Word(at, offset) && offset != 0)
            ReadRecord(offset, out);
    }

    void ReadText(std::uint32_t offset, std::string& out)
    {
        if (offset == 0)
        {
            out.clear();
            return;
        }
        if (offset >= m_size)
        {
            m_ok = false;
            return;
        }
        const void* end = std::memchr(m_image + offset, 0, static_cast<std::size_t>(m_size - offset));
        if (end == nullptr)
        {
            m_ok = false;
            return;
        }
        out.assign(reinterpret_cast<const char*>(m_image + offset),
                   static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (m_image + offset)));
    }

    template <class T> void ReadElement(std::uint64_t at, T& out)
    {
        if constexpr (IsScalar<T>::value)
            ReadAt(at, out);
        else if (Contains(at, LayoutOf<T>().size))
            ReadRecord(at, out);
        else
            m_ok = false;
    }

    const std::uint8_t* m_image;
    std::uint64_t m_size;
    std::uint64_t m_base;
    LayoutVisitor m_cursor;
    bool m_ok = true;
};
} // namespace image

// Fills every value of the record from an image of `size` bytes; false when the image is null or
// a value lies outside it (the record may then be partly filled and must not be used).
template <class Record> bool ReadImage(Record& record, const void* image, std::uint64_t size)
{
    if (image == nullptr)
        return false;
    image::Reader reader(static_cast<const std::uint8_t*>(image), size, 0);
    return reader.ReadRecord(0, record);
}
} // namespace constant
