#pragma once
// The goal nets as the ball sees them. While the ball is in or against a net, the ball controller
// leaves the physics layer alone and asks the net of that end to change the ball's velocity and
// spin: each net is a film of triangles, an inner sheaf for a ball inside the goal and an outer
// sheaf for one outside it, built once per match from normalised templates scaled to the goal. A
// ray from a fixed reference point to the ball finds the films the ball has gone through; each of
// them pushes and damps the ball, or reflects it, and gravity and a ground bounce follow.
#include "Game/match/math/MatchMath.h"

#include <cstdint>
#include <vector>

namespace match
{
namespace registry
{
struct FieldInfo;
} // namespace registry

// Vector operations of the film code, shared with other match code.
bool VectorsDiffer(const math::Vector3& a, const math::Vector3& b);
float Dot(const math::Vector3& a, const math::Vector3& b);
math::Vector3 Cross(const math::Vector3& a, const math::Vector3& b);
// The unit vector, or (0, 0, 0) for a zero vector.
math::Vector3 NormalizedCopy(const math::Vector3& v);

class Shape
{
public:
    virtual ~Shape() = default;
    virtual std::int32_t GetKind() const = 0;
    virtual bool CrossesSegment(const math::Vector3&, const math::Vector3&) const { return false; }
    virtual bool Contains(const math::Vector3&) const { return false; }
};

class Ray final : public Shape
{
public:
    Ray() = default;
    // From the origin towards the end point; a zero length leaves the direction zero.
    Ray(const math::Vector3& from, const math::Vector3& to);
    std::int32_t GetKind() const override { return 0; }

    math::Vector3 origin;
    math::Vector3 direction;
    float length = 0.0f;
};

class Triangle : public Shape
{
public:
    Triangle() = default;
    // Stores the corners and computes the normal.
    Triangle(const math::Vector3& a, const math::Vector3& b, const math::Vector3& c);
    std::int32_t GetKind() const override { return 6; }

    // unit((B - A) x (C - A)).
    void ComputeNormal();
    // Where along the ray (0 at its origin, 1 at its end) it crosses the triangle; false when it
    // runs parallel or passes outside. The fraction is not limited to [0, 1).
    bool IntersectRay(const Ray& ray, float& t) const;
    // Both triple products of the corners seen from the point strictly positive.
    bool Contains(const math::Vector3& point) const override;
    // Five points from a fraction 1/5 to 5/5 of the way from p to q, on the ground (y = 0).
    bool CrossesSegment(const math::Vector3& p, const math::Vector3& q) const override;

    math::Vector3 a;
    math::Vector3 b;
    math::Vector3 c;
    math::Vector3 normal;
};

// One film of a net: a triangle with its push (or reflection normal), per-axis scale and flags.
class GoalnetFilm final : public Triangle
{
public:
    // A reflecting film.
    static constexpr std::uint32_t kReflect = 0x20;
    // Reflects only a ball not falling fast.
    static constexpr std::uint32_t kReflectUnlessFalling = 0x10;

    math::Vector3 push;
    math::Vector3 scale;
    std::uint32_t flags = 0;
};

// A template record: corners in template coordinates, each axis -100..100 (x front to back, y
// ground to top, z post to post), the push, the scale and the flags of the film it makes.
struct GoalnetFilmTemplate
{
    math::Vector3 a;
    math::Vector3 b;
    math::Vector3 c;
    math::Vector3 push;
    math::Vector3 scale;
    std::uint32_t flags = 0;
};

// The five goal values every film is mapped with (process-wide; the first net built sets them).
struct GoalnetDimensions
{
    float halfWidth = 0.0f; // b: the goal's half width + 0.046875
    float height = 0.0f;    // a: the height template y = 100 reaches
    float frontX = 0.0f;    // c: the goal line - 0.1
    float backTopX = 0.0f;  // d
    float backBottomX = 0.0f; // e
};
GoalnetDimensions& GetGoalnetDimensions();
// The goal values of a FIELD block (zeros without one).
GoalnetDimensions GoalnetDimensionsOf(const registry::FieldInfo* field);
// A template vertex in pitch coordinates of the goal at +x, with the process-wide dimensions.
math::Vector3 MapGoalnetVertex(const math::Vector3& vertex);

struct GoalnetFilmTemplateTable
{
    using Mapping = math::Vector3 (*)(const math::Vector3&);

    std::uint32_t count = 0;
    Mapping map = nullptr;
    std::uint32_t reserved = 0;
    const GoalnetFilmTemplate* records = nullptr;
};

// The films of one kind (inner or outer), shared by both goals.
class GoalnetFilmData
{
public:
    explicit GoalnetFilmData(const GoalnetFilmTemplateTable& table);
    GoalnetFilmData(const GoalnetFilmData&) = delete;
    GoalnetFilmData& operator=(const GoalnetFilmData&) = delete;

    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_list.size()); }
    const GoalnetFilm& GetFilm(std::uint32_t i) const { return *m_list[i]; }
    const std::vector<const GoalnetFilm*>& GetList() const { return m_list; }

private:
    std::vector<GoalnetFilm> m_films;
    std::vector<const GoalnetFilm*> m_list;
};

struct GoalnetHit
{
    const GoalnetFilm* film = nullptr;
    float t = 0.0f;
};

class GoalnetFilmSheaf
{
public:
    virtual ~GoalnetFilmSheaf() = default;
    virtual void Nothing() {}

    // Every film the ray crosses with 0 <= t < 1, in list order; the count written.
    std::uint32_t Intersect(const Ray& ray, GoalnetHit* hits, std::uint32_t capacity) const;
    const GoalnetFilmData* GetData() const { return m_data; }

protected:
    const GoalnetFilmData* m_data = nullptr;
};

// The sheaves share their kind's films: the first one of a kind builds them, the last one frees them.
class GoalnetFilmSheafIn final : public GoalnetFilmSheaf
{
public:
    GoalnetFilmSheafIn();
    ~GoalnetFilmSheafIn() override;
    static std::uint32_t GetUserCount();
};

class GoalnetFilmSheafOut final : public GoalnetFilmSheaf
{
public:
    GoalnetFilmSheafOut();
    ~GoalnetFilmSheafOut() override;
    static std::uint32_t GetUserCount();
};

// The ball as the ball controller hands it over: metres, metres per second.
struct GoalnetBall
{
    math::Vector3 position;
    math::Vector3 velocity;
    math::Vector3 spin;
};

class GoalNet
{
public:
    // Kinds of Collide.
    static constexpr std::uint32_t kNone = 0;
    static constexpr std::uint32_t kInside = 1;
    static constexpr std::uint32_t kOutside = 2;

    // Side 0 is the goal at +x, side 1 the goal at -x. Stores the goal values of the FIELD block
    // and builds both sheaves (heap 32); null when the net cannot be made.
    static GoalNet* Create(std::uint32_t side, const registry::FieldInfo* field);
    static void Destroy(GoalNet* net);

    // Works the ball through the films of the kind's sheaf; true when at least one was crossed.
    // Kind 0 changes nothing.
    bool Collide(GoalnetBall& ball, std::uint32_t kind) const;

    std::uint32_t GetSide() const { return m_side; }
    const GoalnetFilmSheaf* GetInner() const { return m_inner; }
    const GoalnetFilmSheaf* GetOuter() const { return m_outer; }

private:
    GoalNet() = default;
    ~GoalNet();

    std::uint32_t m_side = 0;
    GoalnetFilmSheafIn* m_inner = nullptr;
    GoalnetFilmSheafOut* m_outer = nullptr;
};
} // namespace match
