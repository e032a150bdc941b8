// Mesh files through bodies: the compiled goal frames, shared copies, and every way a file can be
// broken (each refused with its own result, the body left without a shape, the world unharmed).
#include "Fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace physics_test;

namespace
{
constexpr const char* kGoal = "cpk_dat/common/render/model/bg/hit/goal/goal.hkx";

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutReal(std::vector<std::uint8_t>& b, std::size_t at, float v)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Put32(b, at, bits);
}

// One material, three vertices, one triangle: 20 + 12 + 36 + 16 bytes.
std::vector<std::uint8_t> SmallMesh()
{
    std::vector<std::uint8_t> b(84, 0);
    std::memcpy(b.data(), "SVPM", 4);
    Put32(b, 4, 1);
    Put32(b, 8, 1);
    Put32(b, 12, 3);
    Put32(b, 16, 1);
    PutReal(b, 20, 0.5f);
    PutReal(b, 24, 0.5f);
    PutReal(b, 28, 0.0f);
    PutReal(b, 32 + 12, 1.0f); // vertex 1 = (1, 0, 0)
    PutReal(b, 32 + 32, 1.0f); // vertex 2 = (0, 0, 1)
    Put32(b, 68, 0);
    Put32(b, 72, 1);
    Put32(b, 76, 2);
    return b;
}

std::vector<std::uint8_t> g_file;
int g_reads = 0;
bool ServeFile(const char*, std::vector<std::uint8_t>& bytes)
{
    ++g_reads;
    bytes = g_file;
    return true;
}
} // namespace

