#include "vorta/rs/Shadowmap.h"

#include "vorta/rs/LightManager.h"
#include "vorta/rs/RenderBucket.h"
#include "vorta/rs/RenderContext.h"
#include "vorta/rs/seam/RenderObjects.h"

#include <algorithm>
#include <cmath>

namespace vorta
{
namespace rs
{
namespace
{
PluginShadowmap* g_current = nullptr;

Vector4 Min3(const Vector4& a, const Vector4& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), 0.0f};
}

Vector4 Max3(const Vector4& a, const Vector4& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), 0.0f};
}

Vector4 Corner(const Vector4& minimum, const Vector4& maximum, int k)
{
    return {(k & 1) != 0 ? maximum.x : minimum.x, (k & 2) != 0 ? maximum.y : minimum.y,
            (k & 4) != 0 ? maximum.z : minimum.z, 0.0f};
}

// How the casters are gathered: the directional fit cuts by depth of field and flattens the box to
// the pitch's height band; the spot fit does neither.
struct CasterSearch
{
    const ViewProjection* camera = nullptr;
    bool directional = true;
};

// The union box of the visible shadow casters of the context's bucket; false when none is visible.
bool GatherCasters(RenderContext& context, const CasterSearch& search, Vector4& minimum, Vector4& maximum)
{
    RenderBucket* bucket = context.GetOwnBucket();
    if (bucket == nullptr)
        return false;
    RenderBucket::Entries* entries = nullptr;
    RenderBucket::Entry* cursor = nullptr;
    bucket->GetMeshes(entries, cursor);
    if (entries == nullptr)
        return false;
    const ViewProjection& view = *context.GetView();
    bool any = false;
    const Shape* lastBound = nullptr;
    bool lastVisible = false;
    minimum = {1e30f, 1e30f, 1e30f, 0.0f};
    maximum = {-1e30f, -1e30f, -1e30f, 0.0f};
    for (RenderBucket::Entry& entry : *entries)
    {
        const Mesh* mesh = static_cast<const Mesh*>(entry.entity.Get());
        const std::uint32_t flags = mesh->GetRenderFlags();
        if ((flags & Mesh::kCastsShadow) == 0 || (flags & Mesh::kNoShadowSearch) != 0)
            continue;
        const Vector4 position = mesh->GetWorldMatrix().Row(3);
        if (search.directional && view.IsDepthOfFieldEnabled() != 0)
        {
            const float z = TransformPoint(position, view.GetViewMatrix()).z;
            if (std::fabs(z) > 1.2f * view.GetFocusFar())
                continue;
        }
        Vector4 centre = {position.x, 0.0f, position.z, 0.0f};
        Vector4 low = {-1.0f, -0.1f, -1.0f, 0.0f};
        Vector4 high = {1.0f, 2.0f, 1.0f, 0.0f};
        const Shape* bound = mesh->GetBound();
        if (bound != nullptr)
        {
            centre = bound->GetCentre();
            if (bound->GetKind() == Shape::kSphere)
            {
                const float r = static_cast<const Sphere*>(bound)->radius;
                low = search.directional ? Vector4{-r, -0.1f, -r, 0.0f} : Vector4{-r, -r, -r, 0.0f};
                high = search.directional ? Vector4{r, 2.5f, r, 0.0f} : Vector4{r, r, r, 0.0f};
            }
        }
        bool visible;
        if (bound == nullptr)
        {
            const Aabb box(centre + low, centre + high);
            visible = search.camera->IsVisible(&box);
            lastBound = nullptr;
        }
        else if (bound == lastBound)
            visible = lastVisible;
        else
        {
            visible = search.camera->IsVisible(bound);
            lastBound = bound;
            lastVisible = visible;
        }
        if (!visible)
            continue;
        any = true;
        minimum = Min3(minimum, centre + low);
        maximum = Max3(maximum, centre + high);
        if (search.directional)
        {
            minimum.y = -0.1f;
            maximum.y = 2.5f;
        }
    }
    return any;
}

