// The shader generator over the shader packs the data tool writes: parameter and value ids, shader
// selection with its fallbacks, and a table of malformed packs.
#include "vorta/rs/ShaderGenerator.h"
#include "vorta/rs/recording/RecordingBackEnd.h"
#include "tools/lib/RenderWriters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

namespace
{
namespace rs = vorta::rs;
namespace rec = vorta::rs::recording;
using Generator = rs::ShaderGenerator;

std::string ReadCompiled(const char* name)
{
    std::ifstream in(std::string(SV_BUILD_DIR) + "/Data/cpk_dat/common/render/shader_bin/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The compiled pack loaded, with one recording shader per entry in cache 0.
class ShaderGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pack = ReadCompiled("spack.bin");
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(Generator::Load(nullptr, pack.data(), pack.size()));
        rec::RecordingRenderer renderer;
        EXPECT_EQ(renderer.LoadPackShaders(), 9u);
    }
    void TearDown() override { Generator::Release(); }

    static Generator::Parameter Key(std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> values)
    {
        Generator::Parameter key;
        for (const auto& [id, value] : values)
            key.SetById(id, value);
        return key;
    }
    static std::int64_t EntryOf(const Generator::Parameter& key)
    {
        rs::ShaderObject* shader = Generator::FindShader(key);
        return shader != nullptr ? static_cast<rec::RecordingShader*>(shader)->entry : -1;
    }
    std::string pack;
};

// Entries of the compiled pack, in its source order.
enum Entry
{
    kDefault = 0,
    kDefaultHigh = 1,
    kDepth = 2,
    kShadowed = 3,
    kShadowedHigh = 4,
    kSkin = 5,
    kSkinShadowed = 6,
    kSkinDepth = 7,
    kNormal = 8,
};
} // namespace

TEST_F(ShaderGeneratorTest, TheCompiledPackResolvesEveryWellKnownId)
{
    EXPECT_TRUE(Generator::IsLoaded());
    EXPECT_EQ(Generator::GetLoadMode(), 2u);
    for (std::uint32_t id = 0; id < Generator::kParameterCount; ++id)
        EXPECT_EQ(Generator::GetParameterId(id).index, static_cast<std::int32_t>(id));
    EXPECT_EQ(Generator::GetValueId(Generator::kPassZPrepass).value, 1);
    EXPECT_EQ(Generator::GetValueId(Generator::kPassNormal).value, 2);
    EXPECT_EQ(Generator::GetValueId(Generator::kWeightRigid).value, 0);
    EXPECT_EQ(Generator::GetValueId(Generator::kWeightSkin4).value, 4);
    EXPECT_EQ(Generator::GetPassCount(), 3u);
    EXPECT_STREQ(Generator::GetPassName(1), "zprepass");
    EXPECT_EQ(Generator::GetPassName(3), nullptr);
    const rs::ShaderPack* loaded = Generator::GetPack();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->GetVariants().size(), 3u);
    EXPECT_EQ(loaded->GetVariants()[1].name, "Skinned");
    EXPECT_EQ(loaded->GetVariants()[1].key[4], 4);
    // Identical code is stored once: later entries name the first holder of their code.
    EXPECT_EQ(loaded->GetEntries()[kDefaultHigh].vertexFrom, kDefault);
    EXPECT_EQ(loaded->GetEntries()[kDefaultHigh].vertexCode, loaded->GetEntries()[kDefault].vertexCode);
    EXPECT_NE(loaded->GetEntries()[kSkin].vertexCode.find("Bone("), std::string_view::npos);
}

TEST_F(ShaderGeneratorTest, AKeyFindsItsShaderAndThePassClearsWhatItIgnores)
{
    EXPECT_EQ(EntryOf(Key({})), kDefault);
    EXPECT_EQ(EntryOf(Key({{Generator::kQuality, 1}})), kDefaultHigh);
    EXPECT_EQ(EntryOf(Key({{Generator::kShadow, 1}, {Generator::kQuality, 1}})), kShadowedHigh);
    // The depth pass ignores shadows and quality: keys that differ only there select one shader.
    const auto zprepass = Generator::GetValueId(Generator::kPassZPrepass).value;
    EXPECT_EQ(EntryOf(Key({{Generator::kPass, zprepass}, {Generator::kShadow, 1}})), kDepth);
    EXPECT_EQ(EntryOf(Key({{Generator::kPass, zprepass}, {Generator::kQuality, 1}})), kDepth);
    EXPECT_EQ(EntryOf(Key({{Generator::kPass, zprepass}, {Generator::kWeight, 4}, {Generator::kShadow, 1}})), kSkinDepth);
}

