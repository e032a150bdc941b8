#pragma once
// What the match core needs of the render data and render commands, and no more: the frame-time
// record, named render plug-in floats and a player description's body size. Render data is not
// built: there is no render plug-in to set and no frame-time record to fill, so the calls do
// nothing (said once in the log), and a body size is not computed (0, the description's default).
// This moves to the render data layer, under the same names, when it is written.
namespace vorta
{
namespace rc
{
void SetNamedFloat(const char* target, const char* parameter, float value);
void SetFrameTime(float seconds);
float GetBodySize(float height, float build);
} // namespace rc
} // namespace vorta
