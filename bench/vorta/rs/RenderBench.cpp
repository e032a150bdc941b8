// One frame's plug-in tree traversal of a render context whose passes walk 1,000 meshes, against a
// plain loop doing the same per-mesh work; and loading the sample material set against RapidXML
// parsing the same file. Both over the recording back end, in the same run.
#include "vorta/rs/FileFactory.h"
#include "vorta/rs/Material.h"
#include "vorta/rs/Plugins.h"
#include "vorta/rs/RenderBucket.h"
#include "vorta/rs/RenderContext.h"
#include "vorta/rs/Renderer.h"
#include "vorta/rs/ResourceManager.h"
#include "vorta/rs/ShaderGenerator.h"
#include "vorta/rs/recording/RecordingBackEnd.h"
#include "vorta/rs/seam/RenderObjects.h"

#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>
#include <tinyxml.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
namespace rs = vorta::rs;

constexpr int kMeshes = 1000;
constexpr int kPasses = 4;

// The per-mesh work of a pass: read its world position and flags.
inline float Visit(const rs::Mesh& mesh)
{
    return (mesh.GetRenderFlags() & rs::Mesh::kCastsShadow) != 0 ? mesh.GetWorldMatrix().m[3][0] : 0.0f;
}

class MeshPass final : public rs::RenderPlugin
{
public:
    MeshPass() : RenderPlugin(0) {}
    vorta::Result Initialize(rs::RenderContext&) override { return 0; }
    vorta::Result Finalize(rs::RenderContext&) override { return 0; }
    void Render(rs::RenderContext& context) override
    {
        rs::RenderBucket::Entries* entries = nullptr;
        rs::RenderBucket::Entry* cursor = nullptr;
        context.GetOwnBucket()->GetMeshes(entries, cursor);
        if (entries == nullptr)
            return;
        float local = 0.0f;
        for (const rs::RenderBucket::Entry& entry : *entries)
            local += Visit(static_cast<const rs::Mesh&>(*entry.entity));
        sum += local;
    }
    float sum = 0.0f;
};

