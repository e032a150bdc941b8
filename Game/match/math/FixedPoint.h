#pragma once
// Compact positions kept in records: signed 16-bit values in units of 1/16 m. Packing multiplies
// by 16, clamps to [-32768, 32767] and truncates towards zero, so anything beyond 2047.9375 m
// saturates; unpacking multiplies by 0.0625.
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace math
{
struct Ground16
{
    std::int16_t x = 0;
    std::int16_t z = 0;
    friend bool operator==(const Ground16&, const Ground16&) = default;
};

struct Fixed16
{
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t z = 0;
    friend bool operator==(const Fixed16&, const Fixed16&) = default;
};

std::int16_t PackFixed16(float metres);
float UnpackFixed16(std::int16_t value);

Ground16 PackGround16(const Vector3& point);
// (x, 0, z).
Vector3 UnpackGround16(const Ground16& position);
Ground16 GroundFrom3(const Fixed16& position);
Fixed16 Pack3D16(const Vector3& point);
Vector3 Vector3FromFixed(const Fixed16& position);
// False when x and z of both are equal.
bool GroundDiffers(const Ground16& ground, const Fixed16& full);
bool FixedDiffers(const Fixed16& a, const Fixed16& b);
} // namespace math
