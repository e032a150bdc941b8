#pragma once
// The engine's own bounded printf dialect.
//
// It is not the C library's printf: it knows the conversions d, u, x, X, p, c, s and f, the length
// prefix "ll" (64-bit integers; a single "l" keeps 32 bits), caps widths at 30 and precisions at 16
// (except for "s"), ignores the precision of integers, prints every NaN or infinity as "NaN", and
// generates the digits of "f" itself. Output is limited to 2,047 characters whatever the buffer size.
// Arguments: "c", "d", "u", "x", "X", "s" and "*" read 32-bit words (the string as a pointer),
// "lld"/"llu"/"llx" read 64-bit words, "f" reads a double and "p" reads a pointer.
#include <cstdarg>
#include <cstddef>

namespace zeb
{
// Formats into the buffer and returns the number of characters written (without the terminator), or
// -1 when the output was cut, the size is 0 or an argument is null. The result is zero-terminated
// whenever the size is not 0.
int snprintf(char* buffer, std::size_t size, const char* format, ...);
int vsnprintf(char* buffer, std::size_t size, const char* format, std::va_list args);
} // namespace zeb
