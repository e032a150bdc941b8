#include "Game/match/main/RunningMatch.h"
#include "Game/match/registry/RefTable.h"
#include "Game/match/registry/WaitControl.h"
#include "Game/match/support/MatchTestSupport.h"

#include <memory>
#include <set>
#include <string>

namespace match_test
{
namespace
{
namespace mr = match::registry;

class RefTableTest : public GameFixture
{
protected:
    void TearDown() override
    {
        mr::RefTable::DestroyAll(Registry());
        GameFixture::TearDown();
    }

    std::set<std::string> Keys()
    {
        std::set<std::string> keys;
        for (auto it = Registry()->EnumerateKeys(); it && it->Get() != nullptr; it->Next())
            keys.insert(it->GetName());
        return keys;
    }
};

TEST_F(RefTableTest, CreateBindsEveryBlockOfTheMatchAndTheirKeysLeaveAtMatchEnd)
{
    mr::GetWaitControl(1).BeginWait();
    ASSERT_EQ(mr::RefTable::Create(game->GetRegistryHolder(), "", ""), vorta::result::kOk);
    mr::RefTable* table = mr::RefTable::GetInstance();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(mr::GetWaitControl(1).PollAnswer(), 2) << "reset: no wait open";
    Tick();

    const std::set<std::string> keys = Keys();
    for (const char* key : {"ANALYZE", "BALL", "BALLATTACH", "CAMERA", "CAMERASETTINGS", "CLOTH_JUDGE",
                            "COMMAND", "CURSOR", "DEMO", "FIELD", "GENERALSETTINGS", "GPACHIEVEMENT", "MATCH",
                            "MODE", "NO_OPERATION_LEAVE", "PADINPUT", "PKMATCH", "PLAYDATA", "RAGDOLL", "RANDOM",
                            "RECORD", "REPLAY", "SCREEN2D", "SITUATION", "STEPUP_TUTORIAL", "SYSTEMSETTINGS",
                            "TRAINING", "TEAMAI_H", "TEAMAI_A", "ORDER_H", "ORDER_A", "PLAYER_H00", "PLAYER_A10",
                            "PLAYER_R02", "DEBUG_REPLAY", "CAMERA_TARGET_0000", "CAMERA_TARGET_0027"})
        EXPECT_EQ(keys.count(key), 1u) << key;
    EXPECT_EQ(keys.count("PLAYER_R03"), 0u) << "character 25 is never bound";
    for (const char* category : {"INFO", "ENV", "DEMO_ANIME", "SET_ANIME"})
        EXPECT_NE(Registry()->GetReference("MATCH", category), nullptr) << category;
    for (const char* category : {"INFO", "MOVE", "ANIMEINFO", "BALL"})
        EXPECT_NE(Registry()->GetReference("PLAYER_A05", category), nullptr) << category;
    EXPECT_NE(Registry()->GetReference("COMMAND", "OUTPUT"), nullptr) << "made before any user binds it";

    auto* page = dynamic_cast<mr::PageRef::Block*>(Registry()->GetReference("DEBUG_REPLAY", "PAGE"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(*static_cast<unsigned char*>(page->GetRead()), 0);
    EXPECT_EQ(page->GetRefCount(), 1) << "the table let its page handle go";

    match::SetRunningMatch(reinterpret_cast<match::Match*>(table));
    mr::RefTable::DestroyAll(Registry());
    EXPECT_EQ(mr::RefTable::GetInstance(), nullptr);
    EXPECT_EQ(match::GetRunningMatch(), nullptr);
    Tick();
    EXPECT_EQ(Keys(), std::set<std::string>{}) << "every block key left the registry";
}

TEST_F(RefTableTest, AccessorsReadTheCachedRecordsAndFallBackToIndexZero)
{
    ASSERT_EQ(mr::RefTable::Create(nullptr, "", ""), vorta::result::kOk);
    mr::RefTable* table = mr::RefTable::GetInstance();
    EXPECT_EQ(table->GetPlayerInfo(3), nullptr) << "nothing cached before the first fill";
    mr::RefTable::CacheReadPointers();
    EXPECT_TRUE(table->AreCachesValid());
    ASSERT_NE(table->GetAnimeInfo(24), nullptr);
    EXPECT_EQ(table->GetAnimeInfo(25), nullptr);
    EXPECT_EQ(table->GetPlayerMove(25), nullptr);
    EXPECT_EQ(table->GetAnimeInfo(26), table->GetAnimeInfo(0));
    EXPECT_EQ(table->GetPlayerMove(0xFFFFFFFFu), table->GetPlayerMove(0)) << "negative indexes are out of range";
    EXPECT_EQ(table->GetPlayerInfo(22), table->GetPlayerInfo(0));
    EXPECT_NE(table->GetPlayerInfo(21), table->GetPlayerInfo(0));
    EXPECT_EQ(table->GetTeamAIInfo(2), table->GetTeamAIInfo(0));
    EXPECT_EQ(table->GetOrderInfo(1), table->order[1].Get());
    EXPECT_EQ(table->analyze.GetCached(), nullptr) << "outside the per-tick set, cached only by its own Get";

    mr::RefTable::ClearCache();
    EXPECT_FALSE(table->AreCachesValid());
    for (std::uint32_t c = 0; c < 22; ++c)
        EXPECT_EQ(table->GetPlayerInfo(c), nullptr);
    EXPECT_EQ(table->matchInfo.GetCached(), nullptr);

    // A second Create keeps the first table.
    ASSERT_EQ(mr::RefTable::Create(nullptr, "", ""), vorta::result::kOk);
    EXPECT_EQ(mr::RefTable::GetInstance(), table);
}

TEST_F(RefTableTest, TheCommitPointPublishesCoreBlocksInTheSameTickAndRefreshesTheCaches)
{
    ASSERT_EQ(mr::RefTable::Create(nullptr, "", ""), vorta::result::kOk);
    mr::RefTable* table = mr::RefTable::GetInstance();
    mr::RefTable::CacheReadPointers();
    auto* read = table->random.GetCached();
    ASSERT_NE(read, nullptr);
    table->random.GetWrite()->current.value = 99;
    // What the commit listener does for the core blocks: clear, copy, fill again.
    mr::RefTable::ClearCache();
    table->random.CopyWriteToRead();
    mr::RefTable::CacheReadPointers();
    EXPECT_EQ(table->random.GetCached(), read);
    EXPECT_EQ(read->current.value, 99) << "no wait for the registry's commit";
}

TEST_F(RefTableTest, WithoutTheMatchHeapNoTableIsMadeAndTheCacheCallsDoNothing)
{
    vorta::heap::SetHeap(vorta::heap::HeapId{32}, nullptr);
    EXPECT_EQ(mr::RefTable::Create(nullptr, "", ""), vorta::result::kOk);
    EXPECT_EQ(mr::RefTable::GetInstance(), nullptr);
    mr::RefTable::CacheReadPointers();
    mr::RefTable::ClearCache();
    InstallMatchHeaps();
}

TEST_F(RefTableTest, AFilterTextBuildsAViewOfTheRegistryOrSaysWhyNot)
{
    EXPECT_EQ(mr::RefTable::Create(game->GetRegistryHolder(), "MATCH", "VIEW"), vorta::result::kOk);
    vorta::I* none = nullptr;
    EXPECT_EQ(mr::RefTable::Create(&none, "MATCH", "VIEW"), 0x7000002u);
}

TEST_F(RefTableTest, CameraTargetGroupsBindTheirOwnKeysOnce)
{
    mr::CameraTargetGroup group;
    group.Select(1);
    EXPECT_EQ(group.GetGroup(), 1);
    EXPECT_STREQ(group[5].GetName(), "CAMERA_TARGET_0105");
    ASSERT_NE(group[5].GetBlock(), nullptr);
    auto* before = group[5].GetBlock();
    group.Select(1);
    EXPECT_EQ(group[5].GetBlock(), before);
    Tick();
    EXPECT_EQ(Registry()->GetReference("CAMERA_TARGET_0127", "INFO"), group[27].GetBlock());
}

TEST_F(RefTableTest, PointerSetsBindTheFlaggedKindsAndCacheOncePerAcquire)
{
    mr::PointerRefSet set;
    mr::BlockFlags flags;
    flags.Set(mr::kBlockBallForce);
    flags.Set(mr::kBlockMode); // held by the table, not the set
    flags.Set(7);
    set.AttachFlagged(flags);
    for (auto& force : set.ballForce)
        EXPECT_TRUE(force.IsAttached());
    EXPECT_FALSE(set.analyze.IsAttached());
    Tick();
    EXPECT_EQ(Registry()->GetReference("PLAYER_A10", "BALL"), set.ballForce[21].GetBlock());

    // No flags: Release only clears the acquired flag.
    set.Acquire();
    EXPECT_TRUE(set.IsAcquired());
    EXPECT_EQ(set.ballForce[0].GetCached(), nullptr);
    set.Release();
    EXPECT_FALSE(set.IsAcquired());

    set.need.Set(mr::kBlockAnalyze);
    set.need.Set(mr::kBlockPadInput);
    set.Acquire();
    auto* analyze = set.analyze.GetCached();
    ASSERT_NE(analyze, nullptr);
    ASSERT_NE(set.padInput.GetCached(), nullptr);
    set.analyze.ClearCache();
    set.Acquire(); // already acquired: nothing happens
    EXPECT_EQ(set.analyze.GetCached(), nullptr);
    set.Release();
    set.Acquire();
    EXPECT_EQ(set.analyze.GetCached(), analyze);
    set.Release();
    EXPECT_EQ(set.padInput.GetCached(), nullptr);
    EXPECT_TRUE(set.padInput.IsAttached()) << "the bindings stay";
}

TEST(WaitControl, RequestsAndAnswersPassThroughTheHandshake)
{
    mr::WaitControl& control = mr::GetWaitControl(0);
    EXPECT_EQ(&mr::GetWaitControl(9), &control);
    control.Reset();
    control.BeginWait();
    EXPECT_EQ(control.PollAnswer(), 2);
    control.PostRequest1();
    control.PostRequest2();
    EXPECT_EQ(control.TakeRequest(), 1) << "the first post wins";
    EXPECT_EQ(control.TakeRequest(), 0);
    for (const auto& [outcome, poll] : {std::pair{1, 0}, {2, 1}, {3, 2}})
    {
        control.BeginWait();
        control.Answer(outcome);
        EXPECT_EQ(control.PollAnswer(), poll) << outcome;
    }
    control.PostRequest2();
    EXPECT_EQ(control.TakeRequest(), 0) << "no wait open";

    // Released twice: the second answer stands and the wait stays closed.
    control.BeginWait();
    control.Answer(2);
    control.Answer(1);
    EXPECT_EQ(control.PollAnswer(), 0);
    control.PostRequest1();
    EXPECT_EQ(control.TakeRequest(), 0);
}
} // namespace
} // namespace match_test
