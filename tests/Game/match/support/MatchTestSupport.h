#pragma once
// A running game object with the game loop's categories and the match heaps installed, for the
// match tests. Ticks commit the registry (and run whatever listeners a test added).
#include "vorta/game/dispatcher/GameCategories.h"
#include "vorta/game/util/Game.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <gtest/gtest.h>

namespace match_test
{
namespace vg = vorta::game;
namespace gu = vorta::game::util;

// The match heap (32) and the file heap (10) as group proxies of heap 1, as the start-up installs them.
inline void InstallMatchHeaps()
{
    for (std::uint32_t id : {10u, 32u})
        vorta::heap::SetHeap(vorta::heap::HeapId{id},
                             vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
}

class GameFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallMatchHeaps();
        ASSERT_EQ(vg::Initialize(), vorta::result::kOk);
        gu::CreateRecord record;
        record.settings.workerCount = 2;
        record.settings.flags = vg::DispatcherSettings::kWorkerCountGiven;
        game = gu::CreateGame(record);
        ASSERT_NE(game, nullptr);
        ASSERT_EQ(game->SetupCategories(vg::BuildGameCategoryRows()), vorta::result::kOk);
    }
    void TearDown() override
    {
        gu::DestroyGame();
        EXPECT_EQ(vg::Finalize(), vorta::result::kOk);
    }
    void Tick() { game->Tick(nullptr, 0); }
    vorta::registry::Registry* Registry() { return game->GetRegistry(); }

    gu::Game* game = nullptr;
};
} // namespace match_test
