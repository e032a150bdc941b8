#include "zeb/kernel/module/EngineLog.h"

#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/kernel/text/Printf.h"

#include <cstdio>

namespace zeb
{
void EngineLog(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    EngineLogV(format, args);
    va_end(args);
}

void EngineLogV(const char* format, std::va_list args)
{
    if (format == nullptr)
        return;
    char text[1024];
    zeb::vsnprintf(text, sizeof(text), format, args);
    text[sizeof(text) - 1] = '\0';
    std::fputs(text, stderr);
    DebugTrace("%s", text);
}
} // namespace zeb
