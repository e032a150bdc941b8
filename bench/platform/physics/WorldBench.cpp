// The physics world's step: a full match scene with the sweep-and-prune broad phase against the
// same scene testing every pair, and the cost of a step per body as the body count grows.
#include "platform/physics/Physics.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace pp = platform::physics;

namespace
{
constexpr float kDt = 1.0f / 60.0f;

struct Lcg
{
    std::uint64_t state;
    float Range(float lo, float hi)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<float>(state >> 40) / 16777216.0f;
    }
};

// Data files from the build's data root beside the benchmark's folder.
bool ReadFromBuild(const char* path, std::vector<std::uint8_t>& bytes)
{
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    std::string dir(exe, static_cast<std::size_t>(n));
    dir = dir.substr(0, dir.rfind('/'));
    FILE* f = std::fopen((dir + "/../Data/" + path).c_str(), "rb");
    if (f == nullptr)
        return false;
    bytes.clear();
    int c = 0;
    while ((c = std::fgetc(f)) != EOF)
        bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return true;
}

// A stand: a ring of wall panels round the pitch, 5 m wide, in two tiers.
pp::MeshData Stand(float halfLength, float halfWidth)
{
    pp::MeshData m;
    m.materials.push_back(pp::Material{0.5f, 0.6f, 0.0f});
    auto quad = [&m](pp::Vector3 a, pp::Vector3 b, pp::Vector3 c, pp::Vector3 d)
    {
        const std::uint32_t first = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), {a, b, c, d});
        m.triangles.push_back({first, first + 1, first + 2, 0});
        m.triangles.push_back({first, first + 2, first + 3, 0});
    };
    for (int tier = 0; tier < 2; ++tier)
    {
        const float y0 = 4.0f * static_cast<float>(tier);
        const float y1 = y0 + 4.0f;
        const float out = 3.0f * static_cast<float>(tier);
        for (float x = -halfLength; x < halfLength; x += 5.0f)
            for (const float side : {-1.0f, 1.0f})
            {
                const float z0 = side * (halfWidth + out);
                const float z1 = side * (halfWidth + out + 3.0f);
                quad({x, y0, z0}, {x + 5.0f, y0, z0}, {x + 5.0f, y1, z1}, {x, y1, z1});
            }
        for (float z = -halfWidth; z < halfWidth; z += 5.0f)
            for (const float side : {-1.0f, 1.0f})
            {
                const float x0 = side * (halfLength + out);
                const float x1 = side * (halfLength + out + 3.0f);
                quad({x0, y0, z}, {x0, y0, z + 5.0f}, {x1, y1, z + 5.0f}, {x1, y1, z});
            }
    }
    return m;
}

// One part of a human: a sphere (length 0) or an upright capsule, offset from the human's root.
struct Part
{
    float x, y, z, radius, length;
};

// Coarse and detailed body parts and the proximity capsule, in metres from the feet.
const Part kDetail[] = {{0, 1.68f, 0, 0.11f, 0},      {0, 1.50f, 0, 0.06f, 0.1f},   {0, 1.28f, 0, 0.15f, 0.25f},
                        {0, 0.98f, 0, 0.14f, 0.1f},   {-0.2f, 1.3f, 0, 0.05f, 0.25f}, {0.2f, 1.3f, 0, 0.05f, 0.25f},
                        {-0.25f, 1.0f, 0, 0.04f, 0.25f}, {0.25f, 1.0f, 0, 0.04f, 0.25f}, {-0.27f, 0.8f, 0, 0.05f, 0},
                        {0.27f, 0.8f, 0, 0.05f, 0},   {-0.1f, 0.7f, 0, 0.08f, 0.35f}, {0.1f, 0.7f, 0, 0.08f, 0.35f},
                        {-0.1f, 0.3f, 0, 0.06f, 0.35f}, {0.1f, 0.3f, 0, 0.06f, 0.35f}, {-0.1f, 0.05f, 0.05f, 0.05f, 0},
                        {0.1f, 0.05f, 0.05f, 0.05f, 0}};
const Part kCoarse[] = {{0, 1.65f, 0, 0.14f, 0},     {0, 1.2f, 0, 0.22f, 0.4f},  {-0.22f, 1.15f, 0, 0.07f, 0.5f},
                        {0.22f, 1.15f, 0, 0.07f, 0.5f}, {-0.1f, 0.55f, 0, 0.1f, 0.7f}, {0.1f, 0.55f, 0, 0.1f, 0.7f},
                        {-0.1f, 0.08f, 0.05f, 0.07f, 0}, {0.1f, 0.08f, 0.05f, 0.07f, 0}};
