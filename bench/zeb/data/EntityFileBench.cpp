// Entity files of 10,000 entities: saving and loading the XML form against reading the same bytes
// with fread. Compare the three within one run.
#include "zeb/data/EntityXmlFormatter.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/value/ValueType.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace zeb;

class BenchNode : public Entity
{
    ZEB_ENTITY_CLASS(BenchNode)
public:
    explicit BenchNode(EntityLoadContext* context) : Entity(context) {}
    std::int32_t count = 0;
    float speed = 0.0f;
    String label;
    EntityPtr next;
    Array<EntityPtr> children;
};

EntityInfo& BenchNode::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised = (info.Initialize(sizeof(BenchNode), "ZebCore", 0x90001), true);
    return info;
}

constexpr int kEntities = 10000;

struct Fixture
{
    Fixture()
    {
        PendingClassSet::GetDefault().RegisterAll();
        EntityInfo& info = BenchNode::ClassInfo();
        if (!info.IsRegistered())
        {
            info.RegisterName("BenchNode");
            info.SetSuper(&Entity::ClassInfo());
            info.SetLoadCreateFunc(new EntityLoadCreateFuncT<BenchNode>);
            info.AddProperty(kTypeInt32, "count", ZEB_OFFSET_OF(BenchNode, count));
            info.AddProperty(kTypeFloat, "speed", ZEB_OFFSET_OF(BenchNode, speed));
            info.AddProperty(kTypeString, "label", ZEB_OFFSET_OF(BenchNode, label));
            info.AddEntityPtrProperty("next", ZEB_OFFSET_OF(BenchNode, next), nullptr);
            info.AddEntityPtrArrayProperty("children", ZEB_OFFSET_OF(BenchNode, children), nullptr);
        }
        path = (std::filesystem::temp_directory_path() / ("zeb_entity_bench_" + std::to_string(::getpid()) + ".zeb"))
                   .string();
        // A root holding every other entity, each pointing at the one made before it.
        root = CreateEntity(info);
        auto* r = static_cast<BenchNode*>(root.Get());
        EntityPtr previous;
        for (int i = 1; i < kEntities; ++i)
        {
            EntityPtr entity = CreateEntity(info);
            auto* node = static_cast<BenchNode*>(entity.Get());
            node->count = i;
            node->speed = static_cast<float>(i) * 0.5f;
            node->label = String(("node" + std::to_string(i % 100)).c_str());
            node->next = previous;
            r->children.PushBack(entity);
            previous = entity;
        }
        serializer = EntitySerializer::Create(EntitySerializer::Parameters());
        serializer->CollectEntities(*root);
    }
    ~Fixture() { std::filesystem::remove(path); }

    std::string path;
    EntityPtr root;
    SharedPtr<EntitySerializer> serializer;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_SaveXml(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(f.serializer->Save(Path(f.path.c_str()), false));
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_SaveXml)->Unit(benchmark::kMillisecond);

void BM_LoadXml(benchmark::State& state)
{
    Fixture& f = GetFixture();
    f.serializer->Save(Path(f.path.c_str()), false);
    for (auto _ : state)
    {
        SharedPtr<EntitySerializer> reader = EntitySerializer::Create(EntitySerializer::Parameters());
        benchmark::DoNotOptimize(reader->Load(Path(f.path.c_str())));
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_LoadXml)->Unit(benchmark::kMillisecond);

void BM_FreadSameBytes(benchmark::State& state)
{
    Fixture& f = GetFixture();
    f.serializer->Save(Path(f.path.c_str()), false);
    std::vector<char> buffer(std::filesystem::file_size(f.path));
    for (auto _ : state)
    {
        std::FILE* file = std::fopen(f.path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_FreadSameBytes)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
