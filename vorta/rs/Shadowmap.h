#pragma once
// The shadow-map pass: once per frame and context it picks the shadow-casting light, gathers the
// casters' bounds or uses the camera's shadow focus, and builds the light camera: a light-space
// perspective warp for a directional light seen from the side, an orthographic fit when the view
// looks along or against the light, or a fitted perspective frustum for a spot light. The back end's
// subclass draws the casters with the matrices kept here. One pass exists at a time and is reachable
// process-wide, so that scene render jobs can ask it for shadows of their own context.
#include "vorta/rs/Plugins.h"
#include "vorta/rs/ViewProjection.h"

namespace vorta
{
namespace rs
{
class PluginShadowmap : public NeutralPlugin<PluginShadowmap, 0>
{
public:
    PluginShadowmap();
    ~PluginShadowmap() override;

    // The current pass, or null.
    static PluginShadowmap* GetCurrent();

    // Builds the light camera for the context: true when a shadow map is to be drawn.
    virtual bool UpdateLightCamera(RenderContext& context);

    void FitDirectional(RenderContext& context, const Vector4& minimum, const Vector4& maximum);
    void FitOrthographic(RenderContext& context, const Vector4& minimum, const Vector4& maximum,
                         const Vector4& towardsLight);
    void FitPerspectiveWarp(const Matrix44& inverseViewProjection, const Vector4& eye, const Vector4& viewDirection,
                            float nearDistance);
    bool FitSpot(RenderContext& context, const Vector4& position, const Vector4& direction, float halfAngle,
                 float nearDistance, float farDistance);
    // The matrix mapping the box to x, y in [-1, 1] and z in [0, 1].
    static Matrix44 OrthoOffCenter(const Vector4& minimum, const Vector4& maximum);

    const ViewProjection& GetLightCamera() const { return m_lightCamera; }
    const Matrix44& GetLightViewMatrix() const { return m_lightView; }
    const Matrix44& GetLightProjectionMatrix() const { return m_lightProjection; }
    const Vector4& GetLightDirection() const { return m_lightDirection; }

private:
    ViewProjection m_lightCamera;
    Matrix44 m_lightView;
    Matrix44 m_lightProjection;
    Vector4 m_lightDirection;
};
} // namespace rs
} // namespace vorta
