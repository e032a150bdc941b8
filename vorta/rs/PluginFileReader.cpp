#include "vorta/rs/PluginFileReader.h"

#include <atomic>
#include <cstring>
#include <utility>

namespace vorta
{
namespace rs
{
namespace
{
const StringPoolGuard g_pluginFileReaderStrings;
std::atomic<PluginFileReader*> g_reader{nullptr};
} // namespace

PluginFileReader::~PluginFileReader()
{
    PluginFileReader::Clear();
}

std::int32_t PluginFileReader::GetState()
{
    return m_loaded != 0 ? 1 : -1;
}

void PluginFileReader::Update()
{
    if (m_loaded != 0)
        return;
    for (Entry& entry : m_entries)
    {
        // Nothing is copied until every file of the list has finished and succeeded.
        if (entry.file && (entry.file->IsBusy() || entry.file->GetResult() != 0))
            return;
    }
    for (Entry& entry : m_entries)
    {
        if (!entry.file || entry.file->GetResult() != 0)
            continue;
        const std::uint32_t n = static_cast<std::uint32_t>(entry.file->GetSize());
        void* copy = AllocateRender(n);
        if (copy != nullptr)
        {
            if (n != 0 && entry.file->GetData() != nullptr)
                std::memcpy(copy, entry.file->GetData(), n);
            entry.data = copy;
            entry.size = n;
        }
        entry.file.Reset(nullptr);
    }
    m_loaded = 1;
}

void PluginFileReader::Find(String name, const void** data, std::uint64_t* size)
{
    const String consumed(std::move(name));
    const void* found = nullptr;
    std::uint64_t foundSize = 0;
    for (const Entry& entry : m_entries)
    {
        if (entry.name.GetRecord() == consumed.GetRecord())
        {
            if (entry.data != nullptr)
            {
                found = entry.data;
                foundSize = entry.size;
            }
            break;
        }
    }
    if (data != nullptr)
        *data = found;
    if (size != nullptr)
        *size = foundSize;
}

void PluginFileReader::Clear()
{
    for (Entry& entry : m_entries)
    {
        FreeRender(entry.data);
        entry.data = nullptr;
        entry.file.Reset(nullptr);
    }
    m_entries.clear();
}

void PluginFileReader::Add(String name)
{
    Entry entry;
    entry.name = std::move(name);
    vorta::OpenFile(entry.file, entry.name);
    m_entries.push_back(std::move(entry));
}

// ---- The back end's reader ------------------------------------------------------------------------

const char* const Dx9PluginFileReader::kFiles[] = {
    "shader_bin/Simple.vso",
    "shader_bin/Simple.pso",
    "shader_bin/AudienceLightDirection.pso",
    "shader_bin/Luminance.pso",
    "shader_bin/Scale2x2.pso",
    "shader_bin/uvOffset.vso",
    "shader_bin/Scale4x4.pso",
    "shader_bin/CaluculateAdaptedLum.pso",
    "shader_bin/SimpleGamma22.pso",
    "shader_bin/Clear.pso",
    "shader_bin/DepthOfFieldMerge.pso",
    "shader_bin/DepthOfFieldScaling1_2.pso",
    "shader_bin/DepthOfFieldFarFillSmall.pso",
    "shader_bin/DepthOfFieldFarBlurSmall.pso",
    "shader_bin/DepthOfFieldFarFillLarge.pso",
    "shader_bin/DepthOfFieldFarBlurLarge.pso",
    "shader_bin/DepthOfFieldNearFillLarge.pso",
    "shader_bin/DepthOfFieldNearBlurLarge.pso",
    "shader_bin/DepthOfFieldNearFillSmall.pso",
    "shader_bin/DepthOfFieldNearBlurSmall.pso",
    "shader_bin/DepthOfFieldFinal.pso",
    "shader_bin/LightEffectDepth1.pso",
    "shader_bin/LightEffectReduce1.pso",
    "shader_bin/LightEffectReduce5.pso",
    "shader_bin/LightEffectAttenuation.pso",
    "shader_bin/LightEffect5SampleMax.pso",
    "shader_bin/LightEffectBlur.pso",
    "shader_bin/LightEffectDraw4_1.pso",
    "texture/light_factor.dds",
    "shader_bin/Primitive.vso",
    "shader_bin/Primitive.pso",
    "shader_bin/PrimitiveNoTex.vso",
    "shader_bin/PrimitiveNoTex.pso",
    "shader_bin/PrimitiveBillboard.vso",
    "shader_bin/PrimitiveBillboard.pso",
    "shader_bin/PrimitiveSprite.vso",
    "shader_bin/PrimitiveSprite.pso",
    "shader_bin/PrimitiveSprite_Tex2.vso",
    "shader_bin/PrimitiveSprite_Tex2.pso",
    "shader_bin/PrimitiveAlphaByTexRed.pso",
    "shader_bin/PrimitiveTest.vso",
    "shader_bin/PrimitiveTest.pso",
    "shader_bin/PrimitiveStar.vso",
    "shader_bin/PrimitiveStar.pso",
    "shader_bin/PrimitiveLensFlare.vso",
    "shader_bin/PrimitiveLensFlare.pso",
    "shader_bin/SSAO.vso",
    "shader_bin/SSAO.pso",
    "shader_bin/BilateralBlurH.vso",
    "shader_bin/BilateralBlurH.pso",
    "shader_bin/BilateralBlurV.vso",
    "shader_bin/BilateralBlurV.pso",
    "texture/system/uniform_rotation.dds",
    "shader_bin/AudienceBillboard.vso",
    "shader_bin/AudienceBillboardDF.pso",
    "shader_bin/AudienceBillboardNF.pso",
    "shader_bin/AudienceBillboardCombiner.vso",
    "shader_bin/AudienceBillboardCombinerDF.pso",
    "shader_bin/AudienceBillboardCombinerNF.pso",
    "shader_bin/AudienceBillboardGbuffer.vso",
    "shader_bin/AudienceBillboardGbuffer.pso",
    "texture/x07_shadow_plane.dds",
    "shader_bin/ColorGrading.pso",
    "shader_bin/FXAA.pso",
    "shader_bin/ColorGradingAA.pso",
    "shader_bin/GaussFilter1Pass09.pso",
    "shader_bin/GaussFilter1Pass09_CG.pso",
    "texture/colorGradingLut.dds",
    "shader_bin/turf3d.vso",
    "shader_bin/turf3d.pso",
};
const std::size_t Dx9PluginFileReader::kFileCount = sizeof(kFiles) / sizeof(kFiles[0]);
static_assert(sizeof(Dx9PluginFileReader::kFiles) / sizeof(const char*) == 70);

Dx9PluginFileReader* Dx9PluginFileReader::Create()
{
    return new Dx9PluginFileReader();
}

bool Dx9PluginFileReader::Request()
{
    for (std::size_t i = 0; i < kFileCount; ++i)
        Add(String(kFiles[i]));
    return true;
}

void* Dx9PluginFileReader::operator new(std::size_t size) noexcept
{
    return AllocateRender(size);
}

void Dx9PluginFileReader::operator delete(void* block) noexcept
{
    FreeRender(block);
}

void SetPluginFileReader(PluginFileReader* reader)
{
    g_reader.store(reader, std::memory_order_release);
}

PluginFileReader* GetPluginFileReader()
{
    return g_reader.load(std::memory_order_acquire);
}
} // namespace rs
} // namespace vorta
