#include "vorta/rs/Light.h"

#include "vorta/rs/LightManager.h"

#include <cmath>
#include <cstring>

namespace vorta
{
namespace rs
{
namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegree = kPi / 180.0f;
} // namespace

void Light::Release()
{
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteRender(this);
}

void Light::SetP0(const Vector4& v)
{
    m_p[0] = v;
    Count();
}

void Light::SetP1Xyz(float x, float y, float z)
{
    m_p[1] = {x, y, z, 0.0f};
    Count();
}

void Light::SetP2Xyz(float x, float y, float z)
{
    m_p[2] = {x, y, z, 0.0f};
    Count();
}

void Light::SetP3Xyz(float x, float y, float z)
{
    m_p[3] = {x, y, z, 0.0f};
    Count();
}

void Light::SetP1Direction(float x, float y, float z)
{
    m_p[1] = Normalize3({x, y, z, 0.0f});
    Count();
}

void Light::SetP2Direction(float x, float y, float z)
{
    m_p[2] = Normalize3({x, y, z, 0.0f});
    Count();
}

void Light::ConeRecord(float a, float b, float out[2])
{
    const float ca = std::cos(a * 0.5f);
    const float cb = std::cos(b * 0.5f);
    out[0] = cb;
    out[1] = ca == cb ? 65000.0f : 1.0f / (ca - cb);
}

Vector4 Light::SpotRecord(float a, float b, float e)
{
    const float cb = std::cos(b);
    float d = std::cos(a) - cb;
    if (d - 0.00001f < 0.0f)
        d = 0.00001f;
    return {cb, 1.0f / d, e, 0.0f};
}

void Light::SetConeAngles(float a, float b)
{
    m_pair[0] = a;
    m_pair[1] = b;
    ConeRecord(a, b, m_cone);
    Count();
}

void Light::SetConeAnglesP3(float a, float b)
{
    float cone[2];
    ConeRecord(a, b, cone);
    m_p[3] = {a, b, cone[0], cone[1]};
    Count();
}

void Light::SetScalarP1xCounted(float x)
{
    m_p[1].x = x;
    Count();
}

void Light::SetScalarP1y(float y)
{
    m_p[1].y = y;
    Count();
}

void Light::SetFalloff(float a, float b, float c, float d)
{
    m_falloffRaw[0] = a;
    m_falloffRaw[1] = b;
    m_falloffRaw[2] = c;
    m_falloffRaw[3] = d;
    const float s = c + d;
    m_falloff = {std::sin(std::atan(a / 2.0f)), b, 1.0f / (s * s * s * s), d};
    Count();
}

void Light::SetCone(float raw[3], Vector4& spot, float a, float b, float e)
{
    raw[0] = a;
    raw[1] = b;
    raw[2] = e;
    spot = SpotRecord(a, b, e);
    Count();
}

void Light::SetConeA(float a, float b, float e)
{
    SetCone(m_coneARaw, m_coneASpot, a, b, e);
}

void Light::SetConeB(float a, float b, float e)
{
    SetCone(m_coneBRaw, m_coneBSpot, a, b, e);
}

// ---- The light classes' defaults ------------------------------------------------------------------

AmbientLight::AmbientLight(std::uint32_t id) : LightOfKind(id)
{
    m_p[0] = {0, 0, 0, 1};
}

ParallelLight::ParallelLight(std::uint32_t id) : LightOfKind(id)
{
    m_p[0] = {0, 0, 0, 1};
    m_p[1] = {0, -1, 0, 0};
}

PointLight::PointLight(std::uint32_t id) : LightOfKind(id)
{
    m_p[0] = {0, 0, 0, 1};
    m_p[1] = {0, 0, 0, 0};
    m_p[2] = {1, 0, 0, 0};
}

SpotLight::SpotLight(std::uint32_t id) : LightOfKind(id)
{
    m_p[0] = {0, 0, 0, 1};
    m_p[1] = {0, 0, 0, 0};
    m_p[2] = {0, -1, 0, 0};
    m_p[3] = {1, 0, 0, 0};
    m_pair[0] = 0.0f;
    m_pair[1] = 2.0f * kPi;
    m_cone[0] = -1.0f;
    m_cone[1] = 0.5f;
    m_falloffRaw[0] = 0.0f;
    m_falloffRaw[1] = 0.05f;
    m_falloffRaw[2] = 5.0f;
    m_falloffRaw[3] = 0.0f;
    m_falloff = {0.0f, 0.05f, 0.0016f, 0.0f};
    const float a = 30.0f * kDegree;
    const float b = 45.0f * kDegree;
    m_coneARaw[0] = m_coneBRaw[0] = a;
    m_coneARaw[1] = m_coneBRaw[1] = b;
    m_coneARaw[2] = m_coneBRaw[2] = 1.2f;
    m_coneASpot = m_coneBSpot = SpotRecord(a, b, 1.2f);
}

LineLight::LineLight(std::uint32_t id) : LightOfKind(id)
{
    m_p[2] = {0, 0, 0.00001f, 0};
    m_p[3] = {0, -1, 0, 0};
    m_pair[0] = 0.0f;
    m_pair[1] = kPi / 2.0f;
}

HalfLambertLight::HalfLambertLight(std::uint32_t id) : LightOfKind(id)
{
    m_p[0] = {0, 0, 0, 1};
    m_p[1] = {0, -1, 0, 0};
    m_p[3] = {0, 2.0f * kPi, -1.0f, 0.5f};
}

ExponentialFog::ExponentialFog(std::uint32_t id) : LightOfKind(id)
{
    m_p[0] = {0, 0, 0, 1};
}

CubemapLight::CubemapLight(std::uint32_t id) : LightOfKind(id)
{
    m_p[0] = {0, 10, 0, 0};
    m_p[1].x = 80.0f;
}

CubemapLight::~CubemapLight()
{
    m_texture.Reset(nullptr);
}

CoefficientLightBase::CoefficientLightBase()
{
    m_block = static_cast<std::uint8_t*>(AllocateRender(kCoefficientBytes));
    if (m_block != nullptr)
        std::memset(m_block, 0, kCoefficientBytes);
}

CoefficientLightBase::~CoefficientLightBase()
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    FreeRender(m_block);
}

