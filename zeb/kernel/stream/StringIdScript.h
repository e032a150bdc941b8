#pragma once
// The script face of name identifiers: the "StringId" table compares a script number with the
// identifier of a text. The script binding registers these under "IsEqual", "IsEqual32" and "Null".
#include <cstddef>
#include <cstdint>

namespace zeb::script
{
constexpr const char* kStringIdTableName = "StringId";
constexpr std::int64_t kStringIdNull = 0;

// A script number as the 64-bit integer it stands for; NaN and values out of range give 0.
std::int64_t NumberToInt64(double number);

// True when the low 48 bits of number equal the text's identifier.
bool StringIdIsEqual(std::int64_t number, std::uint64_t textId);
bool StringIdIsEqual(double number, const char* text, std::size_t length);
// True when the low 32 bits agree.
bool StringIdIsEqual32(std::int64_t number, std::uint64_t textId);
bool StringIdIsEqual32(double number, const char* text, std::size_t length);
} // namespace zeb::script
