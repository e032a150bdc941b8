#include "vorta/rs/seam/RenderObjects.h"

#include "vorta/rs/Material.h"

namespace vorta
{
namespace rs
{
VORTA_RS_DEFINE_TYPE(RenderObject)
VORTA_RS_DEFINE_TYPE(Mesh)
VORTA_RS_DEFINE_TYPE(Render2D)
VORTA_RS_DEFINE_TYPE(Turf)
VORTA_RS_DEFINE_TYPE(Audience)
VORTA_RS_DEFINE_TYPE(Primitive)
VORTA_RS_DEFINE_TYPE(Skeleton)
VORTA_RS_DEFINE_TYPE(SkeletonResource)
VORTA_RS_DEFINE_TYPE(Shader)
VORTA_RS_DEFINE_TYPE(DynamicVertexBuffer)
VORTA_RS_DEFINE_TYPE(DynamicIndexBuffer)
VORTA_RS_DEFINE_TYPE(BakeAudienceLightJob)
VORTA_RS_DEFINE_TYPE(CaptureLightProbeJob)
VORTA_RS_DEFINE_TYPE(PreRenderMeshJob)

RenderObject::RenderObject() = default;
RenderObject::~RenderObject() = default;

void RenderObject::SetMaterial(const zeb::SharedPtr<Material>& material)
{
    m_material = material;
}

void RenderObject::SetSortKeyHigh(std::uint32_t value)
{
    const std::uint32_t half = value >= 0x10000u ? 0xFFFFu : value;
    m_sortKey = (half << 16) | (m_sortKey & 0xFFFFu);
}

void RenderObject::SetSortKeyLow(std::uint32_t value)
{
    const std::uint32_t half = value >= 0x10000u ? 0xFFFFu : value;
    m_sortKey = (m_sortKey & 0xFFFF0000u) | half;
}

zeb::SharedPtr<Render2D> Render2D::Create()
{
    return CreateAs<Render2D>(StaticType(), GetEmptyCreationContext());
}
} // namespace rs
} // namespace vorta
