#include "zeb/kernel/input/DeadZone.h"

#include <cmath>

namespace zeb
{
namespace hid
{
void MakeStickSettings(StickSettings& settings, bool standardPad)
{
    settings.innerLeft = standardPad ? 0.25f : kXInputLeftInner;
    settings.innerRight = standardPad ? 0.25f : kXInputRightInner;
    settings.outerLeft = 0.99f;
    settings.outerRight = 0.99f;
    settings.triggerInner = 0.3f;
    settings.triggerOuter = 0.99f;
}

float ScaleDeadZone(float value, float inner, float outer)
{
    if (std::isnan(value))
        return 0.0f;
    const float magnitude = std::fabs(value);
    const float width = outer - inner;
    float t;
    if (!(width > 0.0f))
        t = magnitude > inner ? 1.0f : 0.0f;
    else
    {
        t = (magnitude - inner) / width;
        if (t < 0.0f)
            t = 0.0f;
        else if (t > 1.0f)
            t = 1.0f;
    }
    return value < 0.0f ? -t : t;
}

void ApplyRadialDeadZone(float& x, float& y, float inner, float outer)
{
    const float squared = x * x + y * y;
    if (squared < inner * inner || std::isnan(squared))
    {
        x = 0.0f;
        y = 0.0f;
        return;
    }
    const float scaled = ScaleDeadZone(std::sqrt(squared), inner, outer);
    const float angle = std::atan2(y, x);
    x = std::cos(angle) * scaled;
    y = std::sin(angle) * scaled;
}

float NormalizeAxis(std::uint32_t raw)
{
    const std::int32_t value = raw > 65535u ? 65535 : static_cast<std::int32_t>(raw);
    if (value <= 24576)
        return static_cast<float>(value - 24576) / 24576.0f;
    if (value >= 40960)
        return static_cast<float>(value - 40960) / 24575.0f;
    return 0.0f;
}

std::int16_t ToAxisValue(float value)
{
    const float scaled = value * 32767.0f;
    if (std::isnan(scaled))
        return 0;
    if (scaled >= 32767.0f)
        return 32767;
    if (scaled <= -32768.0f)
        return -32768;
    return static_cast<std::int16_t>(scaled);
}
} // namespace hid
} // namespace zeb
