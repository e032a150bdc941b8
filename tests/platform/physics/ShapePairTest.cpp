// Contacts of every pair of shapes (sphere, capsule, box, mesh), touching, apart and overlapping,
// against points, normals and distances worked out by hand. Body A (driven) sits above body B
// (fixed); A's report must carry the normal from B to A, B's the same contact with the normal
// negated.
#include "Fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace physics_test;

namespace
{
struct Expect
{
    pp::Vector3 point;
    pp::Vector3 normal;
};

struct PairCase
{
    std::string name;
    // Shapes body A at gap g (and puts it in place); body B is built once.
    std::function<void(pp::Body& a, float g)> shapeA;
    std::function<void(pp::Body& b)> shapeB;
    std::function<Expect(float g)> expect;
};

// A 4 x 4 floor at y = 0, split along x = z; the cases touch it near (1, 0, -1), well inside one
// triangle.
pp::MeshData Floor()
{
    pp::MeshData m;
    m.materials.push_back(pp::Material{});
    m.vertices = {{-2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, -2.0f}, {2.0f, 0.0f, 2.0f}, {-2.0f, 0.0f, 2.0f}};
    m.triangles = {{0, 1, 2, 0}, {0, 2, 3, 0}};
    return m;
}

// One triangle with its lowest corner at its origin.
pp::MeshData Shard()
{
    pp::MeshData m;
    m.materials.push_back(pp::Material{});
    m.vertices = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}, {-0.5f, 0.5f, 0.3f}};
    m.triangles = {{0, 1, 2, 0}};
    return m;
}

// Turns a box so that its corner (-1, -1, -1) points straight down: the diagonal (1, 1, 1) goes
// to +y. Axis (-1, 0, 1) / sqrt 2, angle acos(1 / sqrt 3).
const pp::Quaternion kCornerDown{-0.3250576f, 0.0f, 0.3250576f, 0.8880738f};
// Half the diagonal of a box of half extent 0.25: 0.25 x sqrt 3.
constexpr float kCornerDepth = 0.4330127f;

void Place(pp::Body& b, float x, float y, float z)
{
    b.SetTargetPosition({x, y, z}, true);
}

