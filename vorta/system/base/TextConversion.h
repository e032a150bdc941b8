#pragma once
// UTF-16 <-> UTF-8 conversion with the framework's result codes.
//
// Conventions shared by both directions:
// - `inputLength` counts characters (code points: a surrogate pair or a multi-byte sequence is
//   one), or is kZeroTerminated; a zero character ends the input in either case.
// - The output is always zero-terminated when there is room for anything; `outSize` (may be
//   null) receives the units written including the terminator, 0 on failure.
// - Measuring: a null output with capacity 0, a non-null input and a non-null `outSize` stores
//   the units the whole conversion needs (terminator included) and returns 0.
// - Results: 0; kNullArgument for a null input (output set empty) or a null output outside
//   measuring; kBufferTooSmall for capacity 0, or when a length-given input does not fit;
//   kInvalidCharacterSequence for a malformed input. On every failure the output is empty.
// - A zero-terminated input that does not fit is cut quietly at a character boundary.
#include <cstdint>

#include "vorta/system/Result.h"

namespace vorta
{
namespace base
{
inline constexpr std::uint32_t kZeroTerminated = 0xFFFFFFFFu;

// `capacity` in bytes.
Result Utf16ToUtf8(std::uint32_t* outSize, char* output, std::uint32_t capacity, const char16_t* input,
                   std::uint32_t inputLength);

// `capacity` in 16-bit units.
Result Utf8ToUtf16(std::uint32_t* outSize, char16_t* output, std::uint32_t capacity, const char* input,
                   std::uint32_t inputLength);
} // namespace base
} // namespace vorta
