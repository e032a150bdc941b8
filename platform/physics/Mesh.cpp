#include "platform/physics/Mesh.h"
#include "platform/physics/internal/State.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform
{
namespace physics
{
namespace
{
constexpr std::uint8_t kMagic[4] = {'S', 'V', 'P', 'M'};

class Reader
{
public:
    Reader(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    bool U16(std::uint16_t& out)
    {
        if (m_size - m_at < 2)
            return false;
        out = static_cast<std::uint16_t>(m_bytes[m_at] | m_bytes[m_at + 1] << 8);
        m_at += 2;
        return true;
    }
    bool U32(std::uint32_t& out)
    {
        if (m_size - m_at < 4)
            return false;
        out = static_cast<std::uint32_t>(m_bytes[m_at]) | static_cast<std::uint32_t>(m_bytes[m_at + 1]) << 8 |
              static_cast<std::uint32_t>(m_bytes[m_at + 2]) << 16 | static_cast<std::uint32_t>(m_bytes[m_at + 3]) << 24;
        m_at += 4;
        return true;
    }
    bool F32(float& out)
    {
        std::uint32_t bits = 0;
        if (!U32(bits))
            return false;
        std::memcpy(&out, &bits, sizeof out);
        return true;
    }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
    std::size_t m_at = 0;
};

Result Fault(const char** error, Result result, const char* text)
{
    if (error != nullptr)
        *error = text;
    return result;
}

bool Finite(float v)
{
    return std::isfinite(v);
}
} // namespace

Result CheckMesh(const MeshData& mesh, const char** error)
{
    if (mesh.materials.empty() || mesh.materials.size() > kMeshMaxMaterials)
        return Fault(error, Result::kMalformed, "material count outside 1 to 256");
    if (mesh.vertices.size() < 3 || mesh.vertices.size() > kMeshMaxVertices)
        return Fault(error, Result::kMalformed, "vertex count outside 3 to 1048576");
    if (mesh.triangles.empty() || mesh.triangles.size() > kMeshMaxTriangles)
        return Fault(error, Result::kMalformed, "triangle count outside 1 to 1048576");
    for (const Material& m : mesh.materials)
    {
        if (!Finite(m.restitution) || !Finite(m.friction) || !Finite(m.rolling))
            return Fault(error, Result::kMalformed, "material value not finite");
        if (m.restitution < 0.0f || m.restitution > 1.0f || m.friction < 0.0f || m.friction > 10.0f ||
            m.rolling < 0.0f || m.rolling > 1.0f)
            return Fault(error, Result::kMalformed, "material value out of range");
    }
    for (const Vector3& v : mesh.vertices)
    {
        if (!Finite(v.x) || !Finite(v.y) || !Finite(v.z))
            return Fault(error, Result::kMalformed, "vertex coordinate not finite");
        if (std::fabs(v.x) > kMeshMaxCoordinate || std::fabs(v.y) > kMeshMaxCoordinate ||
            std::fabs(v.z) > kMeshMaxCoordinate)
            return Fault(error, Result::kMalformed, "vertex coordinate beyond 100000");
    }
    for (const MeshTriangle& t : mesh.triangles)
    {
        const std::size_t n = mesh.vertices.size();
        if (t.a >= n || t.b >= n || t.c >= n)
            return Fault(error, Result::kMalformed, "triangle index out of range");
        if (t.material >= mesh.materials.size())
            return Fault(error, Result::kMalformed, "triangle material out of range");
        detail::Core core;
        if (!detail::MakeTriangle(detail::FromFloat(mesh.vertices[t.a]), detail::FromFloat(mesh.vertices[t.b]),
                                  detail::FromFloat(mesh.vertices[t.c]), core))
            return Fault(error, Result::kMalformed, "triangle without area");
    }
    return Result::kOk;
}

Result ReadMesh(const std::uint8_t* bytes, std::size_t size, MeshData& out, const char** error)
{
    if (bytes == nullptr || size < sizeof kMagic)
        return Fault(error, Result::kTruncated, "shorter than the header");
    if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0)
        return Fault(error, Result::kBadMagic, "not a mesh file (magic)");
    if (size < kMeshHeaderSize)
        return Fault(error, Result::kTruncated, "shorter than the header");
    Reader in(bytes + sizeof kMagic, size - sizeof kMagic);
    std::uint32_t version = 0;
    std::uint32_t materials = 0;
    std::uint32_t vertices = 0;
    std::uint32_t triangles = 0;
    in.U32(version);
    in.U32(materials);
    in.U32(vertices);
    in.U32(triangles);
    if (version != kMeshVersion)
        return Fault(error, Result::kBadVersion, "unknown version");
    if (materials == 0 || materials > kMeshMaxMaterials || vertices < 3 || vertices > kMeshMaxVertices ||
        triangles == 0 || triangles > kMeshMaxTriangles)
        return Fault(error, Result::kMalformed, "counts out of range");
    // The limits keep this far below overflow.
    const std::uint64_t expected = kMeshHeaderSize + std::uint64_t{materials} * kMeshMaterialSize +
                                   std::uint64_t{vertices} * kMeshVertexSize +
                                   std::uint64_t{triangles} * kMeshTriangleSize;
    if (size < expected)
        return Fault(error, Result::kTruncated, "shorter than its counts say");
    if (size > expected)
        return Fault(error, Result::kMalformed, "longer than its counts say");

    MeshData mesh;
    mesh.materials.resize(materials);
    mesh.vertices.resize(vertices);
    mesh.triangles.resize(triangles);
    for (Material& m : mesh.materials)
    {
        in.F32(m.restitution);
        in.F32(m.friction);
        in.F32(m.rolling);
    }
    for (Vector3& v : mesh.vertices)
    {
        in.F32(v.x);
        in.F32(v.y);
        in.F32(v.z);
    }
    for (MeshTriangle& t : mesh.triangles)
    {
        std::uint16_t reserved = 0;
        in.U32(t.a);
        in.U32(t.b);
        in.U32(t.c);
        in.U16(t.material);
        in.U16(reserved);
        if (reserved != 0)
            return Fault(error, Result::kMalformed, "reserved triangle field not zero");
    }
    const Result checked = CheckMesh(mesh, error);
    if (checked != Result::kOk)
        return checked;
    out = std::move(mesh);
    return Result::kOk;
}

namespace detail
{
namespace
{
constexpr std::uint32_t kLeafTriangles = 4;

Aabb TriangleBox(const MeshShape& mesh, std::uint32_t t)
{
    const MeshTriangle& tri = mesh.triangles[t];
    const V3& a = mesh.vertices[tri.a];
    const V3& b = mesh.vertices[tri.b];
    const V3& c = mesh.vertices[tri.c];
    return Aabb{Min(a, Min(b, c)), Max(a, Max(b, c))};
}

std::int32_t BuildNode(MeshShape& mesh, const std::vector<Aabb>& boxes, const std::vector<V3>& centers,
                       std::uint32_t first, std::uint32_t count)
{
    const std::int32_t index = static_cast<std::int32_t>(mesh.nodes.size());
    mesh.nodes.emplace_back();
    Aabb box = boxes[mesh.order[first]];
    Aabb spread{centers[mesh.order[first]], centers[mesh.order[first]]};
    for (std::uint32_t i = first + 1; i < first + count; ++i)
    {
        box = Union(box, boxes[mesh.order[i]]);
        spread.min = Min(spread.min, centers[mesh.order[i]]);
        spread.max = Max(spread.max, centers[mesh.order[i]]);
    }
    mesh.nodes[index].box = box;
    if (count <= kLeafTriangles)
    {
        mesh.nodes[index].first = first;
        mesh.nodes[index].count = count;
        return index;
    }
    // Halve along the axis where the centres spread most; ties keep triangle order.
    const V3 extent = spread.max - spread.min;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    std::sort(mesh.order.begin() + first, mesh.order.begin() + first + count,
              [&](std::uint32_t a, std::uint32_t b)
              {
                  const double ca = Component(centers[a], axis);
                  const double cb = Component(centers[b], axis);
                  return ca < cb || (ca == cb && a < b);
              });
    const std::uint32_t half = count / 2;
    const std::int32_t left = BuildNode(mesh, boxes, centers, first, half);
    const std::int32_t right = BuildNode(mesh, boxes, centers, first + half, count - half);
    mesh.nodes[index].left = left;
    mesh.nodes[index].right = right;
    return index;
}
} // namespace

std::shared_ptr<const MeshShape> BuildMeshShape(const MeshData& data)
{
    auto mesh = std::make_shared<MeshShape>();
    mesh->vertices.reserve(data.vertices.size());
    for (const Vector3& v : data.vertices)
        mesh->vertices.push_back(FromFloat(v));
    mesh->triangles = data.triangles;
    mesh->materials = data.materials;
    const std::uint32_t count = static_cast<std::uint32_t>(mesh->triangles.size());
    std::vector<Aabb> boxes(count);
    std::vector<V3> centers(count);
    mesh->order.resize(count);
    for (std::uint32_t t = 0; t < count; ++t)
    {
        boxes[t] = TriangleBox(*mesh, t);
        centers[t] = (boxes[t].min + boxes[t].max) * 0.5;
        mesh->order[t] = t;
    }
    mesh->nodes.reserve(2 * (count / kLeafTriangles + 1));
    BuildNode(*mesh, boxes, centers, 0, count);
    mesh->bounds = mesh->nodes[0].box;
    return mesh;
}

void MeshShape::Query(const Aabb& region, std::vector<std::uint32_t>& out) const
{
    out.clear();
    if (nodes.empty())
        return;
    std::int32_t stack[64];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0)
    {
        const Node& node = nodes[static_cast<std::size_t>(stack[--depth])];
        if (!Overlaps(node.box, region))
            continue;
        if (node.left < 0)
        {
            for (std::uint32_t i = 0; i < node.count; ++i)
            {
                const std::uint32_t t = order[node.first + i];
                const MeshTriangle& tri = triangles[t];
                const Aabb box{Min(vertices[tri.a], Min(vertices[tri.b], vertices[tri.c])),
                               Max(vertices[tri.a], Max(vertices[tri.b], vertices[tri.c]))};
                if (Overlaps(box, region))
                    out.push_back(t);
            }
            continue;
        }
        // Right first, so the left child (lower triangles along the split) comes out first.
        stack[depth++] = node.right;
        stack[depth++] = node.left;
    }
    std::sort(out.begin(), out.end());
}
} // namespace detail
} // namespace physics
} // namespace platform