// The box's eight corners through a camera: the widest projected x or y (from 0.1, at most 1) and
// the view depth range.
void FitBox(const ViewProjection& camera, const Vector4& minimum, const Vector4& maximum, float& r, float& depthMin,
            float& depthMax)
{
    r = 0.1f;
    depthMin = 1e30f;
    depthMax = -1e30f;
    const Matrix44 viewProjection = Multiply(camera.GetViewMatrix(), camera.GetProjectionMatrix());
    for (int k = 0; k < 8; ++k)
    {
        const Vector4 corner = Corner(minimum, maximum, k);
        const Vector4 p = TransformPoint(corner, viewProjection);
        r = std::max({r, std::fabs(p.x / p.w), std::fabs(p.y / p.w)});
        const float depth = -TransformPoint(corner, camera.GetViewMatrix()).z;
        depthMin = std::min(depthMin, depth);
        depthMax = std::max(depthMax, depth);
    }
    r = std::min(r, 1.0f);
}
} // namespace

PluginShadowmap::PluginShadowmap()
{
    m_lightCamera.Reset();
    m_lightView = Matrix44::Identity();
    m_lightProjection = Matrix44::Identity();
    g_current = this;
}

PluginShadowmap::~PluginShadowmap()
{
    if (g_current == this)
        g_current = nullptr;
}

PluginShadowmap* PluginShadowmap::GetCurrent()
{
    return g_current;
}

Matrix44 PluginShadowmap::OrthoOffCenter(const Vector4& minimum, const Vector4& maximum)
{
    const float x = minimum.x, y = minimum.y, z = minimum.z;
    const float X = maximum.x, Y = maximum.y, Z = maximum.z;
    Matrix44 m;
    m.SetRow(0, {2.0f / (X - x), 0.0f, 0.0f, 0.0f});
    m.SetRow(1, {0.0f, 2.0f / (Y - y), 0.0f, 0.0f});
    m.SetRow(2, {0.0f, 0.0f, 1.0f / (Z - z), 0.0f});
    m.SetRow(3, {-(X + x) / (X - x), -(Y + y) / (Y - y), -z / (Z - z), 1.0f});
    return m;
}

bool PluginShadowmap::UpdateLightCamera(RenderContext& context)
{
    const ViewProjection* camera = context.GetView();
    if (camera == nullptr)
        return false;
    const Accessor& accessor = context.GetAccessor();
    const bool overridden = accessor.IsVectorBValid();
    Vector4 lightDirection;
    bool decided = false;
    if (LightMatchKey* key = context.GetLightKey())
    {
        for (std::uint32_t kind : {kParallelLight, kHalfLambertLight, kSpotLight})
        {
            const LightSet* set = key->GetSet(kind);
            if (set == nullptr || !set->IsEnabled())
                continue;
            const Light* light = set->GetLight(0);
            if (light == nullptr || !light->IsEnabled())
                continue;
            if (kind == kSpotLight && !overridden)
                return FitSpot(context, light->GetP(1), light->GetP(2), light->GetConeBRaw()[1],
                               light->GetFalloffRaw()[1], light->GetFalloffRaw()[2]);
            if (kind != kSpotLight)
                lightDirection = light->GetP(1);
            decided = true;
            break;
        }
    }
    if (!decided && !overridden)
        return false;

    Vector4 towards;
    if (overridden)
    {
        towards = -Normalize3(accessor.GetVectorB());
        const Vector4 down = towards - Vector4{0.0f, 1.0f, 0.0f, 0.0f};
        if (Length3(down) < 0.0001f)
        {
            // Straight down: tilted towards the camera so that the shadows keep a direction.
            Vector4 w = camera->GetEye() - camera->GetTarget();
            w.y = 0.0f;
            w = Normalize3(w) * 0.3f;
            w.y = 1.0f;
            towards = Normalize3(w);
        }
    }
    else
        towards = -lightDirection;
    towards.w = 0.0f;
    m_lightDirection = -towards;

    Vector4 minimum;
    Vector4 maximum;
    const float radius = camera->GetShadowFocusRadius();
    if (radius > 0.0f)
    {
        const Vector4& c = camera->GetShadowFocus();
        minimum = {c.x - radius, -0.1f, c.z - radius, 0.0f};
        maximum = {c.x + radius, 2.5f, c.z + radius, 0.0f};
    }
    else
    {
        CasterSearch search;
        search.camera = camera;
        search.directional = true;
        if (!GatherCasters(context, search, minimum, maximum))
            return false;
    }
    FitDirectional(context, minimum, maximum);
    return true;
}

