#pragma once
// The engine log: one line to standard error and to the debug trace (whose sink tests and tools may
// install).
#include <cstdarg>

namespace zeb
{
void EngineLog(const char* format, ...);
void EngineLogV(const char* format, std::va_list args);
} // namespace zeb
