#pragma once
// The one dispatch from a property type id to the C++ element type it stands for.
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/EntityModel.h"
#include "zeb/reflection/value/MathTypes.h"
#include "zeb/reflection/value/ValueType.h"

#include <cstdint>
#include <type_traits>

namespace zeb
{
class PropertyInfo;

namespace impl
{
// Calls `visit` with a null pointer of the element type of ids 0 to 24 ("PropertyInfo" included) and
// returns its answer; any other id gives the answer's value-initialised default.
template <class Visit> auto VisitPropertyType(std::uint32_t type, Visit&& visit)
{
    using Result = decltype(visit(static_cast<std::int8_t*>(nullptr)));
    auto as = [&](auto* tag) -> Result { return visit(tag); };
    switch (type)
    {
    case kTypeInt8:
        return as(static_cast<std::int8_t*>(nullptr));
    case kTypeUInt8:
        return as(static_cast<std::uint8_t*>(nullptr));
    case kTypeInt16:
        return as(static_cast<std::int16_t*>(nullptr));
    case kTypeUInt16:
        return as(static_cast<std::uint16_t*>(nullptr));
    case kTypeInt32:
        return as(static_cast<std::int32_t*>(nullptr));
    case kTypeUInt32:
        return as(static_cast<std::uint32_t*>(nullptr));
    case kTypeInt64:
        return as(static_cast<std::int64_t*>(nullptr));
    case kTypeUInt64:
        return as(static_cast<std::uint64_t*>(nullptr));
    case kTypeFloat:
        return as(static_cast<float*>(nullptr));
    case kTypeDouble:
        return as(static_cast<double*>(nullptr));
    case kTypeBool:
        return as(static_cast<bool*>(nullptr));
    case kTypeString:
        return as(static_cast<String*>(nullptr));
    case kTypePath:
        return as(static_cast<Path*>(nullptr));
    case kTypeEntityPtr:
        return as(static_cast<EntityPtr*>(nullptr));
    case kTypeVector3:
        return as(static_cast<Vectormath::Aos::Vector3*>(nullptr));
    case kTypeVector4:
        return as(static_cast<Vectormath::Aos::Vector4*>(nullptr));
    case kTypeQuat:
        return as(static_cast<Vectormath::Aos::Quat*>(nullptr));
    case kTypeMatrix3:
        return as(static_cast<Vectormath::Aos::Matrix3*>(nullptr));
    case kTypeMatrix4:
        return as(static_cast<Vectormath::Aos::Matrix4*>(nullptr));
    case kTypeColor:
        return as(static_cast<Color*>(nullptr));
    case kTypeFilePtr:
        return as(static_cast<FilePtr<File>*>(nullptr));
    case kTypeEntityHandle:
        return as(static_cast<EntityHandle*>(nullptr));
    case kTypeEntityLink:
        return as(static_cast<EntityLink*>(nullptr));
    case kTypePropertyInfo:
        return as(static_cast<PropertyInfo*>(nullptr));
    case kTypeWideVector3:
        return as(static_cast<math::WideVector3*>(nullptr));
    default:
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return Result{};
    }
}
} // namespace impl
} // namespace zeb
