#version 450 core
// Skinned vertices: up to four bone weights, the bone palette from c32 on (three columns per
// bone), then as the default program.
layout(std140, binding = 0) uniform VertexConstants { vec4 c[256]; };
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inTexCoord;
layout(location = 3) in vec4 inWeights;
layout(location = 4) in uvec4 inBones;
layout(location = 0) out vec3 vNormal;
layout(location = 1) out vec2 vTexCoord;

vec3 Bone(uint bone, vec4 v)
{
    int base = 32 + 3 * int(bone);
    return vec3(dot(v, c[base]), dot(v, c[base + 1]), dot(v, c[base + 2]));
}

void main()
{
    vec4 p = vec4(inPosition, 1.0);
    vec4 n = vec4(inNormal, 0.0);
    vec3 skinned = vec3(0.0);
    vec3 normal = vec3(0.0);
    for (int i = 0; i < 4; ++i)
    {
        skinned += inWeights[i] * Bone(inBones[i], p);
        normal += inWeights[i] * Bone(inBones[i], n);
    }
    vec4 q = vec4(skinned, 1.0);
    gl_Position = vec4(dot(q, c[0]), dot(q, c[1]), dot(q, c[2]), dot(q, c[3]));
    vNormal = normalize(normal);
    vTexCoord = inTexCoord;
}
