// The AI's spatial queries over a full 22-player match state: the sector count through the blocks
// against a brute-force scan of plain arrays written here, and one tick's worth of the queries a
// team AI, its players and the cursors typically ask, to be read against a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include "Game/match/query/SpatialQueries.h"
#include "Game/match/query/TeamQueries.h"
#include "Game/match/query/Zones.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/seam/TeamAI.h"
#include "vorta/game/dispatcher/GameCategories.h"
#include "vorta/game/util/Game.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <cmath>

namespace
{
namespace mr = match::registry;
namespace gu = vorta::game::util;

// A running game with 22 players placed in two 4-4-2s and a ball rolling through the middle.
struct MatchState
{
    MatchState()
    {
        vorta::heap::SetHeap(vorta::heap::HeapId{32}, vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
        vorta::game::Initialize();
        game = gu::CreateGame(gu::CreateRecord{});
        mr::RefTable::Create(nullptr, "", "");
        table = mr::RefTable::GetInstance();
        table->AttachAll();
        static constexpr float kPlaces[22][2] = {
            {-50, 0}, {-32, -22}, {-35, -8}, {-35, 8}, {-32, 22}, {-12, -20}, {-15, -6}, {-15, 6}, {-12, 20}, {-2, -5},
            {-4, 5},  {50, 0},    {32, 22},  {35, 8},  {32, -22}, {35, -8},   {12, 20},  {15, 6},  {15, -6},  {12, -20},
            {3, 5},   {5, -5}};
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            mr::PlayerMove& move = *table->move[p].GetWrite();
            move.position = {kPlaces[p][0], 0.0f, kPlaces[p][1]};
            move.moveVector = {0.05f * static_cast<float>(p % 3), 0.0f, 0.02f};
            move.velocity = move.moveVector;
            positions[p][0] = kPlaces[p][0];
            positions[p][1] = kPlaces[p][1];
            table->matchInfo.GetWrite()->SetPlayerActive(p, true);
            table->move[p].CopyWriteToRead();
            table->player[p].CopyWriteToRead();
        }
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            mr::TeamAIInfo& team = *table->teamAI[side].GetWrite();
            team.attackDirection = side == 0 ? 1 : -1;
            for (std::uint32_t slot = 0; slot < 11; ++slot)
                team.analysis.roles[slot] = slot;
            table->teamAI[side].CopyWriteToRead();
        }
        mr::BallInfo& ball = *table->ball.GetWrite();
        for (std::uint32_t i = 0; i < mr::BallInfo::kSteps; ++i)
            ball.steps[i].position = {0.2f * static_cast<float>(i), 0.11f, 0.1f * static_cast<float>(i)};
        ball.validSteps = 200;
        ball.velocity = {9.6f, 0.0f, 4.8f};
        ball.further.travelHeading = 63.4f;
        table->ball.CopyWriteToRead();
        table->matchInfo.CopyWriteToRead();
        game->Tick(nullptr, 0);
        mr::RefTable::CacheReadPointers();
        context.holder = 9;
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            context.headings[p] = static_cast<float>(p * 17 % 360);
            context.distances[p] = 16.0f;
        }
    }
    ~MatchState()
    {
        mr::RefTable::DestroyAll(game->GetRegistry());
        gu::DestroyGame();
        vorta::game::Finalize();
    }
    gu::Game* game = nullptr;
    mr::RefTable* table = nullptr;
    match::ai::Context context;
    float positions[22][2];
};

constexpr float kHeadings[8] = {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f};

void BM_CountInSectorThroughTheBlocks(benchmark::State& state)
{
    MatchState match;
    std::uint32_t i = 0;
    for (auto _ : state)
    {
        const math::Vector3 origin{static_cast<float>(i % 40) - 20.0f, 0.0f, 0.0f};
        benchmark::DoNotOptimize(match::CountInSector(2, origin, kHeadings[i % 8], 90.0f, 40.0f, 2.0f, true));
        ++i;
    }
}
BENCHMARK(BM_CountInSectorThroughTheBlocks);

