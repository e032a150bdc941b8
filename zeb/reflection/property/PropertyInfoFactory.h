#pragma once
// Typed descriptors made from a type id known only at run time, the table that names the 25 property
// types, and the lookups that turn a stored or scripted type name into a type id.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyInfo.h"

#include <cstdint>
#include <string>

namespace zeb
{
class String;

// A zeb::PropertyInfoT<T> for type ids 0 to 24 with the given base fields (storage "Instance");
// null for any other id or when memory runs out. The literal name must outlive the descriptor.
PropertyInfo* CreatePropertyInfo(std::uint32_t type, const char* name, std::uint32_t offset,
                                 std::uint32_t arraySize, std::uint32_t container, std::uint32_t flags,
                                 const EntityInfo* requiredClass, const EnumInfo* enumInfo);
// The same with a temporary name: the descriptor keeps its own copy of the text.
PropertyInfo* CreatePropertyInfo(std::uint32_t type, const std::string& name, std::uint32_t offset,
                                 std::uint32_t arraySize, std::uint32_t container, std::uint32_t flags,
                                 const EntityInfo* requiredClass, const EnumInfo* enumInfo);

// The property type table "zeb::PropertyInfo::Type": a plain enumeration of the 25 type names.
class PropertyTypeName final : public EnumInfo
{
public:
    PropertyTypeName();
    // The one instance, built by a static initialiser and destroyed at exit.
    static const PropertyTypeName& Get();
};

// Looks the type name up in the type table: result 0 and the type id, or 0x84e89007 and 0.
void ParsePropertyType(ErrorCode& result, std::uint32_t& value, const String& name);
// The same for a text (null is the empty text).
void ParsePropertyTypeName(ErrorCode& result, std::uint32_t& value, const char* name);

// True for exactly ".." or "../"; null or empty text is false.
bool IsParentDirectorySegment(const char* text);
bool IsParentDirectorySegment(const String& text);
// True for exactly "." or "./"; null or empty text is false.
bool IsCurrentDirectorySegment(const char* text);
bool IsCurrentDirectorySegment(const String& text);
} // namespace zeb
