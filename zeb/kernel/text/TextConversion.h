#pragma once
// UTF-8 <-> UTF-16 conversion with the results of the Windows code-page conversions they replace:
// a non-negative count on success, a negative zeb::ErrorCode (as a signed value) on failure.
// Ill-formed input is not an error: each maximal ill-formed subsequence becomes U+FFFD, as the
// system conversion does without flags.
#include <cstdint>

namespace zeb
{
// Converts `length` UTF-16 units. With a null buffer and a size of 0 only the length needed is
// returned. On success a terminating 0 is added when there is room for it after the text.
// Failures: kTextInvalidParameter (null text, negative length or size, null buffer with a size),
// kTextInsufficientBuffer; a given buffer then starts with 0.
std::int32_t WideToUtf8(const char16_t* text, std::int32_t length, char* buffer, std::int32_t bufferSize);

// Converts `length` UTF-8 bytes. Same conventions; a negative length gives kTextNegativeCount. No
// terminator is added when the converted text already ends with a 0 character.
std::int32_t Utf8ToWide(const char* text, std::int32_t length, char16_t* buffer, std::int32_t bufferSize);
} // namespace zeb
