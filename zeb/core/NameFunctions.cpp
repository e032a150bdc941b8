#include "zeb/core/NameFunctions.h"

#include <cstring>

namespace zeb
{
String& CopyString(String& destination, const String& source)
{
    destination = source;
    return destination;
}

String& GetLastNameComponent(const String& name, String& destination)
{
    const char* text = name.CStr();
    const char* bar = std::strrchr(text, '|');
    destination = bar != nullptr ? String(bar + 1) : name;
    return destination;
}
} // namespace zeb
