#pragma once
// The renderer's environment settings (Env), a render context's parameter record (Accessor) that
// game-side render commands write and the passes read, and the 2D renderer's packing of pairs and
// colours.
#include "platform/gpu/Types.h"
#include "vorta/rs/RenderMath.h"
#include "vorta/rs/RenderMemory.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vorta
{
namespace rs
{
// D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS of the primitive miscellaneous caps, as the device layer has it.
constexpr std::uint32_t kCapsMrtIndependentBitDepths = platform::gpu::kPMiscCapsMrtIndependentBitDepths;

class Env
{
public:
    Env() = default;
    virtual ~Env() = default;

    // Mode 0, 2 or anything else selects the switch groups; the capability word is 1 (mode 0 and
    // others) or 256 (mode 2) when the installed renderer reports independent bit depths for
    // multiple render targets, 0 otherwise.
    void SetMode(std::int32_t mode);

    std::int32_t GetMode() const { return m_mode; }
    const std::array<std::uint8_t, 4>& GetFirstGroup() const { return m_first; }
    const std::array<std::uint8_t, 4>& GetSecondGroup() const { return m_second; }
    std::uint8_t GetSingleSwitch() const { return m_single; }
    std::uint16_t GetCapability() const { return m_capability; }

private:
    std::int32_t m_mode = 0;
    std::array<std::uint8_t, 4> m_first{1, 1, 0, 0};
    std::array<std::uint8_t, 4> m_second{0, 0, 0, 0};
    std::uint8_t m_single = 0;
    std::uint16_t m_capability = 0;
};

class Accessor
{
public:
    static constexpr std::size_t kIndexedVectorCount = 4;
    // At most 61 items are held: an append is refused once more than 60 are there.
    static constexpr std::size_t kItemLimit = 60;
    struct Item
    {
        std::uint32_t values[4] = {};
    };

    Accessor() = default;
    virtual ~Accessor() = default;

    // Stored only when the installed renderer's configuration enables the feature; 0 otherwise.
    void SetFeatureSwitch(std::uint8_t value);
    std::uint8_t GetFeatureSwitch() const { return m_featureSwitch; }

    void SetVectorA(const Vector4& v)
    {
        m_vectorA = v;
        m_vectorAValid = 1;
    }
    bool IsVectorAValid() const { return m_vectorAValid != 0; }
    const Vector4& GetVectorA() const { return m_vectorA; }
    void SetVectorB(const Vector4& v)
    {
        m_vectorB = v;
        m_vectorBValid = 1;
    }
    bool IsVectorBValid() const { return m_vectorBValid != 0; }
    const Vector4& GetVectorB() const { return m_vectorB; }

    // Indexes 0 to 3; others are ignored.
    void SetIndexedVector(std::uint32_t index, const Vector4& v);
    void ClearIndexedVectors();
    bool IsIndexedVectorValid(std::uint32_t index) const;
    Vector4 GetIndexedVector(std::uint32_t index) const;

    void SetScale(float scale) { m_scale = scale; }
    float GetScale() const { return m_scale; }
    // 1/x, or 0 for x = 0.
    void SetInverse(float x) { m_inverse = x == 0.0f ? 0.0f : 1.0f / x; }
    float GetInverse() const { return m_inverse; }

    // Sets one bit; bit 12 clears the whole set.
    void SetRequestBit(std::uint32_t bit);
    std::uint32_t GetRequestBits() const { return m_requestBits; }
    void SetValueC(std::uint32_t value) { m_valueC = value; }
    std::uint32_t GetValueC() const { return m_valueC; }
    void SetSwitchD(bool on) { m_switchD = on ? 1 : 0; }
    std::uint32_t GetSwitchD() const { return m_switchD; }

    void SetVectorE(const Vector4& v) { m_vectors[0] = v; }
    void SetVectorF(const Vector4& v) { m_vectors[1] = v; }
    void SetVectorG(const Vector4& v) { m_vectors[2] = v; }
    void SetVectorH(const Vector4& v) { m_vectors[3] = v; }
    const Vector4* GetVectorE() const { return &m_vectors[0]; }
    const Vector4* GetVectorF() const { return &m_vectors[1]; }
    const Vector4* GetVectorG() const { return &m_vectors[2]; }
    const Vector4* GetVectorH() const { return &m_vectors[3]; }
    // Index 0 or 1; larger ones are ignored.
    void SetVectorI(std::uint32_t index, const Vector4& v);
    const Vector4& GetVectorI(std::uint32_t index) const { return m_vectorsI[index & 1]; }

    void AppendItem(const Item& item);
    void ClearItems() { m_items.clear(); }
    std::size_t GetItemCount() const { return m_items.size(); }
    const Item& GetItem(std::size_t index) const { return m_items[index]; }

    void SetSwitchJ(std::uint8_t value) { m_switchJ = value; }
    std::uint8_t GetSwitchJ() const { return m_switchJ; }
    void SetSwitchK(std::uint8_t on, std::uint32_t value)
    {
        m_switchK = on;
        m_valueK = value;
    }
    std::uint8_t GetSwitchK() const { return m_switchK; }
    std::uint32_t GetValueK() const { return m_valueK; }
    void SetValueL(float value) { m_valueL = value; }
    float GetValueL() const { return m_valueL; }
    void SetSwitchM(std::uint8_t value) { m_switchM = value; }
    std::uint8_t GetSwitchM() const { return m_switchM; }
    // (a, b) when both are above 0, otherwise (0, 1).
    void SetRange(float a, float b);
    float GetRangeA() const { return m_range[0]; }
    float GetRangeB() const { return m_range[1]; }

private:
    std::uint8_t m_featureSwitch = 1;
    Vector4 m_vectorA;
    std::uint8_t m_vectorAValid = 0;
    Vector4 m_vectorB;
    std::uint8_t m_vectorBValid = 0;
    Vector4 m_indexed[kIndexedVectorCount];
    std::uint8_t m_indexedValid[kIndexedVectorCount] = {};
    float m_scale = 1.0f;
    float m_inverse = 1.8f;
    std::uint32_t m_requestBits = 0;
    std::uint32_t m_valueC = 0;
    std::uint32_t m_switchD = 1;
    Vector4 m_vectors[4] = {{}, {}, {1.0f, 1.0f, 1.0f, 1.0f}, {}};
    Vector4 m_vectorsI[2];
    std::vector<Item> m_items;
    std::uint8_t m_switchJ = 0;
    std::uint8_t m_switchK = 0;
    std::uint32_t m_valueK = 0;
    float m_valueL = 1.0f;
    std::uint8_t m_switchM = 0;
    float m_range[2] = {0.0f, 1.0f};
};

// The 2D renderer's packing.
struct PackedPair
{
    std::uint32_t a;
    std::uint32_t b;
};
inline std::uint32_t PackPair(std::uint32_t a, std::uint32_t b)
{
    return (a << 16) | (b & 0xFFFFu);
}
inline PackedPair UnpackPair(std::uint32_t v)
{
    return {v >> 16, v & 0xFFFFu};
}
inline std::uint32_t PackColor(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
struct RgbBytes
{
    std::uint8_t r, g, b;
};
inline RgbBytes UnpackColor(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}
} // namespace rs
} // namespace vorta
