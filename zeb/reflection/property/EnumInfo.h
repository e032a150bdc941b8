#pragma once
// zeb::EnumInfo: a named set of item names for the values of an integer property. A plain
// enumeration ("switch") names the values 0, 1, 2 ...; a bit-flag set ("flags") names single bits.
// Enumerations are made by class declarations and by the engine's own tables; a property declared
// with an enumeration that does not exist yet reserves a placeholder that the declaration completes
// later, so descriptors keep a valid pointer.
#include "zeb/entity/NameTable.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/string/ConstString.h"

#include <cstdint>

namespace zeb
{
class String;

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
    // `name` null is the empty name; the text is kept, not copied.
    EnumInfo(Kind kind, const char* name, std::uint32_t capacityHint);
    // Keeps an owned copy of the name's text.
    EnumInfo(Kind kind, const String& name, std::uint32_t capacityHint);
    EnumInfo(const EnumInfo&) = delete;
    EnumInfo& operator=(const EnumInfo&) = delete;
    virtual ~EnumInfo();

    // Names the item of a value: the value itself for a plain enumeration, the lowest set bit for
    // flags (bit 32 for 0). Gaps before it get empty names; a lower index is renamed. The item table
    // keeps the first index given to a name. False when memory runs out.
    bool AddItem(std::uint32_t value, const char* name);

    // Names the item at a position (a plain value, or a bit number for flags); gaps keep empty names.
    // The item table is not touched. False when memory runs out.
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

    // The item record of the name in the item table, or null when there is none.
    const NameTable<std::uint32_t>::Entry* FindItem(std::uint64_t nameHash) const;
    const NameTable<std::uint32_t>::Entry* FindItem(const char* name) const;
    // The value an item name stands for: its index for a plain enumeration, 1 << index (modulo 32)
    // for flags. False when the name is not an item.
    bool GetValue(std::uint64_t nameHash, std::uint32_t& value) const;
    // The value of the item whose name has the same 64-bit id (a null text is the empty name): its
    // index for a plain enumeration, 1 << (index modulo 32) for flags, 0 for another kind; 0 when no
    // item has the name.
    std::int32_t GetValue(const String& name) const;
    std::int32_t GetValue(const char* name) const;
    const NameTable<std::uint32_t>& GetItems() const { return table_; }

    // The text of a value: a plain enumeration's item name at that position (empty outside the items);
    // a flag set's names of the set bits in item order joined with "|" (item i tests bit i modulo 32),
    // or "0" when none is set.
    String ToText(std::uint32_t value) const;
    // The value of a text: a plain item name, or "|"-joined flag names ("0" is 0). An unknown name
    // gives 0x84e89007 (the other flag names still count).
    std::uint32_t FromText(const String& text, std::uint32_t& value) const;
    std::uint32_t FromText(const char* text, std::size_t length, std::uint32_t& value) const;

    bool IsPlaceholder() const { return placeholder_; }

private:
    friend class EnumRegistry;

    ConstString name_;
    Kind kind_;
    Array<ConstString> items_;
    NameTable<std::uint32_t> table_;
    bool placeholder_ = false;
};

// The process-wide registry of enumerations by name. Enumerations made through it live until the
// process ends.
class EnumRegistry
{
public:
    // The enumeration of the name: a new one; a placeholder completed with the kind and capacity; or
    // the declared one unchanged (its kind is kept). Null only when memory runs out.
    static EnumInfo* Create(EnumInfo::Kind kind, const char* name, std::uint32_t capacityHint);
    // The registered enumeration, or a new placeholder plain enumeration of that name.
    static EnumInfo* FindOrReserve(const char* name);
    static EnumInfo* Find(const char* name);
    static EnumInfo* Find(std::uint64_t nameHash);
};
} // namespace zeb