// The same count over plain arrays, with the library's arctangent and no block reads.
void BM_CountInSectorBruteForce(benchmark::State& state)
{
    MatchState match;
    std::uint32_t i = 0;
    for (auto _ : state)
    {
        const float ox = static_cast<float>(i % 40) - 20.0f;
        const float heading = kHeadings[i % 8];
        std::uint32_t count = 0;
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            const float dx = match.positions[p][0] - ox;
            const float dz = match.positions[p][1];
            const float d2 = dx * dx + dz * dz;
            float h = std::atan2(dx, dz) * 57.2957795f;
            if (h < 0.0f)
                h += 360.0f;
            float diff = std::fabs(h - heading);
            if (diff > 180.0f)
                diff = 360.0f - diff;
            count += d2 >= 4.0f && d2 < 1600.0f && diff < 45.0f ? 1 : 0;
        }
        benchmark::DoNotOptimize(count);
        ++i;
    }
}
BENCHMARK(BM_CountInSectorBruteForce);

void BM_NthNearestThroughTheBlocks(benchmark::State& state)
{
    MatchState match;
    std::uint32_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(match::NthNearestOfSide(i & 1, static_cast<float>(i % 50) - 25.0f, 0.0f, 1));
        ++i;
    }
}
BENCHMARK(BM_NthNearestThroughTheBlocks);

// Sorting the side by distance over plain arrays.
void BM_NthNearestBruteForce(benchmark::State& state)
{
    MatchState match;
    std::uint32_t i = 0;
    for (auto _ : state)
    {
        const std::uint32_t side = i & 1;
        const float x = static_cast<float>(i++ % 50) - 25.0f;
        float best[2] = {1e9f, 1e9f};
        std::uint32_t who[2] = {255, 255};
        for (std::uint32_t slot = 0; slot < 11; ++slot)
        {
            const std::uint32_t p = side * 11 + slot;
            const float dx = match.positions[p][0] - x;
            const float d = std::sqrt(dx * dx + match.positions[p][1] * match.positions[p][1]);
            if (d < best[0])
            {
                best[1] = best[0], who[1] = who[0];
                best[0] = d, who[0] = p;
            }
            else if (d < best[1])
                best[1] = d, who[1] = p;
        }
        benchmark::DoNotOptimize(who[1]);
    }
}
BENCHMARK(BM_NthNearestBruteForce);

// What one tick asks: per player a forward and a backward sector count, the nearest team-mate and
// opponent ahead, the opponents near his predicted position, the second-nearest opponent, his
// position code, the zone of his position and whether his point is covered; per side the
// trajectory step of every player and whether anyone reaches the ball; the holder and kicker tests.
void BM_OneTickOfTypicalQueries(benchmark::State& state)
{
    MatchState match;
    const mr::FieldInfo* field = mr::ReadFieldInfo();
    for (auto _ : state)
    {
        std::uint32_t sum = 0;
        for (std::uint32_t p = 0; p < 22; ++p)
        {
            const std::uint32_t side = p > 10 ? 1 : 0;
            const math::Vector3 at = mr::ReadMove(p)->position;
            const float forward = side == 0 ? 90.0f : 270.0f;
            sum += match::CountInSector(1 - side, at, forward, 90.0f, 15.0f, 0.0f, false);
            sum += match::CountInSector(1 - side, at, forward + 180.0f, 90.0f, 10.0f, 0.0f, false);
            sum += match::FindNearestInSector(side, at, forward, 60.0f, 1.0f, 30.0f);
            sum += match::FindNearestInSector(1 - side, at, forward, 60.0f, 1.0f, 30.0f);
            sum += match::CountOpponentsNearPredicted(p, 5.0f, 24.0f);
            sum += match::NthNearestOfSideTo(1 - side, at, 1);
            sum += match::GetPositionCode(p);
            sum += mr::FieldInfo::ClassifyPosition(field->dimensions, at.x, at.z, side == 0 ? std::int8_t{1} : std::int8_t{-1});
            sum += match::IsPointCoveredByDefence(at.x, at.z, side);
            sum += mr::ReadBallInfo()->FindTrajectoryStepNear(at);
            sum += match::HasPlayerInReverseCone(match.context, p, 30.0f, false, 3.0f, false) ? 1 : 0;
        }
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            const std::uint32_t p = side * 11 + 9;
            sum += match::CanAnyoneReachBall(match.context, p, 24, false) ? 1 : 0;
            sum += match::HolderKeepsBall(match.context, p);
            sum += match::FindKickingPlayer(match.context, p);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OneTickOfTypicalQueries)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
