#pragma once
// Dispatch from a reflected type id to the C++ element type it stands for, for code that reads
// elements as values.
#include "zeb/reflection/property/VisitPropertyType.h"

#include <cstdint>
#include <type_traits>

namespace zeb::impl
{
// Calls `visit` with a null pointer of the element type of a type id; false for "PropertyInfo" and
// ids outside the table, whose elements are never read as values.
template <class Visit> bool VisitValueType(std::uint32_t type, Visit&& visit)
{
    if (type == kTypePropertyInfo)
        return false;
    return VisitPropertyType(
        type,
        [&](auto* tag)
        {
            // Never instantiated for descriptors: their elements are no values.
            if constexpr (!std::is_same_v<std::remove_pointer_t<decltype(tag)>, PropertyInfo>)
                visit(tag);
            return true;
        });
}
} // namespace zeb::impl
