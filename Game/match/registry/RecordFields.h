#pragma once
// Tiny accessors that many unrelated match records share: each reads, writes or clears a field at a
// fixed place of the record it is handed. The caller knows which record it holds; the templates
// refuse at compile time a record too small for the field, so no call reads or writes outside it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace match
{
namespace detail
{
template <class Record, std::size_t Offset, class Field> constexpr void CheckField()
{
    static_assert(std::is_trivially_copyable_v<Record>, "a plain record");
    static_assert(Offset + sizeof(Field) <= sizeof(Record), "the field lies inside the record");
}

template <class Field, std::size_t Offset, class Record> Field ReadAt(const Record& record)
{
    CheckField<Record, Offset, Field>();
    Field value;
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + Offset, sizeof(Field));
    return value;
}

template <class Field, std::size_t Offset, class Record> void WriteAt(Record& record, Field value)
{
    CheckField<Record, Offset, Field>();
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + Offset, &value, sizeof(Field));
}
} // namespace detail

template <class T> T& ReturnSelf(T& object)
{
    return object;
}

// The second and the sixth 32-bit member; the stored value is returned.
template <class Record> std::uint32_t SetSecondMember(Record& record, std::uint32_t value)
{
    detail::WriteAt<std::uint32_t, 4>(record, value);
    return value;
}
template <class Record> std::uint32_t SetSixthMember(Record& record, std::uint32_t value)
{
    detail::WriteAt<std::uint32_t, 20>(record, value);
    return value;
}

template <class Record> void ClearFirstWord(Record& record)
{
    detail::WriteAt<std::uint32_t, 0>(record, 0u);
}
template <class Record> std::uint32_t ClearFirstWordReturnZero(Record& record)
{
    ClearFirstWord(record);
    return 0;
}
template <class Record> void ClearTwoWords(Record& record)
{
    detail::WriteAt<std::uint64_t, 0>(record, 0u);
}
template <class Record> void ClearFourWords(Record& record)
{
    detail::WriteAt<std::uint64_t, 0>(record, 0u);
    detail::WriteAt<std::uint64_t, 8>(record, 0u);
}
template <class Record> void ClearFirstByte(Record& record)
{
    detail::WriteAt<std::uint8_t, 0>(record, std::uint8_t{0});
}
template <class Record> void ClearFirstWordOf(Record& record)
{
    ClearFirstWord(record);
}
// A reference's handle field: the pointer it holds.
template <class T> void ClearPointerField(T*& handle)
{
    handle = nullptr;
}

// A flag record {byte, byte, 16-bit word}: the word 0 and the second byte 1.
template <class Record> void ResetFlagWord(Record& record)
{
    detail::WriteAt<std::uint16_t, 2>(record, std::uint16_t{0});
    detail::WriteAt<std::uint8_t, 1>(record, std::uint8_t{1});
}

// The address of the field at byte 144 (which must lie inside the record).
template <class Record> unsigned char* AddressAfter144(Record& record)
{
    detail::CheckField<Record, 144, std::uint8_t>();
    return reinterpret_cast<unsigned char*>(&record) + 144;
}
template <class Record> std::uint8_t GetByte140(const Record& record)
{
    return detail::ReadAt<std::uint8_t, 140>(record);
}
template <class Record> void SetByte140(Record& record, std::uint8_t value)
{
    detail::WriteAt<std::uint8_t, 140>(record, value);
}
template <class Record> std::uint32_t GetWord136(const Record& record)
{
    return detail::ReadAt<std::uint32_t, 136>(record);
}
template <class Record> std::uint8_t GetSecondByte(const Record& record)
{
    return detail::ReadAt<std::uint8_t, 1>(record);
}
template <class Record> std::uint8_t GetByte24(const Record& record)
{
    return detail::ReadAt<std::uint8_t, 24>(record);
}

// The third and fourth 32-bit fields as floats.
template <class Record> void SetFloatPair(Record& record, float third, float fourth)
{
    detail::WriteAt<float, 8>(record, third);
    detail::WriteAt<float, 12>(record, fourth);
}
} // namespace match