std::vector<PairCase> Cases()
{
    auto sphereB = [](pp::Body& b) { b.SetSphere(0.5f, 0.0f); };
    auto capsuleB = [](pp::Body& b) { b.SetCapsule({1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 0.25f, 0.0f); };
    auto boxB = [](pp::Body& b) { b.SetBox({1.0f, 0.5f, 1.0f}, 0.0f); };
    auto meshB = [](pp::Body& b) { b.SetMesh(Floor()); };
    auto up = [](float x, float y, float z) { return Expect{{x, y, z}, {0.0f, 1.0f, 0.0f}}; };
    // A standing capsule: its lower end sphere at the body's origin.
    auto standing = [](pp::Body& a) { a.SetCapsule({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.25f, 0.0f); };
    auto cornerBox = [](pp::Body& a)
    {
        a.SetBox({0.25f, 0.25f, 0.25f}, 0.0f);
        a.SetTargetRotation(kCornerDown, true);
    };
    return {
        {"sphere-sphere", [](pp::Body& a, float g) { a.SetSphere(0.5f, 0.0f); Place(a, 0.0f, 1.0f + g, 0.0f); },
         sphereB, [=](float g) { return up(0.0f, 0.5f + g / 2, 0.0f); }},
        {"sphere-capsule", [](pp::Body& a, float g) { a.SetSphere(0.5f, 0.0f); Place(a, 0.3f, 0.75f + g, 0.0f); },
         capsuleB, [=](float g) { return up(0.3f, 0.25f + g / 2, 0.0f); }},
        {"sphere-box face", [](pp::Body& a, float g) { a.SetSphere(0.5f, 0.0f); Place(a, 0.2f, 1.0f + g, -0.3f); },
         boxB, [=](float g) { return up(0.2f, 0.5f + g / 2, -0.3f); }},
        // Off the box's edge at (1, 0.5, z), along (0.6, 0.8, 0).
        {"sphere-box edge",
         [](pp::Body& a, float g)
         {
             a.SetSphere(0.5f, 0.0f);
             Place(a, 1.0f + 0.6f * (0.5f + g), 0.5f + 0.8f * (0.5f + g), 0.0f);
         },
         boxB, [](float g) { return Expect{{1.0f + 0.3f * g, 0.5f + 0.4f * g, 0.0f}, {0.6f, 0.8f, 0.0f}}; }},
        {"sphere-mesh", [](pp::Body& a, float g) { a.SetSphere(0.5f, 0.0f); Place(a, 1.0f, 0.5f + g, -1.0f); },
         meshB, [=](float g) { return up(1.0f, g / 2, -1.0f); }},
        // Crossing capsules: A along z over B along x.
        {"capsule-capsule",
         [](pp::Body& a, float g)
         {
             a.SetCapsule({0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}, 0.25f, 0.0f);
             Place(a, 0.0f, 0.5f + g, 0.0f);
         },
         capsuleB, [=](float g) { return up(0.0f, 0.25f + g / 2, 0.0f); }},
        {"capsule-box", [=](pp::Body& a, float g) { standing(a); Place(a, 0.2f, 0.75f + g, 0.1f); }, boxB,
         [=](float g) { return up(0.2f, 0.5f + g / 2, 0.1f); }},
        {"capsule-mesh", [=](pp::Body& a, float g) { standing(a); Place(a, 1.0f, 0.25f + g, -1.0f); }, meshB,
         [=](float g) { return up(1.0f, g / 2, -1.0f); }},
        {"box-box", [=](pp::Body& a, float g) { cornerBox(a); Place(a, 0.1f, 0.5f + kCornerDepth + g, 0.2f); }, boxB,
         [=](float g) { return up(0.1f, 0.5f + g / 2, 0.2f); }},
        {"box-mesh", [=](pp::Body& a, float g) { cornerBox(a); Place(a, 1.0f, kCornerDepth + g, -1.0f); }, meshB,
         [=](float g) { return up(1.0f, g / 2, -1.0f); }},
        {"mesh-mesh", [](pp::Body& a, float g) { a.SetMesh(Shard()); Place(a, 1.0f, g, -1.0f); }, meshB,
         [=](float g) { return up(1.0f, g / 2, -1.0f); }},
    };
}

// Steps a world holding the case's two bodies once and returns their reports.
void RunPair(const PairCase& c, float g, const pp::WorldTuning& tuning, Reports& reportsA, Reports& reportsB)
{
    Scene scene;
    scene.World().SetTuning(tuning);
    int userA = 0;
    int userB = 0;
    pp::Body* b = scene.Add(&userB, 2, 0, pp::kMotionFixed, {0.0f, 0.0f, 0.0f}, &reportsB);
    c.shapeB(*b);
    pp::Body* a = scene.Add(&userA, 1, 0, pp::kMotionDriven, {0.0f, 0.0f, 0.0f}, &reportsA);
    c.shapeA(*a, g);
    scene.Step();
}

void ExpectReport(const PairCase& c, float g, const Reports& ra, const Reports& rb)
{
    const Expect e = c.expect(g);
    ASSERT_EQ(ra.list.size(), 1u) << c.name << " gap " << g;
    ASSERT_EQ(rb.list.size(), 1u) << c.name << " gap " << g;
    const pp::ContactReport& a = ra.list[0];
    const pp::ContactReport& b = rb.list[0];
    constexpr float kTol = 2e-5f;
    EXPECT_NEAR(a.distance, g, kTol) << c.name << " gap " << g;
    EXPECT_NEAR(a.point.x, e.point.x, kTol) << c.name << " gap " << g;
    EXPECT_NEAR(a.point.y, e.point.y, kTol) << c.name << " gap " << g;
    EXPECT_NEAR(a.point.z, e.point.z, kTol) << c.name << " gap " << g;
    EXPECT_NEAR(a.normal.x, e.normal.x, kTol) << c.name << " gap " << g;
    EXPECT_NEAR(a.normal.y, e.normal.y, kTol) << c.name << " gap " << g;
    EXPECT_NEAR(a.normal.z, e.normal.z, kTol) << c.name << " gap " << g;
    // B sees the same contact from the other side.
    EXPECT_EQ(b.point.x, a.point.x);
    EXPECT_EQ(b.point.y, a.point.y);
    EXPECT_EQ(b.point.z, a.point.z);
    EXPECT_EQ(b.distance, a.distance);
    EXPECT_EQ(b.normal.x, -a.normal.x);
    EXPECT_EQ(b.normal.y, -a.normal.y);
    EXPECT_EQ(b.normal.z, -a.normal.z);
    EXPECT_EQ(a.self, b.other);
    EXPECT_EQ(a.other, b.self);
}
} // namespace

TEST(PhysicsShapePairs, TouchingAndOverlappingPairsReportHandWorkedContacts)
{
    for (const PairCase& c : Cases())
        for (const float g : {0.0f, -0.2f})
        {
            Reports ra;
            Reports rb;
            RunPair(c, g, pp::WorldTuning{}, ra, rb);
            ExpectReport(c, g, ra, rb);
        }
}

TEST(PhysicsShapePairs, PairsApartAreNotInTouchAndMeasureTheirGap)
{
    for (const PairCase& c : Cases())
    {
        Reports ra;
        Reports rb;
        RunPair(c, 0.3f, pp::WorldTuning{}, ra, rb);
        EXPECT_TRUE(ra.list.empty()) << c.name;
        EXPECT_TRUE(rb.list.empty()) << c.name;
        // With a touch tolerance beyond the gap, the same pair reports its exact gap.
        pp::WorldTuning wide;
        wide.touchTolerance = 0.5f;
        wide.separationMargin = 0.5f;
        RunPair(c, 0.3f, wide, ra, rb);
        ExpectReport(c, 0.3f, ra, rb);
    }
}

TEST(PhysicsShapePairs, ASphereWhoseCentreIsInsideABoxLeavesByTheNearestFace)
{
    // Centre (0.2, 0.3, -0.3) inside the box of half extents (1, 0.5, 1): the top face is 0.2 away,
    // the others farther. Overlap 0.2 + radius 0.5; A's surface point 0.5 below the centre, B's at
    // the top face: midpoint (0.2, 0.15, -0.3).
    Scene scene;
    Reports ra;
    int userA = 0;
    int userB = 0;
    pp::Body* b = scene.Add(&userB, 2, 0, pp::kMotionFixed, {0.0f, 0.0f, 0.0f});
    b->SetBox({1.0f, 0.5f, 1.0f}, 0.0f);
    pp::Body* a = scene.Add(&userA, 1, 0, pp::kMotionDriven, {0.2f, 0.3f, -0.3f}, &ra);
    a->SetSphere(0.5f, 0.0f);
    scene.Step();
    ASSERT_EQ(ra.list.size(), 1u);
    EXPECT_NEAR(ra.list[0].distance, -0.7f, 1e-6f);
    EXPECT_NEAR(ra.list[0].normal.y, 1.0f, 1e-6f);
    EXPECT_NEAR(ra.list[0].point.x, 0.2f, 1e-6f);
    EXPECT_NEAR(ra.list[0].point.y, 0.15f, 1e-6f);
    EXPECT_NEAR(ra.list[0].point.z, -0.3f, 1e-6f);
}
