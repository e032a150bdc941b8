#pragma once
// Dispatch from a reflected type id to the C++ element type it stands for.
#include "zeb/entity/Entity.h"
#include "zeb/reflection/value/MathTypes.h"
#include "zeb/reflection/value/ValueType.h"

#include <cstdint>

namespace zeb::impl
{
// Calls `visit` with a null pointer of the element type of a type id; false for "PropertyInfo" and
// ids outside the table, whose elements are never read as values.
template <class Visit> bool VisitValueType(std::uint32_t type, Visit&& visit)
{
    switch (type)
    {
    case kTypeInt8:
        visit(static_cast<std::int8_t*>(nullptr));
        return true;
    case kTypeUInt8:
        visit(static_cast<std::uint8_t*>(nullptr));
        return true;
    case kTypeInt16:
        visit(static_cast<std::int16_t*>(nullptr));
        return true;
    case kTypeUInt16:
        visit(static_cast<std::uint16_t*>(nullptr));
        return true;
    case kTypeInt32:
        visit(static_cast<std::int32_t*>(nullptr));
        return true;
    case kTypeUInt32:
        visit(static_cast<std::uint32_t*>(nullptr));
        return true;
    case kTypeInt64:
        visit(static_cast<std::int64_t*>(nullptr));
        return true;
    case kTypeUInt64:
        visit(static_cast<std::uint64_t*>(nullptr));
        return true;
    case kTypeFloat:
        visit(static_cast<float*>(nullptr));
        return true;
    case kTypeDouble:
        visit(static_cast<double*>(nullptr));
        return true;
    case kTypeBool:
        visit(static_cast<bool*>(nullptr));
        return true;
    case kTypeString:
        visit(static_cast<String*>(nullptr));
        return true;
    case kTypePath:
        visit(static_cast<Path*>(nullptr));
        return true;
    case kTypeEntityPtr:
        visit(static_cast<EntityPtr*>(nullptr));
        return true;
    case kTypeVector3:
        visit(static_cast<Vectormath::Aos::Vector3*>(nullptr));
        return true;
    case kTypeVector4:
        visit(static_cast<Vectormath::Aos::Vector4*>(nullptr));
        return true;
    case kTypeQuat:
        visit(static_cast<Vectormath::Aos::Quat*>(nullptr));
        return true;
    case kTypeMatrix3:
        visit(static_cast<Vectormath::Aos::Matrix3*>(nullptr));
        return true;
    case kTypeMatrix4:
        visit(static_cast<Vectormath::Aos::Matrix4*>(nullptr));
        return true;
    case kTypeColor:
        visit(static_cast<Color*>(nullptr));
        return true;
    case kTypeFilePtr:
        visit(static_cast<FilePtr<File>*>(nullptr));
        return true;
    case kTypeEntityHandle:
        visit(static_cast<EntityHandle*>(nullptr));
        return true;
    case kTypeEntityLink:
        visit(static_cast<EntityLink*>(nullptr));
        return true;
    case kTypeWideVector3:
        visit(static_cast<math::WideVector3*>(nullptr));
        return true;
    default:
        return false;
    }
}
} // namespace zeb::impl
