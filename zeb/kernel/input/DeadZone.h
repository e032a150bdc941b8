#pragma once
// Dead-zone arithmetic shared by the engine's and the framework's pad readers: stick values are
// floats from -1 to 1, raw DirectInput-style axes 0 to 65535.
#include <cstdint>

namespace zeb
{
namespace hid
{
struct StickSettings
{
    float innerLeft = 0.0f;  // stick 1
    float innerRight = 0.0f; // stick 2
    float outerLeft = 0.0f;
    float outerRight = 0.0f;
    float triggerInner = 0.0f;
    float triggerOuter = 0.0f;
};

// XInput's recommended thumb dead zones over the full axis.
constexpr float kXInputLeftInner = 7849.0f / 32767.0f;
constexpr float kXInputRightInner = 8689.0f / 32767.0f;

// Standard pads get 0.25 for both sticks, XInput pads XInput's own dead zones; outer radii 0.99,
// triggers 0.3 to 0.99 in both cases.
void MakeStickSettings(StickSettings& settings, bool standardPad);

// (|value| - inner) / (outer - inner) clamped to 0..1 with the value's sign. A range without
// width gives a step at `inner`; a NaN gives 0.
float ScaleDeadZone(float value, float inner, float outer);

// Zeroes a stick inside the inner radius; otherwise rescales its length with ScaleDeadZone and
// keeps its direction.
void ApplyRadialDeadZone(float& x, float& y, float inner, float outer);

// A raw axis (0..65535, larger values taken as 65535) to -1..1 with a quarter-range dead band
// around the centre.
float NormalizeAxis(std::uint32_t raw);

// value x 32767 truncated toward zero, clamped to the signed 16-bit range (a NaN gives 0).
std::int16_t ToAxisValue(float value);
} // namespace hid
} // namespace zeb
