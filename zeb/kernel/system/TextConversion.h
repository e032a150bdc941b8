#pragma once
// UTF-16 <-> UTF-8 conversion behind the kernel strings' wide-text forms.
//
// Lengths count input units; -1 means "up to and including the terminating zero". Zero units
// inside a counted input are converted like any other. Malformed input (a lone surrogate, a bad
// UTF-8 sequence) converts to U+FFFD. A null buffer with size 0 measures: the result is the number
// of units the conversion needs. On success the result is the number of units written and, when
// the buffer has room after them, a terminating zero follows. On failure a given buffer is left
// holding an empty text and the result is a zeb::ErrorCode (kTextInvalidParameter,
// kTextInsufficientBuffer) as a signed value.
#include <cstdint>

namespace zeb
{
std::int32_t WideToUtf8(const char16_t* wide, std::int32_t wideLength, char* buffer, std::int32_t bufferSize);
std::int32_t Utf8ToWide(const char* utf8, std::int32_t byteLength, char16_t* buffer, std::int32_t bufferSize);
} // namespace zeb
