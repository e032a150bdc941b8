#include "Game/match/registry/CursorInfo.h"
#include "Game/match/registry/CursorSettings.h"
#include "Game/match/registry/NoOperationLeaveInfo.h"
#include "Game/match/registry/RandomInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace mr = match::registry;

TEST(CursorRules, GuardedSettersAndCopies)
{
    mr::CursorInfo::Settings rules;
    EXPECT_FALSE(rules.SetRule1(5));
    EXPECT_EQ(rules.GetRule1(), 0);
    EXPECT_TRUE(rules.SetRule1(4));
    EXPECT_EQ(rules.GetRule1(), 4);
    EXPECT_FALSE(rules.SetRule5(2));
    EXPECT_EQ(rules.GetRule5(), 1);
    EXPECT_FALSE(rules.SetRule0(4));
    EXPECT_TRUE(rules.SetRule11(250));
    EXPECT_FALSE(rules.SetRule(12, 0));

    mr::CursorInfo::Settings source;
    source.rules[10] = 3;
    source.rules[11] = 9;
    source.rules[2] = 3;
    rules.SetRule10(1);
    rules.CopyRules(source);
    EXPECT_EQ(rules.GetRule10(), 1) << "an invalid source value is not copied";
    EXPECT_EQ(rules.GetRule11(), 9);
    EXPECT_EQ(rules.GetRule2(), 3);
    EXPECT_EQ(rules.GetRule1(), 0);
    rules.ResetRules();
    EXPECT_EQ(rules.GetRule8(), 1);
    EXPECT_EQ(rules.GetRule11(), 0);
}

TEST(ButtonLayout, PresetsCustomRowsAndCommands)
{
    mr::ButtonLayout layout;
    struct Case
    {
        std::uint32_t kind, button;
    };
    for (const Case& c : {Case{12, 3}, Case{16, 3}, Case{22, 18}, Case{0, 9}, Case{21, 11}, Case{8, 4},
                          Case{19, 0}, Case{15, 0}})
        EXPECT_EQ(layout.ButtonForCommand(c.kind), c.button) << c.kind;

    layout.SetPreset(1);
    EXPECT_EQ(layout.ButtonForCommand(9), 7u) << "preset B row 0 holds 6 at slot 7";
    layout.SetPreset(3);
    EXPECT_EQ(layout.preset, 1) << "presets above 2 are refused";
    layout.SetPreset(2);
    layout.SetCustomSlot(0, 7, 0);
    layout.SetCustomSlot(2, 0, 5);
    layout.SetCustomSlot(0, 8, 5);
    EXPECT_EQ(layout.ButtonForCommand(12), 7u) << "the last matching slot";

    mr::ButtonLayout copy;
    mr::ButtonLayout source;
    source.preset = 1;
    source.layoutMode = 2;
    copy.CopyLayout(source);
    EXPECT_EQ(copy.layoutMode, 2);
    EXPECT_EQ(copy.custom[1][1], 3);
    EXPECT_EQ(copy.custom[0][0], 2);
    source.preset = 7;
    copy.CopyLayout(source);
    EXPECT_EQ(copy.preset, 1) << "kept";
    EXPECT_EQ(copy.custom[0][0], 0) << "rows of an unknown preset are zero";
    copy.preset = 9; // a record filled from outside
    EXPECT_EQ(copy.ButtonForCommand(12), 7u) << "all-zero rows: the last slot matches 0";
    EXPECT_EQ(copy.ButtonForCommand(13), 18u);
    copy.ResetLayout();
    EXPECT_EQ(copy.custom[1][4], 7);
}

TEST(SnapshotRing, SerialsAlternateSlotsAndSkipZero)
{
    auto ring = std::make_unique<mr::SnapshotRing>();
    mr::PlayerSnapshot snap;
    EXPECT_EQ(snap.entries[21].player, 255);
    EXPECT_EQ(snap.entries[0].side, 2);
    snap.SetEntryPlayer(3, 7);
    snap.SetEntryPointA(3, {1, 2, 3});
    snap.SetEntrySide(22, 0); // ignored
    snap.SetPointD({4, 5, 6});
    EXPECT_EQ(ring->FindSnapshot(0), nullptr);
    EXPECT_EQ(ring->FindSnapshot(1), nullptr);
    EXPECT_EQ(ring->PushSnapshot(snap), 1);
    snap.SetEntryValue(3, 2.5f);
    EXPECT_EQ(ring->PushSnapshot(snap), 2);
    EXPECT_EQ(ring->PushSnapshot(snap), 3);
    EXPECT_EQ(ring->FindSnapshot(1), nullptr);
    ASSERT_NE(ring->FindSnapshot(3), nullptr);
    EXPECT_EQ(ring->FindSnapshot(3), &ring->slots[0]);
    EXPECT_EQ(ring->FindSnapshot(2)->entries[3].value, 2.5f);
    EXPECT_EQ(ring->FindSnapshot(2)->entries[3].pointA.z, 3.0f);

    ring->nextSerial = -2;
    EXPECT_EQ(ring->PushSnapshot(snap), -2);
    EXPECT_EQ(ring->PushSnapshot(snap), 1) << "0 and -1 are never used";
    ring->ResetRing();
    EXPECT_EQ(ring->nextSerial, 1);
    EXPECT_EQ(ring->FindSnapshot(1), nullptr);
    snap.ResetSnapshot();
    EXPECT_EQ(snap.entries[3].player, 255);
}

TEST(BlockResets, IdleControllerAndRandom)
{
    mr::NoOperationLeaveInfo idle;
    idle.words[3] = 5;
    idle.words[0] = 5;
    idle.Reset();
    EXPECT_EQ(idle.words[3], 60000);
    EXPECT_EQ(idle.words[0], 0);
    mr::RandomInfo random;
    random.current.value = 9;
    random.Reset();
    EXPECT_EQ(random.current.value, 0);
}
} // namespace