void PluginShadowmap::FitDirectional(RenderContext& context, const Vector4& minimum, const Vector4& maximum)
{
    const ViewProjection& camera = *context.GetView();
    const Vector4 eye = camera.GetEye();
    const Vector4 v = Normalize3(camera.GetTarget() - eye);
    const float c = Dot3(m_lightDirection, v);
    if (std::fabs(c) > 0.75f)
    {
        FitOrthographic(context, minimum, maximum, -m_lightDirection);
        return;
    }
    ViewProjection s;
    s.Assign(camera);
    float r = 0.0f, depthMin = 0.0f, depthMax = 0.0f;
    FitBox(s, minimum, maximum, r, depthMin, depthMax);
    const float nearDistance = std::max(depthMin, 0.1f);
    const float farDistance = std::min(depthMax, 500.0f);
    s.SetPerspective(s.GetFieldOfView() * r, s.GetAspect(), nearDistance, farDistance);
    FitPerspectiveWarp(Inverse(Multiply(s.GetViewMatrix(), s.GetProjectionMatrix())), eye, v, s.GetNear());
}

void PluginShadowmap::FitPerspectiveWarp(const Matrix44& inverseViewProjection, const Vector4& eye,
                                         const Vector4& viewDirection, float nearDistance)
{
    const Vector4& light = m_lightDirection;
    ViewProjection w;
    const float cosGamma = Dot3(light, viewDirection);
    const float sinGamma = std::sqrt(std::max(0.0f, 1.0f - cosGamma * cosGamma));
    Vector4 corners[8];
    for (int k = 0; k < 8; ++k)
    {
        const Vector4 unit = {(k & 1) != 0 ? 1.0f : -1.0f, (k & 2) != 0 ? 1.0f : -1.0f, (k & 4) != 0 ? 1.0f : 0.0f,
                              1.0f};
        const Vector4 p = Transform(unit, inverseViewProjection);
        corners[k] = {p.x / p.w, p.y / p.w, p.z / p.w, 0.0f};
    }
    const Vector4 up = Normalize3(Cross3(Cross3(light, viewDirection), light));
    w.LookAt({0.0f, 0.0f, 0.0f, 0.0f}, light, up);
    float yMin = 1e30f, yMax = -1e30f;
    for (const Vector4& corner : corners)
    {
        const float y = TransformPoint(corner, w.GetViewMatrix()).y;
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    const float d = std::fabs(yMax - yMin);
    const float zn = nearDistance / sinGamma;
    const float zf = zn + d * sinGamma;
    const float nearOpt = d / (std::sqrt(zf / zn) - 1.0f);
    const float farOpt = nearOpt + d;
    const Vector4 centre = eye - up * (nearOpt - nearDistance);
    w.LookAt(centre, centre + light, up);
    const Matrix44 view = w.GetViewMatrix();
    Matrix44 warp;
    const float a = farOpt / (farOpt - nearOpt);
    const float b = -farOpt * nearOpt / (farOpt - nearOpt);
    warp.SetRow(0, {1.0f, 0.0f, 0.0f, 0.0f});
    warp.SetRow(1, {0.0f, a, 0.0f, 1.0f});
    warp.SetRow(2, {0.0f, 0.0f, -1.0f, 0.0f});
    warp.SetRow(3, {0.0f, b, 0.0f, 0.0f});
    const Matrix44 viewWarp = Multiply(view, warp);
    Vector4 low = {1e30f, 1e30f, 1e30f, 0.0f};
    Vector4 high = {-1e30f, -1e30f, -1e30f, 0.0f};
    for (const Vector4& corner : corners)
    {
        const Vector4 p = TransformPoint(corner, viewWarp);
        const Vector4 q = {p.x / p.w, p.y / p.w, p.z / p.w, 0.0f};
        low = Min3(low, q);
        high = Max3(high, q);
    }
    m_lightView = view;
    m_lightProjection = Multiply(warp, OrthoOffCenter(low, high));
    m_lightCamera.Assign(w);
}

void PluginShadowmap::FitOrthographic(RenderContext&, const Vector4& minimum, const Vector4& maximum,
                                      const Vector4& towardsLight)
{
    ViewProjection o;
    const Vector4 t = towardsLight;
    const Vector4 up = Length3(Vector4{0.0f, 1.0f, 0.0f, 0.0f} - t) < 0.001f ? Vector4{0.0f, 0.0f, 1.0f, 0.0f}
                                                                            : Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    o.LookAt(t, {0.0f, 0.0f, 0.0f, 0.0f}, up);
    Vector4 low = {1e30f, 1e30f, 1e30f, 0.0f};
    Vector4 high = {-1e30f, -1e30f, -1e30f, 0.0f};
    for (int k = 0; k < 8; ++k)
    {
        const Vector4 p = TransformDirection(Corner(minimum, maximum, k), o.GetViewMatrix());
        low = Min3(low, p);
        high = Max3(high, p);
    }
    const Vector4 extents = high - low;
    const Vector4 centre = TransformDirection((low + high) * 0.5f, o.GetCameraMatrix());
    float size = std::max(extents.x, extents.y);
    size += size * (2.0f / 1024.0f);
    const float halfDepth = extents.z / 2.0f + 0.1f;
    o.LookAt(centre + t * halfDepth, centre, up);
    o.SetOrthographic(size, size, 0.1f, extents.z + 0.1f);
    m_lightView = o.GetViewMatrix();
    m_lightProjection = o.GetProjectionMatrix();
    m_lightCamera.Assign(o);
}

bool PluginShadowmap::FitSpot(RenderContext& context, const Vector4& position, const Vector4& direction,
                              float halfAngle, float nearDistance, float farDistance)
{
    const ViewProjection& camera = *context.GetView();
    ViewProjection s;
    const Vector4 look = camera.GetTarget() - camera.GetEye();
    Vector4 side = Cross3(direction, look);
    // A spot light shining along the view has no side from the camera: any axis across the light
    // serves, where the text's up vector would be undefined (a zero vector normalised).
    if (Dot3(side, side) < 1e-12f)
        side = Cross3(direction, std::fabs(direction.y) < 0.9f ? Vector4{0, 1, 0, 0} : Vector4{0, 0, 1, 0});
    const Vector4 up = Normalize3(Cross3(side, direction));
    s.LookAt(position, position + direction, up);
    s.SetPerspective(2.0f * halfAngle, 1.0f, nearDistance, farDistance);
    CasterSearch search;
    search.camera = &s;
    search.directional = false;
    Vector4 minimum;
    Vector4 maximum;
    if (!GatherCasters(context, search, minimum, maximum))
        return false;
    float r = 0.0f, depthMin = 0.0f, depthMax = 0.0f;
    FitBox(s, minimum, maximum, r, depthMin, depthMax);
    const float fittedNear = std::max(depthMin, 0.1f);
    float fittedFar = std::min(depthMax, 500.0f);
    fittedFar = std::max(fittedFar, farDistance);
    s.SetPerspective(2.0f * halfAngle * r, 1.0f, fittedNear, fittedFar);
    m_lightView = s.GetViewMatrix();
    m_lightProjection = s.GetProjectionMatrix();
    m_lightCamera.Assign(s);
    return true;
}
} // namespace rs
} // namespace vorta
