#version 450 core
// The depth pre-pass: depth only, colour writes are off.
layout(location = 0) out vec4 outColor;

void main()
{
    outColor = vec4(0.0);
}
