// The match analysis over a full 22-player state: one analysis tick (tables, grids, free space, the
// ball player's windows, then the chance levels and tension), to be read against a 16.7 ms frame;
// and the free-space search against a brute-force scan of every rectangle written here (the search
// lists every maximal rectangle and a few that are not, so its count is the larger).
#include <benchmark/benchmark.h>

#include "Game/match/analyze/AnalysisTick.h"
#include "Game/match/analyze/ChanceLevels.h"
#include "Game/match/analyze/Context.h"
#include "Game/match/analyze/SpaceMap.h"
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/AnimeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/TeamAIInfo.h"

#include <memory>
#include <vector>

namespace
{
namespace ma = match::analyze;
namespace mr = match::registry;

// Two 4-4-2s, the ball at home player 9's feet in the middle, everything in plain objects.
struct AnalysisState
{
    AnalysisState()
    {
        static constexpr float kPlaces[22][2] = {
            {-50, 0}, {-32, -22}, {-35, -8}, {-35, 8}, {-32, 22}, {-12, -20}, {-15, -6}, {-15, 6}, {-12, 20}, {-2, -5},
            {-4, 5},  {50, 0},    {32, 22},  {35, 8},  {32, -22}, {35, -8},   {12, 20},  {15, 6},  {15, -6},  {12, -20},
            {3, 5},   {5, -5}};
        moves.resize(22);
        anime.resize(22);
        infos.resize(22);
        teams = std::make_unique<mr::TeamAIInfo[]>(2);
        orders = std::make_unique<mr::OrderInfo[]>(2);
        analysis = std::make_unique<mr::AnalyzeInfo>();
        record = std::make_unique<mr::RecordInfo>();
        ball = std::make_unique<mr::BallInfo>();
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            moves[p].position = {kPlaces[p][0], 0.0f, kPlaces[p][1]};
            moves[p].heading = p < 11 ? 90.0f : 270.0f;
            moves[p].velocity = {0.05f * static_cast<float>(p % 3), 0.0f, 0.02f};
            present[p] = 1;
            context.players[p] = &moves[p];
            context.anime[p] = &anime[p];
            context.infos[p] = &infos[p];
        }
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            teams[side].attackDirection = side == 0 ? 1 : -1;
            orders[side].side = side;
            for (std::uint32_t slot = 0; slot < 11; ++slot)
            {
                teams[side].analysis.positionGroups[slot] = slot == 0 ? 0 : 5;
                orders[side].SetMemberAtSlot(slot, slot);
            }
            context.teams[side] = &teams[side];
            context.orders[side] = &orders[side];
        }
        ball->position = {-1.5f, 0.11f, -4.5f};
        mr::RecordEvent keep = mr::RecordEvent::Fresh();
        keep.kind = 7;
        keep.data[2] = 0;
        keep.data[3] = 9;
        record->AddEvent(keep);
        analysis->Values().attackingSide = 0;
        context.present = present;
        context.pitch = &pitch;
        context.ball = ball.get();
        context.record = record.get();
        context.state = 1;
    }

    void Tick()
    {
        ++context.tick;
        ma::AnalysisTick(context, *analysis);
        ma::EvaluateHolder(context, *analysis);
        ma::UpdateChanceRecord(context, *analysis);
        ma::EvaluateTick(context, *analysis);
    }

    std::vector<mr::PlayerMove> moves;
    std::vector<mr::AnimeInfo> anime;
    std::vector<mr::PlayerInfo> infos;
    std::unique_ptr<mr::TeamAIInfo[]> teams;
    std::unique_ptr<mr::OrderInfo[]> orders;
    std::unique_ptr<mr::AnalyzeInfo> analysis;
    std::unique_ptr<mr::RecordInfo> record;
    std::unique_ptr<mr::BallInfo> ball;
    std::uint8_t present[22] = {};
    mr::PitchDimensions pitch;
    ma::Context context;
};

