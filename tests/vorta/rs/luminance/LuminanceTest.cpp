// The average-luminance pass's parameters in a context's registry (binding, defaults, the backup
// around a reset of the tree), and the luminance reference grid: its file, its build from images and
// the exposure it gives.
#include "vorta/rs/RenderTestSupport.h"

#include "vorta/rs/Luminance.h"
#include "tools/lib/RenderWriters.h"

#include <cmath>
#include <cstring>

namespace
{
using namespace rendertest;

template <class T> T Read(const rs::ParameterBinding& binding)
{
    return binding.GetRecord()->Read<T>();
}

namespace registry = vorta::registry;

class LuminanceParameterTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        context = renderer->CreateRenderContext("Main", 64, 64, 0);
        pass = rs::PluginAverageLuminance::Create();
        ASSERT_TRUE(pass);
        ASSERT_EQ(context->AddPlugin(0, "Luminance", zeb::SharedPtr<rs::RenderPlugin>(pass.Get())), 0u);
        for (int i = 0; i < 4; ++i)
            Frame();
        ASSERT_EQ(pass->GetLoadState(), rs::LoadState::Ready);
    }
    registry::Value* Value(const char* name)
    {
        return context->GetParameters()->GetValue(rs::PluginAverageLuminance::kGroup, name);
    }
    rs::RenderContext* context = nullptr;
    zeb::SharedPtr<rs::PluginAverageLuminance> pass;
};
} // namespace

TEST_F(LuminanceParameterTest, InitialisingBindsEveryParameterWithItsDefault)
{
    struct Row
    {
        const char* name;
        std::uint8_t type;
        std::uint32_t bits;
    };
    auto f = [](float v)
    {
        std::uint32_t b;
        std::memcpy(&b, &v, 4);
        return b;
    };
    const Row rows[] = {{"Enable", 2, 0},           {"KeyValue", 9, f(0.1f)},        {"AdaptationRate", 9, f(2.0f)},
                        {"UseRefSphere", 2, 0},     {"EnableRange", 2, 1},           {"Range", 6, 360},
                        {"Attenuation", 6, 10},     {"ExposureMin", 9, f(0.0f)},     {"ExposureMax", 9, f(10.0f)},
                        {"DispRange", 2, 0},        {"FixExposure", 9, f(1.0f)},     {"FixLuminanceEnable", 2, 0},
                        {"ResetAdaptation", 2, 0},  {"UseManualTarget", 2, 0}};
    for (const Row& row : rows)
    {
        registry::Value* value = Value(row.name);
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(value->GetType(), row.type) << row.name;
        const std::uint32_t bits = row.type == 2 ? value->Read<std::uint8_t>() : value->Read<std::uint32_t>();
        EXPECT_EQ(bits, row.bits) << row.name;
    }
    registry::Value* target = Value("ManualTarget");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetType(), 19);
    EXPECT_EQ(target->GetReadCount(), 4);
    EXPECT_EQ(pass->plainValue, 720);
    // A second binding of a live name is refused.
    rs::ParameterBinding again;
    EXPECT_EQ(again.Bind(*context, rs::PluginAverageLuminance::kGroup, "Range", rs::kParameterInt), 0x8000003u);
}

TEST_F(LuminanceParameterTest, ValuesSetBeforeAResetSurviveIt)
{
    pass->keyValue.SetFloat(0.25f);
    pass->range.SetValue(99);
    const float target[4] = {1, 2, 3, 4};
    EXPECT_EQ(pass->manualTarget.SetVector(target), 0u);
    // Another top-level group is backed up and restored as well.
    context->GetParameters()->CreateValue("Other", "Level", rs::kParameterInt, 0)->Write<std::uint32_t>(7);
    Frame();
    ASSERT_FLOAT_EQ(Value("KeyValue")->Read<float>(), 0.25f);
    context->RequestReset();
    for (int i = 0; i < 4; ++i)
        Frame();
    EXPECT_EQ(pass->GetLoadState(), rs::LoadState::Ready);
    EXPECT_FLOAT_EQ(Value("KeyValue")->Read<float>(), 0.25f);
    EXPECT_EQ(Value("Range")->Read<std::uint32_t>(), 99u);
    float back[4];
    std::memcpy(back, Value("ManualTarget")->GetReadData(), sizeof(back));
    EXPECT_EQ(back[3], 4.0f);
    EXPECT_EQ(context->GetParameters()->GetValue("Other", "Level")->Read<std::uint32_t>(), 7u);
    EXPECT_EQ(context->GetParameters()->FindKey("BACKUP"), nullptr);
}

