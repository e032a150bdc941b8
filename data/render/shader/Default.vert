#version 450 core
// The default vertex program. Constant registers are the contract with the renderer:
// c0-c3 the columns of the world-view-projection matrix, c4-c6 the columns of the world matrix.
layout(std140, binding = 0) uniform VertexConstants { vec4 c[256]; };
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vTexCoord;

void main()
{
    vec4 p = vec4(inPosition, 1.0);
    gl_Position = vec4(dot(p, c[0]), dot(p, c[1]), dot(p, c[2]), dot(p, c[3]));
    vec4 n = vec4(inNormal, 0.0);
    vNormal = normalize(vec3(dot(n, c[4]), dot(n, c[5]), dot(n, c[6])));
    vTexCoord = inTexCoord;
}