void CoefficientLightBase::SetCoefficients(const void* bytes, std::uint64_t length)
{
    if (m_block == nullptr || bytes == nullptr)
        return;
    // The block has a fixed size: a longer command block is cut to it.
    m_length = length < kCoefficientBytes ? length : kCoefficientBytes;
    std::memcpy(m_block, bytes, static_cast<std::size_t>(m_length));
}

SHLight::SHLight(std::uint32_t id) : LightOfKind(id)
{
    m_p[0] = {1, 1, 1, 1};
}

// ---- Light sets -----------------------------------------------------------------------------------

void LightSet::Release()
{
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteRender(this);
}

LightSet::~LightSet()
{
    for (std::uint32_t i = 0; i < m_capacity; ++i)
        if (m_lights != nullptr && m_lights[i] != nullptr)
            m_lights[i]->Release();
    FreeRender(m_lights);
    FreeRender(m_slotFlags);
    FreeRender(m_marks);
    if (m_owner != nullptr)
        m_owner->OnLightSetDestroyed(this);
}

Light* LightSet::GetLight(std::uint32_t index) const
{
    return index < m_capacity && m_lights != nullptr ? m_lights[index] : nullptr;
}

void LightSet::SetLight(std::uint32_t index, Light* light)
{
    if (index >= m_capacity || m_lights == nullptr)
        return;
    if (m_lights[index] != nullptr)
    {
        m_lights[index]->Release();
        m_changed = 1;
        m_marks[index] = 0;
    }
    m_lights[index] = light;
    m_slotFlags[index] = light != nullptr ? light->GetFlags() : 0;
    if (light != nullptr)
        light->AddRef();
}

std::uint32_t LightSet::GetSlotFlags(std::uint32_t index) const
{
    return index < m_capacity && m_slotFlags != nullptr ? m_slotFlags[index] : 0;
}

std::uint32_t LightSet::GetSlotMark(std::uint32_t index) const
{
    return index < m_capacity && m_marks != nullptr ? m_marks[index] : 0;
}

void LightSet::SetSlotMark(std::uint32_t index, std::uint32_t mark)
{
    if (index < m_capacity && m_marks != nullptr)
        m_marks[index] = mark;
}
} // namespace rs
} // namespace vorta
