#include "tools/lib/PhysicsMesh.h"
#include "tools/lib/TextSources.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace svtools
{
namespace
{
namespace pp = platform::physics;

bool ParsePoint(const SourceWords& w, std::size_t at, pp::Vector3& out)
{
    return ParseReal(w[at], out.x) && ParseReal(w[at + 1], out.y) && ParseReal(w[at + 2], out.z);
}

struct Builder
{
    pp::MeshData mesh;
    std::map<std::string, std::uint16_t> materials;

    std::uint32_t Vertex(const pp::Vector3& v)
    {
        mesh.vertices.push_back(v);
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint16_t m)
    {
        mesh.triangles.push_back(pp::MeshTriangle{a, b, c, m});
    }
};

// A prism whose side faces lie at `radius` from the segment p0-p1, closed at both ends.
bool AddTube(Builder& b, const pp::Vector3& p0, const pp::Vector3& p1, double radius, int sides, std::uint16_t m)
{
    const double ax = p1.x - p0.x;
    const double ay = p1.y - p0.y;
    const double az = p1.z - p0.z;
    const double length = std::sqrt(ax * ax + ay * ay + az * az);
    if (!(length > 0.0))
        return false;
    const double dx = ax / length;
    const double dy = ay / length;
    const double dz = az / length;
    // A fixed perpendicular pair (u, v) for the axis.
    double ux = 0.0;
    double uy = 0.0;
    double uz = 0.0;
    if (std::fabs(dy) < 0.9)
    {
        ux = dz; // (0, 1, 0) x d
        uz = -dx;
    }
    else
    {
        uy = -dz; // (1, 0, 0) x d
        uz = dy;
    }
    const double ul = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= ul;
    uy /= ul;
    uz /= ul;
    const double vx = dy * uz - dz * uy;
    const double vy = dz * ux - dx * uz;
    const double vz = dx * uy - dy * ux;
    const double pi = 3.14159265358979323846;
    const double corner = radius / std::cos(pi / sides);
    const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
    for (int end = 0; end < 2; ++end)
    {
        const pp::Vector3& c = end == 0 ? p0 : p1;
        for (int k = 0; k < sides; ++k)
        {
            // Half a side turned, so that a face (not an edge) lies along u.
            const double angle = 2.0 * pi * (k + 0.5) / sides;
            const double cu = std::cos(angle) * corner;
            const double cv = std::sin(angle) * corner;
            b.Vertex(pp::Vector3{static_cast<float>(c.x + ux * cu + vx * cv), static_cast<float>(c.y + uy * cu + vy * cv),
                                 static_cast<float>(c.z + uz * cu + vz * cv)});
        }
    }
    const std::uint32_t n = static_cast<std::uint32_t>(sides);
    for (std::uint32_t k = 0; k < n; ++k)
    {
        const std::uint32_t k1 = (k + 1) % n;
        b.Triangle(first + k, first + k1, first + n + k1, m);
        b.Triangle(first + k, first + n + k1, first + n + k, m);
    }
    for (std::uint32_t k = 1; k + 1 < n; ++k)
    {
        b.Triangle(first, first + k + 1, first + k, m);
        b.Triangle(first + n, first + n + k, first + n + k + 1, m);
    }
    return true;
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutReal(std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put32(out, bits);
}
} // namespace

bool ParsePhysicsMeshSource(const std::string& text, pp::MeshData& out, std::string& error)
{
    Builder b;
    auto material = [&b](const std::string& name, std::uint16_t& m)
    {
        const auto at = b.materials.find(name);
        if (at == b.materials.end())
            return false;
        m = at->second;
        return true;
    };
    for (const auto& [number, w] : SplitSourceLines(text))
    {
        const std::string& kind = w[0];
        if (kind == "material")
        {
            pp::Material m;
            if (w.size() != 5 || !ParseReal(w[2], m.restitution) || !ParseReal(w[3], m.friction) ||
                !ParseReal(w[4], m.rolling))
                return Fail(error, number, "material takes a name, restitution, friction and rolling");
            if (b.materials.count(w[1]) != 0)
                return Fail(error, number, "material \"" + w[1] + "\" named twice");
            if (b.mesh.materials.size() >= pp::kMeshMaxMaterials)
                return Fail(error, number, "more than 256 materials");
            b.materials.emplace(w[1], static_cast<std::uint16_t>(b.mesh.materials.size()));
            b.mesh.materials.push_back(m);
        }
        else if (kind == "vertex")
        {
            pp::Vector3 v;
            if (w.size() != 4 || !ParsePoint(w, 1, v))
                return Fail(error, number, "vertex takes three numbers");
            b.Vertex(v);
        }
        else if (kind == "triangle")
        {
            std::uint64_t index[3] = {};
            std::uint16_t m = 0;
            if (w.size() != 5)
                return Fail(error, number, "triangle takes three vertex numbers and a material");
            for (int i = 0; i < 3; ++i)
                if (!ParseNumber(w[1 + i], 0xFFFFFFFFu, index[i]) || index[i] >= b.mesh.vertices.size())
                    return Fail(error, number, "vertex number \"" + w[1 + i] + "\" is not a vertex given above");
            if (!material(w[4], m))
                return Fail(error, number, "unknown material \"" + w[4] + "\"");
            b.Triangle(static_cast<std::uint32_t>(index[0]), static_cast<std::uint32_t>(index[1]),
                       static_cast<std::uint32_t>(index[2]), m);
        }
        else if (kind == "quad")
        {
            pp::Vector3 c[4];
            std::uint16_t m = 0;
            if (w.size() != 14 || !ParsePoint(w, 1, c[0]) || !ParsePoint(w, 4, c[1]) || !ParsePoint(w, 7, c[2]) ||
                !ParsePoint(w, 10, c[3]))
                return Fail(error, number, "quad takes four corners and a material");
            if (!material(w[13], m))
                return Fail(error, number, "unknown material \"" + w[13] + "\"");
            const std::uint32_t first = static_cast<std::uint32_t>(b.mesh.vertices.size());
            for (const pp::Vector3& v : c)
                b.Vertex(v);
            b.Triangle(first, first + 1, first + 2, m);
            b.Triangle(first, first + 2, first + 3, m);
        }
        else if (kind == "tube")
        {
            pp::Vector3 p0;
            pp::Vector3 p1;
            float radius = 0.0f;
            std::uint64_t sides = 0;
            std::uint16_t m = 0;
            if (w.size() != 10 || !ParsePoint(w, 1, p0) || !ParsePoint(w, 4, p1) || !ParseReal(w[7], radius) ||
                !ParseNumber(w[8], 64, sides) || sides < 3 || !(radius > 0.0f))
                return Fail(error, number, "tube takes two ends, a radius above 0, 3 to 64 sides and a material");
            if (!material(w[9], m))
                return Fail(error, number, "unknown material \"" + w[9] + "\"");
            if (!AddTube(b, p0, p1, radius, static_cast<int>(sides), m))
                return Fail(error, number, "tube ends coincide");
        }
        else
        {
            return Fail(error, number, "unknown line \"" + kind + "\"");
        }
    }
    const char* fault = "";
    if (pp::CheckMesh(b.mesh, &fault) != pp::Result::kOk)
    {
        error = std::string("the mesh breaks the format: ") + fault;
        return false;
    }
    out = std::move(b.mesh);
    return true;
}

std::vector<std::uint8_t> WritePhysicsMesh(const pp::MeshData& mesh)
{
    std::vector<std::uint8_t> out;
    out.reserve(pp::kMeshHeaderSize + mesh.materials.size() * pp::kMeshMaterialSize +
                mesh.vertices.size() * pp::kMeshVertexSize + mesh.triangles.size() * pp::kMeshTriangleSize);
    for (const char c : {'S', 'V', 'P', 'M'})
        out.push_back(static_cast<std::uint8_t>(c));
    Put32(out, pp::kMeshVersion);
    Put32(out, static_cast<std::uint32_t>(mesh.materials.size()));
    Put32(out, static_cast<std::uint32_t>(mesh.vertices.size()));
    Put32(out, static_cast<std::uint32_t>(mesh.triangles.size()));
    for (const pp::Material& m : mesh.materials)
    {
        PutReal(out, m.restitution);
        PutReal(out, m.friction);
        PutReal(out, m.rolling);
    }
    for (const pp::Vector3& v : mesh.vertices)
    {
        PutReal(out, v.x);
        PutReal(out, v.y);
        PutReal(out, v.z);
    }
    for (const pp::MeshTriangle& t : mesh.triangles)
    {
        Put32(out, t.a);
        Put32(out, t.b);
        Put32(out, t.c);
        Put16(out, t.material);
        Put16(out, 0);
    }
    return out;
}
} // namespace svtools
