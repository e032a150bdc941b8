#version 450 core
// The default pixel program with the shadow map: c4-c7 hold the columns of the light matrix.
layout(std140, binding = 1) uniform PixelConstants { vec4 c[224]; };
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(binding = 7) uniform sampler2DShadow ShadowMap;
layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec2 vTexCoord;
layout(location = 2) in vec4 vWorld;
layout(location = 0) out vec4 outColor;

void main()
{
    vec4 albedo = texture(DiffuseMap, vTexCoord) * c[0];
    vec4 l = vec4(dot(vWorld, c[4]), dot(vWorld, c[5]), dot(vWorld, c[6]), dot(vWorld, c[7]));
    float lit = texture(ShadowMap, vec3(l.xy / l.w * 0.5 + 0.5, l.z / l.w));
    float lambert = max(dot(normalize(vNormal), -c[1].xyz), 0.0) * lit;
    outColor = vec4(albedo.rgb * (c[3].rgb + lambert * c[2].rgb), albedo.a);
}
