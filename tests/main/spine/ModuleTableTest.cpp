#include "main/spine/ModuleTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Rows whose functions record what ran; stages answer from a per-row script.
std::vector<std::string> g_calls;
std::vector<std::vector<bool>> g_stageAnswers;
std::vector<std::size_t> g_stagePolls;
int g_stagedCalls = 0;

template <int N> void Boot()
{
    g_calls.push_back("boot" + std::to_string(N));
}
template <int N> void Shutdown()
{
    g_calls.push_back("shutdown" + std::to_string(N));
}
template <int N> bool Stage()
{
    g_calls.push_back("stage" + std::to_string(N));
    const std::size_t poll = g_stagePolls[N]++;
    const std::vector<bool>& answers = g_stageAnswers[N];
    return poll < answers.size() ? answers[poll] : answers.back();
}
void OnStaged()
{
    ++g_stagedCalls;
    g_calls.push_back("staged");
}

class ModuleWalkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_stageAnswers.assign(4, {true});
        g_stagePolls.assign(4, 0);
        g_stagedCalls = 0;
    }

    // Row 1 is all null; rows 0, 2 and 3 have every function.
    const main::ModuleEntry m_rows[4] = {
        {"a", Boot<0>, Stage<0>, Shutdown<0>},
        {"empty", nullptr, nullptr, nullptr},
        {"c", Boot<2>, Stage<2>, Shutdown<2>},
        {"d", Boot<3>, Stage<3>, Shutdown<3>},
    };
};

TEST_F(ModuleWalkerTest, BootsInTableOrderAndShutsDownInReverseSkippingNullCells)
{
    main::ModuleWalker walker(m_rows, 4, OnStaged);
    walker.BootAll();
    walker.ShutdownAll();
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"boot0", "boot2", "boot3", "shutdown3", "shutdown2", "shutdown0"}));
}

TEST_F(ModuleWalkerTest, StagesThatSucceedAtOnceFinishInTheFirstFrameAndThenCostNothing)
{
    main::ModuleWalker walker(m_rows, 4, OnStaged);
    walker.Stage();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stage0", "stage2", "stage3", "staged"}));
    EXPECT_EQ(walker.GetCursor(), 4);
    EXPECT_TRUE(walker.IsStaged());
    g_calls.clear();
    for (int frame = 0; frame < 3; ++frame)
        walker.Stage();
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(g_stagedCalls, 1);
}

TEST_F(ModuleWalkerTest, AStageNotYetDoneHoldsBackLaterRowsAndIsPolledAgainNextFrame)
{
    g_stageAnswers[2] = {false, false, true};
    main::ModuleWalker walker(m_rows, 4, OnStaged);

    walker.Stage();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stage0", "stage2"}));
    EXPECT_EQ(walker.GetCursor(), 2);

    g_calls.clear();
    walker.Stage();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stage2"}));
    EXPECT_EQ(walker.GetCursor(), 2);
    EXPECT_EQ(g_stagedCalls, 0);

    // Done on the third poll: the cursor passes it and the later rows in the same frame.
    g_calls.clear();
    walker.Stage();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stage2", "stage3", "staged"}));
    EXPECT_EQ(g_stagePolls[0], 1u);
    EXPECT_EQ(g_stagedCalls, 1);
}

TEST_F(ModuleWalkerTest, AStageThatNeverSucceedsNeverReachesTheStagedCall)
{
    g_stageAnswers[3] = {false};
    main::ModuleWalker walker(m_rows, 4, OnStaged);
    for (int frame = 0; frame < 10; ++frame)
        walker.Stage();
    EXPECT_EQ(walker.GetCursor(), 3);
    EXPECT_EQ(g_stagedCalls, 0);
    EXPECT_EQ(g_stagePolls[3], 10u);
    // Shutdown runs every row whether or not its stage completed.
    g_calls.clear();
    walker.ShutdownAll();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"shutdown3", "shutdown2", "shutdown0"}));
}

TEST_F(ModuleWalkerTest, AnEmptyTableDoesNothing)
{
    main::ModuleWalker walker(nullptr, 4, OnStaged);
    walker.BootAll();
    walker.Stage();
    walker.ShutdownAll();
    EXPECT_TRUE(g_calls.empty());
}

TEST(ModuleTable, HasTheFourteenRowsWithTheirCells)
{
    // Which cells are present, per row: boot, stage, shutdown.
    struct Expected
    {
        const char* name;
        bool boot, stage, shutdown;
    };
    static constexpr Expected kExpected[main::kModuleCount] = {
        {"status", true, true, true},      {"platform", true, false, true}, {"zebsys", true, false, true},
        {"base", true, true, true},        {"havok", true, false, true},    {"debug", true, false, true},
        {"dispatcher", true, false, true}, {"render", true, true, true},    {"sound", false, true, true},
        {"movie", true, true, true},       {"other", false, true, false},   {"game", true, true, true},
        {"hid", true, false, true},        {"other", true, false, true},
    };
    for (std::int32_t i = 0; i < main::kModuleCount; ++i)
    {
        SCOPED_TRACE(i);
        const main::ModuleEntry& row = main::ModuleTable[i];
        EXPECT_STREQ(row.name, kExpected[i].name);
        EXPECT_EQ(row.boot != nullptr, kExpected[i].boot);
        EXPECT_EQ(row.stage != nullptr, kExpected[i].stage);
        EXPECT_EQ(row.shutdown != nullptr, kExpected[i].shutdown);
    }
}
} // namespace
