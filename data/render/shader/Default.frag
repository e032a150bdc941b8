#version 450 core
// The default pixel program: the diffuse map tinted by c0 and lit by the parallel light in
// c1 (direction) and c2 (colour) over the ambient colour in c3.
layout(std140, binding = 1) uniform PixelConstants { vec4 c[224]; };
layout(binding = 0) uniform sampler2D DiffuseMap;
layout(location = 0) in vec3 vNormal;
layout(location = 1) in vec2 vTexCoord;
layout(location = 0) out vec4 outColor;

void main()
{
    vec4 albedo = texture(DiffuseMap, vTexCoord) * c[0];
    float lambert = max(dot(normalize(vNormal), -c[1].xyz), 0.0);
    outColor = vec4(albedo.rgb * (c[3].rgb + lambert * c[2].rgb), albedo.a);
}