TEST(PhysicsMeshFile, TheGoalFramesStopABallOnTheBarAndAShotAtThePost)
{
    // The bar's top face is flat at 2.56; post against ball restitution 0.9 x 0.8 = 0.72. The ball
    // falls from 4.0 to 2.67 (1.33 m) and comes back 0.72^2 x 1.33 = 0.689472.
    Scene scene;
    Reports reports;
    int goal = 0;
    pp::Body* frames = scene.Add(&goal, 10, 1, pp::kMotionFixed, {0.0f, 0.0f, 0.0f});
    ASSERT_EQ(frames->SetDataFile(kGoal), pp::Result::kOk);
    EXPECT_EQ(frames->GetShapeKind(), pp::ShapeKind::kMesh);
    pp::Body* ball = scene.Ball({52.44f, 4.0f, 0.0f}, &reports);
    const float peak =
        scene.Highest(80, [&]() { return reports.list.empty() ? NAN : ball->GetPosition().y; });
    ASSERT_FALSE(reports.list.empty());
    EXPECT_NEAR(reports.list[0].normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(reports.list[0].point.y, 2.56f, 1e-3f);
    EXPECT_NEAR(peak, 2.67f + 0.689472f, 0.003f);
    EXPECT_EQ(ball->GetPosition().x, 52.44f); // straight up, off a flat face

    // A shot along the goal line's normal at the left post's face (x 52.38), 40 m/s.
    Reports shot;
    scene.World().SetGravity({0.0f, 0.0f, 0.0f});
    pp::Body* second = scene.Ball({46.0f, 1.2f, -3.72f}, &shot);
    second->SetLinearVelocity({40.0f, 0.0f, 0.0f});
    const float farthest = scene.Highest(30, [second]() { return second->GetPosition().x; });
    ASSERT_EQ(shot.list.size(), 1u);
    EXPECT_NEAR(shot.list[0].normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(shot.list[0].point.x, 52.38f, 1e-3f);
    EXPECT_LT(farthest, 52.38f - 0.11f);
    EXPECT_NEAR(second->GetLinearVelocity().x, -40.0f * 0.72f, 1e-3f);
    EXPECT_EQ(second->GetLinearVelocity().z, 0.0f);
}

TEST(PhysicsMeshFile, BodiesNamingOnePathShareOneRead)
{
    g_file = SmallMesh();
    g_reads = 0;
    pp::SetDataFileReader(ServeFile);
    Scene scene;
    int user = 0;
    EXPECT_EQ(scene.Add(&user, 6, 1, pp::kMotionFixed, {})->SetDataFile("a.hkx"), pp::Result::kOk);
    EXPECT_EQ(scene.Add(&user, 6, 1, pp::kMotionFixed, {})->SetDataFile("a.hkx"), pp::Result::kOk);
    EXPECT_EQ(g_reads, 1);
    EXPECT_EQ(scene.Add(&user, 6, 1, pp::kMotionFixed, {})->SetDataFile("b.hkx"), pp::Result::kOk);
    EXPECT_EQ(g_reads, 2);
    pp::SetDataFileReader(nullptr);
}

TEST(PhysicsMeshFile, BrokenFilesAreRefusedWithTheirReason)
{
    struct Broken
    {
        const char* name;
        void (*spoil)(std::vector<std::uint8_t>&);
        pp::Result expected;
    };
    const Broken cases[] = {
        {"empty", [](std::vector<std::uint8_t>& b) { b.clear(); }, pp::Result::kTruncated},
        {"three bytes", [](std::vector<std::uint8_t>& b) { b.resize(3); }, pp::Result::kTruncated},
        {"wrong magic", [](std::vector<std::uint8_t>& b) { b[3] = 'X'; }, pp::Result::kBadMagic},
        {"header cut", [](std::vector<std::uint8_t>& b) { b.resize(12); }, pp::Result::kTruncated},
        {"version 2", [](std::vector<std::uint8_t>& b) { Put32(b, 4, 2); }, pp::Result::kBadVersion},
        {"last byte cut", [](std::vector<std::uint8_t>& b) { b.pop_back(); }, pp::Result::kTruncated},
        {"a byte too many", [](std::vector<std::uint8_t>& b) { b.push_back(0); }, pp::Result::kMalformed},
        {"no materials", [](std::vector<std::uint8_t>& b) { Put32(b, 8, 0); }, pp::Result::kMalformed},
        {"huge vertex count", [](std::vector<std::uint8_t>& b) { Put32(b, 12, 0xFFFFFFFFu); }, pp::Result::kMalformed},
        {"more triangles than bytes", [](std::vector<std::uint8_t>& b) { Put32(b, 16, 1000); },
         pp::Result::kTruncated},
        {"index out of range", [](std::vector<std::uint8_t>& b) { Put32(b, 76, 3); }, pp::Result::kMalformed},
        {"material out of range", [](std::vector<std::uint8_t>& b) { b[80] = 1; }, pp::Result::kMalformed},
        {"reserved field set", [](std::vector<std::uint8_t>& b) { b[82] = 1; }, pp::Result::kMalformed},
        {"NaN vertex", [](std::vector<std::uint8_t>& b) { PutReal(b, 36, std::nanf("")); }, pp::Result::kMalformed},
        {"infinite vertex", [](std::vector<std::uint8_t>& b) { PutReal(b, 40, INFINITY); }, pp::Result::kMalformed},
        {"far vertex", [](std::vector<std::uint8_t>& b) { PutReal(b, 40, 1.0e6f); }, pp::Result::kMalformed},
        {"triangle without area", [](std::vector<std::uint8_t>& b) { Put32(b, 76, 1); }, pp::Result::kMalformed},
        {"restitution 1.5", [](std::vector<std::uint8_t>& b) { PutReal(b, 20, 1.5f); }, pp::Result::kMalformed},
        {"negative friction", [](std::vector<std::uint8_t>& b) { PutReal(b, 24, -0.1f); }, pp::Result::kMalformed},
    };
    pp::SetDataFileReader(ServeFile);
    for (const Broken& c : cases)
    {
        g_file = SmallMesh();
        c.spoil(g_file);
        pp::MeshData untouched;
        untouched.materials.resize(7);
        EXPECT_EQ(pp::ReadMesh(g_file.data(), g_file.size(), untouched), c.expected) << c.name;
        EXPECT_EQ(untouched.materials.size(), 7u) << c.name; // left as it was

        Scene scene;
        int user = 0;
        pp::Body* body = scene.Add(&user, 6, 1, pp::kMotionFixed, {});
        EXPECT_EQ(body->SetDataFile(c.name), c.expected) << c.name;
        EXPECT_EQ(body->GetShapeKind(), pp::ShapeKind::kNone) << c.name;
        EXPECT_FALSE(body->InWorld()) << c.name;
        scene.Ball({0.0f, 0.5f, 0.0f});
        scene.Step(10);
        EXPECT_EQ(scene.World().BodyCount(), 1u) << c.name;
    }
    g_file = SmallMesh();
    pp::MeshData good;
    EXPECT_EQ(pp::ReadMesh(g_file.data(), g_file.size(), good), pp::Result::kOk);
    EXPECT_EQ(good.triangles.size(), 1u);
    pp::SetDataFileReader(nullptr);
}

TEST(PhysicsMeshFile, AMissingFileIsNotFound)
{
    Scene scene;
    int user = 0;
    pp::Body* body = scene.Add(&user, 6, 1, pp::kMotionFixed, {});
    EXPECT_EQ(body->SetDataFile("cpk_dat/common/no/such/file.hkx"), pp::Result::kFileNotFound);
    EXPECT_EQ(body->SetDataFile(""), pp::Result::kInvalidArgument);
    EXPECT_EQ(body->SetDataFile(nullptr), pp::Result::kInvalidArgument);
    EXPECT_FALSE(body->InWorld());
}
