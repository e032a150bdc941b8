#pragma once
// Two small functions on names that the data-set code uses.
#include "zeb/reflection/string/String.h"

namespace zeb
{
// Makes `destination` a copy of `source`; returns it.
String& CopyString(String& destination, const String& source);
// The text after the last "|" of the name (empty when the name ends with one), or the name itself
// when it has none; into `destination`, which is returned.
String& GetLastNameComponent(const String& name, String& destination);
} // namespace zeb
