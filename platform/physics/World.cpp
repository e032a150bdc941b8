#include "platform/physics/World.h"
#include "platform/File.h"
#include "platform/physics/internal/State.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace platform
{
namespace physics
{
namespace
{
std::atomic<LogFunction> g_log{nullptr};
std::atomic<DataFileReader> g_reader{nullptr};
// How many messages of each result kind have been written; past the limit a kind goes quiet, so
// a caller repeating a bad call every tick does not flood the log.
constexpr int kResultKinds = 16;
constexpr int kMessagesPerKind = 8;
std::atomic<int> g_logged[kResultKinds];

PhysicsWorld* g_world = nullptr;

void WriteLine(const char* text)
{
    const LogFunction log = g_log.load();
    if (log != nullptr)
        log(text);
    else
        std::fprintf(stderr, "physics: %s\n", text);
}
} // namespace

const char* ResultText(Result result)
{
    switch (result)
    {
    case Result::kOk:
        return "ok";
    case Result::kNoWorld:
        return "no world";
    case Result::kInvalidArgument:
        return "invalid argument";
    case Result::kNotFinite:
        return "not a finite number";
    case Result::kBadSize:
        return "bad shape size";
    case Result::kNoShape:
        return "no shape";
    case Result::kFileNotFound:
        return "file not found";
    case Result::kBadMagic:
        return "bad magic";
    case Result::kBadVersion:
        return "bad version";
    case Result::kTruncated:
        return "truncated";
    case Result::kMalformed:
        return "malformed";
    }
    return "unknown result";
}

void SetLogFunction(LogFunction function)
{
    g_log.store(function);
    for (std::atomic<int>& count : g_logged)
        count.store(0);
}

void SetDataFileReader(DataFileReader reader)
{
    g_reader.store(reader);
}

namespace detail
{
void LogFault(Result result, const char* format, ...)
{
    const int kind = static_cast<int>(result);
    if (kind >= 0 && kind < kResultKinds)
    {
        const int seen = g_logged[kind].fetch_add(1);
        if (seen > kMessagesPerKind)
            return;
        if (seen == kMessagesPerKind)
        {
            std::string text = std::string("further \"") + ResultText(result) + "\" messages are not shown";
            WriteLine(text.c_str());
            return;
        }
    }
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WriteLine(text);
}

bool ReadDataFile(const char* path, std::vector<std::uint8_t>& bytes)
{
    const DataFileReader reader = g_reader.load();
    if (reader != nullptr)
        return reader(path, bytes);
    std::string full = path;
    if (full.empty())
        return false;
    if (full[0] != '/' && full.compare(0, 2, "./") != 0)
        full = "./Data/" + full;
    const int fd = file::Open(full.c_str(), file::kOpenRead | file::kOpenSequential, nullptr);
    if (fd < 0)
        return false;
    std::uint64_t size = 0;
    bool ok = file::GetSize(fd, &size, nullptr) && size <= (std::uint64_t{1} << 30);
    if (ok)
    {
        bytes.resize(static_cast<std::size_t>(size));
        std::uint64_t done = 0;
        ok = file::ReadAt(fd, bytes.data(), size, 0, &done, nullptr) && done == size;
    }
    file::Close(fd, nullptr);
    return ok;
}

void WorldState::Attach(BodyState* body)
{
    body->world = this;
    body->id = nextId++;
    members.push_back(body); // ids ascend, so the list stays sorted
}

void WorldState::Remove(BodyState* body)
{
    const auto at = std::lower_bound(members.begin(), members.end(), body->id,
                                     [](const BodyState* b, std::uint64_t id) { return b->id < id; });
    if (at != members.end() && *at == body)
        members.erase(at);
    body->world = nullptr;
}

bool WorldState::Collides(const BodyState& a, const BodyState& b) const
{
    if (a.group != 0 && a.group == b.group)
        return false;
    return (appliedMasks[a.layer] >> b.layer & 1u) != 0;
}

bool WorldState::Responds(const BodyState& a, const BodyState& b) const
{
    if (a.properties[kPropertyNoResponse] != 0 || b.properties[kPropertyNoResponse] != 0)
        return false;
    if (a.properties[kPropertyNoMutualResponse] != 0 && b.properties[kPropertyNoMutualResponse] != 0)
        return false;
    return owner->HasResponse(a.properties[kPropertyResponseClass], b.properties[kPropertyResponseClass]);
}
} // namespace detail

PhysicsWorld::PhysicsWorld() : m_state(std::make_unique<detail::WorldState>())
{
    m_state->owner = this;
}

PhysicsWorld::~PhysicsWorld()
{
    for (detail::BodyState* body : m_state->members)
        body->world = nullptr;
    m_state->members.clear();
}

bool PhysicsWorld::Create()
{
    if (g_world == nullptr)
        g_world = new PhysicsWorld();
    return g_world != nullptr;
}

void PhysicsWorld::Destroy()
{
    PhysicsWorld* world = g_world;
    g_world = nullptr;
    delete world;
}

PhysicsWorld* PhysicsWorld::Instance()
{
    return g_world;
}

void PhysicsWorld::DisableCollisions(std::uint32_t a, std::uint32_t b)
{
    for (std::uint32_t i = 0; i < kLayerCount; ++i)
    {
        if (a >> i & 1u)
            m_state->masks[i] &= ~b;
        if (b >> i & 1u)
            m_state->masks[i] &= ~a;
    }
}

void PhysicsWorld::EnableCollisions(std::uint32_t a, std::uint32_t b)
{
    for (std::uint32_t i = 0; i < kLayerCount; ++i)
    {
        if (a >> i & 1u)
            m_state->masks[i] |= b;
        if (b >> i & 1u)
            m_state->masks[i] |= a;
    }
}

std::int32_t PhysicsWorld::ReserveSystemGroup()
{
    return ++m_state->lastGroup;
}

void PhysicsWorld::ReapplyFilter()
{
    std::copy(std::begin(m_state->masks), std::end(m_state->masks), std::begin(m_state->appliedMasks));
}

bool PhysicsWorld::Collides(std::uint32_t layerA, std::uint32_t groupA, std::uint32_t layerB,
                            std::uint32_t groupB) const
{
    if (layerA >= kLayerCount || layerB >= kLayerCount)
        return false;
    detail::BodyState a;
    detail::BodyState b;
    a.layer = layerA;
    a.group = groupA;
    b.layer = layerB;
    b.group = groupB;
    return m_state->Collides(a, b);
}

std::uint32_t PhysicsWorld::LayerMask(std::uint32_t layer) const
{
    return layer < kLayerCount ? m_state->masks[layer] : 0u;
}

void PhysicsWorld::ClearResponsePair(std::uint32_t a, std::uint32_t b)
{
    if (a >= kResponseClassCount || b >= kResponseClassCount)
        return;
    m_state->response[a][b] = false;
    m_state->response[b][a] = false;
}

bool PhysicsWorld::HasResponse(std::int32_t a, std::int32_t b) const
{
    if (a < 0 || b < 0 || a >= static_cast<std::int32_t>(kResponseClassCount) ||
        b >= static_cast<std::int32_t>(kResponseClassCount))
        return true;
    return m_state->response[a][b];
}

void PhysicsWorld::Step(float dt)
{
    if (!std::isfinite(dt) || !(dt > 0.0f) || dt > 1.0f)
    {
        detail::LogFault(Result::kInvalidArgument, "step of %g s refused (0 < dt <= 1)", static_cast<double>(dt));
        return;
    }
    if (m_state->stepping)
    {
        detail::LogFault(Result::kInvalidArgument, "step refused: the world is already stepping");
        return;
    }
    detail::StepWorld(*m_state, dt);
}

void PhysicsWorld::SetGravity(const Vector3& gravity)
{
    const detail::V3 g = detail::FromFloat(gravity);
    if (!detail::IsFinite(g))
    {
        detail::LogFault(Result::kNotFinite, "gravity refused: not finite");
        return;
    }
    m_state->gravity = g;
}

Vector3 PhysicsWorld::Gravity() const
{
    return detail::ToFloat(m_state->gravity);
}

void PhysicsWorld::SetBroadPhase(BroadPhase broadPhase)
{
    m_state->broadPhase = broadPhase;
}

BroadPhase PhysicsWorld::GetBroadPhase() const
{
    return m_state->broadPhase;
}

void PhysicsWorld::SetTuning(const WorldTuning& tuning)
{
    const WorldTuning defaults;
    WorldTuning t = tuning;
    auto keep = [](float& value, float fallback, float lo, float hi)
    {
        if (!std::isfinite(value) || value < lo || value > hi)
            value = fallback;
    };
    keep(t.contactMargin, defaults.contactMargin, 0.0f, 1.0f);
    keep(t.touchTolerance, defaults.touchTolerance, 0.0f, 1.0f);
    keep(t.separationMargin, defaults.separationMargin, 0.0f, 1.0f);
    keep(t.restitutionThreshold, defaults.restitutionThreshold, 0.0f, 100.0f);
    keep(t.allowedPenetration, defaults.allowedPenetration, 0.0f, 1.0f);
    keep(t.maxLinearSpeed, defaults.maxLinearSpeed, 1.0f, 10000.0f);
    keep(t.maxAngularSpeed, defaults.maxAngularSpeed, 1.0f, 10000.0f);
    if (t.separationMargin < t.touchTolerance)
        t.separationMargin = t.touchTolerance;
    t.velocityIterations = std::clamp(t.velocityIterations, 1, 100);
    t.positionIterations = std::clamp(t.positionIterations, 0, 100);
    m_state->tuning = t;
}

const WorldTuning& PhysicsWorld::Tuning() const
{
    return m_state->tuning;
}

std::uint32_t PhysicsWorld::BodyCount() const
{
    std::uint32_t count = 0;
    for (const detail::BodyState* body : m_state->members)
        count += body->InWorld() ? 1u : 0u;
    return count;
}

std::uint64_t PhysicsWorld::StepCount() const
{
    return m_state->steps;
}

std::uint64_t PhysicsWorld::StateHash() const
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const detail::BodyState* body : m_state->members)
    {
        if (!body->InWorld())
            continue;
        detail::HashBytes(hash, &body->id, sizeof body->id);
        detail::HashV3(hash, body->position);
        detail::HashDouble(hash, body->rotation.x);
        detail::HashDouble(hash, body->rotation.y);
        detail::HashDouble(hash, body->rotation.z);
        detail::HashDouble(hash, body->rotation.w);
        detail::HashV3(hash, body->linear);
        detail::HashV3(hash, body->angular);
    }
    return hash;
}

void DisableCollisions(std::uint32_t a, std::uint32_t b)
{
    if (PhysicsWorld* world = PhysicsWorld::Instance())
        world->DisableCollisions(a, b);
}

void EnableCollisions(std::uint32_t a, std::uint32_t b)
{
    if (PhysicsWorld* world = PhysicsWorld::Instance())
        world->EnableCollisions(a, b);
}

std::int32_t ReserveSystemGroup()
{
    PhysicsWorld* world = PhysicsWorld::Instance();
    return world != nullptr ? world->ReserveSystemGroup() : 0;
}

void ReapplyFilter()
{
    if (PhysicsWorld* world = PhysicsWorld::Instance())
        world->ReapplyFilter();
}

void ClearResponsePair(std::uint32_t a, std::uint32_t b)
{
    if (PhysicsWorld* world = PhysicsWorld::Instance())
        world->ClearResponsePair(a, b);
}

void StepWorld(float dt)
{
    if (PhysicsWorld* world = PhysicsWorld::Instance())
        world->Step(dt);
}
} // namespace physics
} // namespace platform