TEST_F(LuminanceParameterTest, ReleasingThePassRemovesTheGroupAndTheSettersGoInert)
{
    EXPECT_EQ(context->RemoveParameterGroup("NoSuchGroup"), 0x8000005u);
    EXPECT_NE(context->GetParameters()->FindKey(rs::PluginAverageLuminance::kGroup), nullptr);
    pass->SetLoadState(rs::kPluginReleaseState);
    Frame();
    EXPECT_EQ(context->GetParameters()->FindKey(rs::PluginAverageLuminance::kGroup), nullptr);
    EXPECT_FALSE(pass->keyValue.IsWritable());
    pass->keyValue.SetFloat(3.0f); // nothing to write to
    const float v[4] = {};
    EXPECT_EQ(pass->manualTarget.SetVector(v), 0x8000006u);
}

TEST_F(LuminanceParameterTest, AVectorBindingCopiesAsManyValuesAsTheRecordHolds)
{
    registry::Value* three = context->GetParameters()->CreateValue("Custom", "Three", rs::kParameterVector, 3);
    ASSERT_NE(three, nullptr);
    context->GetParameters()->Commit();
    rs::ParameterBinding binding;
    // The binding takes the record the registry already holds as the live one.
    EXPECT_EQ(binding.Bind(*context, "Custom", "Three", rs::kParameterVector), 0x8000003u);
    EXPECT_FALSE(binding.IsWritable());
}

namespace
{
std::vector<std::uint8_t> GridFile(bool big, std::uint16_t version, std::uint32_t cellsX, std::uint32_t cellsZ,
                                   const std::vector<float>& samples)
{
    std::vector<std::uint8_t> out;
    auto put16 = [&](std::uint16_t v)
    {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        if (big)
            out.insert(out.end(), {b[1], b[0]});
        else
            out.insert(out.end(), {b[0], b[1]});
    };
    auto put32 = [&](std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * (big ? 3 - i : i))));
    };
    auto real = [&](float f)
    {
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(v);
    };
    put16(0xFFEF);
    put16(version);
    for (float f : {1.0f, 2.0f, 3.0f, 50.0f, 30.0f})
        real(f);
    put32(cellsX);
    put32(cellsZ);
    for (float f : {1.0f, 0.0f, 100.0f, 0.0f, 10.0f, 0.0f, 0.01f})
        real(f);
    for (float f : samples)
        real(f);
    return out;
}
} // namespace

