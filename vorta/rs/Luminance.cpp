#include "vorta/rs/Luminance.h"

#include "vorta/rs/FileFactory.h"
#include "vorta/rs/RenderContext.h"
#include "vorta/rs/XmlText.h"
#include "vorta/rs/seam/ImageLibrary.h"
#include "vorta/texlib/Readers.h"

#include <cmath>
#include <cstring>
#include <string>

namespace vorta
{
namespace rs
{
namespace
{
const StringPoolGuard g_luminanceStrings;

std::uint32_t Swap32(std::uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

std::uint32_t Word(const std::uint8_t* at, bool big)
{
    std::uint32_t v;
    std::memcpy(&v, at, 4);
    return big ? Swap32(v) : v;
}

float Real(const std::uint8_t* at, bool big)
{
    const std::uint32_t bits = Word(at, big);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Image 0 of a DDS file read through the renderer's file access; empty unless the path's extension
// is "dds" (any case) and the file opens and decodes.
texlib::RawImagePtr ReadDdsImage(const char* path)
{
    if (path == nullptr)
        return nullptr;
    const String name(path);
    if (!EqualsNoCase(name.GetExtension().View(), "dds"))
        return nullptr;
    zeb::SharedPtr<File> file;
    vorta::OpenFile(file, name);
    if (!file)
        return nullptr;
    file->Wait();
    if (file->GetResult() != 0)
        return nullptr;
    texlib::TextureSet set;
    texlib::DdsTextureReader reader;
    if (reader.Read(&set, file->GetData(), file->GetSize()) != texlib::kOk)
        return nullptr;
    return set.GetImage(texlib::SurfaceKey(0, 0, 0));
}

// (cells x + 1) x (cells z + 1), or false when it does not fit 32 bits.
bool SampleCount(std::uint32_t cellsX, std::uint32_t cellsZ, std::uint64_t& count)
{
    const std::uint64_t columns = static_cast<std::uint64_t>(cellsX) + 1;
    const std::uint64_t rows = static_cast<std::uint64_t>(cellsZ) + 1;
    if (columns > 0xFFFFFFFFull / rows)
        return false;
    count = columns * rows;
    return true;
}

float Channel(std::uint32_t pixel, int index)
{
    return static_cast<float>((pixel >> (8 * index)) & 0xFFu) / 255.0f;
}
} // namespace

// ---- Parameter bindings ---------------------------------------------------------------------------

Result ParameterBinding::Bind(RenderContext& context, const char* group, const char* name, std::uint8_t type)
{
    ScopedLock hold(context.GetParameterLock());
    RefPtr<registry::Registry> parameters = context.GetParameters();
    if (!parameters || group == nullptr || name == nullptr)
        return result::kRenderCreationFailed;
    registry::RegistryKey* key = parameters->FindKey(group);
    if (key == nullptr)
    {
        if (parameters->CreateKey(group) == nullptr)
            return result::kRenderCreationFailed;
        parameters->Commit();
        key = parameters->FindKey(group);
        if (key == nullptr)
            return result::kRenderCreationFailed;
    }
    if (registry::Value* existing = key->GetValue(name))
        if ((existing->GetFlags() & registry::Value::kStoragePresent) != 0)
            return result::kRenderAlreadyPresent;
    registry::Value* record = key->CreateValue(name, type, type == kParameterVector ? 4 : 0);
    parameters->Commit();
    m_parameters = parameters;
    m_record = record;
    return IsWritable() ? result::kOk : result::kRenderCreationFailed;
}

void ParameterBinding::Unbind()
{
    m_record = nullptr;
    m_parameters = nullptr;
}

bool ParameterBinding::IsWritable() const
{
    return m_record != nullptr && (m_record->GetFlags() & registry::Value::kStoragePresent) != 0;
}

void ParameterBinding::SetBool(std::uint8_t value)
{
    if (IsWritable())
        m_record->Write<std::uint8_t>(value != 0 ? 1 : 0);
}

void ParameterBinding::SetValue(std::uint32_t bits)
{
    if (IsWritable())
        m_record->Write<std::uint32_t>(bits);
}

void ParameterBinding::SetFloat(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    SetValue(bits);
}

Result ParameterBinding::SetVector(const float* values)
{
    if (!IsWritable())
        return result::kRenderDependencyFailed;
    const std::uint32_t count = m_record->GetWriteCount() < 4 ? m_record->GetWriteCount() : 4;
    void* data = m_record->GetWriteData();
    if (data == nullptr)
        return result::kRenderDependencyFailed;
    std::memcpy(data, values, count * sizeof(float));
    m_record->RequestCommit();
    return result::kOk;
}

// ---- The average-luminance pass -------------------------------------------------------------------

PluginAverageLuminance::~PluginAverageLuminance()
{
    UnbindAll();
}

void PluginAverageLuminance::UnbindAll()
{
    for (ParameterBinding* b : {&enable, &keyValue, &adaptationRate, &useRefSphere, &enableRange, &range, &attenuation,
                                &exposureMin, &exposureMax, &dispRange, &fixExposure, &fixLuminanceEnable,
                                &resetAdaptation, &useManualTarget, &manualTarget})
        b->Unbind();
}

Result PluginAverageLuminance::BindParameters(RenderContext& context)
{
    struct Row
    {
        ParameterBinding* binding;
        const char* name;
        std::uint8_t type;
    };
    const Row rows[] = {{&enable, "Enable", kParameterBool},
                        {&keyValue, "KeyValue", kParameterFloat},
                        {&adaptationRate, "AdaptationRate", kParameterFloat},
                        {&useRefSphere, "UseRefSphere", kParameterBool},
                        {&enableRange, "EnableRange", kParameterBool},
                        {&range, "Range", kParameterInt},
                        {&attenuation, "Attenuation", kParameterInt},
                        {&exposureMin, "ExposureMin", kParameterFloat},
                        {&exposureMax, "ExposureMax", kParameterFloat},
                        {&dispRange, "DispRange", kParameterBool},
                        {&fixExposure, "FixExposure", kParameterFloat},
                        {&fixLuminanceEnable, "FixLuminanceEnable", kParameterBool},
                        {&resetAdaptation, "ResetAdaptation", kParameterBool},
                        {&useManualTarget, "UseManualTarget", kParameterBool},
                        {&manualTarget, "ManualTarget", kParameterVector}};
    for (const Row& row : rows)
        row.binding->Bind(context, kGroup, row.name, row.type);
    enable.SetBool(0);
    keyValue.SetFloat(0.1f);
    adaptationRate.SetFloat(2.0f);
    useRefSphere.SetBool(0);
    enableRange.SetBool(1);
    range.SetValue(360);
    attenuation.SetValue(10);
    exposureMin.SetFloat(0.0f);
    exposureMax.SetFloat(10.0f);
    plainValue = 720;
    dispRange.SetBool(0);
    fixExposure.SetFloat(1.0f);
    fixLuminanceEnable.SetBool(0);
    resetAdaptation.SetBool(0);
    useManualTarget.SetBool(0);
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    manualTarget.SetVector(zero);
    return result::kOk;
}

Result PluginAverageLuminance::ReleaseParameters(RenderContext& context)
{
    UnbindAll();
    context.RemoveParameterGroup(kGroup);
    return result::kOk;
}

Result PluginAverageLuminance::Initialize(RenderContext& context)
{
    const Result r = NeutralPlugin::Initialize(context);
    return r != result::kOk ? r : BindParameters(context);
}

Result PluginAverageLuminance::Finalize(RenderContext& context)
{
    const Result r = ReleaseParameters(context);
    return r != result::kOk ? r : NeutralPlugin::Finalize(context);
}

// ---- The luminance reference grid -----------------------------------------------------------------

void LuminanceGrid::Free()
{
    FreeRender(m_samples);
    m_samples = nullptr;
    FreeRender(m_used);
    m_used = nullptr;
    m_count = 0;
}

bool LuminanceGrid::Allocate(std::uint32_t cellsX, std::uint32_t cellsZ)
{
    FreeRender(m_samples);
    m_samples = nullptr;
    m_count = 0;
    std::uint64_t count = 0;
    if (!SampleCount(cellsX, cellsZ, count) || count > 0xFFFFFFFFu / sizeof(Sample))
        return false;
    m_samples = static_cast<Sample*>(AllocateRender(static_cast<std::size_t>(count) * sizeof(Sample)));
    if (m_samples == nullptr)
        return false;
    for (std::uint64_t i = 0; i < count; ++i)
        m_samples[i] = Sample();
    m_cellsX = cellsX;
    m_cellsZ = cellsZ;
    m_count = static_cast<std::uint32_t>(count);
    return true;
}

bool LuminanceGrid::ReplaceUsedFlags()
{
    FreeRender(m_used);
    m_used = static_cast<std::uint8_t*>(AllocateRender(m_count == 0 ? 1 : m_count));
    if (m_used == nullptr)
        return false;
    std::memset(m_used, 0, m_count == 0 ? 1 : m_count);
    return true;
}

Result LuminanceGrid::Load(const void* bytes, std::uint64_t length)
{
    if (bytes == nullptr || length < kHeaderSize || length > 0xFFFFFFFFu)
        return result::kRenderInvalidArgument;
    const std::uint8_t* header = static_cast<const std::uint8_t*>(bytes);
    const std::uint16_t magic = static_cast<std::uint16_t>(header[0] | (header[1] << 8));
    const bool big = magic == 0xEFFF;
    if (magic != kMagic && !big)
        return result::kRenderInvalidArgument;
    const std::uint16_t version =
        big ? static_cast<std::uint16_t>((header[2] << 8) | header[3]) : static_cast<std::uint16_t>(header[2] | (header[3] << 8));
    if (version != kVersion)
        return result::kRenderInvalidArgument;
    const std::uint32_t cellsX = Word(header + 24, big);
    const std::uint32_t cellsZ = Word(header + 28, big);
    std::uint64_t count = 0;
    // The samples are allocated only when the file holds them all: the header's counts cannot make
    // the grid take more memory than the file's size.
    if (!SampleCount(cellsX, cellsZ, count) || count > (length - kHeaderSize) / kSampleSize)
        return result::kRenderInvalidArgument;
    if (!Allocate(cellsX, cellsZ))
        return result::kRenderStartFailed;
    m_origin = {Real(header + 4, big), Real(header + 8, big), Real(header + 12, big), 0.0f};
    m_halfExtentX = Real(header + 16, big);
    m_halfExtentZ = Real(header + 20, big);
    m_sampleRadius = Real(header + 32, big);
    m_luminanceMaximum = Real(header + 40, big);
    m_luminanceMinimum = Real(header + 44, big);
    m_exposureMaximum = Real(header + 48, big);
    m_exposureMinimum = Real(header + 52, big);
    m_minimumDistance = Real(header + 56, big);
    // The count was checked against the length above, so every sample lies inside the bytes.
    for (std::uint32_t i = 0; i < m_count; ++i)
    {
        const std::uint8_t* at = header + kHeaderSize + static_cast<std::size_t>(i) * kSampleSize;
        m_samples[i] = {Real(at, big), Real(at + 4, big), Real(at + 8, big), Real(at + 12, big), Real(at + 16, big)};
    }
    if (!ReplaceUsedFlags())
        return result::kRenderStartFailed;
    return result::kOk;
}

void LuminanceGrid::Build(const BuildParameters& p)
{
    m_origin = p.origin;
    m_halfExtentX = p.halfExtentX;
    m_halfExtentZ = p.halfExtentZ;
    m_sampleRadius = p.sampleRadius;
    if (!Allocate(p.cellsX, p.cellsZ))
        return;
    ReplaceUsedFlags();
    m_heightScale = p.heightScale;
    const float sx = p.cellsX != 0 ? 2.0f * p.halfExtentX / static_cast<float>(p.cellsX) : 0.0f;
    const float sz = p.cellsZ != 0 ? 2.0f * p.halfExtentZ / static_cast<float>(p.cellsZ) : 0.0f;
    const texlib::RawImagePtr luminance = ReadDdsImage(p.luminanceImage);
    const ImagePixelReader luminancePixels(luminance);
    auto steps = [&](const ImagePixelReader& reader, float& su, float& sv)
    {
        su = p.cellsX != 0 ? static_cast<float>(reader.GetWidth() - 1) / static_cast<float>(p.cellsX) : 0.0f;
        sv = p.cellsZ != 0 ? static_cast<float>(reader.GetHeight() - 1) / static_cast<float>(p.cellsZ) : 0.0f;
    };
    float su = 0.0f, sv = 0.0f;
    if (luminance)
        steps(luminancePixels, su, sv);
    double sum = 0.0;
    for (std::uint32_t j = 0; j <= p.cellsZ; ++j)
    {
        for (std::uint32_t i = 0; i <= p.cellsX; ++i)
        {
            Sample& sample = m_samples[static_cast<std::size_t>(p.cellsX + 1) * j + i];
            sample.x = static_cast<float>(i) * sx - p.halfExtentX;
            sample.y = 1.0f;
            sample.z = static_cast<float>(j) * sz - p.halfExtentZ;
            sample.radius = p.sampleRadius;
            if (!luminance)
                continue;
            const std::uint32_t pixel = luminancePixels.GetPixel(std::lround(static_cast<float>(i) * su),
                                                                 std::lround(static_cast<float>(j) * sv));
            const float value = 0.2125f * Channel(pixel, 0) + 0.7154f * Channel(pixel, 1) + 0.0721f * Channel(pixel, 2);
            sum += value;
            float clamped = value;
            if (clamped > p.luminanceMaximum)
                clamped = p.luminanceMaximum;
            else if (clamped < p.luminanceMinimum)
                clamped = p.luminanceMinimum;
            sample.luminance = clamped;
        }
    }
    if (luminance && m_count != 0)
        m_averageLuminance = static_cast<float>(sum / m_count);
    const texlib::RawImagePtr height = ReadDdsImage(p.heightImage);
    if (height)
    {
        const ImagePixelReader heightPixels(height);
        float hu = 0.0f, hv = 0.0f;
        steps(heightPixels, hu, hv);
        for (std::uint32_t j = 0; j <= p.cellsZ; ++j)
            for (std::uint32_t i = 0; i <= p.cellsX; ++i)
            {
                const std::uint32_t pixel = heightPixels.GetPixel(std::lround(static_cast<float>(i) * hu),
                                                                  std::lround(static_cast<float>(j) * hv));
                m_samples[static_cast<std::size_t>(p.cellsX + 1) * j + i].y += p.heightScale * Channel(pixel, 0);
            }
    }
    m_minimumDistance = p.minimumDistance;
    m_luminanceMaximum = p.luminanceMaximum;
    m_luminanceMinimum = p.luminanceMinimum;
    m_exposureMaximum = p.exposureMaximum;
    m_exposureMinimum = p.exposureMinimum;
}

float LuminanceGrid::ComputeExposure(const ViewProjection& camera, float key, float previous, float rate)
{
    if (m_count == 0 || m_samples == nullptr)
        return 1.0f;
    std::uint32_t used = 0;
    float average = 1.0f;
    if (m_mode == 0)
    {
        float weights = 0.0f;
        float sum = 0.0f;
        for (std::uint32_t i = 0; i < m_count; ++i)
        {
            const Sample& s = m_samples[i];
            if (m_used != nullptr)
                m_used[i] = 0;
            const Sphere sphere({s.x, s.y, s.z, 0.0f}, s.radius);
            if (!camera.IsVisible(&sphere))
                continue;
            const float z = TransformPoint({s.x, s.y, s.z, 0.0f}, camera.GetViewMatrix()).z;
            if (-z <= m_minimumDistance - 0.0001f)
                continue;
            if (m_used != nullptr)
                m_used[i] = 1;
            ++used;
            const float w = camera.GetNear() / (z * z);
            weights += w;
            sum += w * std::log(s.luminance);
        }
        if (used != 0)
            average = std::exp(sum / (weights < 1e-9f ? 1e-9f : weights));
    }
    else if (m_mode == 1)
    {
        m_referencePoint.y = 0.0f;
        float sum = 0.0f;
        for (std::uint32_t i = 0; i < m_count; ++i)
        {
            const Sample& s = m_samples[i];
            const float dx = s.x - m_referencePoint.x;
            const float dz = s.z - m_referencePoint.z;
            if (std::sqrt(dx * dx + dz * dz) <= m_referenceRadius)
            {
                ++used;
                sum += std::log(s.luminance);
            }
        }
        if (used != 0)
            average = std::exp(sum / static_cast<float>(used));
    }
    else
        return 1.0f;
    float target = key / (average + 0.001f);
    if (target >= m_exposureMaximum)
        target = m_exposureMaximum;
    if (target <= m_exposureMinimum)
        target = m_exposureMinimum;
    if (target <= 0.001f)
        target = previous < 0.001f ? 1.0f : previous;
    if (used == 0)
        return previous;
    return previous + (1.0f - std::pow(0.98f, rate)) * (target - previous);
}
} // namespace rs
} // namespace vorta
