#include "zeb/reflection/value/FloatFunctions.h"

#include "zeb/kernel/time/Random.h"

#include <cmath>

namespace zeb::math
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kTwoPi = 6.28318530717958647692f;
} // namespace

float Clamp(float value, float min, float max)
{
    const float lower = static_cast<float>(value - min) >= 0.0f ? value : min;
    return static_cast<float>(max - lower) >= 0.0f ? lower : max;
}

float Saturate(float value)
{
    return Clamp(value, 0.0f, 1.0f);
}

float NormalizeRadian(float angle)
{
    const float a = static_cast<float>(angle + kPi);
    if (a >= 0.0f)
        return static_cast<float>(static_cast<float>(std::fmod(a, kTwoPi)) - kPi);
    return static_cast<float>(kPi - static_cast<float>(std::fmod(-a, kTwoPi)));
}

float Asin(float value)
{
    return static_cast<float>(std::asin(static_cast<double>(value)));
}

double RandomFloat()
{
    return GetRandom();
}

float Ceil(float value)
{
    return static_cast<float>(std::ceil(static_cast<double>(value)));
}
} // namespace zeb::math
