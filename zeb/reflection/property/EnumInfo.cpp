#include "zeb/reflection/property/EnumInfo.h"

#include "zeb/kernel/string/StringId.h"

namespace zeb
{
EnumInfo::EnumInfo(const char* name, Kind kind) : name_(ConstString::Literal, name), kind_(kind) {}

bool EnumInfo::SetItemName(std::uint32_t position, const char* name)
{
    if (position == UINT32_MAX)
    {
        return false;
    }
    if (position >= items_.Size())
    {
        if (!items_.Reserve(position + 1))
        {
            return false;
        }
        while (items_.Size() <= position)
        {
            items_.PushBack(ConstString::GetEmpty());
        }
    }
    items_[position] = ConstString(name);
    return true;
}

const ConstString& EnumInfo::GetItemName(std::uint32_t position) const
{
    return position < items_.Size() ? items_[position] : ConstString::GetEmpty();
}

const ConstString& EnumInfo::GetName(std::uint32_t value) const
{
    if (kind_ == kFlags)
    {
        const std::uint32_t position = value == 0 ? 32 : static_cast<std::uint32_t>(__builtin_ctz(value));
        return GetItemName(position);
    }
    return GetItemName(value);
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
} // namespace zeb
