// The debug switches of the start-up settings store and the progress controller's seed: the online
// match's synchronised value first, then the seed switch when it holds 0 or more (reduced to the
// generator's range), else the millisecond clock.
#include "Game/match/main/DebugSwitches.h"
#include "Game/match/registry/OnlineInterface.h"

#include <gtest/gtest.h>

namespace
{
class SeededOnline final : public match::registry::online::Interface
{
public:
    bool IsOnlineMatch() override { return true; }
    std::int32_t GetSyncSeed(std::int32_t) override { return 1234; }
};

TEST(DebugSwitches, AnUnsetSwitchReadsItsDefaultAndASetOneItsValue)
{
    EXPECT_EQ(match::ReadDebugSwitch("Def_Game_no_such_switch_for_tests", 17), 17);
    match::SetDebugSwitch("Def_Game_switch_for_tests", 5);
    EXPECT_EQ(match::ReadDebugSwitch("Def_Game_switch_for_tests", 17), 5);
    match::SetDebugSwitch("Def_Game_switch_for_tests", -3);
    EXPECT_EQ(match::ReadDebugSwitch("Def_Game_switch_for_tests", 17), -3);
}

TEST(DebugSwitches, TheProgressSeedComesFromTheOnlineMatchTheSwitchOrTheClock)
{
    const std::int32_t before = match::ReadDebugSwitch(match::kSwitchRandomSeed, -1);

    match::SetDebugSwitch(match::kSwitchRandomSeed, 77);
    EXPECT_EQ(match::ChooseProgressSeed(), 77u);
    match::SetDebugSwitch(match::kSwitchRandomSeed, 40000);
    EXPECT_EQ(match::ChooseProgressSeed(), 40000u % 32768u) << "channel 2's range";

    SeededOnline online;
    match::registry::online::SetInterface(&online);
    EXPECT_EQ(match::ChooseProgressSeed(), 1234u) << "online the peers' value wins";
    match::registry::online::SetInterface(nullptr);

    match::SetDebugSwitch(match::kSwitchRandomSeed, -1);
    EXPECT_LT(match::ChooseProgressSeed(), 10000u) << "the millisecond clock";

    match::SetDebugSwitch(match::kSwitchRandomSeed, before);
}
} // namespace