std::string ReadData(const char* path)
{
    std::ifstream in(std::string(SV_BUILD_DIR) + "/Data/cpk_dat/common/render/" + path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files of the compiled render data root.
class DataFiles final : public rs::FileFactory
{
public:
    class Bytes final : public rs::File
    {
    public:
        explicit Bytes(std::string b, bool ok) : bytes(std::move(b)), ok(ok) {}
        bool IsBusy() override { return false; }
        void Wait() override {}
        std::int32_t GetResult() override { return ok ? 0 : 0x4000015; }
        const void* GetData() override { return bytes.data(); }
        std::uint64_t GetSize() override { return bytes.size(); }
        std::string bytes;
        bool ok;
    };
    zeb::SharedPtr<rs::File>& Open(zeb::SharedPtr<rs::File>& out, const vorta::String& name) override
    {
        std::string bytes = ReadData(std::string(name.View()).c_str());
        const bool ok = !bytes.empty();
        out.Reset(new Bytes(std::move(bytes), ok));
        return out;
    }
    zeb::SharedPtr<rs::Stat>& Stat(zeb::SharedPtr<rs::Stat>& out, const vorta::String&) override
    {
        out.Reset(nullptr);
        return out;
    }
};

// The renderer started once for the whole run.
struct Session
{
    Session()
    {
        rs::recording::SetLogging(false);
        rs::InstallFileFactory(&files);
        rs::Renderer::SetInstance(new rs::recording::RecordingRenderer());
        rs::Startup();
        rs::ShaderGenerator::Load("shader_bin/spack.bin", nullptr, 0);
        context = rs::Renderer::GetInstance()->CreateRenderContext("Bench", 64, 64, 0);
        context->SetBucket(&bucket);
        zeb::SharedPtr<rs::PluginGroup> group = rs::PluginGroup::Create();
        context->AddPlugin(0, "Group", zeb::SharedPtr<rs::RenderPlugin>(group.Get()));
        for (int p = 0; p < kPasses; ++p)
        {
            passes.emplace_back(new MeshPass());
            group->AddChild(static_cast<std::uint32_t>(p), passes.back().Get());
        }
        for (int i = 0; i < kMeshes; ++i)
        {
            zeb::SharedPtr<rs::Mesh> mesh = rs::CreateAs<rs::Mesh>(rs::Mesh::StaticType(), rs::GetEmptyCreationContext());
            rs::Matrix44 world = rs::Matrix44::Identity();
            world.SetRow(3, {static_cast<float>(i), 0, 0, 1});
            mesh->SetWorldMatrix(world);
            mesh->SetRenderFlags(i % 3 == 0 ? 0 : rs::Mesh::kCastsShadow);
            bucket.AddLasting(zeb::SharedPtr<rs::RenderEntity>(mesh.Get()));
            meshes.push_back(mesh);
        }
        for (int frame = 0; frame < 4; ++frame)
        {
            context->Prepare();
            context->DrawPasses();
        }
    }
    DataFiles files;
    rs::RenderContext* context = nullptr;
    rs::RenderBucket bucket;
    std::vector<zeb::SharedPtr<MeshPass>> passes;
    std::vector<zeb::SharedPtr<rs::Mesh>> meshes;
};

Session& GetSession()
{
    static Session* session = new Session();
    return *session;
}

void PluginTreeFrame(benchmark::State& state)
{
    Session& s = GetSession();
    for (auto _ : state)
    {
        s.context->Prepare();
        s.context->DrawPasses();
    }
    benchmark::DoNotOptimize(s.passes[0]->sum);
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(PluginTreeFrame);

void PlainLoopFrame(benchmark::State& state)
{
    Session& s = GetSession();
    std::vector<const rs::Mesh*> plain;
    for (const auto& mesh : s.meshes)
        plain.push_back(mesh.Get());
    float sum = 0.0f;
    for (auto _ : state)
    {
        for (int p = 0; p < kPasses; ++p)
            for (const rs::Mesh* mesh : plain)
                sum += Visit(*mesh);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kMeshes);
}
BENCHMARK(PlainLoopFrame);

void MaterialSetLoad(benchmark::State& state)
{
    Session& s = GetSession();
    (void)s;
    // From memory no path is rewritten: the set's "./" paths are spelled out so that they name the
    // same texture files as the file's.
    std::string text = ReadData("material/player.mtl");
    for (std::size_t at = text.find("\"./"); at != std::string::npos; at = text.find("\"./", at))
        text.replace(at + 1, 2, "material/");
    rs::ResourceManager* manager = rs::ResourceManager::GetInstance();
    // The set's shaders and textures are loaded once, as the prepare step of a file load would.
    rs::RenderEntityPtr<rs::MaterialResource> warm = rs::LoadMaterialSet(vorta::String("material/player.mtl"), 0);
    for (auto _ : state)
    {
        rs::RenderEntityPtr<rs::Resource> set = manager->LoadFromMemory(
            rs::MaterialResource::StaticTypeId(), rs::ResourceKey::MakeAnonymous(), text.data(), text.size(), 0);
        benchmark::DoNotOptimize(set.Get());
        set = nullptr;
        manager->ProcessReleases();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(MaterialSetLoad);

void RapidXmlParse(benchmark::State& state)
{
    const std::string text = ReadData("material/player.mtl");
    for (auto _ : state)
    {
        std::vector<char> copy(text.begin(), text.end());
        copy.push_back('\0');
        rapidxml::xml_document<> document;
        document.parse<0>(copy.data());
        benchmark::DoNotOptimize(document.first_node());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(RapidXmlParse);

// The share of the set's load that is TinyXML's parse alone.
void TinyXmlParse(benchmark::State& state)
{
    const std::string text = ReadData("material/player.mtl");
    for (auto _ : state)
    {
        TiXmlDocument document;
        document.Parse(text.c_str());
        benchmark::DoNotOptimize(document.RootElement());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(TinyXmlParse);
} // namespace

BENCHMARK_MAIN();
