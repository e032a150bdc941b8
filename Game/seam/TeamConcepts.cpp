#include "Game/seam/TeamConcepts.h"

#include <utility>

namespace match
{
namespace ai
{
namespace
{
// A flat grid of films on one face of the net box, in template coordinates (each axis -100..100:
// x front to back, y ground to top, z post to post). The face lies at `at` on axis `fixed`; the
// grid runs along axes u and v; every film's normal points to the side `facing` gives (+1 or -1
// along the fixed axis).
struct Face
{
    std::uint32_t fixed;
    float at;
    float facing;
    std::uint32_t u;
    std::uint32_t uCells;
    std::uint32_t v;
    std::uint32_t vCells;
};

float& Axis(math::Vector3& p, std::uint32_t axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

math::Vector3 Corner(const Face& face, float u, float v)
{
    math::Vector3 p;
    Axis(p, face.fixed) = face.at;
    Axis(p, face.u) = u;
    Axis(p, face.v) = v;
    return p;
}

// Appends the face's films; the push, scale and flags of a film come from `style(row)`, row being
// its cell along v (0 the lowest or frontmost).
template <class Style>
void AddFace(GoalnetFilmTemplate* out, std::uint32_t& n, const Face& face, Style style)
{
    const float du = 200.0f / static_cast<float>(face.uCells);
    const float dv = 200.0f / static_cast<float>(face.vCells);
    for (std::uint32_t j = 0; j < face.vCells; ++j)
        for (std::uint32_t i = 0; i < face.uCells; ++i)
        {
            const float u0 = -100.0f + du * static_cast<float>(i);
            const float v0 = -100.0f + dv * static_cast<float>(j);
            const math::Vector3 p00 = Corner(face, u0, v0);
            const math::Vector3 p10 = Corner(face, u0 + du, v0);
            const math::Vector3 p01 = Corner(face, u0, v0 + dv);
            const math::Vector3 p11 = Corner(face, u0 + du, v0 + dv);
            const math::Vector3 halves[2][3] = {{p00, p10, p11}, {p00, p11, p01}};
            for (const auto& h : halves)
            {
                GoalnetFilmTemplate& t = out[n++];
                t.a = h[0];
                t.b = h[1];
                t.c = h[2];
                math::Vector3 normal = Cross({t.b.x - t.a.x, t.b.y - t.a.y, t.b.z - t.a.z},
                                             {t.c.x - t.a.x, t.c.y - t.a.y, t.c.z - t.a.z});
                if (Axis(normal, face.fixed) * face.facing < 0.0f)
                    std::swap(t.b, t.c);
                style(t, j);
            }
        }
}

struct Tables
{
    GoalnetFilmTemplate inner[kInnerFilmCount];
    GoalnetFilmTemplate outer[kOuterFilmCount];
    GoalnetFilmTemplateTable innerTable;
    GoalnetFilmTemplateTable outerTable;

    Tables()
    {
        // Inside: the back net gives about half a metre to a hard shot and pushes the ball back
        // (harder low down, where the ground frame holds it); the side nets and the roof are taut
        // and send it back at a fifth of its speed. Normals point into the goal. Faces that span
        // the goal's width have no seam on its middle line (z = 0), where a ray from the
        // reference point to a ball straight in front would run along an edge and cross nothing.
        std::uint32_t n = 0;
        const math::Vector3 catching{0.5f, 0.85f, 0.8f};
        const math::Vector3 taut{0.5f, 0.5f, 0.5f};
        AddFace(inner, n, {0, 100.0f, -1.0f, 2, 1, 1, 8},
                [&](GoalnetFilmTemplate& t, std::uint32_t row)
                {
                    t.push = row < 4 ? math::Vector3{-12.0f, 0.0f, 0.0f} : math::Vector3{-10.0f, 0.0f, 0.0f};
                    t.scale = catching;
                });
        AddFace(inner, n, {2, -100.0f, 1.0f, 0, 3, 1, 2},
                [&](GoalnetFilmTemplate& t, std::uint32_t row)
                {
                    t.push = {0.0f, 0.0f, 1.0f};
                    t.scale = taut;
                    t.flags = row == 0 ? 0x21u : 0x31u;
                });
        AddFace(inner, n, {2, 100.0f, -1.0f, 0, 3, 1, 2},
                [&](GoalnetFilmTemplate& t, std::uint32_t row)
                {
                    t.push = {0.0f, 0.0f, -1.0f};
                    t.scale = taut;
                    t.flags = row == 0 ? 0x24u : 0x34u;
                });
        AddFace(inner, n, {1, 100.0f, -1.0f, 2, 1, 0, 4},
                [&](GoalnetFilmTemplate& t, std::uint32_t row)
                {
                    t.push = {0.0f, -1.0f, 0.0f};
                    t.scale = taut;
                    t.flags = row < 2 ? 0x22u : 0x32u;
                });

        // Outside: a ball that has come through the net from outside is pushed back out and
        // damped. Normals point away from the goal.
        n = 0;
        const math::Vector3 outside{0.9f, 0.85f, 0.92f};
        AddFace(outer, n, {0, 100.0f, 1.0f, 2, 1, 1, 4},
                [&](GoalnetFilmTemplate& t, std::uint32_t row)
                {
                    t.push = row < 2 ? math::Vector3{8.0f, 0.0f, 0.0f} : math::Vector3{6.0f, 0.0f, 0.0f};
                    t.scale = {0.8f, 0.9f, 0.85f};
                });
        AddFace(outer, n, {1, 100.0f, 1.0f, 2, 1, 0, 4},
                [&](GoalnetFilmTemplate& t, std::uint32_t)
                {
                    t.push = {4.0f, 4.0f, 0.0f};
                    t.scale = outside;
                });
        AddFace(outer, n, {2, -100.0f, -1.0f, 0, 2, 1, 2},
                [&](GoalnetFilmTemplate& t, std::uint32_t row)
                {
                    t.push = row == 0 ? math::Vector3{0.0f, 0.0f, -8.0f} : math::Vector3{0.0f, 0.0f, -6.0f};
                    t.scale = outside;
                });
        AddFace(outer, n, {2, 100.0f, 1.0f, 0, 2, 1, 2},
                [&](GoalnetFilmTemplate& t, std::uint32_t row)
                {
                    t.push = row == 0 ? math::Vector3{0.0f, 0.0f, 8.0f} : math::Vector3{0.0f, 0.0f, 6.0f};
                    t.scale = outside;
                });

        innerTable = {kInnerFilmCount, &MapGoalnetVertex, 0, inner};
        outerTable = {kOuterFilmCount, &MapGoalnetVertex, 0, outer};
    }
};

const Tables& GetTables()
{
    static const Tables tables;
    return tables;
}
} // namespace

const GoalnetFilmTemplateTable& GetGoalnetFilmTemplates(GoalnetFilmKind kind)
{
    const Tables& tables = GetTables();
    return kind == GoalnetFilmKind::kInner ? tables.innerTable : tables.outerTable;
}
} // namespace ai
} // namespace match
