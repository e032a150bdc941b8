#pragma once
// The engine's debug trace. By default it keeps nothing: diagnostics such as module end notices are
// formatted and dropped. A sink can be installed to watch them (tests, tools).
#include <cstdarg>

namespace zeb
{
using DebugTraceSink = void (*)(const char* text, void* userValue);

// Formats with the engine's printer and hands the text to the installed sink, if any.
void DebugTrace(const char* format, ...);
void DebugTraceV(const char* format, std::va_list args);

// Installs a sink (null restores the default that keeps nothing); returns the previous one.
DebugTraceSink SetDebugTraceSink(DebugTraceSink sink, void* userValue, void** previousUserValue = nullptr);
} // namespace zeb
