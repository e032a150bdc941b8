#pragma once
// The match's sine and logarithm tables, 513 entries each in units of 1/4096.
namespace math
{
namespace tables
{
constexpr int kTableSize = 513;
// Entry i: 4096 × sin(i × 360 / 512 degrees); entry 128 is 4096, entry 512 is 0.
extern const float kSine[kTableSize];
// Entry i: 4096 × ln(i / 512) for i = 1..512 (entry 512 is 0); entry 0 is 4096 × ln(0.1 / 512).
extern const float kLogarithm[kTableSize];
} // namespace tables
} // namespace math
