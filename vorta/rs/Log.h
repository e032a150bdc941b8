#pragma once
// The renderer's log: one line on the error stream, prefixed "render: ".
#include <atomic>

namespace vorta
{
namespace rs
{
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The first call with a given flag writes the line; later calls write nothing.
void LogOnce(std::atomic<bool>& flag, const char* text);
} // namespace rs
} // namespace vorta
