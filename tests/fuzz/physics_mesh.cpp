// Physics mesh files as a body reads them: any bytes either give a mesh that passes its checks, or
// a refusal that leaves the output untouched. A mesh read is then put in a world and met by a
// ball, a box and a capsule, which must come out finite.
#include "platform/physics/Physics.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace pp = platform::physics;

namespace
{
void Silent(const char*) {}

bool Finite(const pp::Body* b)
{
    const pp::Vector3 p = b->GetPosition();
    const pp::Vector3 v = b->GetLinearVelocity();
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(v.x) &&
           std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    pp::SetLogFunction(Silent);
    pp::MeshData mesh;
    mesh.materials.resize(3);
    if (pp::ReadMesh(data, size, mesh) != pp::Result::kOk)
    {
        if (mesh.materials.size() != 3 || !mesh.vertices.empty() || !mesh.triangles.empty())
            std::abort();
        return 0;
    }
    if (pp::CheckMesh(mesh) != pp::Result::kOk)
        std::abort();
    // Meet it with a few shapes near its first vertex.
    pp::PhysicsWorld world;
    pp::Body* ground = pp::Body::Create(world, nullptr, 6, 0, pp::kMotionFixed);
    if (ground->SetMesh(mesh) != pp::Result::kOk)
        std::abort();
    const pp::Vector3 at = mesh.vertices[0];
    pp::Body* ball = pp::Body::Create(world, nullptr, 1, 0, pp::kMotionSwitchable);
    ball->SetStartPosition(at.x, at.y + 0.5f, at.z);
    ball->SetSphere(0.11f, 0.43f);
    ball->SetLinearVelocity({3.0f, -20.0f, 1.0f});
    pp::Body* box = pp::Body::Create(world, nullptr, 1, 0, pp::kMotionSwitchable);
    box->SetStartPosition(at.x + 0.3f, at.y + 0.2f, at.z);
    box->SetBox({0.2f, 0.1f, 0.3f}, 2.0f);
    pp::Body* foot = pp::Body::Create(world, nullptr, 4, 0, pp::kMotionDriven);
    foot->SetStartPosition(at.x, at.y, at.z - 0.5f);
    foot->SetCapsule({0.0f, 0.3f, 0.0f}, {0.0f, -0.3f, 0.0f}, 0.1f, 0.0f);
    for (int i = 0; i < 20; ++i)
    {
        foot->SetTargetPosition({at.x, at.y, at.z - 0.5f + 0.05f * static_cast<float>(i)});
        world.Step(1.0f / 60.0f);
    }
    if (!Finite(ball) || !Finite(box) || !Finite(foot))
        std::abort();
    pp::Body::Destroy(ball);
    pp::Body::Destroy(box);
    pp::Body::Destroy(foot);
    pp::Body::Destroy(ground);
    return 0;
}
