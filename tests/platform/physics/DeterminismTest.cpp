// The world is deterministic: a scene of 200 bodies of every shape and motion stepped 10,000 times
// gives the same pose and contact hashes on every run, with either broad phase, and the same value
// in every build (the recorded hash below is checked by the Release and the sanitizer builds alike).
#include "Fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cmath>

using namespace physics_test;

namespace
{
// A small integer generator: the same numbers on every machine.
struct Lcg
{
    std::uint64_t state;
    std::uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 33);
    }
    // A float in [lo, hi) on a grid of 1/1024 of the span.
    float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 1024) / 1024.0f; }
};

// A triangle wave of period 2 * half steps, from -1 to 1, in exact integer steps.
float Wave(int step, int half)
{
    const int phase = step % (2 * half);
    const int up = phase < half ? phase : 2 * half - phase;
    return static_cast<float>(2 * up - half) / static_cast<float>(half);
}

struct ContactHash
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    std::uint32_t count = 0;
    void Mix(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i)
        {
            hash ^= p[i];
            hash *= 0x100000001b3ull;
        }
    }
    static void Collect(const pp::ContactReport& r, void* context)
    {
        auto* h = static_cast<ContactHash*>(context);
        ++h->count;
        // Users are indices into the scene's table, so the hash holds no addresses.
        const int self = *static_cast<const int*>(r.self);
        const int other = *static_cast<const int*>(r.other);
        h->Mix(&self, sizeof self);
        h->Mix(&other, sizeof other);
        const float values[] = {r.point.x,    r.point.y,         r.point.z,         r.normal.x,       r.normal.y,
                                r.normal.z,   r.distance,        r.selfVelocity.x,  r.selfVelocity.y, r.selfVelocity.z,
                                r.otherVelocity.x, r.otherVelocity.y, r.otherVelocity.z};
        h->Mix(values, sizeof values);
    }
};

struct Outcome
{
    std::uint64_t state = 0;
    std::uint64_t contacts = 0;
    std::uint32_t contactCount = 0;
};

struct Driven
{
    pp::Body* body;
    pp::Vector3 centre;
    pp::Vector3 reach;
    int half;
};

