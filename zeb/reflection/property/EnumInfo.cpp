#include "zeb/reflection/property/EnumInfo.h"

#include "zeb/kernel/string/StringId.h"
#include "zeb/reflection/string/String.h"

#include <new>
#include <string>

namespace zeb
{
namespace
{
std::uint32_t IndexOf(EnumInfo::Kind kind, std::uint32_t value)
{
    if (kind == EnumInfo::kFlags)
    {
        return value == 0 ? 32 : static_cast<std::uint32_t>(__builtin_ctz(value));
    }
    return value;
}

NameTable<EnumInfo*>& Registry()
{
    // Lives as long as the process: enumerations are referenced by descriptors until exit.
    static auto* registry = new NameTable<EnumInfo*>(64);
    return *registry;
}
} // namespace

EnumInfo::EnumInfo(const char* name, Kind kind) : name_(ConstString::Literal, name), kind_(kind) {}

EnumInfo::EnumInfo(Kind kind, const char* name, std::uint32_t capacityHint)
    : name_(name != nullptr ? ConstString(ConstString::Literal, name) : ConstString()), kind_(kind),
      table_(capacityHint)
{
    items_.Reserve(capacityHint);
}

EnumInfo::EnumInfo(Kind kind, const String& name, std::uint32_t capacityHint)
    : name_(name.CStr()), kind_(kind), table_(capacityHint)
{
    items_.Reserve(capacityHint);
}

EnumInfo::~EnumInfo() = default;

bool EnumInfo::SetItemName(std::uint32_t position, const char* name)
{
    if (position == UINT32_MAX)
    {
        return false;
    }
    if (position >= items_.Size())
    {
        if (items_.Capacity() <= position)
        {
            // Grows two names at a time, or straight to the index for a far item.
            const std::uint32_t wanted =
                items_.Capacity() + 2 > position + 1 ? items_.Capacity() + 2 : position + 1;
            if (!items_.Reserve(wanted))
            {
                return false;
            }
        }
        while (items_.Size() <= position)
        {
            items_.PushBack(ConstString::GetEmpty());
        }
    }
    items_[position] = ConstString(name);
    return true;
}

bool EnumInfo::AddItem(std::uint32_t value, const char* name)
{
    const std::uint32_t index = IndexOf(kind_, value);
    if (!SetItemName(index, name))
    {
        return false;
    }
    table_.Insert(items_[index], index);
    return true;
}

const ConstString& EnumInfo::GetItemName(std::uint32_t position) const
{
    return position < items_.Size() ? items_[position] : ConstString::GetEmpty();
}

const ConstString& EnumInfo::GetName(std::uint32_t value) const
{
    return GetItemName(IndexOf(kind_, value));
}

bool EnumInfo::FindPosition(const char* name, std::uint32_t& position) const
{
    if (name == nullptr || name[0] == '\0')
    {
        return false;
    }
    const StringId id(HashString64(name));
    for (std::uint32_t i = 0; i < items_.Size(); ++i)
    {
        if (items_[i].CStr()[0] != '\0' && StringId(items_[i].GetHash()) == id)
        {
            position = i;
            return true;
        }
    }
    return false;
}

const NameTable<std::uint32_t>::Entry* EnumInfo::FindItem(std::uint64_t nameHash) const
{
    const std::int32_t found = table_.Find(nameHash);
    return found == NameTable<std::uint32_t>::kNone ? nullptr : &table_.At(static_cast<std::uint32_t>(found));
}

const NameTable<std::uint32_t>::Entry* EnumInfo::FindItem(const char* name) const
{
    return FindItem(HashString64(name != nullptr ? name : ""));
}

bool EnumInfo::GetValue(std::uint64_t nameHash, std::uint32_t& value) const
{
    const auto* item = FindItem(nameHash);
    if (item == nullptr)
    {
        return false;
    }
    value = kind_ == kFlags ? 1u << (item->value & 31) : item->value;
    return true;
}

namespace
{
std::int32_t ValueOfItem(EnumInfo::Kind kind, const NameTable<std::uint32_t>::Entry* item)
{
    if (item == nullptr)
    {
        return 0;
    }
    switch (kind)
    {
    case EnumInfo::kSwitch:
        return static_cast<std::int32_t>(item->value);
    case EnumInfo::kFlags:
        return static_cast<std::int32_t>(1u << (item->value & 31));
    default:
        return 0;
    }
}
} // namespace

std::int32_t EnumInfo::GetValue(const String& name) const
{
    // A string keeps only 48 bits of its id; the item index is keyed by all 64.
    return ValueOfItem(kind_, FindItem(HashString64(name.CStr(), name.GetLength())));
}

std::int32_t EnumInfo::GetValue(const char* name) const
{
    return ValueOfItem(kind_, FindItem(HashString64(name != nullptr ? name : "")));
}

String EnumInfo::ToText(std::uint32_t value) const
{
    if (kind_ == kSwitch)
    {
        return value < items_.Size() ? String(items_[value].CStr()) : String();
    }
    if (kind_ != kFlags)
    {
        return String();
    }
    std::string text;
    std::uint32_t mask = 1;
    for (std::uint32_t i = 0; i < items_.Size(); ++i)
    {
        if ((value & mask) != 0)
        {
            if (!text.empty())
            {
                text += '|';
            }
            text += items_[i].CStr();
        }
        mask = (mask << 1) | (mask >> 31);
    }
    return String(text.empty() ? "0" : text.c_str());
}

std::uint32_t EnumInfo::FromText(const String& text, std::uint32_t& value) const
{
    return FromText(text.CStr(), text.GetLength(), value);
}

std::uint32_t EnumInfo::FromText(const char* text, std::size_t length, std::uint32_t& value) const
{
    constexpr std::uint32_t kUnknownName = 0x84e89007u;
    constexpr std::uint32_t kNotAnEnumeration = 0x84e89015u;
    value = 0;
    if (text == nullptr)
    {
        text = "";
        length = 0;
    }
    if (kind_ == kSwitch)
    {
        const auto* item = FindItem(HashString64(text, length));
        if (item == nullptr)
        {
            return kUnknownName;
        }
        value = item->value;
        return 0;
    }
    if (kind_ != kFlags)
    {
        return kNotAnEnumeration;
    }
    if (length == 1 && text[0] == '0')
    {
        return 0;
    }
    std::uint32_t result = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= length; ++i)
    {
        if (i < length && text[i] != '|')
        {
            continue;
        }
        std::uint32_t bit = 0;
        if (GetValue(HashString64(text + start, i - start), bit))
        {
            value |= bit;
        }
        else
        {
            result = kUnknownName;
        }
        start = i + 1;
    }
    return result;
}

