#include "Game/match/main/RandomControl.h"
#include "Game/match/support/MatchTestSupport.h"

namespace match_test
{
namespace
{
using RandomControlTest = GameFixture;

TEST_F(RandomControlTest, TheSetUpDrawAndEachTicksDrawArePublishedAtTheNextCommit)
{
    match::RandomControl control;
    control.Update();
    match::registry::RandomInfoRef reader;
    Tick();
    const match::registry::RandomInfo* read = reader.Get();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->setup.value, 280);
    EXPECT_EQ(read->setup.valueMod100, 80);
    EXPECT_EQ(read->setup.parity, 0);
    EXPECT_EQ(read->current.value, 0);

    control.Exec();
    EXPECT_EQ(control.GetValue(), 5887);
    EXPECT_EQ(control.GetValueMod100(), 87);
    EXPECT_EQ(control.GetParity(), 1);
    EXPECT_EQ(read->current.value, 0) << "readers before the commit still see the previous draw";
    Tick();
    EXPECT_EQ(read->current.value, 5887);
    EXPECT_EQ(read->current.valueMod100, 87);
    EXPECT_EQ(read->current.parity, 1);
    EXPECT_EQ(read->setup.value, 280) << "the set-up draw stays";

    // The same sequence in every match: a second control starts from 13 again.
    match::RandomControl again;
    again.Update();
    again.Exec();
    EXPECT_EQ(again.GetValue(), 5887);
}

TEST(RandomControlWithoutGame, StillDrawsWithoutABlockToWrite)
{
    match::RandomControl control;
    control.Update();
    control.Exec();
    EXPECT_EQ(control.GetValue(), 5887);
}
} // namespace
} // namespace match_test
