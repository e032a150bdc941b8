#pragma once
// The engine's small single-precision functions, shared by the script maths library and the rest of
// the program. Pure; callable from any thread.
namespace zeb::math
{
// r = value when value - min >= 0, else min; then r when max - r >= 0, else max. The lower bound is
// applied first, so min > max gives max; a not-a-number value gives min.
float Clamp(float value, float min, float max);
float Saturate(float value);
// The angle brought into [-pi, pi] (pi itself maps to -pi).
float NormalizeRadian(float angle);
float Asin(float value);
float Ceil(float value);
// A number in [0, 1) from the engine's shared generator (any thread).
double RandomFloat();
} // namespace zeb::math
