#include "main/data/DataLog.h"

#include <cstdarg>
#include <cstdio>

namespace main
{
namespace data
{
void Log(const char* module, const char* format, ...)
{
    char text[512];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // One fprintf per line keeps lines from different threads whole.
    std::fprintf(stderr, "%s: %s\n", module, text);
}
} // namespace data
} // namespace main
