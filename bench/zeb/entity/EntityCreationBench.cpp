// Creating and destroying an entity through the class registry, by class name and by the hash of the
// name, against a plain `new` and `delete` of the same class (which still goes through the class's own
// entity allocator and gets its handle), in the same run. The handler registry exists, as it does
// while the engine runs.
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/ValueType.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace entbench
{
class BenchBall : public zeb::Entity
{
    ZEB_ENTITY_CLASS(BenchBall)
public:
    explicit BenchBall(zeb::EntityLoadContext* context) : zeb::Entity(context) {}

    float radius = 0.0f;
    float pressure = 0.0f;
    std::int32_t touches = 0;
    zeb::String maker;
};

ZEB_DEFINE_ENTITY_CLASS(BenchBall, "BenchBall", zeb::Entity, 0, 1, 0x90001);
ZEB_DECLARE_PROPERTY(BenchBall, 0, radius, zeb::kTypeFloat, 0, 1, "radius", "RW", nullptr);
ZEB_DECLARE_PROPERTY(BenchBall, 1, pressure, zeb::kTypeFloat, 0, 1, "pressure", "RW", nullptr);
ZEB_DECLARE_PROPERTY(BenchBall, 2, touches, zeb::kTypeInt32, 0, 1, "touches", "RW", nullptr);
ZEB_DECLARE_PROPERTY(BenchBall, 3, maker, zeb::kTypeString, 0, 1, "maker", "R", nullptr);
} // namespace entbench

namespace
{
using entbench::BenchBall;

const char* const kClassName = "BenchBall";

bool StartRegistry()
{
    static const bool started = []
    {
        zeb::PendingClassSet::GetDefault().RegisterAll();
        zeb::impl::CreateHandlerManager();
        return zeb::EntityInfo::FindClass(kClassName) != nullptr;
    }();
    return started;
}

void CreateByName(benchmark::State& state)
{
    if (!StartRegistry())
    {
        state.SkipWithError("class not registered");
        return;
    }
    const zeb::String name(kClassName);
    for (auto _ : state)
    {
        zeb::EntityPtr ball = zeb::CreateEntity(name);
        benchmark::DoNotOptimize(ball.Get());
    }
}
BENCHMARK(CreateByName);

// The name as a loader reads it from data: hashed on every creation.
void CreateByNameText(benchmark::State& state)
{
    if (!StartRegistry())
    {
        state.SkipWithError("class not registered");
        return;
    }
    for (auto _ : state)
    {
        zeb::EntityPtr ball = zeb::CreateEntity(zeb::String(kClassName));
        benchmark::DoNotOptimize(ball.Get());
    }
}
BENCHMARK(CreateByNameText);

void CreateByHash(benchmark::State& state)
{
    if (!StartRegistry())
    {
        state.SkipWithError("class not registered");
        return;
    }
    const std::uint64_t hash = zeb::String(kClassName).GetId().value;
    for (auto _ : state)
    {
        zeb::EntityPtr ball = zeb::CreateEntity(hash);
        benchmark::DoNotOptimize(ball.Get());
    }
}
BENCHMARK(CreateByHash);

void PlainNewHeld(benchmark::State& state)
{
    StartRegistry();
    for (auto _ : state)
    {
        zeb::EntityPtr ball(new BenchBall(nullptr));
        benchmark::DoNotOptimize(ball.Get());
    }
}
BENCHMARK(PlainNewHeld);

void PlainNewDelete(benchmark::State& state)
{
    StartRegistry();
    for (auto _ : state)
    {
        auto* ball = new BenchBall(nullptr);
        benchmark::DoNotOptimize(ball);
        delete ball;
    }
}
BENCHMARK(PlainNewDelete);
} // namespace

BENCHMARK_MAIN();
