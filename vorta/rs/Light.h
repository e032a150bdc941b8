#pragma once
// Lights: small parameter records shared between the game side, which changes them through light
// commands, and the passes, which read them. Each has a plain reference count (steps of 1), a flags
// word and a change counter that most parameter writes advance, so that readers can tell when to
// rebuild what they derived. Lights of one kind are grouped in light sets, which light-match keys
// hand to the passes.
#include "vorta/rs/RenderMath.h"
#include "vorta/rs/RenderMemory.h"
#include "vorta/rs/Texture.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace rs
{
enum LightKind : std::uint32_t
{
    kAmbientLight = 0,
    kParallelLight = 1,
    kPointLight = 2,
    kSpotLight = 3,
    kLineLight = 4,
    kHalfLambertLight = 5,
    kExponentialFog = 6,
    kCubemapLight = 7,
    kIrvLight = 8,
    kSHLight = 9,
};
constexpr std::uint32_t kLightKindCount = 10;

class Light : public RenderAllocated
{
public:
    enum Flags : std::uint32_t
    {
        kDirty = 0x1,
        kEnabled = 0x2,
        kSwitch2 = 0x4,
    };

    virtual std::uint32_t GetKind() const = 0;
    virtual void MarkDirty() { m_flags.fetch_or(kDirty, std::memory_order_acq_rel); }
    virtual void ClearDirty() { m_flags.fetch_and(~kDirty, std::memory_order_acq_rel); }
    virtual ~Light() = default;

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    // The release that finds 1 deletes the light with heap 1 current.
    void Release();
    std::int32_t GetCount() const { return m_count.load(std::memory_order_acquire); }

    bool IsDirty() const { return (GetFlags() & kDirty) != 0; }
    void SetEnabled() { m_flags.fetch_or(kEnabled, std::memory_order_acq_rel); }
    void ClearEnabled() { m_flags.fetch_and(~kEnabled, std::memory_order_acq_rel); }
    bool IsEnabled() const { return (GetFlags() & kEnabled) != 0; }
    void SetSwitch2() { m_flags.fetch_or(kSwitch2, std::memory_order_acq_rel); }
    void ClearSwitch2() { m_flags.fetch_and(~kSwitch2, std::memory_order_acq_rel); }
    std::uint32_t GetFlags() const { return m_flags.load(std::memory_order_acquire); }
    std::uint32_t GetChangeCount() const { return m_changes.load(std::memory_order_acquire); }
    std::uint32_t GetCreationValue() const { return m_creation; }

    // Parameter setters; the counted ones advance the change counter.
    void SetP0(const Vector4& v);
    void SetP0Uncounted(const Vector4& v) { m_p[0] = v; }
    void SetP0Xyz(float x, float y, float z) { m_p[0] = {x, y, z, 0.0f}; }
    void SetP1Xyz(float x, float y, float z);
    void SetP2Xyz(float x, float y, float z);
    void SetP3Xyz(float x, float y, float z);
    void SetP3XyzUncounted(float x, float y, float z) { SetP3({x, y, z, 0.0f}); }
    void SetP1Direction(float x, float y, float z);
    void SetP2Direction(float x, float y, float z);
    void SetP1P2(const Vector4& p1, const Vector4& p2)
    {
        m_p[1] = p1;
        m_p[2] = p2;
    }
    void SetP3(const Vector4& v) { m_p[3] = v; }
    void SetScalarPair(float a, float b)
    {
        m_pair[0] = a;
        m_pair[1] = b;
    }
    // The pair, then the cone record (cos(b/2), 1/(cos(a/2) - cos(b/2)) or 65000).
    void SetConeAngles(float a, float b);
    // P3.x, P3.y = (a, b), the cone record in P3.z, P3.w.
    void SetConeAnglesP3(float a, float b);
    void SetScalarP1x(float x) { m_p[1].x = x; }
    void SetScalarP1xCounted(float x);
    void SetScalarP1y(float y);
    // The four values and the falloff record (sin(atan(a/2)), b, 1/(c + d)^4, d).
    void SetFalloff(float a, float b, float c, float d);
    // The three values and the spot record (cos b, 1/max(cos a - cos b, 0.00001), e, 0).
    void SetConeA(float a, float b, float e);
    void SetConeB(float a, float b, float e);

    const Vector4& GetP(std::uint32_t i) const { return m_p[i & 3]; }
    const float* GetScalarPair() const { return m_pair; }
    const float* GetCone() const { return m_cone; }
    const float* GetFalloffRaw() const { return m_falloffRaw; }
    const Vector4& GetFalloff() const { return m_falloff; }
    const float* GetConeARaw() const { return m_coneARaw; }
    const Vector4& GetConeASpot() const { return m_coneASpot; }
    const float* GetConeBRaw() const { return m_coneBRaw; }
    const Vector4& GetConeBSpot() const { return m_coneBSpot; }

    static Vector4 SpotRecord(float a, float b, float e);
    static void ConeRecord(float a, float b, float out[2]);

protected:
    explicit Light(std::uint32_t id) : m_creation(id) {}
    void Count() { m_changes.fetch_add(1, std::memory_order_acq_rel); }
    void SetCone(float raw[3], Vector4& spot, float a, float b, float e);

    Vector4 m_p[4];
    float m_pair[2] = {};
    float m_cone[2] = {};
    float m_falloffRaw[4] = {};
    Vector4 m_falloff;
    float m_coneARaw[3] = {};
    Vector4 m_coneASpot;
    float m_coneBRaw[3] = {};
    Vector4 m_coneBSpot;

private:
    std::atomic<std::int32_t> m_count{1};
    std::atomic<std::uint32_t> m_flags{0};
    std::atomic<std::uint32_t> m_changes{0};
    std::uint32_t m_creation;
};

template <std::uint32_t Kind> class LightOfKind : public Light
{
public:
    std::uint32_t GetKind() const override { return Kind; }

protected:
    explicit LightOfKind(std::uint32_t id) : Light(id) {}
};

class AmbientLight final : public LightOfKind<kAmbientLight>
{
public:
    explicit AmbientLight(std::uint32_t id);
    static AmbientLight* Create(std::uint32_t id) { return new AmbientLight(id); }
};
class ParallelLight final : public LightOfKind<kParallelLight>
{
public:
    explicit ParallelLight(std::uint32_t id);
    static ParallelLight* Create(std::uint32_t id) { return new ParallelLight(id); }
};
class PointLight final : public LightOfKind<kPointLight>
{
public:
    explicit PointLight(std::uint32_t id);
    static PointLight* Create(std::uint32_t id) { return new PointLight(id); }
};
class SpotLight final : public LightOfKind<kSpotLight>
{
public:
    explicit SpotLight(std::uint32_t id);
    static SpotLight* Create(std::uint32_t id) { return new SpotLight(id); }
};
class LineLight final : public LightOfKind<kLineLight>
{
public:
    explicit LineLight(std::uint32_t id);
    static LineLight* Create(std::uint32_t id) { return new LineLight(id); }
};
class HalfLambertLight final : public LightOfKind<kHalfLambertLight>
{
public:
    explicit HalfLambertLight(std::uint32_t id);
    static HalfLambertLight* Create(std::uint32_t id) { return new HalfLambertLight(id); }
};
class ExponentialFog final : public LightOfKind<kExponentialFog>
{
public:
    explicit ExponentialFog(std::uint32_t id);
    static ExponentialFog* Create(std::uint32_t id) { return new ExponentialFog(id); }
};
class CubemapLight final : public LightOfKind<kCubemapLight>
{
public:
    explicit CubemapLight(std::uint32_t id);
    ~CubemapLight() override;
    static CubemapLight* Create(std::uint32_t id) { return new CubemapLight(id); }
    void SetTexture(const zeb::SharedPtr<Texture>& texture) { m_texture = texture; }
    Texture* GetTexture() const { return m_texture.Get(); }

private:
    zeb::SharedPtr<Texture> m_texture;
};

// The irradiance-volume and spherical-harmonics lights keep a coefficient block whose layout is the
// back end's.
class CoefficientLightBase
{
public:
    static constexpr std::uint32_t kCoefficientBytes = 0x400;
    void SetCoefficients(const void* bytes, std::uint64_t length);
    const std::uint8_t* GetCoefficients() const { return m_block; }
    std::uint64_t GetCoefficientLength() const { return m_length; }

protected:
    CoefficientLightBase();
    ~CoefficientLightBase();

private:
    std::uint8_t* m_block = nullptr;
    std::uint64_t m_length = 0;
};

class IrvLight final : public LightOfKind<kIrvLight>, public CoefficientLightBase
{
public:
    explicit IrvLight(std::uint32_t id) : LightOfKind(id) {}
    static IrvLight* Create(std::uint32_t id) { return new IrvLight(id); }
};
class SHLight final : public LightOfKind<kSHLight>, public CoefficientLightBase
{
public:
    explicit SHLight(std::uint32_t id);
    static SHLight* Create(std::uint32_t id) { return new SHLight(id); }
};

// Lights of one kind for one owner: a fixed number of slots, each holding one reference.
class LightManager;

class LightSet : public RenderAllocated
{
public:
    virtual std::uint32_t GetKind() const { return m_flagsWord; }
    // Enabled (the switch byte set), as the light manager hands out sets.
    virtual void MarkDirty() { m_switch = 1; }
    virtual void ClearDirty() { m_switch = 0; }
    // Releases every held light, frees the slot arrays and tells the owner.
    virtual ~LightSet();

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    std::int32_t GetCount() const { return m_count.load(std::memory_order_acquire); }

    // Null past the capacity; no reference added.
    Light* GetLight(std::uint32_t index) const;
    // Releases the previous light (setting the changed byte and clearing the slot's mark), stores
    // the new one (or null) with one reference and its flags; ignored past the capacity.
    void SetLight(std::uint32_t index, Light* light);
    std::uint32_t GetSlotFlags(std::uint32_t index) const;
    std::uint32_t GetSlotMark(std::uint32_t index) const;
    void SetSlotMark(std::uint32_t index, std::uint32_t mark);

    std::uint32_t GetCapacity() const { return m_capacity; }
    bool IsEnabled() const { return m_switch != 0; }
    bool IsChanged() const { return m_changed != 0; }
    void ClearChanged() { m_changed = 0; }
    LightManager* GetOwner() const { return m_owner; }

protected:
    friend class LightManager;
    LightSet() = default;

private:
    std::atomic<std::int32_t> m_count{1};
    std::uint32_t m_flagsWord = 0;
    std::uint32_t m_word = 0;
    std::uint32_t m_capacity = 0;
    Light** m_lights = nullptr;
    std::uint32_t* m_slotFlags = nullptr;
    std::uint32_t* m_marks = nullptr;
    std::uint8_t m_switch = 1;
    std::uint8_t m_changed = 0;
    LightManager* m_owner = nullptr;
};
} // namespace rs
} // namespace vorta