const Part kProximity[] = {{0, 0.9f, 0, 0.405f, 0.6f}};

struct Human
{
    std::vector<pp::Body*> parts;
    std::vector<Part> layout;
    pp::Vector3 home;
    pp::Vector3 run;
};

void ApplyMatchFilter(pp::PhysicsWorld& world)
{
    static const std::uint32_t kRows[17] = {0x0,    0x16EF6, 0x2, 0xA8,   0x2,    0x46A,  0x22, 0x658A, 0x4082,
                                            0x2,    0x40A2,  0x2, 0x0,    0x182,  0xC582, 0x4000, 0x2};
    world.DisableCollisions(0xFFFFFFFEu, 0xFFFFFFFEu);
    for (std::uint32_t i = 1; i <= 16; ++i)
        world.EnableCollisions(1u << i, kRows[i]);
    const std::uint32_t cleared[][2] = {{4, 3}, {4, 8}, {4, 2}, {4, 7}, {9, 5}, {9, 6}, {9, 7}, {9, 8}};
    for (const auto& pair : cleared)
        world.ClearResponsePair(pair[0], pair[1]);
    world.ReapplyFilter();
}

class MatchScene
{
public:
    explicit MatchScene(pp::BroadPhase broadPhase)
    {
        m_world.SetBroadPhase(broadPhase);
        ApplyMatchFilter(m_world);
        pp::SetDataFileReader(ReadFromBuild);
        Lcg rng{99};
        pp::Body* ground = Add(8, 1, pp::kMotionFixed, {0.0f, -1.01f, 0.0f});
        ground->SetBox({200.0f, 1.0f, 200.0f}, 0.0f);
        ground->SetProperty(pp::kPropertyResponseClass, 9);
        Add(10, 1, pp::kMotionFixed, {})->SetDataFile("cpk_dat/common/render/model/bg/hit/goal/goal.hkx");
        Add(6, 1, pp::kMotionFixed, {})->SetMesh(Stand(60.0f, 40.0f));
        Add(9, 1, pp::kMotionFixed, {})->SetMesh(Stand(66.0f, 46.0f));
        for (const float x : {-52.5f, 52.5f})
            for (const float z : {-34.0f, 34.0f})
                Add(11, 1, pp::kMotionFixed, {x, 0.0f, z})
                    ->SetCapsule({0.0f, 1.558f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.015f, 0.0f);
        m_ball = Add(1, 0, pp::kMotionSwitchable, {0.0f, 1.0f, 0.0f});
        m_ball->SetSphere(0.10868593f, 0.43f);
        m_ball->SetProperty(pp::kPropertyResponseClass, 4);
        for (std::uint32_t owner = 0; owner < 25; ++owner)
        {
            Human h;
            h.home = {rng.Range(-45, 45), 0.0f, rng.Range(-30, 30)};
            h.run = {rng.Range(-6, 6), 0.0f, rng.Range(-6, 6)};
            auto addSet = [&](std::uint32_t layer, const Part* parts, std::size_t count)
            {
                for (std::size_t i = 0; i < count; ++i)
                {
                    const Part& p = parts[i];
                    pp::Body* b = Add(layer, owner + 2, pp::kMotionDriven, {h.home.x + p.x, p.y, h.home.z + p.z});
                    if (p.length > 0.0f)
                        b->SetCapsule({0.0f, p.length * 0.5f, 0.0f}, {0.0f, -p.length * 0.5f, 0.0f}, p.radius, 0.0f);
                    else
                        b->SetSphere(p.radius, 0.0f);
                    if (layer != 4)
                        b->SetProperty(pp::kPropertyNoResponse, 1);
                    h.parts.push_back(b);
                    h.layout.push_back(p);
                }
            };
            addSet(4, kDetail, std::size(kDetail));
            addSet(3, kCoarse, std::size(kCoarse));
            addSet(5, kProximity, std::size(kProximity));
            m_humans.push_back(h);
        }
        pp::SetDataFileReader(nullptr);
    }
    ~MatchScene()
    {
        for (pp::Body* b : m_bodies)
            pp::Body::Destroy(b);
    }
    std::size_t Shapes() const { return m_bodies.size(); }

    void Step()
    {
        ++m_step;
        const int phase = m_step % 240;
        const float s = static_cast<float>(phase < 120 ? phase : 240 - phase) / 120.0f;
        for (const Human& h : m_humans)
            for (std::size_t i = 0; i < h.parts.size(); ++i)
            {
                const Part& p = h.layout[i];
                h.parts[i]->SetTargetPosition({h.home.x + h.run.x * s + p.x, p.y, h.home.z + h.run.z * s + p.z});
            }
        if (m_step % 120 == 0)
            m_ball->SetLinearVelocity({static_cast<float>(m_step % 7) - 3.0f, 4.0f, static_cast<float>(m_step % 5) - 2.0f});
        m_world.Step(kDt);
    }

private:
    pp::Body* Add(std::uint32_t layer, std::uint32_t group, std::uint8_t motion, pp::Vector3 at)
    {
        pp::Body* b = pp::Body::Create(m_world, nullptr, layer, group, motion);
        b->SetStartPosition(at.x, at.y, at.z);
        m_bodies.push_back(b);
        return b;
    }

    pp::PhysicsWorld m_world;
    std::vector<pp::Body*> m_bodies;
    std::vector<Human> m_humans;
    pp::Body* m_ball = nullptr;
    int m_step = 0;
};

void MatchStep(benchmark::State& state, pp::BroadPhase broadPhase)
{
    MatchScene scene(broadPhase);
    for (int i = 0; i < 60; ++i)
        scene.Step();
    for (auto _ : state)
        scene.Step();
    state.counters["shapes"] = static_cast<double>(scene.Shapes());
}

void BM_MatchStepSweepAndPrune(benchmark::State& state)
{
    MatchStep(state, pp::BroadPhase::kSweepAndPrune);
}
BENCHMARK(BM_MatchStepSweepAndPrune)->Unit(benchmark::kMicrosecond);

void BM_MatchStepAllPairs(benchmark::State& state)
{
    MatchStep(state, pp::BroadPhase::kAllPairs);
}
BENCHMARK(BM_MatchStepAllPairs)->Unit(benchmark::kMicrosecond);

// N bodies at a constant density (one per 4 m^2): nine in ten driven capsules walking to and fro,
// one in ten free balls bouncing on the ground among them.
void BM_StepPerBody(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    pp::PhysicsWorld world;
    std::vector<pp::Body*> bodies;
    std::vector<pp::Vector3> homes;
    Lcg rng{static_cast<std::uint64_t>(count)};
    const float half = std::sqrt(static_cast<float>(count)) * 1.0f;
    pp::Body* ground = pp::Body::Create(world, nullptr, 8, 1, pp::kMotionFixed);
    ground->SetStartPosition(0.0f, -1.0f, 0.0f);
    ground->SetBox({half + 10.0f, 1.0f, half + 10.0f}, 0.0f);
    bodies.push_back(ground);
    for (int i = 0; i < count; ++i)
    {
        const pp::Vector3 at{rng.Range(-half, half), 0.9f, rng.Range(-half, half)};
        const bool free = i % 10 == 0;
        pp::Body* b = pp::Body::Create(world, nullptr, free ? 1 : 3, free ? 0 : 2, free ? pp::kMotionSwitchable
                                                                                      : pp::kMotionDriven);
        b->SetStartPosition(at.x, free ? 2.0f : at.y, at.z);
        if (free)
        {
            b->SetSphere(0.11f, 0.43f);
            b->SetLinearVelocity({rng.Range(-5, 5), 0.0f, rng.Range(-5, 5)});
        }
        else
        {
            b->SetCapsule({0.0f, 0.6f, 0.0f}, {0.0f, -0.6f, 0.0f}, 0.3f, 0.0f);
        }
        bodies.push_back(b);
        homes.push_back(at);
    }
    int step = 0;
    auto advance = [&]()
    {
        ++step;
        const float s = static_cast<float>(step % 120 < 60 ? step % 120 : 120 - step % 120) / 60.0f;
        for (int i = 0; i < count; ++i)
            if (i % 10 != 0)
                bodies[static_cast<std::size_t>(i) + 1]->SetTargetPosition({homes[i].x + 1.5f * s, 0.9f, homes[i].z});
        world.Step(kDt);
    };
    for (int i = 0; i < 30; ++i)
        advance();
    for (auto _ : state)
        advance();
    state.counters["per_body"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    for (pp::Body* b : bodies)
        pp::Body::Destroy(b);
}
BENCHMARK(BM_StepPerBody)->Arg(100)->Arg(200)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
