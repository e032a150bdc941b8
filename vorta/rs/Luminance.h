#pragma once
// Exposure from two sides: the average-luminance pass publishes its tuning parameters per render
// context under "RenderPlugin/Luminance" (its back-end subclass measures the frame), and the
// luminance reference grid, pre-measured samples laid over the pitch, gives a camera-dependent
// exposure without reading the frame back. The grid loads from its binary file or is built from two
// DDS images.
#include "vorta/registry/Registry.h"
#include "vorta/rs/Plugins.h"
#include "vorta/rs/RenderMath.h"
#include "vorta/rs/ViewProjection.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace rs
{
class RenderContext;

// Registry type codes of the parameters.
constexpr std::uint8_t kParameterBool = 2;
constexpr std::uint8_t kParameterInt = 6;
constexpr std::uint8_t kParameterFloat = 9;
constexpr std::uint8_t kParameterVector = 19;

// A pass's hold on one parameter record of its context's registry.
class ParameterBinding
{
public:
    ParameterBinding() = default;
    ParameterBinding(const ParameterBinding&) = delete;
    ParameterBinding& operator=(const ParameterBinding&) = delete;

    // 0; 0x8000003 when the group already holds a live parameter of the name; 0x8000009 when the
    // group or the record cannot be made writable.
    Result Bind(RenderContext& context, const char* group, const char* name, std::uint8_t type);
    void Unbind();
    bool IsWritable() const;
    registry::Value* GetRecord() const { return m_record; }

    // Each does nothing unless the binding is writable; the write is published at the registry's
    // next commit.
    void SetBool(std::uint8_t value);
    void SetValue(std::uint32_t bits);
    void SetFloat(float value);
    // min(element count, 4) values; 0x8000006 when not writable.
    Result SetVector(const float* values);

private:
    RefPtr<registry::Registry> m_parameters;
    registry::Value* m_record = nullptr;
};

class PluginAverageLuminance : public NeutralPlugin<PluginAverageLuminance, 0>
{
public:
    static constexpr const char* kGroup = "RenderPlugin/Luminance";

    PluginAverageLuminance() = default;
    ~PluginAverageLuminance() override;

    // Binds the fifteen parameters in their order and stores every default.
    Result BindParameters(RenderContext& context) override;
    // Removes the whole group from the context.
    Result ReleaseParameters(RenderContext& context) override;
    Result Initialize(RenderContext& context) override;
    Result Finalize(RenderContext& context) override;

    ParameterBinding enable, keyValue, adaptationRate, useRefSphere, enableRange, range, attenuation, exposureMin,
        exposureMax;
    std::int32_t plainValue = 0;
    ParameterBinding dispRange, fixExposure, fixLuminanceEnable, resetAdaptation, useManualTarget, manualTarget;

private:
    void UnbindAll();
};

class LuminanceGrid : public RenderAllocated
{
public:
    static constexpr std::uint32_t kHeaderSize = 60;
    static constexpr std::uint32_t kSampleSize = 20;
    static constexpr std::uint16_t kMagic = 0xFFEF;
    static constexpr std::uint16_t kVersion = 4;

    struct Sample
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float radius = 0.0f;
        float luminance = 0.0f;
    };
    struct BuildParameters
    {
        Vector4 origin;
        float halfExtentX = 0.0f;
        float halfExtentZ = 0.0f;
        std::uint32_t cellsX = 0;
        std::uint32_t cellsZ = 0;
        float sampleRadius = 0.0f;
        float heightScale = 0.0f;
        const char* luminanceImage = nullptr;
        const char* heightImage = nullptr;
        float minimumDistance = 0.0f;
        float luminanceMaximum = 0.0f;
        float luminanceMinimum = 0.0f;
        float exposureMaximum = 0.0f;
        float exposureMinimum = 0.0f;
    };

    LuminanceGrid() = default;
    ~LuminanceGrid() { Free(); }
    LuminanceGrid(const LuminanceGrid&) = delete;
    LuminanceGrid& operator=(const LuminanceGrid&) = delete;

    // The grid file: 0, or 0x8000005 for a short header, a wrong magic or version, or a sample
    // block shorter than its count (the grid keeps its previous samples then).
    Result Load(const void* bytes, std::uint64_t length);
    void Build(const BuildParameters& parameters);
    // Zeroed samples for (cells x + 1) x (cells z + 1); false when they cannot be allocated.
    bool Allocate(std::uint32_t cellsX, std::uint32_t cellsZ);
    void SetReferenceRadius(float radius) { m_referenceRadius = radius; }
    void SetReferencePoint(const Vector4& point) { m_referencePoint = point; }
    void SetMode(std::int32_t mode) { m_mode = mode; }
    // The next exposure from the camera's view of the samples (mode 0) or the samples around the
    // reference point (mode 1), adapting from the previous exposure at the rate.
    float ComputeExposure(const ViewProjection& camera, float key, float previous, float rate);
    void Free();

    std::uint32_t GetSampleCount() const { return m_count; }
    const Sample* GetSamples() const { return m_samples; }
    const std::uint8_t* GetUsedFlags() const { return m_used; }
    std::uint32_t GetCellsX() const { return m_cellsX; }
    std::uint32_t GetCellsZ() const { return m_cellsZ; }
    const Vector4& GetOrigin() const { return m_origin; }
    float GetHalfExtentX() const { return m_halfExtentX; }
    float GetHalfExtentZ() const { return m_halfExtentZ; }
    float GetSampleRadius() const { return m_sampleRadius; }
    float GetLuminanceMaximum() const { return m_luminanceMaximum; }
    float GetLuminanceMinimum() const { return m_luminanceMinimum; }
    float GetExposureMaximum() const { return m_exposureMaximum; }
    float GetExposureMinimum() const { return m_exposureMinimum; }
    float GetMinimumDistance() const { return m_minimumDistance; }
    float GetAverageLuminance() const { return m_averageLuminance; }

private:
    bool ReplaceUsedFlags();

    Vector4 m_origin;
    float m_halfExtentX = 0.0f;
    float m_halfExtentZ = 0.0f;
    std::uint32_t m_cellsX = 0;
    std::uint32_t m_cellsZ = 0;
    float m_sampleRadius = 0.0f;
    float m_heightScale = 0.0f;
    float m_luminanceMaximum = 0.0f;
    float m_luminanceMinimum = 0.0f;
    float m_exposureMaximum = 0.0f;
    float m_exposureMinimum = 0.0f;
    float m_minimumDistance = 0.0f;
    Vector4 m_referencePoint;
    std::int32_t m_mode = 0;
    float m_referenceRadius = 0.0f;
    std::uint32_t m_count = 0;
    Sample* m_samples = nullptr;
    float m_averageLuminance = 0.0f;
    std::uint8_t* m_used = nullptr;
};
} // namespace rs
} // namespace vorta
