#pragma once
// Identifiers of team and player database records: a packed 32-bit word of two fields, the team
// ids carried in its high field, and the typed {kind, value} pair.
#include <cstdint>
#include <cstring>

// A database record identifier: low field in bits 0 to 13, high field in bits 14 to 31.
// 0xFFFFFFFF is the invalid id; a default-built id (and so every element of an array of ids) is
// invalid.
class PackedId
{
public:
    static constexpr std::uint32_t kInvalid = 0xFFFFFFFFu;
    static constexpr std::uint32_t kLowBits = 14;
    static constexpr std::uint32_t kLowMax = 0x3FFFu;
    static constexpr std::uint32_t kHighMax = 0x3FFFFu;

    constexpr PackedId() = default;
    // Fields that do not fit give the invalid id.
    constexpr PackedId(std::uint32_t low, std::uint32_t high)
        : m_value(low > kLowMax || high > kHighMax ? kInvalid : (low | high << kLowBits))
    {
    }
    static constexpr PackedId FromRaw(std::uint32_t raw)
    {
        PackedId id;
        id.m_value = raw;
        return id;
    }

    constexpr std::uint32_t GetRaw() const { return m_value; }
    constexpr std::uint32_t GetLowField() const { return m_value & kLowMax; }
    constexpr std::uint32_t GetHighField() const { return m_value >> kLowBits; }
    constexpr bool IsValid() const { return m_value != kInvalid; }

    // Replaces bits 0 to 13 and keeps the rest; a value wider than the field keeps its low 14 bits.
    constexpr void SetLowField(std::uint32_t low) { m_value = (m_value & ~kLowMax) | (low & kLowMax); }

    friend constexpr bool operator==(PackedId a, PackedId b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(PackedId a, PackedId b) { return a.m_value != b.m_value; }
    friend constexpr bool operator<(PackedId a, PackedId b) { return a.m_value < b.m_value; }

private:
    std::uint32_t m_value = kInvalid;
};
static_assert(sizeof(PackedId) == 4, "a packed id is one 32-bit word");

// Team ids (18 bits, the high field of a team record's id): the base team in bits 0 to 13 and a
// variant in bits 14 to 17, of which only 0 to 6 are variants; anything else reads as variant 0.
namespace teamid
{
constexpr std::uint32_t kVariantMask = 0x3C000u;
constexpr std::uint32_t kVariantCount = 7;

constexpr std::uint32_t GetVariant(std::uint32_t teamId)
{
    const std::uint32_t variant = (teamId >> 14) & 0xFu;
    return variant < kVariantCount ? variant : 0;
}
constexpr std::uint32_t GetBase(std::uint32_t teamId)
{
    return teamId & ~kVariantMask;
}
constexpr std::uint32_t MakeVariant(std::uint32_t base, std::uint32_t variant)
{
    return (base & ~kVariantMask) | ((variant < kVariantCount ? variant : 0) << 14);
}
// The id by which a team's record is found: high field the team id, low field 0; invalid above
// 0x3FFFF.
constexpr PackedId MakeRecordId(std::uint32_t teamId)
{
    return PackedId(0, teamId);
}
} // namespace teamid

// {kind, value}; equal when both fields are.
struct TypedId
{
    std::uint16_t kind = 0;
    std::uint32_t value = 0;

    friend constexpr bool operator==(const TypedId& a, const TypedId& b)
    {
        return a.kind == b.kind && a.value == b.value;
    }
    friend constexpr bool operator!=(const TypedId& a, const TypedId& b) { return !(a == b); }
};

// True exactly when the object's first 32-bit word is 0.
inline bool IsFirstWordZero(const void* object)
{
    std::uint32_t word;
    std::memcpy(&word, object, sizeof(word));
    return word == 0;
}
