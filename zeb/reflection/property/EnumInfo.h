#pragma once
// The least of an enumeration's information that property descriptors need: its name, its kind and
// the names of its items by position. The class registry owns enumerations and fills them.
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/string/ConstString.h"

#include <cstdint>

namespace zeb
{
class EnumInfo
{
public:
    enum Kind : std::uint32_t
    {
        kSwitch = 0, // "switch": a value is the position of one name
        kFlags = 1,  // "flags": every set bit is the position of a name
    };

    // The name is a literal that outlives the enumeration.
    EnumInfo(const char* name, Kind kind);

    // Names the item at a position (a plain value, or a bit number for flags); gaps keep empty names.
    // False when memory runs out.
    bool SetItemName(std::uint32_t position, const char* name);

    const ConstString& GetEnumName() const { return name_; }
    Kind GetKind() const { return kind_; }
    std::uint32_t GetItemCount() const { return items_.Size(); }
    const ConstString& GetItemName(std::uint32_t position) const;

    // "switch": the name at position `value`; "flags": the name at the lowest set bit (bit 32 for 0).
    // The empty name outside the item list.
    const ConstString& GetName(std::uint32_t value) const;
    // The position of the item with the name; false when there is none (empty names never match).
    bool FindPosition(const char* name, std::uint32_t& position) const;

private:
    ConstString name_;
    Kind kind_;
    Array<ConstString> items_;
};
} // namespace zeb
