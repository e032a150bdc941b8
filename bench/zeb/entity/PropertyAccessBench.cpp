// Reading and writing one int32 property of an entity by the hash of its name, through the typed
// property access with tagged values, against a direct member access and against a lookup in a
// std::unordered_map<std::string, std::variant<...>>, in the same run. Both a property the class
// declares (with a read/write accessor, as scripts reach it) and a dynamic property of the entity.
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/access/TypedPropertyAccess.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/Value.h"
#include "zeb/reflection/value/ValueType.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>

namespace entbench
{
class BenchPlayer : public zeb::Entity
{
    ZEB_ENTITY_CLASS(BenchPlayer)
public:
    explicit BenchPlayer(zeb::EntityLoadContext* context) : zeb::Entity(context) {}

    std::int32_t shirtNumber = 0;
    float stamina = 0.0f;
    std::int32_t goals = 0;
    zeb::String nickname;
};

ZEB_DEFINE_ENTITY_CLASS(BenchPlayer, "BenchPlayer", zeb::Entity, 0, 1, 0x90001);
ZEB_DECLARE_PROPERTY(BenchPlayer, 0, shirtNumber, zeb::kTypeInt32, 0, 1, "shirtNumber", "RW", nullptr);
ZEB_DECLARE_PROPERTY(BenchPlayer, 1, stamina, zeb::kTypeFloat, 0, 1, "stamina", "RW", nullptr);
ZEB_DECLARE_PROPERTY(BenchPlayer, 2, goals, zeb::kTypeInt32, 0, 1, "goals", "RW", nullptr);
ZEB_DECLARE_PROPERTY(BenchPlayer, 3, nickname, zeb::kTypeString, 0, 1, "nickname", "RW", nullptr);
} // namespace entbench

namespace
{
using entbench::BenchPlayer;
using StdValue = std::variant<std::int32_t, float, double, std::string>;

const char* const kDeclaredName = "goals";
const char* const kDynamicName = "assists";

void StartRegistry()
{
    zeb::PendingClassSet::GetDefault().RegisterAll();
}

// A player with one dynamic property beside its declared ones.
zeb::EntityPtr MakePlayer()
{
    StartRegistry();
    zeb::EntityPtr player(new BenchPlayer(nullptr));
    player->AddDynamicProperty(zeb::kTypeInt32, zeb::String(kDynamicName), 1, 0);
    return player;
}

// The same fields held by name in a standard map.
std::unordered_map<std::string, StdValue> MakeStdPlayer()
{
    std::unordered_map<std::string, StdValue> fields;
    fields.emplace("shirtNumber", std::int32_t{0});
    fields.emplace("stamina", 0.0f);
    fields.emplace(kDeclaredName, std::int32_t{0});
    fields.emplace("nickname", std::string("the wall of the north stand"));
    fields.emplace(kDynamicName, std::int32_t{0});
    return fields;
}

void ReadByHash(benchmark::State& state, const char* name)
{
    zeb::EntityPtr player = MakePlayer();
    const std::uint64_t hash = zeb::String(name).GetId().value;
    if (player->FindProperty(hash) == nullptr)
    {
        state.SkipWithError("property not found");
        return;
    }
    std::int64_t sum = 0;
    for (auto _ : state)
    {
        const zeb::PropertyInfo* property = player->FindProperty(hash);
        sum += player->GetPropertyValue(*property, 0).GetInt32();
    }
    benchmark::DoNotOptimize(sum);
}

void WriteByHash(benchmark::State& state, const char* name)
{
    zeb::EntityPtr player = MakePlayer();
    const std::uint64_t hash = zeb::String(name).GetId().value;
    const zeb::PropertyInfo* found = player->FindProperty(hash);
    if (found == nullptr)
    {
        state.SkipWithError("property not found");
        return;
    }
    std::int32_t next = 0;
    for (auto _ : state)
    {
        const zeb::PropertyInfo* property = player->FindProperty(hash);
        zeb::SetPropertyValue(*player, *property, 0, zeb::Value(++next), false);
    }
    if (player->ReadPropertyElement(*found, 0).GetInt32() != next)
    {
        state.SkipWithError("the write did not land");
    }
}

void EntityReadDeclaredByHash(benchmark::State& state)
{
    ReadByHash(state, kDeclaredName);
}
BENCHMARK(EntityReadDeclaredByHash);

void EntityReadDynamicByHash(benchmark::State& state)
{
    ReadByHash(state, kDynamicName);
}
BENCHMARK(EntityReadDynamicByHash);

void EntityWriteDeclaredByHash(benchmark::State& state)
{
    WriteByHash(state, kDeclaredName);
}
BENCHMARK(EntityWriteDeclaredByHash);

void EntityWriteDynamicByHash(benchmark::State& state)
{
    WriteByHash(state, kDynamicName);
}
BENCHMARK(EntityWriteDynamicByHash);

// The same access with the descriptor found once, to split the lookup from the access.
void EntityReadDeclaredFoundOnce(benchmark::State& state)
{
    zeb::EntityPtr player = MakePlayer();
    const zeb::PropertyInfo* property = player->FindProperty(zeb::String(kDeclaredName).GetId().value);
    if (property == nullptr)
    {
        state.SkipWithError("property not found");
        return;
    }
    std::int64_t sum = 0;
    for (auto _ : state)
    {
        sum += player->GetPropertyValue(*property, 0).GetInt32();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(EntityReadDeclaredFoundOnce);

// The typed element write under the tagged one: no conversion through a tagged value.
void EntityWriteDeclaredTypedByHash(benchmark::State& state)
{
    zeb::EntityPtr player = MakePlayer();
    const std::uint64_t hash = zeb::String(kDeclaredName).GetId().value;
    if (player->FindProperty(hash) == nullptr)
    {
        state.SkipWithError("property not found");
        return;
    }
    std::int32_t next = 0;
    for (auto _ : state)
    {
        const zeb::PropertyInfo* property = player->FindProperty(hash);
        zeb::SetPropertyElement<std::int32_t>(*player, *property, 0, ++next, false);
    }
    if (static_cast<BenchPlayer*>(player.Get())->goals != next)
    {
        state.SkipWithError("the write did not land");
    }
}
BENCHMARK(EntityWriteDeclaredTypedByHash);

void DirectMemberRead(benchmark::State& state)
{
    zeb::EntityPtr player = MakePlayer();
    auto* typed = static_cast<BenchPlayer*>(player.Get());
    std::int64_t sum = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(typed);
        sum += typed->goals;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(DirectMemberRead);

void DirectMemberWrite(benchmark::State& state)
{
    zeb::EntityPtr player = MakePlayer();
    auto* typed = static_cast<BenchPlayer*>(player.Get());
    std::int32_t next = 0;
    for (auto _ : state)
    {
        typed->goals = ++next;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DirectMemberWrite);

void StdMapRead(benchmark::State& state)
{
    const auto fields = MakeStdPlayer();
    const std::string key(kDeclaredName);
    std::int64_t sum = 0;
    for (auto _ : state)
    {
        sum += std::get<std::int32_t>(fields.find(key)->second);
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(StdMapRead);

void StdMapWrite(benchmark::State& state)
{
    auto fields = MakeStdPlayer();
    const std::string key(kDeclaredName);
    std::int32_t next = 0;
    for (auto _ : state)
    {
        fields.find(key)->second = StdValue(++next);
        benchmark::ClobberMemory();
    }
    if (std::get<std::int32_t>(fields[key]) != next)
    {
        state.SkipWithError("the write did not land");
    }
}
BENCHMARK(StdMapWrite);
} // namespace

BENCHMARK_MAIN();
