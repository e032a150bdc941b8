#pragma once
// Type ids of the reflection system's value types: the enumeration "zeb::PropertyInfo::Type". A
// property descriptor and a zeb::Value both carry one of these ids; the names are what descriptors
// report as their type name and what the XML form writes.
#include <cstdint>

namespace zeb
{
enum PropertyType : std::uint32_t
{
    kTypeInt8 = 0,
    kTypeUInt8 = 1,
    kTypeInt16 = 2,
    kTypeUInt16 = 3,
    kTypeInt32 = 4,
    kTypeUInt32 = 5,
    kTypeInt64 = 6,
    kTypeUInt64 = 7,
    kTypeFloat = 8,
    kTypeDouble = 9,
    kTypeBool = 10,
    kTypeString = 11,
    kTypePath = 12,
    kTypeEntityPtr = 13,
    kTypeVector3 = 14,
    kTypeVector4 = 15,
    kTypeQuat = 16,
    kTypeMatrix3 = 17,
    kTypeMatrix4 = 18,
    kTypeColor = 19,
    kTypeFilePtr = 20,
    kTypeEntityHandle = 21,
    kTypeEntityLink = 22,
    kTypePropertyInfo = 23,
    kTypeWideVector3 = 24,
};

constexpr std::uint32_t kPropertyTypeCount = 25;

constexpr const char* kPropertyTypeNames[kPropertyTypeCount] = {
    "int8",         "uint8",      "int16",        "uint16",     "int32",   "uint32", "int64",
    "uint64",       "float",      "double",       "bool",       "String",  "Path",   "EntityPtr",
    "Vector3",      "Vector4",    "Quat",         "Matrix3",    "Matrix4", "Color",  "FilePtr",
    "EntityHandle", "EntityLink", "PropertyInfo", "WideVector3"};

// The name of a type id; null outside 0 to 24.
constexpr const char* GetPropertyTypeNameText(std::uint32_t type)
{
    return type < kPropertyTypeCount ? kPropertyTypeNames[type] : nullptr;
}
} // namespace zeb