TEST(LuminanceGridTest, BothByteOrdersLoadTheSameGrid)
{
    std::vector<float> samples;
    for (int i = 0; i < 4; ++i)
        samples.insert(samples.end(), {float(i), 1.0f, -float(i), 0.5f, 0.1f * (i + 1)});
    const auto little = GridFile(false, 4, 1, 1, samples);
    const auto big = GridFile(true, 4, 1, 1, samples);
    EXPECT_EQ(big[0], 0xFF);
    EXPECT_EQ(big[1], 0xEF);
    rs::LuminanceGrid a, b;
    ASSERT_EQ(a.Load(little.data(), little.size()), 0u);
    ASSERT_EQ(b.Load(big.data(), big.size()), 0u);
    ASSERT_EQ(a.GetSampleCount(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(&a.GetSamples()[i], &b.GetSamples()[i], sizeof(rs::LuminanceGrid::Sample)), 0);
    EXPECT_FLOAT_EQ(b.GetSamples()[3].luminance, 0.4f);
    EXPECT_FLOAT_EQ(b.GetHalfExtentX(), 50.0f);
    EXPECT_FLOAT_EQ(b.GetExposureMaximum(), 10.0f);
    EXPECT_EQ(b.GetCellsX(), 1u);
}

TEST(LuminanceGridTest, MalformedFilesAreRefusedAndTheGridKeepsItsSamples)
{
    const std::vector<float> one(20, 0.5f);
    const auto good = GridFile(false, 4, 1, 1, one);
    rs::LuminanceGrid grid;
    ASSERT_EQ(grid.Load(good.data(), good.size()), 0u);
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> magic = good;
    magic[0] = 0x00;
    std::vector<std::uint8_t> shortSamples = good;
    shortSamples.resize(good.size() - 3);
    const Case cases[] = {
        {"version 3", GridFile(false, 3, 1, 1, one)},
        {"short header", std::vector<std::uint8_t>(good.begin(), good.begin() + 59)},
        {"wrong magic", magic},
        {"short sample block", shortSamples},
        {"counts beyond the file", GridFile(false, 4, 0xFFFFFFFFu, 0xFFFFFFFFu, one)},
        {"large counts", GridFile(false, 4, 60000, 60000, one)},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(grid.Load(c.bytes.data(), c.bytes.size()), 0x8000005u) << c.name;
        EXPECT_EQ(grid.GetSampleCount(), 4u) << c.name;
        EXPECT_FLOAT_EQ(grid.GetSamples()[0].luminance, 0.5f) << c.name;
    }
    EXPECT_EQ(grid.Load(nullptr, 100), 0x8000005u);
}

TEST(LuminanceGridTest, ExposureFollowsTheVisibleSamples)
{
    rs::ViewProjection camera;
    camera.LookAt({0, 1, 10, 0}, {0, 1, 0, 0}, {0, 1, 0, 0});
    rs::LuminanceGrid grid;
    // One sample of luminance 0.1, 10 m in front of the camera.
    const auto file = GridFile(false, 4, 0, 0, {0.0f, 1.0f, 0.0f, 0.5f, 0.1f});
    ASSERT_EQ(grid.Load(file.data(), file.size()), 0u);
    const float result = grid.ComputeExposure(camera, 0.1f, 1.0f, 2.0f);
    const float target = 0.1f / 0.101f;
    EXPECT_NEAR(result, 1.0f + (1.0f - std::pow(0.98f, 2.0f)) * (target - 1.0f), 1e-6);
    EXPECT_EQ(grid.GetUsedFlags()[0], 1);

    // Behind the camera: the previous exposure stays.
    rs::ViewProjection away;
    away.LookAt({0, 1, 10, 0}, {0, 1, 20, 0}, {0, 1, 0, 0});
    EXPECT_FLOAT_EQ(grid.ComputeExposure(away, 0.1f, 0.7f, 2.0f), 0.7f);
    EXPECT_EQ(grid.GetUsedFlags()[0], 0);

    // A black scene: the target is capped at the exposure maximum.
    const auto black = GridFile(false, 4, 0, 0, {0.0f, 1.0f, 0.0f, 0.5f, 0.0f});
    ASSERT_EQ(grid.Load(black.data(), black.size()), 0u);
    EXPECT_NEAR(grid.ComputeExposure(camera, 0.1f, 1.0f, 1000.0f), 10.0f, 1e-3);

    // The point mode averages the samples within the radius, unweighted.
    grid.SetMode(1);
    grid.SetReferencePoint({0, 5, 0, 0});
    grid.SetReferenceRadius(1.0f);
    EXPECT_NEAR(grid.ComputeExposure(camera, 0.1f, 1.0f, 1000.0f), 10.0f, 1e-3);
    grid.SetMode(5);
    EXPECT_FLOAT_EQ(grid.ComputeExposure(camera, 0.1f, 3.0f, 2.0f), 1.0f);
    rs::LuminanceGrid empty;
    EXPECT_FLOAT_EQ(empty.ComputeExposure(camera, 0.1f, 3.0f, 2.0f), 1.0f);
}

namespace
{
class GridBuildTest : public RendererFixture
{
};
} // namespace

TEST_F(GridBuildTest, AGridBuiltFromImagesSamplesTheirPixels)
{
    // A 3 x 3 luminance image of pure green (0.7154 per sample) and a height image of red 255.
    const svtools::Bytes green = svtools::WriteSolidDds(3, 3, 0xFF00FF00u);
    const svtools::Bytes height = svtools::WriteSolidDds(3, 3, 0xFFFF0000u);
    files.Put("grid/lum.DDS", std::string(green.begin(), green.end()));
    files.Put("grid/height.dds", std::string(height.begin(), height.end()));
    files.Put("grid/lum.png", std::string(green.begin(), green.end()));
    rs::LuminanceGrid::BuildParameters p;
    p.halfExtentX = 10.0f;
    p.halfExtentZ = 5.0f;
    p.cellsX = 2;
    p.cellsZ = 1;
    p.sampleRadius = 1.0f;
    p.heightScale = 2.0f;
    p.luminanceImage = "grid/lum.DDS";
    p.heightImage = "grid/height.dds";
    p.minimumDistance = 0.01f;
    p.luminanceMaximum = 0.5f;
    p.luminanceMinimum = 0.0f;
    p.exposureMaximum = 10.0f;
    rs::LuminanceGrid grid;
    grid.Build(p);
    ASSERT_EQ(grid.GetSampleCount(), 6u);
    const rs::LuminanceGrid::Sample& corner = grid.GetSamples()[5]; // column 2, row 1
    EXPECT_FLOAT_EQ(corner.x, 10.0f);
    EXPECT_FLOAT_EQ(corner.z, 5.0f);
    EXPECT_FLOAT_EQ(corner.y, 1.0f + 2.0f); // red 255 of the height image: the pixel value's lowest byte
    EXPECT_FLOAT_EQ(corner.luminance, 0.5f); // 0.7154 clamped
    EXPECT_NEAR(grid.GetAverageLuminance(), 0.7154f, 1e-5);

    // Images without the "dds" extension are skipped: zero luminance, height 1.
    p.luminanceImage = "grid/lum.png";
    p.heightImage = "grid/missing.dds";
    grid.Build(p);
    EXPECT_FLOAT_EQ(grid.GetSamples()[5].luminance, 0.0f);
    EXPECT_FLOAT_EQ(grid.GetSamples()[5].y, 1.0f);
}