void BM_AnalysisTickFullState(benchmark::State& state)
{
    AnalysisState match;
    for (auto _ : state)
    {
        match.Tick();
        benchmark::DoNotOptimize(match.analysis->Tension().value[0]);
    }
    state.counters["frame_share_pct"] = benchmark::Counter(
        16.7e-3 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalysisTickFullState);

// The 22 players' cells taken on a 30 x 20 map of the pitch.
void MarkPlayers(ma::SpaceMap& map)
{
    static constexpr float kPlaces[22][2] = {
        {-50, 0}, {-32, -22}, {-35, -8}, {-35, 8}, {-32, 22}, {-12, -20}, {-15, -6}, {-15, 6}, {-12, 20}, {-2, -5},
        {-4, 5},  {50, 0},    {32, 22},  {35, 8},  {32, -22}, {35, -8},   {12, 20},  {15, 6},  {15, -6},  {12, -20},
        {3, 5},   {5, -5}};
    map.SetSize(52.56f, 34.06f, 30, 20);
    map.MarkAllFree();
    for (const auto& place : kPlaces)
        map.SetFree(map.RowOf(place[0]), map.ColumnOf(place[1]), false);
}

void BM_FreeSpaceSearch(benchmark::State& state)
{
    auto map = std::make_unique<ma::SpaceMap>();
    MarkPlayers(*map);
    for (auto _ : state)
    {
        map->FindFreeRects(-52.56f, 52.56f);
        benchmark::DoNotOptimize(map->rectCount);
    }
    state.counters["rects"] = static_cast<double>(map->rectCount);
}
BENCHMARK(BM_FreeSpaceSearch);

// Every rectangle of cells checked for freedom and for maximality (no free row or column to
// extend it by), with prefix sums so each check is constant time.
void BM_FreeSpaceBruteForce(benchmark::State& state)
{
    auto map = std::make_unique<ma::SpaceMap>();
    MarkPlayers(*map);
    const std::uint32_t rows = map->rows;
    const std::uint32_t columns = map->columns;
    std::vector<std::uint32_t> sum((rows + 1) * (columns + 1));
    auto at = [&](std::uint32_t r, std::uint32_t c) -> std::uint32_t& { return sum[r * (columns + 1) + c]; };
    for (auto _ : state)
    {
        for (std::uint32_t r = 0; r < rows; ++r)
            for (std::uint32_t c = 0; c < columns; ++c)
                at(r + 1, c + 1) = (map->IsFree(r, c) ? 0u : 1u) + at(r, c + 1) + at(r + 1, c) - at(r, c);
        auto taken = [&](std::int32_t r0, std::int32_t c0, std::int32_t r1, std::int32_t c1)
        {
            if (r0 < 0 || c0 < 0 || r1 > static_cast<std::int32_t>(rows) || c1 > static_cast<std::int32_t>(columns))
                return 1u;
            return at(r1, c1) - at(r0, c1) - at(r1, c0) + at(r0, c0);
        };
        std::uint32_t count = 0;
        for (std::int32_t r0 = 0; r0 < static_cast<std::int32_t>(rows); ++r0)
            for (std::int32_t r1 = r0 + 1; r1 <= static_cast<std::int32_t>(rows); ++r1)
                for (std::int32_t c0 = 0; c0 < static_cast<std::int32_t>(columns); ++c0)
                    for (std::int32_t c1 = c0 + 1; c1 <= static_cast<std::int32_t>(columns); ++c1)
                    {
                        if (taken(r0, c0, r1, c1) != 0)
                            break;
                        if (taken(r0 - 1, c0, r0, c1) != 0 && taken(r1, c0, r1 + 1, c1) != 0 &&
                            taken(r0, c0 - 1, r1, c0) != 0 && taken(r0, c1, r1, c1 + 1) != 0)
                            ++count;
                    }
        benchmark::DoNotOptimize(count);
        state.counters["rects"] = static_cast<double>(count);
    }
}
BENCHMARK(BM_FreeSpaceBruteForce);
} // namespace
BENCHMARK_MAIN();