Outcome RunScene(pp::BroadPhase broadPhase, int steps)
{
    pp::PhysicsWorld world;
    world.SetBroadPhase(broadPhase);
    ContactHash contacts;
    Lcg rng{12345};
    std::vector<pp::Body*> bodies;
    static int users[256];
    auto add = [&](std::uint32_t layer, std::uint32_t group, std::uint8_t motion, pp::Vector3 at)
    {
        const int index = static_cast<int>(bodies.size());
        users[index] = index;
        pp::Body* b = pp::Body::Create(world, &users[index], layer, group, motion);
        b->SetStartPosition(at.x, at.y, at.z);
        b->SetContactReport(ContactHash::Collect, &contacts);
        bodies.push_back(b);
        return b;
    };
    // Scenery: ground, four walls, the goal frames, posts and blocks (20 fixed bodies).
    add(8, 1, pp::kMotionFixed, {0.0f, -1.0f, 0.0f})->SetBox({30.0f, 1.0f, 30.0f}, 0.0f);
    add(6, 1, pp::kMotionFixed, {20.5f, 2.0f, 0.0f})->SetBox({0.5f, 2.0f, 21.0f}, 0.0f);
    add(6, 1, pp::kMotionFixed, {-20.5f, 2.0f, 0.0f})->SetBox({0.5f, 2.0f, 21.0f}, 0.0f);
    add(6, 1, pp::kMotionFixed, {0.0f, 2.0f, 20.5f})->SetBox({21.0f, 2.0f, 0.5f}, 0.0f);
    add(6, 1, pp::kMotionFixed, {0.0f, 2.0f, -20.5f})->SetBox({21.0f, 2.0f, 0.5f}, 0.0f);
    pp::Body* goal = add(10, 1, pp::kMotionFixed, {-40.0f, 0.0f, 0.0f}); // both goals' frames, moved in
    goal->SetDataFile("cpk_dat/common/render/model/bg/hit/goal/goal.hkx");
    for (int i = 0; i < 14; ++i)
    {
        pp::Body* b = add(i % 2 ? 6 : 11, 1, pp::kMotionFixed, {rng.Range(-18, 18), 0.0f, rng.Range(-18, 18)});
        if (i % 2)
            b->SetBox({rng.Range(0.2f, 1.0f), rng.Range(0.2f, 0.6f), rng.Range(0.2f, 1.0f)}, 0.0f);
        else
            b->SetCapsule({0.0f, 1.5f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.06f, 0.0f);
    }
    // 120 driven bodies: players' parts and proximity capsules sweeping back and forth.
    std::vector<Driven> driven;
    for (int i = 0; i < 120; ++i)
    {
        const pp::Vector3 centre{rng.Range(-17, 17), rng.Range(0.2f, 1.6f), rng.Range(-17, 17)};
        const std::uint32_t layer = 3 + static_cast<std::uint32_t>(i % 3);
        pp::Body* b = add(layer, 2 + static_cast<std::uint32_t>(i / 6), pp::kMotionDriven, centre);
        if (i % 2)
            b->SetSphere(rng.Range(0.08f, 0.3f), 0.0f);
        else
            b->SetCapsule({0.0f, 0.3f, 0.0f}, {0.0f, -0.3f, 0.0f}, rng.Range(0.05f, 0.4f), 0.0f);
        if (layer == 5)
            b->SetProperty(pp::kPropertyNoResponse, 1);
        b->SetProperty(pp::kPropertySecond, i);
        driven.push_back({b, centre, {rng.Range(-3, 3), 0.0f, rng.Range(-3, 3)}, 30 + static_cast<int>(rng.Next() % 90)});
    }
    // 60 free bodies: balls, capsules and boxes thrown about.
    for (int i = 0; i < 60; ++i)
    {
        pp::Body* b = add(i % 4 == 0 ? 2 : 1, 0, pp::kMotionSwitchable,
                          {rng.Range(-15, 15), rng.Range(0.5f, 6.0f), rng.Range(-15, 15)});
        if (i % 3 == 0)
            b->SetSphere(0.11f, 0.43f);
        else if (i % 3 == 1)
            b->SetCapsule({0.0f, 0.0f, 0.2f}, {0.0f, 0.0f, -0.2f}, 0.1f, 2.0f);
        else
            b->SetBox({rng.Range(0.1f, 0.3f), rng.Range(0.1f, 0.3f), rng.Range(0.1f, 0.3f)}, 3.0f);
        b->SetLinearVelocity({rng.Range(-12, 12), rng.Range(-2, 8), rng.Range(-12, 12)});
        b->SetAngularVelocity({rng.Range(-5, 5), rng.Range(-5, 5), rng.Range(-5, 5)});
        b->SetProperty(pp::kPropertyResponseClass, i % 5);
        b->SetMaterial({rng.Range(0.3f, 0.9f), rng.Range(0.2f, 0.8f), rng.Range(0.0f, 0.1f)});
    }
    EXPECT_EQ(bodies.size(), 200u);
    world.DisableCollisions(1u << 2, 1u << 11); // layer-2 bodies pass the corner posts
    world.ReapplyFilter();
    world.ClearResponsePair(3, 4);

    for (int step = 0; step < steps; ++step)
    {
        for (const Driven& d : driven)
        {
            const float s = Wave(step, d.half);
            d.body->SetTargetPosition({d.centre.x + d.reach.x * s, d.centre.y, d.centre.z + d.reach.z * s});
        }
        // Now and then a ball is taken and thrown back in.
        if (step % 500 == 250)
        {
            pp::Body* b = bodies[140 + static_cast<std::size_t>((step / 500) % 60)];
            b->SetTargetPosition({rng.Range(-10, 10), 3.0f, rng.Range(-10, 10)}, true);
            b->SetLinearVelocity({rng.Range(-15, 15), rng.Range(0, 10), rng.Range(-15, 15)});
        }
        world.Step(kDt);
    }
    Outcome out{world.StateHash(), contacts.hash, contacts.count};
    for (pp::Body* b : bodies)
    {
        const pp::Vector3 p = b->GetPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        pp::Body::Destroy(b);
    }
    return out;
}
} // namespace

// Recorded from this scene; every build and every run must give exactly these. A deliberate change
// to the world's arithmetic changes them: record the new values after checking the change.
constexpr std::uint64_t kStateHash = 0x19a925e1e8141535ull;
constexpr std::uint64_t kContactHash = 0xa8427d231815d7ddull;
constexpr std::uint32_t kContactCount = 7530;

