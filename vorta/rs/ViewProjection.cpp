#include "vorta/rs/ViewProjection.h"

#include <algorithm>
#include <cmath>

namespace vorta
{
namespace rs
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;

float PlaneDistance(const Vector4& plane, const Vector4& p)
{
    return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

Vector4 NormalizedPlane(float a, float b, float c)
{
    const Vector4 n = Normalize3({a, b, c, 0.0f});
    return {n.x, n.y, n.z, 0.0f};
}

std::uint32_t MaskOf(const Vector4& n)
{
    return (n.x >= 0.0f ? 1u : 0u) | (n.y >= 0.0f ? 2u : 0u) | (n.z >= 0.0f ? 4u : 0u);
}

// What the exact test precomputes from one camera.
struct ExactCache
{
    Vector4 planes[6];
    std::uint32_t planeMasks[6] = {};
    Vector4 boundsMin;
    Vector4 boundsMax;
    Vector4 axes[18];
    std::uint32_t axisMasks[18] = {};
    float frustumMin[18] = {};
    float frustumMax[18] = {};
};
thread_local ExactCache t_exact;

Vector4 BoxCorner(const Vector4& minimum, const Vector4& maximum, std::uint32_t k)
{
    return {(k & 1) != 0 ? maximum.x : minimum.x, (k & 2) != 0 ? maximum.y : minimum.y,
            (k & 4) != 0 ? maximum.z : minimum.z, 0.0f};
}
} // namespace

void ViewProjection::Reset()
{
    SetCameraMatrix(Matrix44::Identity());
    m_referenceView = m_view;
    SetPerspective(45.0f * kPi / 180.0f, 1.7777778f, 0.01f, 1000.0f);
    const float settings[kSettingCount] = {8000.0f, 2.0f, 24.0f, 2.0f * std::atan2(13.768f, 24.0f), 0.0f, 0.0f,
                                           0.0f,    5.6f, 0.0003125f};
    std::copy(std::begin(settings), std::end(settings), m_settings);
    SetShadowFocus(0.0f, 0.0f, 0.0f, 0.0f);
    m_shadowFocus.w = 0.0f;
    m_depthOfFieldEnabled = 0;
    SetDepthOfFieldParameters(2.8f, 0.002f, 0.0f, 0.0f);
    m_focusNear = m_near;
    m_focusFar = m_far;
    m_nearMode = 0;
    m_target = {};
}

void ViewProjection::SetCameraMatrix(const Matrix44& camera)
{
    m_camera = camera;
    m_view = Inverse(camera);
}

void ViewProjection::SetViewMatrix(const Matrix44& view)
{
    m_view = view;
    m_camera = Inverse(view);
}

void ViewProjection::LookAt(const Vector4& eye, const Vector4& target, const Vector4& up)
{
    const Vector4 z = Normalize3(eye - target);
    const Vector4 x = Normalize3(Cross3(up, z));
    const Vector4 y = Normalize3(Cross3(z, x));
    Matrix44 view;
    view.SetRow(0, {x.x, y.x, z.x, 0.0f});
    view.SetRow(1, {x.y, y.y, z.y, 0.0f});
    view.SetRow(2, {x.z, y.z, z.z, 0.0f});
    view.SetRow(3, {-Dot3(x, eye), -Dot3(y, eye), -Dot3(z, eye), 1.0f});
    m_target = target;
    SetViewMatrix(view);
}

void ViewProjection::SetPerspective(float fieldOfView, float aspect, float n, float f)
{
    const float h = 2.0f * std::tan(fieldOfView / 2.0f);
    const float w = h * aspect;
    const float l = -w / 2.0f, r = w / 2.0f, b = -h / 2.0f, t = h / 2.0f;
    Matrix44 p;
    p.SetRow(0, {2.0f / (r - l), 0.0f, 0.0f, 0.0f});
    p.SetRow(1, {0.0f, 2.0f / (t - b), 0.0f, 0.0f});
    p.SetRow(2, {(r + l) / (r - l), (t + b) / (t - b), -f / (f - n), -1.0f});
    p.SetRow(3, {0.0f, 0.0f, -n * f / (f - n), 0.0f});
    m_projection = p;
    m_planes[kNear] = {0.0f, 0.0f, -1.0f, -n};
    m_planes[kFar] = {0.0f, 0.0f, 1.0f, f};
    m_planes[kLeft] = NormalizedPlane(1.0f, 0.0f, l);
    m_planes[kRight] = NormalizedPlane(-1.0f, 0.0f, -r);
    m_planes[kBottom] = NormalizedPlane(0.0f, 1.0f, b);
    m_planes[kTop] = NormalizedPlane(0.0f, -1.0f, -t);
    const float d[2] = {n, f};
    for (int k = 0; k < 2; ++k)
    {
        m_corners[4 * k + 0] = {l * d[k], t * d[k], -d[k], 0.0f};
        m_corners[4 * k + 1] = {r * d[k], t * d[k], -d[k], 0.0f};
        m_corners[4 * k + 2] = {l * d[k], b * d[k], -d[k], 0.0f};
        m_corners[4 * k + 3] = {r * d[k], b * d[k], -d[k], 0.0f};
    }
    m_fieldOfView = fieldOfView;
    m_aspect = aspect;
    m_near = n;
    m_far = f;
}

void ViewProjection::SetOrthographic(float width, float height, float n, float f)
{
    const float l = -width / 2.0f, r = width / 2.0f, b = -height / 2.0f, t = height / 2.0f;
    Matrix44 p;
    p.SetRow(0, {2.0f / (r - l), 0.0f, 0.0f, 0.0f});
    p.SetRow(1, {0.0f, 2.0f / (t - b), 0.0f, 0.0f});
    p.SetRow(2, {0.0f, 0.0f, -1.0f / (f - n), 0.0f});
    p.SetRow(3, {(r + l) / (r - l), (t + b) / (t - b), -n / (f - n), 1.0f});
    m_projection = p;
    m_planes[kNear] = {0.0f, 0.0f, -1.0f, -n};
    m_planes[kFar] = {0.0f, 0.0f, 1.0f, f};
    m_planes[kLeft] = {1.0f, 0.0f, 0.0f, -l};
    m_planes[kRight] = {-1.0f, 0.0f, 0.0f, r};
    m_planes[kBottom] = {0.0f, 1.0f, 0.0f, -b};
    m_planes[kTop] = {0.0f, -1.0f, 0.0f, t};
    const float d[2] = {n, f};
    for (int k = 0; k < 2; ++k)
    {
        m_corners[4 * k + 0] = {l, t, -d[k], 0.0f};
        m_corners[4 * k + 1] = {r, t, -d[k], 0.0f};
        m_corners[4 * k + 2] = {l, b, -d[k], 0.0f};
        m_corners[4 * k + 3] = {r, b, -d[k], 0.0f};
    }
    m_near = n;
    m_far = f;
}

void ViewProjection::SetShadowFocus(float x, float y, float z, float radius)
{
    m_shadowFocus.x = x;
    m_shadowFocus.y = y;
    m_shadowFocus.z = z;
    m_shadowRadius = radius;
}

void ViewProjection::SetDepthOfFieldParameters(float aperture, float blurScale, float nearOffset, float farOffset)
{
    m_depthOfField[0] = aperture;
    m_depthOfField[1] = blurScale;
    m_depthOfField[2] = nearOffset;
    m_depthOfField[3] = farOffset;
}

void ViewProjection::UpdateFocusRange()
{
    if (m_depthOfFieldEnabled == 0)
        return;
    const float d = Length3(GetEye() - m_target);
    auto clamp = [this](float v) { return std::max(std::min(v, m_far), m_near); };
    m_focusNear = clamp(d - 5.0f);
    m_focusFar = clamp(d + 8.0f);
}

bool ViewProjection::IsVisible(const Shape* shape) const
{
    if (shape == nullptr)
        return true;
    switch (shape->GetKind())
    {
    case Shape::kSphere:
    {
        const Sphere& sphere = static_cast<const Sphere&>(*shape);
        const Vector4 c = TransformPoint(sphere.centre, m_view);
        for (int i = 0; i < 6; ++i)
        {
            const float s = PlaneDistance(m_planes[i], c);
            const float bound = (i == kNear && m_nearMode == 1) ? sphere.radius : -sphere.radius;
            if (s < bound)
                return false;
        }
        return true;
    }
    case Shape::kAabb:
    case Shape::kBoxPoints:
    {
        Vector4 corners[8];
        if (shape->GetKind() == Shape::kAabb)
        {
            const Aabb& box = static_cast<const Aabb&>(*shape);
            for (std::uint32_t k = 0; k < 8; ++k)
                corners[k] = TransformPoint(BoxCorner(box.minimum, box.maximum, k), m_view);
        }
        else
        {
            const BoxPoints& box = static_cast<const BoxPoints&>(*shape);
            for (std::uint32_t k = 0; k < 8; ++k)
                corners[k] = TransformPoint(box.points[k], m_view);
        }
        for (int i = 0; i < 6; ++i)
        {
            bool anyInside = false;
            for (const Vector4& c : corners)
                anyInside = anyInside || PlaneDistance(m_planes[i], c) > 0.0f;
            if (!anyInside)
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

bool ViewProjection::IsVisibleExact(const Shape* shape, bool refresh) const
{
    ExactCache& cache = t_exact;
    if (refresh)
    {
        const Vector4 eye = GetEye();
        for (int i = 0; i < 6; ++i)
        {
            const Vector4 n = TransformDirection({m_planes[i].x, m_planes[i].y, m_planes[i].z, 0.0f}, m_camera);
            cache.planes[i] = {n.x, n.y, n.z, m_planes[i].w - Dot3(n, eye)};
            cache.planeMasks[i] = MaskOf(n);
        }
        Vector4 world[8];
        cache.boundsMin = {10000.0f, 10000.0f, 10000.0f, 0.0f};
        cache.boundsMax = {-10000.0f, -10000.0f, -10000.0f, 0.0f};
        for (int k = 0; k < 8; ++k)
        {
            world[k] = TransformPoint(m_corners[k], m_camera);
            cache.boundsMin = {std::min(cache.boundsMin.x, world[k].x), std::min(cache.boundsMin.y, world[k].y),
                               std::min(cache.boundsMin.z, world[k].z), 0.0f};
            cache.boundsMax = {std::max(cache.boundsMax.x, world[k].x), std::max(cache.boundsMax.y, world[k].y),
                               std::max(cache.boundsMax.z, world[k].z), 0.0f};
        }
        static const int kEdges[6][2] = {{0, 1}, {0, 2}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        for (int e = 0; e < 6; ++e)
        {
            const Vector4 edge = Normalize3(world[kEdges[e][1]] - world[kEdges[e][0]]);
            const Vector4 axes[3] = {{0.0f, -edge.z, edge.y, 0.0f},
                                     {edge.z, 0.0f, -edge.x, 0.0f},
                                     {-edge.y, edge.x, 0.0f, 0.0f}};
            for (int a = 0; a < 3; ++a)
            {
                const int i = e * 3 + a;
                cache.axes[i] = axes[a];
                cache.axisMasks[i] = MaskOf(axes[a]);
                float lo = Dot3(axes[a], world[0]);
                float hi = lo;
                for (int k = 1; k < 8; ++k)
                {
                    const float p = Dot3(axes[a], world[k]);
                    lo = std::min(lo, p);
                    hi = std::max(hi, p);
                }
                cache.frustumMin[i] = lo;
                cache.frustumMax[i] = hi;
            }
        }
    }
    if (shape == nullptr)
        return true;
    if (shape->GetKind() != Shape::kAabb)
        return IsVisible(shape);
    const Aabb& box = static_cast<const Aabb&>(*shape);
    for (int i = 0; i < 6; ++i)
    {
        const Vector4 c = BoxCorner(box.minimum, box.maximum, cache.planeMasks[i]);
        if (PlaneDistance(cache.planes[i], c) < 0.0f)
            return false;
    }
    if (box.maximum.x < cache.boundsMin.x || box.minimum.x > cache.boundsMax.x || box.maximum.y < cache.boundsMin.y ||
        box.minimum.y > cache.boundsMax.y || box.maximum.z < cache.boundsMin.z || box.minimum.z > cache.boundsMax.z)
        return false;
    for (int i = 0; i < 18; ++i)
    {
        const float low = Dot3(cache.axes[i], BoxCorner(box.minimum, box.maximum, cache.axisMasks[i] ^ 7u));
        const float high = Dot3(cache.axes[i], BoxCorner(box.minimum, box.maximum, cache.axisMasks[i]));
        if (cache.frustumMax[i] < low || high < cache.frustumMin[i])
            return false;
    }
    return true;
}
} // namespace rs
} // namespace vorta