// ---- Registry ----------------------------------------------------------------------------------

EnumInfo* EnumRegistry::Create(EnumInfo::Kind kind, const char* name, std::uint32_t capacityHint)
{
    const ConstString key(name != nullptr ? name : "");
    EnumInfo*& slot = Registry().FindOrInsert(key);
    if (slot == nullptr)
    {
        slot = new (std::nothrow) EnumInfo(kind, String(key.CStr()), capacityHint);
        return slot;
    }
    if (slot->placeholder_)
    {
        slot->kind_ = kind;
        slot->items_.Reserve(capacityHint);
        slot->placeholder_ = false;
    }
    return slot;
}

EnumInfo* EnumRegistry::FindOrReserve(const char* name)
{
    const ConstString key(name != nullptr ? name : "");
    EnumInfo*& slot = Registry().FindOrInsert(key);
    if (slot == nullptr)
    {
        slot = new (std::nothrow) EnumInfo(EnumInfo::kSwitch, String(key.CStr()), 0);
        if (slot != nullptr)
        {
            slot->placeholder_ = true;
        }
    }
    return slot;
}

EnumInfo* EnumRegistry::Find(const char* name)
{
    return Find(HashString64(name != nullptr ? name : ""));
}

EnumInfo* EnumRegistry::Find(std::uint64_t nameHash)
{
    EnumInfo* const* found = Registry().FindValue(nameHash);
    return found != nullptr ? *found : nullptr;
}
} // namespace zeb
