#pragma once
// Triangle meshes of the physics world and their file form (docs/Physics.md): materials,
// vertices and triangles, little-endian, read through a bounds-checked reader.
#include "platform/physics/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{
namespace physics
{
struct MeshTriangle
{
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::uint32_t c = 0;
    std::uint16_t material = 0;
};

struct MeshData
{
    std::vector<Material> materials;
    std::vector<Vector3> vertices;
    std::vector<MeshTriangle> triangles;
};

// File layout.
constexpr std::uint32_t kMeshVersion = 1;
constexpr std::size_t kMeshHeaderSize = 20;   // magic, version, material, vertex, triangle counts
constexpr std::size_t kMeshMaterialSize = 12; // restitution, friction, rolling (f32)
constexpr std::size_t kMeshVertexSize = 12;   // x, y, z (f32)
constexpr std::size_t kMeshTriangleSize = 16; // a, b, c (u32), material (u16), reserved (u16, 0)
// Limits a file (and a mesh given from memory) must keep.
constexpr std::uint32_t kMeshMaxMaterials = 256;
constexpr std::uint32_t kMeshMaxVertices = 1u << 20;
constexpr std::uint32_t kMeshMaxTriangles = 1u << 20;
constexpr float kMeshMaxCoordinate = 100000.0f;

// Checks a mesh against the format's rules: counts within the limits (at least one material,
// vertex and triangle), finite coordinates within the limit, materials with restitution in [0, 1],
// friction in [0, 10] and rolling in [0, 1], indices and materials in range, and no triangle
// without area. kOk or kMalformed; `error`, when given, receives the first fault.
Result CheckMesh(const MeshData& mesh, const char** error = nullptr);

// Reads a mesh file image. On any fault `out` is left as it was and the result says why
// (kBadMagic, kBadVersion, kTruncated, kMalformed); `error`, when given, names the fault.
Result ReadMesh(const std::uint8_t* bytes, std::size_t size, MeshData& out, const char** error = nullptr);
} // namespace physics
} // namespace platform
