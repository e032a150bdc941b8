// The physics mesh writer against the physics world's reader, and the compiled goal frames against
// their source.
#include "tools/lib/PhysicsMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pp = platform::physics;

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(PhysicsMeshSource, WrittenMeshesReadBackWhole)
{
    const std::string source = "material grass 0.6 0.7 0.05\n"
                               "material net 0.1 0.9 0\n"
                               "vertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\n"
                               "triangle 0 1 2 grass\n"
                               "quad 0 1 0  1 1 0  1 2 0  0 2 0  net  # a wall\n";
    pp::MeshData mesh;
    std::string error;
    ASSERT_TRUE(svtools::ParsePhysicsMeshSource(source, mesh, error)) << error;
    ASSERT_EQ(mesh.materials.size(), 2u);
    ASSERT_EQ(mesh.vertices.size(), 7u);
    ASSERT_EQ(mesh.triangles.size(), 3u);
    EXPECT_EQ(mesh.triangles[1].a, 3u);
    EXPECT_EQ(mesh.triangles[1].c, 5u);
    EXPECT_EQ(mesh.triangles[2].material, 1u);

    const std::vector<std::uint8_t> bytes = svtools::WritePhysicsMesh(mesh);
    EXPECT_EQ(bytes.size(), pp::kMeshHeaderSize + 2 * pp::kMeshMaterialSize + 7 * pp::kMeshVertexSize +
                                3 * pp::kMeshTriangleSize);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "SVPM");
    pp::MeshData back;
    ASSERT_EQ(pp::ReadMesh(bytes.data(), bytes.size(), back), pp::Result::kOk);
    ASSERT_EQ(back.vertices.size(), mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    {
        EXPECT_EQ(back.vertices[i].x, mesh.vertices[i].x);
        EXPECT_EQ(back.vertices[i].y, mesh.vertices[i].y);
        EXPECT_EQ(back.vertices[i].z, mesh.vertices[i].z);
    }
    for (std::size_t i = 0; i < mesh.triangles.size(); ++i)
    {
        EXPECT_EQ(back.triangles[i].b, mesh.triangles[i].b);
        EXPECT_EQ(back.triangles[i].material, mesh.triangles[i].material);
    }
    EXPECT_EQ(back.materials[0].restitution, 0.6f);
    EXPECT_EQ(back.materials[1].friction, 0.9f);
}

TEST(PhysicsMeshSource, ATubeIsAClosedPrismWithItsFacesAtTheRadius)
{
    pp::MeshData mesh;
    std::string error;
    ASSERT_TRUE(svtools::ParsePhysicsMeshSource("material m 0.5 0.5 0\ntube 1 0 2  1 3 2  0.5 8 m\n", mesh, error))
        << error;
    ASSERT_EQ(mesh.vertices.size(), 16u);
    ASSERT_EQ(mesh.triangles.size(), 16u + 2u * 6u);
    // Corners at 0.5 / cos(pi / 8) from the axis x = 1, z = 2, at both ends.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
    {
        const pp::Vector3& v = mesh.vertices[i];
        EXPECT_NEAR(std::hypot(v.x - 1.0f, v.z - 2.0f), 0.5 / std::cos(3.14159265358979 / 8), 1e-5);
        EXPECT_EQ(v.y, i < 8 ? 0.0f : 3.0f);
    }
    // One face looks straight along +z (the axis's first perpendicular): its two corners share z.
    bool faceAlongZ = false;
    for (std::size_t k = 0; k < 8; ++k)
    {
        const pp::Vector3& a = mesh.vertices[k];
        const pp::Vector3& b = mesh.vertices[(k + 1) % 8];
        faceAlongZ = faceAlongZ || (std::fabs(a.z - b.z) < 1e-6f && a.z > 2.0f);
    }
    EXPECT_TRUE(faceAlongZ);
}

TEST(PhysicsMeshSource, FaultsNameTheirLine)
{
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {"vertex 1 2\n", "line 1: vertex takes three numbers"},
        {"material m 0.5 0.5 0\nmaterial m 0.1 0.1 0\n", "line 2: material \"m\" named twice"},
        {"material m 0.5 0.5 0\nvertex 0 0 0\ntriangle 0 1 2 m\n", "line 3: vertex number \"1\" is not a vertex given above"},
        {"vertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\ntriangle 0 1 2 grass\n", "line 4: unknown material \"grass\""},
        {"material m 0.5 0.5 0\ntube 0 0 0 0 0 0 0.1 8 m\n", "line 2: tube ends coincide"},
        {"material m 0.5 0.5 0\ntube 0 0 0 0 1 0 0.1 2 m\n",
         "line 2: tube takes two ends, a radius above 0, 3 to 64 sides and a material"},
        {"sphere 0 0 0 1\n", "line 1: unknown line \"sphere\""},
        {"vertex nan 0 0\n", "line 1: vertex takes three numbers"},
        {"material m 0.5 0.5 0\nquad 0 0 0 1 0 0 2 0 0 3 0 0 m\n", "the mesh breaks the format: triangle without area"},
        {"material m 2 0.5 0\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 0 1\ntriangle 0 1 2 m\n",
         "the mesh breaks the format: material value out of range"},
        {"", "the mesh breaks the format: material count outside 1 to 256"},
    };
    for (const auto& c : cases)
    {
        pp::MeshData mesh;
        std::string error;
        EXPECT_FALSE(svtools::ParsePhysicsMeshSource(c.text, mesh, error)) << c.text;
        EXPECT_EQ(error, c.message) << c.text;
    }
}

TEST(PhysicsMeshSource, TheCompiledGoalFramesAreTheirSourceWritten)
{
    pp::MeshData mesh;
    std::string error;
    ASSERT_TRUE(svtools::ParsePhysicsMeshSource(ReadText(SV_SOURCE_DIR "/data/physics/goal.txt"), mesh, error))
        << error;
    const std::vector<std::uint8_t> expected = svtools::WritePhysicsMesh(mesh);
    const std::string compiled =
        ReadText(SV_BUILD_DIR "/Data/cpk_dat/common/render/model/bg/hit/goal/goal.hkx");
    ASSERT_EQ(compiled.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), compiled.begin(),
                           [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }));
    // Six posts and bars of 16 sides and eight net panels.
    EXPECT_EQ(mesh.triangles.size(), 6u * (32u + 28u) + 8u * 2u);
}
