// Match registry blocks: a read through the reference table's cached handles against a plain
// pointer read, and the per-tick commit of every Copy block of a match against a plain copy of the
// same records.
#include <benchmark/benchmark.h>

#include "Game/match/registry/RefTable.h"
#include "vorta/game/dispatcher/GameCategories.h"
#include "vorta/game/util/Game.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <cstring>
#include <vector>

namespace
{
namespace mr = match::registry;
namespace gu = vorta::game::util;

// A running game with a match's table of blocks.
struct MatchBlocks
{
    MatchBlocks()
    {
        vorta::heap::SetHeap(vorta::heap::HeapId{32}, vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
        vorta::game::Initialize();
        game = gu::CreateGame(gu::CreateRecord{});
        mr::RefTable::Create(nullptr, "", "");
        game->Tick(nullptr, 0);
        mr::RefTable::CacheReadPointers();
        table = mr::RefTable::GetInstance();
    }
    ~MatchBlocks()
    {
        mr::RefTable::DestroyAll(game->GetRegistry());
        gu::DestroyGame();
        vorta::game::Finalize();
    }
    gu::Game* game = nullptr;
    mr::RefTable* table = nullptr;
};

void BM_BlockReadThroughTheTable(benchmark::State& state)
{
    MatchBlocks blocks;
    std::uint32_t c = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(blocks.table->GetPlayerMove(c));
        benchmark::DoNotOptimize(blocks.table->GetPlayerInfo(c));
        c = c == 21 ? 0 : c + 1;
    }
}
BENCHMARK(BM_BlockReadThroughTheTable);

void BM_BlockReadDirectPointer(benchmark::State& state)
{
    MatchBlocks blocks;
    mr::PlayerMove* moves[22];
    mr::PlayerInfo* infos[22];
    for (std::uint32_t i = 0; i < 22; ++i)
    {
        moves[i] = blocks.table->GetPlayerMove(i);
        infos[i] = blocks.table->GetPlayerInfo(i);
    }
    benchmark::DoNotOptimize(moves);
    benchmark::DoNotOptimize(infos);
    std::uint32_t c = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(moves[c]);
        benchmark::DoNotOptimize(infos[c]);
        c = c == 21 ? 0 : c + 1;
    }
}
BENCHMARK(BM_BlockReadDirectPointer);

// One tick's publication: every single Copy block's commit queued and applied by the registry, the
// core blocks copied directly, the table's caches cleared and filled again.
void BM_CommitAllCopyBlocksOfATick(benchmark::State& state)
{
    MatchBlocks blocks;
    mr::RefTable& t = *blocks.table;
    vorta::registry::Registry* registry = blocks.game->GetRegistry();
    for (auto _ : state)
    {
        t.cursor.RequestCommit();
        t.demoAnime.RequestCommit();
        t.matchEnv.RequestCommit();
        t.random.RequestCommit();
        t.replay.RequestCommit();
        t.training.RequestCommit();
        t.systemSettings.RequestCommit();
        t.generalSettings.RequestCommit();
        t.cameraSettings.RequestCommit();
        t.pkMatch.RequestCommit();
        t.stepupTutorial.RequestCommit();
        t.noOperationLeave.RequestCommit();
        t.screen2d.RequestCommit();
        t.playData.RequestCommit();
        t.gpAchievement.RequestCommit();
        t.padInput.RequestCommit();
        registry->Commit();
        mr::RefTable::ClearCache();
        t.matchInfo.CopyWriteToRead();
        t.ball.CopyWriteToRead();
        t.demo.CopyWriteToRead();
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            t.teamAI[side].CopyWriteToRead();
            t.order[side].CopyWriteToRead();
        }
        for (std::uint32_t c = 0; c < mr::kCharacterCount; ++c)
        {
            t.anime[c].CopyWriteToRead();
            t.move[c].CopyWriteToRead();
        }
        for (std::uint32_t p = 0; p < mr::kPlayerCount; ++p)
            t.player[p].CopyWriteToRead();
        mr::RefTable::CacheReadPointers();
    }
}
BENCHMARK(BM_CommitAllCopyBlocksOfATick);

// The same number of records copied write over read from plain arrays.
void BM_PlainCopyOfTheSameRecords(benchmark::State& state)
{
    struct Pair
    {
        std::vector<unsigned char> read, write;
    };
    const std::size_t sizes[] = {sizeof(mr::CursorInfo), sizeof(mr::DemoAnimeInfo), sizeof(mr::MatchEnv),
                                 sizeof(mr::RandomInfo), sizeof(mr::ReplayInfo), sizeof(mr::TrainingWork),
                                 sizeof(mr::SystemSettings), sizeof(mr::GeneralSettings), sizeof(mr::CameraSettings),
                                 sizeof(mr::PkMatch), sizeof(mr::StepupTutorial), sizeof(mr::NoOperationLeaveInfo),
                                 sizeof(mr::Screen2dInfo), sizeof(mr::PlayData), sizeof(mr::GPAchievementInfo),
                                 sizeof(mr::PadInput), sizeof(mr::MatchInfo), sizeof(mr::BallInfo), sizeof(mr::DemoInfo)};
    std::vector<Pair> records;
    for (std::size_t size : sizes)
        records.push_back({std::vector<unsigned char>(size), std::vector<unsigned char>(size, 1)});
    for (int i = 0; i < 4; ++i)
        records.push_back({std::vector<unsigned char>(i < 2 ? sizeof(mr::TeamAIInfo) : sizeof(mr::OrderInfo)),
                           std::vector<unsigned char>(i < 2 ? sizeof(mr::TeamAIInfo) : sizeof(mr::OrderInfo), 1)});
    for (std::uint32_t c = 0; c < 2 * mr::kCharacterCount + mr::kPlayerCount; ++c)
        records.push_back({std::vector<unsigned char>(16), std::vector<unsigned char>(16, 1)});
    for (auto _ : state)
    {
        for (Pair& pair : records)
            std::memcpy(pair.read.data(), pair.write.data(), pair.read.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainCopyOfTheSameRecords);
} // namespace
BENCHMARK_MAIN();
