#pragma once
// The camera of one render context: the camera and view matrices, the projection, the frustum as
// planes and corner points in view space, the depth-of-field focus and the shadow focus, and the two
// visibility tests every pass culls with (a fast per-shape test and an exact box test).
//
// View space is right-handed and looks along -Z; projected depth runs from 0 at the near plane to 1
// at the far plane.
#include "vorta/rs/RenderMath.h"
#include "vorta/rs/RenderMemory.h"
#include "vorta/rs/Shape.h"

#include <cstdint>

namespace vorta
{
namespace rs
{
class alignas(16) ViewProjection : public RenderAllocated
{
public:
    // The planes, in this order.
    enum Plane
    {
        kNear = 0,
        kFar,
        kLeft,
        kRight,
        kBottom,
        kTop,
    };
    static constexpr std::uint32_t kSettingCount = 9;

    ViewProjection() { Reset(); }

    // Identity camera, a 45° 16:9 perspective from 0.01 to 1000, the default camera settings, no
    // shadow focus, depth of field off with (2.8, 0.002, 0, 0), focus range = near .. far.
    void Reset();
    void SetCameraMatrix(const Matrix44& camera);
    void SetViewMatrix(const Matrix44& view);
    void LookAt(const Vector4& eye, const Vector4& target, const Vector4& up);
    void SetPerspective(float fieldOfView, float aspect, float nearDistance, float farDistance);
    // Field of view and aspect keep their values.
    void SetOrthographic(float width, float height, float nearDistance, float farDistance);
    void SetShadowFocus(float x, float y, float z, float radius);
    std::uint8_t SetDepthOfFieldEnabled(std::uint8_t enabled)
    {
        m_depthOfFieldEnabled = enabled;
        return enabled;
    }
    void SetDepthOfFieldParameters(float aperture, float blurScale, float nearOffset, float farOffset);
    // Only with depth of field on: the range (d - 5, d + 8) around the target distance d, clamped to
    // near .. far.
    void UpdateFocusRange();
    void SetNearPlaneMode(std::int32_t mode) { m_nearMode = mode; }

    // A null shape is visible; spheres, boxes and eight-point boxes are tested against the planes;
    // other kinds are visible.
    bool IsVisible(const Shape* shape) const;
    // The exact frustum-box test by separating axes; refresh rebuilds the world-space cache (process
    // wide, per thread) from this record first. Shapes other than boxes go to IsVisible.
    bool IsVisibleExact(const Shape* shape, bool refresh) const;

    // Copies every field.
    void Assign(const ViewProjection& other) { *this = other; }

    const Matrix44& GetCameraMatrix() const { return m_camera; }
    const Matrix44& GetViewMatrix() const { return m_view; }
    const Matrix44& GetReferenceViewMatrix() const { return m_referenceView; }
    const Matrix44& GetProjectionMatrix() const { return m_projection; }
    const float* GetSettings() const { return m_settings; }
    const Vector4& GetPlane(std::uint32_t i) const { return m_planes[i]; }
    const Vector4& GetCorner(std::uint32_t i) const { return m_corners[i]; }
    float GetFieldOfView() const { return m_fieldOfView; }
    float GetAspect() const { return m_aspect; }
    float GetNear() const { return m_near; }
    float GetFar() const { return m_far; }
    const Vector4& GetTarget() const { return m_target; }
    Vector4 GetEye() const { return m_camera.Row(3); }
    std::int32_t GetNearPlaneMode() const { return m_nearMode; }
    const Vector4& GetShadowFocus() const { return m_shadowFocus; }
    float GetShadowFocusRadius() const { return m_shadowRadius; }
    std::uint8_t IsDepthOfFieldEnabled() const { return m_depthOfFieldEnabled; }
    const float* GetDepthOfFieldParameters() const { return m_depthOfField; }
    float GetFocusNear() const { return m_focusNear; }
    float GetFocusFar() const { return m_focusFar; }

private:
    Matrix44 m_camera;
    Matrix44 m_view;
    Matrix44 m_referenceView;
    Matrix44 m_projection;
    float m_settings[kSettingCount] = {};
    Vector4 m_planes[6];
    Vector4 m_corners[8];
    float m_fieldOfView = 0.0f;
    float m_aspect = 0.0f;
    float m_near = 0.0f;
    float m_far = 0.0f;
    Vector4 m_target;
    std::int32_t m_nearMode = 0;
    Vector4 m_shadowFocus; // w is only copied
    float m_shadowRadius = 0.0f;
    std::uint8_t m_depthOfFieldEnabled = 0;
    float m_depthOfField[4] = {};
    float m_focusNear = 0.0f;
    float m_focusFar = 0.0f;
};
} // namespace rs
} // namespace vorta