TEST(PhysicsDeterminism, TwoHundredBodiesOverTenThousandStepsGiveTheRecordedHash)
{
    const Outcome run = RunScene(pp::BroadPhase::kSweepAndPrune, 10000);
    EXPECT_EQ(run.state, kStateHash) << std::hex << run.state;
    EXPECT_EQ(run.contacts, kContactHash) << std::hex << run.contacts;
    EXPECT_EQ(run.contactCount, kContactCount);
}

TEST(PhysicsDeterminism, RepeatedRunsAndBothBroadPhasesGiveTheSameWorld)
{
    const Outcome sweep = RunScene(pp::BroadPhase::kSweepAndPrune, 2000);
    const Outcome again = RunScene(pp::BroadPhase::kSweepAndPrune, 2000);
    const Outcome all = RunScene(pp::BroadPhase::kAllPairs, 2000);
    EXPECT_EQ(sweep.state, again.state);
    EXPECT_EQ(sweep.contacts, again.contacts);
    EXPECT_EQ(sweep.state, all.state);
    EXPECT_EQ(sweep.contacts, all.contacts);
    EXPECT_GT(sweep.contactCount, 1000u);
}

namespace
{
struct Touch
{
    int low;
    int high;
    int step;
    float distance;
    bool operator<(const Touch& o) const
    {
        return low != o.low ? low < o.low : (high != o.high ? high < o.high : step < o.step);
    }
};

struct TouchLog
{
    std::vector<Touch> touches;
    int step = 0;
    static void Collect(const pp::ContactReport& r, void* context)
    {
        auto* log = static_cast<TouchLog*>(context);
        const int self = *static_cast<const int*>(r.self);
        const int other = *static_cast<const int*>(r.other);
        if (self < other)
            log->touches.push_back({self, other, log->step, r.distance});
    }
};

// 300 driven bodies made in the given order, milling about for 40 steps.
std::vector<Touch> MillAbout(bool reversed)
{
    constexpr int kCount = 300;
    static int users[kCount];
    pp::PhysicsWorld world;
    TouchLog log;
    Lcg rng{777};
    struct Plan
    {
        pp::Vector3 at;
        pp::Vector3 step;
        float size;
    };
    std::vector<Plan> plans;
    for (int i = 0; i < kCount; ++i)
        plans.push_back({{rng.Range(-30, 30), rng.Range(0, 2), rng.Range(-20, 20)},
                         {rng.Range(-0.1f, 0.1f), 0.0f, rng.Range(-0.1f, 0.1f)},
                         rng.Range(0.1f, 0.6f)});
    std::vector<pp::Body*> bodies(kCount, nullptr);
    for (int k = 0; k < kCount; ++k)
    {
        const int i = reversed ? kCount - 1 - k : k;
        users[i] = i;
        pp::Body* b = pp::Body::Create(world, &users[i], 5, 0, pp::kMotionDriven);
        b->SetStartPosition(plans[i].at.x, plans[i].at.y, plans[i].at.z);
        if (i % 2)
            b->SetSphere(plans[i].size, 0.0f);
        else
            b->SetCapsule({0.0f, 0.5f, 0.0f}, {0.0f, -0.5f, 0.0f}, plans[i].size, 0.0f);
        b->SetContactReport(TouchLog::Collect, &log);
        bodies[i] = b;
    }
    for (int step = 1; step <= 40; ++step)
    {
        log.step = step;
        for (int i = 0; i < kCount; ++i)
        {
            const Plan& p = plans[i];
            const float s = static_cast<float>(step);
            bodies[i]->SetTargetPosition({p.at.x + p.step.x * s, p.at.y, p.at.z + p.step.z * s});
        }
        world.Step(kDt);
    }
    for (pp::Body* b : bodies)
        pp::Body::Destroy(b);
    std::sort(log.touches.begin(), log.touches.end());
    return log.touches;
}
} // namespace

TEST(PhysicsDeterminism, TheBroadPhaseFindsTheSameTouchesWhateverTheOrderOfMaking)
{
    const std::vector<Touch> forward = MillAbout(false);
    const std::vector<Touch> backward = MillAbout(true);
    ASSERT_EQ(forward.size(), backward.size());
    EXPECT_GT(forward.size(), 50u);
    for (std::size_t i = 0; i < forward.size(); ++i)
    {
        EXPECT_EQ(forward[i].low, backward[i].low);
        EXPECT_EQ(forward[i].high, backward[i].high);
        EXPECT_EQ(forward[i].step, backward[i].step);
        EXPECT_NEAR(forward[i].distance, backward[i].distance, 1e-6f);
    }
}
