#include "Game/match/math/FixedPoint.h"

namespace math
{
std::int16_t PackFixed16(float metres)
{
    float scaled = metres * 16.0f;
    if (scaled != scaled)
        return 0;
    if (scaled < -32768.0f)
        scaled = -32768.0f;
    else if (scaled > 32767.0f)
        scaled = 32767.0f;
    return static_cast<std::int16_t>(scaled);
}

float UnpackFixed16(std::int16_t value)
{
    return static_cast<float>(value) * 0.0625f;
}

Ground16 PackGround16(const Vector3& point)
{
    return {PackFixed16(point.x), PackFixed16(point.z)};
}

Vector3 UnpackGround16(const Ground16& position)
{
    return {UnpackFixed16(position.x), 0.0f, UnpackFixed16(position.z)};
}

Ground16 GroundFrom3(const Fixed16& position)
{
    return {position.x, position.z};
}

Fixed16 Pack3D16(const Vector3& point)
{
    return {PackFixed16(point.x), PackFixed16(point.y), PackFixed16(point.z)};
}

Vector3 Vector3FromFixed(const Fixed16& position)
{
    return {UnpackFixed16(position.x), UnpackFixed16(position.y), UnpackFixed16(position.z)};
}

bool GroundDiffers(const Ground16& ground, const Fixed16& full)
{
    return ground.x != full.x || ground.z != full.z;
}

bool FixedDiffers(const Fixed16& a, const Fixed16& b)
{
    return !(a == b);
}
} // namespace math
