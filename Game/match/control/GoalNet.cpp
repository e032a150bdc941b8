#include "Game/match/control/GoalNet.h"

#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/TeamConcepts.h"
#include "vorta/game/dispatcher/Allocation.h"

#include <new>

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
constexpr float kGravity = 9.80665f;
// The ball's radius plus a centimetre: below it the ball is on the ground.
constexpr float kGroundContactHeight = 0.11868593f;
constexpr float kGroundBounce = 0.7f;
// A ball falling faster than 9 km/h passes a film that reflects only slower ones.
constexpr float kFallingFastKmh = -9.0f;
constexpr std::uint32_t kMaxHits = 64;

math::Vector3 Add(const math::Vector3& a, const math::Vector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
math::Vector3 Sub(const math::Vector3& a, const math::Vector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
math::Vector3 Mul(const math::Vector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}
math::Vector3 MulAxes(const math::Vector3& a, const math::Vector3& b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
float Length(const math::Vector3& v)
{
    return math::Length3(v);
}

// The goal at -x is the goal at +x seen through a half turn about the vertical axis.
void Mirror(math::Vector3& v)
{
    v.x = -v.x;
    v.z = -v.z;
}
void Mirror(GoalnetBall& ball)
{
    Mirror(ball.position);
    Mirror(ball.velocity);
    Mirror(ball.spin);
}

bool BelowAll(float p, float a, float b, float c)
{
    return p < a && p < b && p < c;
}
bool AboveAll(float p, float a, float b, float c)
{
    return p > a && p > b && p > c;
}

bool TripleProductsPositive(const math::Vector3& a, const math::Vector3& b, const math::Vector3& c,
                            const math::Vector3& p)
{
    const math::Vector3 pa = Sub(a, p);
    const math::Vector3 pb = Sub(b, p);
    const math::Vector3 pc = Sub(c, p);
    const math::Vector3 bc = Cross(pb, pc);
    return Dot(bc, Cross(pa, pb)) > 0.0f && Dot(bc, Cross(pc, pa)) > 0.0f;
}

// The shared films of one kind, counted by the sheaves that use them.
struct SharedFilms
{
    GoalnetFilmData* data = nullptr;
    std::uint32_t users = 0;
};
SharedFilms g_inner;
SharedFilms g_outer;

const GoalnetFilmData* Acquire(SharedFilms& shared, const GoalnetFilmTemplateTable& table)
{
    if (shared.users++ == 0)
        shared.data = vorta::game::impl::NewOnHeap<GoalnetFilmData>(kMatchHeap, table);
    return shared.data;
}

void Drop(SharedFilms& shared)
{
    if (shared.users == 0 || --shared.users != 0)
        return;
    if (GoalnetFilmData* data = shared.data)
    {
        shared.data = nullptr;
        data->~GoalnetFilmData();
        vorta::heap::Free(kMatchHeap, data);
    }
}
} // namespace

bool VectorsDiffer(const math::Vector3& a, const math::Vector3& b)
{
    return a.x != b.x || a.y != b.y || a.z != b.z;
}

float Dot(const math::Vector3& a, const math::Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

math::Vector3 Cross(const math::Vector3& a, const math::Vector3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

math::Vector3 NormalizedCopy(const math::Vector3& v)
{
    const float length = Length(v);
    if (length == 0.0f)
        return {};
    return Mul(v, 1.0f / length);
}

Ray::Ray(const math::Vector3& from, const math::Vector3& to) : origin(from)
{
    const math::Vector3 d = Sub(to, from);
    length = Length(d);
    direction = NormalizedCopy(d);
}

Triangle::Triangle(const math::Vector3& a_, const math::Vector3& b_, const math::Vector3& c_) : a(a_), b(b_), c(c_)
{
    ComputeNormal();
}

void Triangle::ComputeNormal()
{
    normal = NormalizedCopy(Cross(Sub(b, a), Sub(c, a)));
}

bool Triangle::IntersectRay(const Ray& ray, float& t) const
{
    const math::Vector3 d = Mul(ray.direction, ray.length);
    const float denominator = Dot(normal, d);
    if (denominator == 0.0f)
        return false;
    const float at = (Dot(normal, a) - Dot(normal, ray.origin)) / denominator;
    const math::Vector3 p = Add(ray.origin, Mul(d, at));
    // The cheap bounds first: a point beyond every corner on some axis lies outside.
    if (BelowAll(p.x, a.x, b.x, c.x) || AboveAll(p.x, a.x, b.x, c.x) || BelowAll(p.y, a.y, b.y, c.y) ||
        AboveAll(p.y, a.y, b.y, c.y) || BelowAll(p.z, a.z, b.z, c.z) || AboveAll(p.z, a.z, b.z, c.z))
        return false;
    if (!TripleProductsPositive(a, b, c, p))
        return false;
    t = at;
    return true;
}

bool Triangle::Contains(const math::Vector3& point) const
{
    return TripleProductsPositive(a, b, c, point);
}

bool Triangle::CrossesSegment(const math::Vector3& p, const math::Vector3& q) const
{
    for (std::int32_t i = 1; i <= 5; ++i)
    {
        math::Vector3 sample = math::Lerp3(p, q, static_cast<float>(i) / 5.0f);
        sample.y = 0.0f;
        if (Contains(sample))
            return true;
    }
    return false;
}

GoalnetDimensions& GetGoalnetDimensions()
{
    static GoalnetDimensions dimensions;
    return dimensions;
}

GoalnetDimensions GoalnetDimensionsOf(const registry::FieldInfo* field)
{
    GoalnetDimensions out;
    if (field == nullptr)
        return out;
    // The net's height and its two back lines are the FIELD block's goal values 1, 3 and 4
    // (docs/MatchBlocks.md).
    const registry::PitchDimensions& d = field->dimensions;
    out.halfWidth = d.goalHalfWidth + 0.046875f;
    out.height = d.values[1];
    out.frontX = d.halfLength - 0.1f;
    out.backTopX = d.values[3];
    out.backBottomX = d.values[4];
    return out;
}

math::Vector3 MapGoalnetVertex(const math::Vector3& v)
{
    const GoalnetDimensions& g = GetGoalnetDimensions();
    const float m = (v.y + 100.0f) / 200.0f;
    const float depth = (g.backBottomX - g.frontX) * (1.0f - m) + (g.backTopX - g.frontX) * m;
    return {g.frontX + depth * (v.x + 100.0f) / 200.0f, m * g.height, (v.z / 100.0f) * g.halfWidth};
}

GoalnetFilmData::GoalnetFilmData(const GoalnetFilmTemplateTable& table)
{
    m_films.resize(table.records != nullptr ? table.count : 0);
    m_list.reserve(m_films.size());
    for (std::uint32_t i = 0; i < m_films.size(); ++i)
    {
        const GoalnetFilmTemplate& record = table.records[i];
        const GoalnetFilmTemplateTable::Mapping map = table.map != nullptr ? table.map : &MapGoalnetVertex;
        GoalnetFilm& film = m_films[i];
        film.a = map(record.a);
        film.b = map(record.b);
        film.c = map(record.c);
        film.ComputeNormal();
        film.push = record.push;
        film.scale = record.scale;
        film.flags = record.flags;
        m_list.push_back(&film);
    }
}

std::uint32_t GoalnetFilmSheaf::Intersect(const Ray& ray, GoalnetHit* hits, std::uint32_t capacity) const
{
    if (m_data == nullptr)
        return 0;
    std::uint32_t count = 0;
    for (const GoalnetFilm* film : m_data->GetList())
    {
        float t = 0.0f;
        if (count < capacity && film->IntersectRay(ray, t) && t >= 0.0f && t < 1.0f)
            hits[count++] = {film, t};
    }
    return count;
}

GoalnetFilmSheafIn::GoalnetFilmSheafIn()
{
    m_data = Acquire(g_inner, ai::GetGoalnetFilmTemplates(ai::GoalnetFilmKind::kInner));
}

GoalnetFilmSheafIn::~GoalnetFilmSheafIn()
{
    Drop(g_inner);
}

std::uint32_t GoalnetFilmSheafIn::GetUserCount()
{
    return g_inner.users;
}

GoalnetFilmSheafOut::GoalnetFilmSheafOut()
{
    m_data = Acquire(g_outer, ai::GetGoalnetFilmTemplates(ai::GoalnetFilmKind::kOuter));
}

GoalnetFilmSheafOut::~GoalnetFilmSheafOut()
{
    Drop(g_outer);
}

std::uint32_t GoalnetFilmSheafOut::GetUserCount()
{
    return g_outer.users;
}

GoalNet* GoalNet::Create(std::uint32_t side, const registry::FieldInfo* field)
{
    void* block = vorta::game::impl::AllocateBlock(kMatchHeap, sizeof(GoalNet), alignof(GoalNet));
    if (block == nullptr)
        return nullptr;
    auto* net = new (block) GoalNet();
    net->m_side = side;
    // The films are shared: a kind already built keeps the dimensions it was built with.
    if (GoalnetFilmSheafIn::GetUserCount() == 0 && GoalnetFilmSheafOut::GetUserCount() == 0)
        GetGoalnetDimensions() = GoalnetDimensionsOf(field);
    net->m_inner = vorta::game::impl::NewOnHeap<GoalnetFilmSheafIn>(kMatchHeap);
    net->m_outer = vorta::game::impl::NewOnHeap<GoalnetFilmSheafOut>(kMatchHeap);
    if (net->m_inner == nullptr || net->m_outer == nullptr)
    {
        Destroy(net);
        return nullptr;
    }
    return net;
}

GoalNet::~GoalNet()
{
    vorta::game::impl::DeleteAnyHeap(m_inner);
    vorta::game::impl::DeleteAnyHeap(m_outer);
}

void GoalNet::Destroy(GoalNet* net)
{
    if (net == nullptr)
        return;
    net->~GoalNet();
    vorta::heap::Free(kMatchHeap, net);
}

bool GoalNet::Collide(GoalnetBall& ball, std::uint32_t kind) const
{
    if (kind != kInside && kind != kOutside)
        return false;
    if (m_side == 1)
        Mirror(ball);

    const GoalnetDimensions& g = GetGoalnetDimensions();
    math::Vector3 origin;
    if (kind == kInside)
        origin = {(g.backTopX + g.frontX) / 2.0f, g.height / 2.0f, 0.0f};
    else
    {
        const math::Vector3 below{g.frontX - (g.backTopX - g.frontX) / 1.5f, -g.height / 1.5f, 0.0f};
        origin = Add(below, Mul(NormalizedCopy(Sub(ball.position, below)), 2.0f * g.halfWidth));
    }

    const Ray ray(origin, ball.position);
    std::uint32_t crossed = 0;
    if (ray.length != 0.0f)
    {
        const GoalnetFilmSheaf* sheaf = kind == kInside ? static_cast<const GoalnetFilmSheaf*>(m_inner) : m_outer;
        GoalnetHit hits[kMaxHits];
        crossed = sheaf != nullptr ? sheaf->Intersect(ray, hits, kMaxHits) : 0;
        math::Vector3 before = ball.velocity;
        math::Vector3 v = ball.velocity;
        for (std::uint32_t i = 0; i < crossed; ++i)
        {
            const GoalnetFilm& film = *hits[i].film;
            const float along = Dot(v, film.normal);
            if ((film.flags & GoalnetFilm::kReflect) == 0)
            {
                // A ball already moving back out of the film is pushed less.
                const float f = along > 0.0f ? 0.25f : 1.0f;
                v = MulAxes(Add(v, Mul(film.push, 0.1f * 1.2f * f)), film.scale);
                continue;
            }
            if (along >= 0.0f)
                continue;
            if ((film.flags & GoalnetFilm::kReflectUnlessFalling) != 0 && before.y * 3.6f < kFallingFastKmh)
                continue;
            before = v;
            const float k = Dot(v, film.push);
            if (k < 0.0f)
                v = Add(v, Mul(MulAxes(film.push, film.scale), 1.2f * (-2.0f * k)));
        }
        if (VectorsDiffer(v, before))
        {
            const math::Vector3 axis = NormalizedCopy(Cross(v, before));
            ball.spin = Mul(Add(ball.spin, Mul(axis, Length(v) * 0.001f)), 0.9f);
        }
        ball.velocity = v;
    }

    ball.velocity.y -= kGravity / static_cast<float>(GetLogicFrameRate());
    if (ball.position.y <= kGroundContactHeight && ball.velocity.y < 0.0f)
        ball.velocity.y = -kGroundBounce * ball.velocity.y;

    if (m_side == 1)
        Mirror(ball);
    return crossed != 0;
}
} // namespace match