TEST_F(ShaderGeneratorTest, MissingKeysFallBackKeepingTheWeightLongest)
{
    // An unknown pass value clears nothing, then the pass falls back to 0.
    EXPECT_EQ(EntryOf(Key({{Generator::kPass, 7}, {Generator::kShadow, 1}})), kShadowed);
    // Pass 0 of the key still misses (morph): the default key with the weight kept.
    EXPECT_EQ(EntryOf(Key({{Generator::kWeight, 4}, {Generator::kMorph, 1}})), kSkin);
    // A weight without its own shader: the default shader last.
    EXPECT_EQ(EntryOf(Key({{Generator::kWeight, 2}, {Generator::kMorph, 1}})), kDefault);
}

TEST_F(ShaderGeneratorTest, IdsBeyondTheTableAndKeysWithFewerValues)
{
    Generator::Parameter key;
    key.SetById(20, 3);
    EXPECT_EQ(key.GetById(20), 0u);
    for (std::uint32_t v : key.values)
        EXPECT_EQ(v, 0u);
    key.Set(15, 1); // beyond the count
    Generator::Parameter shorter;
    shorter.count = 4;
    shorter.SetById(Generator::kWeight, 3); // index 4 is not below the count
    EXPECT_EQ(shorter.GetById(Generator::kWeight), 0u);
    Generator::Parameter copy(shorter);
    EXPECT_EQ(copy.count, 4u);
    Generator::Parameter a, b;
    EXPECT_FALSE(Generator::ParameterLess(a, b));
    EXPECT_FALSE(Generator::ParameterLess(b, a));
    b.Set(3, 1);
    EXPECT_TRUE(Generator::ParameterLess(a, b));
    EXPECT_FALSE(Generator::ParameterLess(b, a));
}

TEST(ShaderGeneratorNamesTest, DefaultNamesAreCutToFifteenCharacters)
{
    EXPECT_STREQ(Generator::DefaultParameterName(123456789), "_Parameter12345");
    EXPECT_STREQ(Generator::DefaultGroupName(7), "_Group7");
}

namespace
{
svtools::ShaderPackSource SmallSource()
{
    svtools::ShaderPackSource source;
    source.parameters = {"PASS", "WEIGHT"};
    source.entries.push_back({{1, 0}, "vertex code a", "pixel code a"});
    source.entries.push_back({{0, 2}, "vertex code b", "pixel code b"});
    source.passes = {{"default", 0}, {"zprepass", 0x2}};
    svtools::ShaderPackSource::GroupEntry unused{"WEIGHT", -1, false, {"skin_4weight"}, {}};
    svtools::ShaderPackSource::GroupEntry subset{"WEIGHT", 1, true, {"rigid", "stitching", "skin_4weight", "x"}, {3, -1, 2}};
    svtools::ShaderPackSource::GroupEntry pass{"PASS", 0, false, {"default", "zprepass", "normal"}, {}};
    source.groups = {{"", {unused}}, {"Weights", {pass, subset}}};
    return source;
}

std::vector<std::uint8_t> Write(const svtools::ShaderPackSource& source)
{
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(svtools::WriteShaderPack(source, bytes, error)) << error;
    return bytes;
}
} // namespace

TEST(ShaderGeneratorPackTest, ValueIdsSearchUsedEntriesAndCountOnlySelectedValues)
{
    const auto bytes = Write(SmallSource());
    ASSERT_TRUE(Generator::Load(nullptr, bytes.data(), bytes.size()));
    // The first group's entry is unused; in the subset [3, -1, 2] "skin_4weight" is the second candidate.
    EXPECT_EQ(Generator::GetValueId(Generator::kWeightSkin4).value, 1);
    EXPECT_EQ(Generator::GetValueId(Generator::kWeightSkin4).group, 1u);
    EXPECT_EQ(Generator::GetValueId(Generator::kWeightSkin4).entry, 1u);
    EXPECT_EQ(Generator::GetValueId(Generator::kWeightRigid).value, -1); // not selected
    EXPECT_EQ(Generator::GetValueId(Generator::kPassNormal).value, 2);
    EXPECT_EQ(Generator::GetParameterId(Generator::kShadow).index, -1);
    EXPECT_EQ(Generator::GetPack()->GetGroups()[0].name, "_Group0");
    // An unresolved id leaves the key alone.
    Generator::Parameter key;
    key.SetById(Generator::kShadow, 1);
    EXPECT_EQ(key.GetById(Generator::kShadow), 0u);
    // No shader for even the default key: nothing.
    EXPECT_EQ(Generator::FindShader(key), nullptr);
    Generator::Release();
    EXPECT_FALSE(Generator::IsLoaded());
}

