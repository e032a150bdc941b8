#pragma once
// Result codes of the entity model and the class registry.
#include "zeb/kernel/ErrorCode.h"

namespace zeb
{
// A dynamic property, declared property or script property of that name exists.
constexpr ErrorCode kErrorPropertyNameTaken = static_cast<ErrorCode>(0x84e89003);
// The class has no property of that name.
constexpr ErrorCode kErrorNoSuchProperty = static_cast<ErrorCode>(0x84e89008);
// The listener is registered already.
constexpr ErrorCode kErrorListenerRegistered = static_cast<ErrorCode>(0x84e89036);
// No such listener registration.
constexpr ErrorCode kErrorNoSuchListener = static_cast<ErrorCode>(0x84e89037);
// Another registered class has that name.
constexpr ErrorCode kErrorClassNameTaken = static_cast<ErrorCode>(0x84e89004);
// No enumeration item or property type has that name.
constexpr ErrorCode kErrorUnknownName = static_cast<ErrorCode>(0x84e89007);
// Memory ran out (the framework's base code).
constexpr ErrorCode kErrorOutOfMemory = static_cast<ErrorCode>(0x1000005);
} // namespace zeb
