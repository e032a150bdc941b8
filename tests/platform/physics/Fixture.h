#pragma once
// Shared pieces of the physics tests: a report collector and a small scene builder.
#include "platform/physics/Physics.h"

#include <cmath>
#include <vector>

namespace physics_test
{
namespace pp = platform::physics;

constexpr float kDt = 1.0f / 60.0f;

// Every report a body receives, in order.
struct Reports
{
    std::vector<pp::ContactReport> list;
    static void Collect(const pp::ContactReport& report, void* context)
    {
        static_cast<Reports*>(context)->list.push_back(report);
    }
};

// Owns its bodies and destroys them before the world goes.
class Scene
{
public:
    Scene() = default;
    ~Scene()
    {
        for (pp::Body* b : m_bodies)
            pp::Body::Destroy(b);
    }
    pp::PhysicsWorld& World() { return m_world; }

    pp::Body* Add(void* user, std::uint32_t layer, std::uint32_t group, std::uint8_t motion, pp::Vector3 at,
                  Reports* reports = nullptr)
    {
        pp::Body* b = pp::Body::Create(m_world, user, layer, group, motion);
        b->SetStartPosition(at.x, at.y, at.z);
        if (reports != nullptr)
            b->SetContactReport(Reports::Collect, reports);
        m_bodies.push_back(b);
        return b;
    }
    // The match's ground: a box 400 x 2 x 400 whose top is 0.01 below the pitch.
    pp::Body* Ground(Reports* reports = nullptr)
    {
        pp::Body* g = Add(&m_world, 8, 1, pp::kMotionFixed, {0.0f, -1.01f, 0.0f}, reports);
        g->SetBox({200.0f, 1.0f, 200.0f}, 0.0f);
        return g;
    }
    pp::Body* Ball(pp::Vector3 at, Reports* reports = nullptr)
    {
        pp::Body* b = Add(&m_ball, 1, 0, pp::kMotionSwitchable, at, reports);
        b->SetSphere(0.11f, 0.43f);
        return b;
    }
    void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_world.Step(kDt);
    }
    void* BallUser() { return &m_ball; }

    // Steps `count` times and gives the highest (or lowest) value `value()` takes after a step;
    // a value that is not a number does not count.
    template <typename Value>
    float Highest(int count, Value value)
    {
        float best = -INFINITY;
        for (int i = 0; i < count; ++i)
        {
            Step();
            best = std::fmax(best, value());
        }
        return best;
    }
    template <typename Value>
    float Lowest(int count, Value value)
    {
        return -Highest(count, [&value]() { return -value(); });
    }

private:
    pp::PhysicsWorld m_world;
    std::vector<pp::Body*> m_bodies;
    int m_ball = 0;
};
} // namespace physics_test
