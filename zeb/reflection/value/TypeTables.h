#pragma once
// Lookups of the property type, container and storage tables. The property descriptor's static
// queries (type size, container and storage names, container kind by name) answer through these.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/ValueType.h"

#include <cstdint>

namespace zeb::property
{
// Element size of a type id; 0 above 24.
std::uint32_t GetTypeSize(std::uint32_t type);
// "StaticArray", "DynamicArray", "StringMap" or "List"; "StaticArray" for any kind but 1 to 3.
const String& GetContainerName(std::int32_t container);
// Compares the name's identifier with the four container names in order 0 to 3; the first that
// matches is stored in `container`, 0 when none does. The result code is always success.
ErrorCode GetContainerKind(const String& name, std::int32_t& container);
// "Class" for 1, "Instance" for anything else.
const String& GetStorageName(std::int32_t storage);
} // namespace zeb::property