TEST(ShaderGeneratorPackTest, ModeZeroNamesItsParametersByNumber)
{
    svtools::ShaderPackSource source = SmallSource();
    source.mode = 0;
    const auto bytes = Write(source);
    rs::ShaderPack pack;
    ASSERT_TRUE(pack.Parse(bytes.data(), bytes.size())) << pack.GetError();
    EXPECT_EQ(pack.GetParameterNames(), (std::vector<std::string>{"_Parameter0", "_Parameter1"}));
    EXPECT_TRUE(pack.GetVariants().empty());
    ASSERT_EQ(pack.GetEntries().size(), 2u);
    EXPECT_EQ(pack.GetEntries()[1].key, (std::vector<std::uint8_t>{0, 2}));
}

TEST(ShaderGeneratorPackTest, MalformedPacksAreRefusedWholeAndTheIdsKeepTheirState)
{
    const auto good = Write(SmallSource());
    struct Case
    {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto word = [](const std::vector<std::uint8_t>& b, std::size_t at)
    { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24); };
    const Case cases[] = {
        {"short header", [](auto& b) { b.resize(20); }},
        {"index block outside", [&](auto& b) { put(b, 4, 0xFFFFFFF0u); }},
        {"too many entries", [&](auto& b) { put(b, 20, 0x00FFFFFFu); }},
        {"entry outside", [&](auto& b) { put(b, word(b, 4) + 16, static_cast<std::uint32_t>(b.size()) - 2); }},
        {"code outside", [&](auto& b) { b[word(b, word(b, 4) + 16)] = 0xFF; b[word(b, word(b, 4) + 16) + 1] = 0xFF; }},
        {"variant outside", [&](auto& b) { put(b, 28, 3); put(b, word(b, 4) + 40, static_cast<std::uint32_t>(b.size()) - 1); }},
        {"generator magic", [&](auto& b) { b[word(b, 8)] ^= 0xFF; }},
        {"generator outside", [&](auto& b) { put(b, 8, static_cast<std::uint32_t>(b.size()) - 8); }},
        {"string table outside", [&](auto& b) { put(b, word(b, 8) + 12, 0x7FFFFFFFu); }},
        {"pass table outside", [&](auto& b) { put(b, word(b, 8) + 16, 0x01000000u); }},
        {"groups outside", [&](auto& b) { put(b, word(b, 8) + 24, 0x01000000u); }},
        {"truncated", [](auto& b) { b.resize(b.size() - 40); }},
    };
    ASSERT_TRUE(Generator::Load(nullptr, good.data(), good.size()));
    const std::int32_t before = Generator::GetValueId(Generator::kWeightSkin4).value;
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        rs::ShaderPack pack;
        EXPECT_FALSE(pack.Parse(bytes.data(), bytes.size())) << c.name;
        EXPECT_FALSE(pack.GetError().empty()) << c.name;
        EXPECT_TRUE(pack.GetEntries().empty()) << c.name;
        EXPECT_FALSE(Generator::Load(nullptr, bytes.data(), bytes.size())) << c.name;
        EXPECT_EQ(Generator::GetValueId(Generator::kWeightSkin4).value, before) << c.name;
    }
    EXPECT_FALSE(Generator::Load(nullptr, nullptr, 0));
    Generator::Release();
}

TEST(ShaderGeneratorPackTest, SharedCodeMustNameAnEarlierEntry)
{
    svtools::ShaderPackSource source = SmallSource();
    source.mode = 2;
    source.entries[1].vertex = source.entries[0].vertex;
    auto bytes = Write(source);
    rs::ShaderPack pack;
    ASSERT_TRUE(pack.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(pack.GetEntries()[1].vertexFrom, 0);
    // The reference of entry 1 rewritten to name entry 1 itself.
    std::uint32_t first = 0;
    std::memcpy(&first, &bytes[bytes[4] | (bytes[5] << 8)] + 16, 4);
    std::size_t at = first;
    // Walk to entry 1: entry 0 takes its sizes, key and two code blocks, each 16-byte aligned.
    auto align = [](std::size_t v) { return (v + 15) / 16 * 16; };
    const std::size_t v0 = bytes[at] | (bytes[at + 1] << 8), p0 = bytes[at + 2] | (bytes[at + 3] << 8);
    at = align(align(align(at + 4 + 2) + v0) + p0);
    const std::size_t vertex1 = align(at + 4 + 2);
    bytes[vertex1] = 1;
    EXPECT_FALSE(pack.Parse(bytes.data(), bytes.size()));
    // Own code of exactly four bytes cannot be written in mode 2.
    source.entries[1].pixel = "abcd";
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(svtools::WriteShaderPack(source, out, error));
}

TEST(ShaderGeneratorPackTest, TheLowPackLoadsToo)
{
    const std::string low = ReadCompiled("spack_low.bin");
    ASSERT_TRUE(Generator::Load(nullptr, low.data(), low.size()));
    EXPECT_EQ(Generator::GetPack()->GetEntries().size(), 3u);
    Generator::Release();
}
