#pragma once
// Stand-ins for the classes of the half of the renderer framework that is not built yet (render
// objects and meshes, skeletons, shaders, dynamic buffers, crowds, turf, primitives, and the light
// baking, probe and mesh pre-render jobs): each is here only with its type record and with what the
// built half reads of it. The records of SkeletonResource and of the three jobs get no factory, so
// creating them by type yields nothing until that half exists.
#include "vorta/rs/RenderJob.h"
#include "vorta/rs/RenderMath.h"
#include "vorta/rs/Resource.h"
#include "vorta/rs/Shape.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace rs
{
class Material;

// The base of meshes and 2D objects: a use mark, the material the object is drawn with and a sort
// key of two 16-bit halves.
class RenderObject : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(RenderObject)
public:
    RenderObject();
    ~RenderObject() override;

    void AddUse() { m_uses.fetch_add(1, std::memory_order_relaxed); }
    void DropUse() { m_uses.fetch_sub(1, std::memory_order_relaxed); }
    std::int32_t GetUses() const { return m_uses.load(std::memory_order_relaxed); }

    Material* GetMaterial() const { return m_material.Get(); }
    void SetMaterial(const zeb::SharedPtr<Material>& material);

    // Values of 0x10000 or more store 0xFFFF.
    void SetSortKeyHigh(std::uint32_t value);
    void SetSortKeyLow(std::uint32_t value);
    std::uint32_t GetSortKeyHigh() const { return m_sortKey >> 16; }
    std::uint32_t GetSortKeyLow() const { return m_sortKey & 0xFFFFu; }
    std::uint32_t GetSortKey() const { return m_sortKey; }

private:
    std::atomic<std::int32_t> m_uses{0};
    zeb::SharedPtr<Material> m_material;
    std::uint32_t m_sortKey = 0;
};

// A mesh as the built half reads it: render flags (bit 0x4 casts shadows, bit 0x20 keeps it out of
// the shadow casters' search), a world matrix (row 3 the position) and a bounding shape.
class Mesh : public RenderObject
{
    VORTA_RS_DECLARE_TYPE(Mesh)
public:
    static constexpr std::uint32_t kCastsShadow = 0x4;
    static constexpr std::uint32_t kNoShadowSearch = 0x20;

    std::uint32_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(std::uint32_t flags) { m_renderFlags = flags; }
    const Matrix44& GetWorldMatrix() const { return m_world; }
    void SetWorldMatrix(const Matrix44& world) { m_world = world; }
    Shape* GetBound() const { return m_bound.Get(); }
    void SetBound(const zeb::SharedPtr<Shape>& bound) { m_bound = bound; }

private:
    std::uint32_t m_renderFlags = 0;
    Matrix44 m_world = Matrix44::Identity();
    zeb::SharedPtr<Shape> m_bound;
};

// The API-neutral 2D renderer object; the back end supplies its drawing.
class Render2D : public RenderObject
{
    VORTA_RS_DECLARE_TYPE(Render2D)
public:
    static zeb::SharedPtr<Render2D> Create();
};

class Turf : public RenderObject
{
    VORTA_RS_DECLARE_TYPE(Turf)
};
class Audience : public RenderObject
{
    VORTA_RS_DECLARE_TYPE(Audience)
};
class Primitive : public RenderObject
{
    VORTA_RS_DECLARE_TYPE(Primitive)
};

// A model's skeleton as the model's bone queries read it.
class Skeleton : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(Skeleton)
public:
    virtual std::uint32_t GetBoneCount() const = 0;
    virtual const char* GetBoneName(std::uint32_t index) const = 0;
};

class SkeletonResource : public Resource
{
    VORTA_RS_DECLARE_TYPE(SkeletonResource)
};

class Shader : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(Shader)
};
class DynamicVertexBuffer : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(DynamicVertexBuffer)
};
class DynamicIndexBuffer : public RenderEntity
{
    VORTA_RS_DECLARE_TYPE(DynamicIndexBuffer)
};

class BakeAudienceLightJob : public RenderJob
{
    VORTA_RS_DECLARE_TYPE(BakeAudienceLightJob)
};
class CaptureLightProbeJob : public RenderJob
{
    VORTA_RS_DECLARE_TYPE(CaptureLightProbeJob)
};
class PreRenderMeshJob : public RenderJob
{
    VORTA_RS_DECLARE_TYPE(PreRenderMeshJob)
};
} // namespace rs
} // namespace vorta
