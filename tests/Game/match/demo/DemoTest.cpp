#include "Game/match/demo/ShootoutDemos.h"
#include "Game/match/registry/DemoAnimeInfo.h"
#include "Game/match/registry/DemoInfo.h"
#include "Game/match/support/MatchState.h"

#include <gtest/gtest.h>

namespace match_test
{
namespace
{
using mr::DemoInfo;

TEST(DemoInfo, CodePredicatesFollowTheirRanges)
{
    struct Case
    {
        bool (*predicate)(std::uint32_t);
        std::uint32_t yes[3];
        std::uint32_t no[3];
    };
    const Case cases[] = {
        {match::IsFoulDemo, {0x20001, 0x2000C, 0x20017}, {0x20000, 0x20018, 0x30001}},
        {match::IsFoulDemoA, {0x20001, 0x20003, 0x20004}, {0x20005, 0x20000, 0x10001}},
        {match::IsFoulDemoB, {0x20005, 0x20006, 0x20008}, {0x20004, 0x20009, 0x0}},
        {match::IsFoulDemoC, {0x20004, 0x20008, 0x20010}, {0x20003, 0x20011, 0x20007}},
        {match::IsFoulDemoD, {0x20002, 0x20007, 0x20017}, {0x20004, 0x20008, 0x20010}},
        {match::IsFoulDemoE, {0x20001, 0x20005, 0x20005}, {0x20002, 0x20004, 0x20006}},
        {match::IsFoulDemoF, {0x2000A, 0x2000A, 0x2000A}, {0x20009, 0x2000B, 0x1000A}},
        {match::IsInjuryDemo, {0x30001, 0x30002, 0x30004}, {0x30005, 0x30000, 0x20001}},
        {match::IsGroup4DemoA, {0x40001, 0x40001, 0x40001}, {0x40002, 0x40000, 0x50001}},
        {match::IsGroup4DemoB, {0x40002, 0x40003, 0x40004}, {0x40001, 0x40005, 0x0}},
        {match::IsSubstitutionDemo, {0x60001, 0x60004, 0x60008}, {0x60009, 0x60000, 0x70001}},
        {match::IsEndMatchDemoPart, {0x8000E, 0x80010, 0x80022}, {0x8000D, 0x80023, 0x70010}},
    };
    for (const Case& c : cases)
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(c.predicate(c.yes[i])) << std::hex << c.yes[i];
            EXPECT_FALSE(c.predicate(c.no[i])) << std::hex << c.no[i];
        }

    EXPECT_EQ(match::DemoCodeGroup(0x10030, 0x60001), 0u);
    EXPECT_EQ(match::DemoCodeGroup(0x10031, 0x60001), 8u);
    EXPECT_EQ(match::DemoCodeGroup(0, 0x20005), 1u);
    EXPECT_EQ(match::DemoCodeGroup(0, 0x400D0), 2u);
    EXPECT_EQ(match::DemoCodeGroup(0, 0x5000E), 7u);
    EXPECT_EQ(match::DemoCodeGroup(0, 0x90006), 9u);
    EXPECT_EQ(match::DemoCodeGroup(0, 0x90007), 0u);
    EXPECT_EQ(match::DemoCodeGroup(0, 0x30001), 0u);
}

TEST(DemoInfo, KindsStatusAndCurrentRequest)
{
    DemoInfo demo;
    EXPECT_EQ(demo.GetCurrentRequest().kind, 9);
    EXPECT_EQ(demo.GetCurrentRequest().mode, 2);
    EXPECT_TRUE(demo.GetCurrentRequest().player.IsEmpty());
    EXPECT_EQ(demo.GetCurrentRequest().members[3], 32u);
    demo.requests[0].codes[0] = {0, 0x60003};
    EXPECT_EQ(demo.GroupOfCurrent(), 8u);

    demo.statusB = 3;
    demo.statusC = 6;
    EXPECT_EQ(demo.GetStatusB(), 3);
    EXPECT_EQ(demo.GetStatusC(), 6);
    demo.statusB = 4;
    demo.statusC = 7;
    EXPECT_EQ(demo.GetStatusB(), 0);
    EXPECT_EQ(demo.GetStatusC(), 0);

    struct Kind
    {
        std::uint32_t code;
        bool a, b, c, d;
    };
    for (const Kind& k : {Kind{0x10002, true, false, false, false}, Kind{0x10020, true, false, false, false},
                          Kind{0x10029, true, false, false, false}, Kind{0x10011, false, true, false, false},
                          Kind{0x10017, false, true, false, false}, Kind{0x10016, false, false, false, false},
                          Kind{0x10026, false, false, true, false}, Kind{0x1000E, false, false, false, true},
                          Kind{0x10019, false, false, false, true}, Kind{0x1001F, false, false, false, false}})
    {
        demo.demoKind = k.code;
        EXPECT_EQ(demo.IsEntranceKindA(), k.a) << std::hex << k.code;
        EXPECT_EQ(demo.IsEntranceKindB(), k.b) << std::hex << k.code;
        EXPECT_EQ(demo.IsEntranceKindC(), k.c) << std::hex << k.code;
        EXPECT_EQ(demo.IsEntranceKindD(), k.d) << std::hex << k.code;
    }
}

TEST(DemoInfo, ResetKeepsProgressAndWorksItOutFromThePartsPlayed)
{
    DemoInfo demo;
    demo.demoKind = 0x10005;
    demo.controlWords[2] = 7;
    demo.playing = 1;
    demo.requests[0].codes[0].code = 0x10003;
    demo.requests[4].kind = 1;
    for (std::uint32_t i = 0; i < 5; ++i)
        demo.partCodes[i] = 0x10010 + i;
    demo.partIndex = 3;
    demo.statusB = 2;
    demo.ResetWithProgress();
    EXPECT_EQ(demo.partProgress, 40) << "two of five parts played";
    EXPECT_EQ(demo.secondProgress, 0);
    EXPECT_EQ(demo.playing, 0);
    EXPECT_EQ(demo.partIndex, 0u);
    EXPECT_EQ(demo.partCodes[0], 0u);
    EXPECT_EQ(demo.statusB, 0);
    EXPECT_EQ(demo.requests[4].kind, 9);
    EXPECT_EQ(demo.demoKind, 0x10005u) << "not a reset field";
    EXPECT_EQ(demo.controlWords[2], 7);

    // An empty part list gives 0; a part index of 1 counts as none played; without playing or
    // entering nothing is worked out.
    demo.entering = 1;
    demo.requests[0].codes[0].code = 0x10031;
    demo.ResetWithProgress();
    EXPECT_EQ(demo.partProgress, 0);
    demo.partProgress = 55;
    demo.requests[0].codes[0].code = 0x10001;
    demo.partCodes[0] = 0x10001;
    demo.partIndex = 1;
    demo.ResetWithProgress();
    EXPECT_EQ(demo.partProgress, 55);
    demo.playing = 1;
    demo.requests[0].codes[0].code = 0x10001;
    demo.partCodes[0] = 0x10001;
    demo.partIndex = 1;
    demo.ResetWithProgress();
    EXPECT_EQ(demo.partProgress, 0);
    // A demo outside the entrance codes leaves the progress as it was.
    demo.partProgress = 12;
    demo.playing = 1;
    demo.requests[0].codes[0].code = 0x70001;
    demo.partCodes[0] = 0x70001;
    demo.partIndex = 1;
    demo.ResetWithProgress();
    EXPECT_EQ(demo.partProgress, 12);
}

TEST(DemoInfo, PartsOfAnEntranceAreClassifiedInOrder)
{
    struct Case
    {
        std::uint32_t codes[6];
        std::uint8_t classes[6];
    };
    const Case cases[] = {
        {{0x10034, 0x1002B, 0x1001A, 0x1001B, 0, 0}, {11, 12, 7, 9, 0, 0}},
        {{0x1002B, 0x1001A, 0x1002B, 0x1000D, 0x1002E, 0x10042}, {6, 7, 10, 6, 10, 15}},
        {{0x10001, 0x10004, 0x10019, 0x10006, 0x10015, 0x10032}, {1, 2, 3, 4, 5, 5}},
        {{0x10024, 0x10033, 0x1003E, 0x10038, 0x10042, 0x1003F}, {8, 10, 10, 14, 12, 15}},
        {{0x10038, 0x10034, 0x10042, 0x1003A, 0x10044, 0x10045}, {14, 11, 15, 12, 12, 0}},
        {{0x20001, 0x10031, 0x1001A, 0x10031, 0, 0x10001}, {0, 5, 7, 10, 0, 1}},
    };
    for (const Case& c : cases)
    {
        DemoInfo demo;
        for (std::uint32_t i = 0; i < 6; ++i)
            demo.partCodes[i] = c.codes[i];
        demo.ClassifyParts();
        for (std::uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(demo.partClasses[i], c.classes[i]) << std::hex << c.codes[i] << " at " << i;
    }
}

TEST(DemoAnimeInfo, ResetValuesSlotsAndTests)
{
    mr::DemoAnimeInfo block;
    EXPECT_EQ(block.GetSituation(), 18);
    EXPECT_EQ(block.GetSituationB(), 12);
    EXPECT_EQ(block.GetPackedSetting(), 0x80032);
    EXPECT_EQ(block.GetSharedValue(), 255);
    for (std::uint32_t s = 0; s < mr::DemoAnimeInfo::kSlots; ++s)
    {
        EXPECT_EQ(block.GetMotionCode(s), 1292);
        EXPECT_EQ(block.GetMotionGroup(s), 17);
        EXPECT_EQ(block.GetSlotWordC(s), 255);
        EXPECT_EQ(block.GetEnabled(s), 1);
        EXPECT_FALSE(block.IsDirectedKind(s));
        EXPECT_FALSE(block.GetRoute(s).HasRoute());
    }

    block.SetDemoKind(3, 16);
    EXPECT_TRUE(block.IsDirectedKind(3));
    block.SetDemoKind(3, 17);
    EXPECT_FALSE(block.IsDirectedKind(3));
    for (std::int32_t mode : {8, 12, 13, 15, 16, 20, 26})
    {
        block.SetDemoMode(4, mode);
        EXPECT_TRUE(block.IsDirectedMode(4)) << mode;
    }
    for (std::int32_t mode : {0, 7, 9, 14, 17, 19, 27})
    {
        block.SetDemoMode(4, mode);
        EXPECT_FALSE(block.IsDirectedMode(4)) << mode;
    }

    // The low-8-bit accessors: 256 is slot 0; 300 (44) is no slot and writes nothing.
    block.SetDemoState(256, 5);
    EXPECT_EQ(block.GetDemoState(0), 5);
    block.SetMotionKind(1, 9);
    block.SetMotionKind(300, 12);
    EXPECT_EQ(block.GetMotionKind(257), 9);
    EXPECT_EQ(block.GetMotionKind(300), block.GetMotionKind(0)) << "reads slot 0";
    // The whole-slot accessors: 256 is out of range.
    block.SetDemoKind(256, 4);
    EXPECT_EQ(block.GetDemoKind(0), 0);

    block.SetThirdPoint(7, {0.0f, 0.0f, 0.001f});
    EXPECT_TRUE(block.HasThirdPoint(7));
    block.SetThirdPoint(7, {});
    EXPECT_FALSE(block.HasThirdPoint(7));

    block.SetOffBallMotion(9);
    EXPECT_EQ(block.GetMotionCode(9), 852);
    EXPECT_EQ(block.GetMotionGroup(9), 8);
    block.MarkStarted();
    EXPECT_EQ(block.GetStartedFlag(), 1);

    match::MoveRoute route;
    route.AddPoint({3.0f, 0.0f, 4.0f}, -1.0f, 0);
    route.AddPoint({6.0f, 0.0f, 4.0f}, -1.0f, 0);
    route.Build();
    block.SetRoute(2, route);
    EXPECT_TRUE(block.GetRoute(2).HasRoute());
    block.SetSituation(3);
    block.Reset();
    EXPECT_EQ(block.GetSituation(), 18);
    EXPECT_FALSE(block.GetRoute(2).HasRoute());
    EXPECT_EQ(block.GetMotionCode(9), 1292);
    EXPECT_EQ(block.GetStartedFlag(), 0);
}

// ---- the shoot-out's demos ----

class ShootoutDemos : public MatchStateFixture
{
protected:
    void SetUp() override
    {
        MatchStateFixture::SetUp();
        Pk().BuildKickOrder();
        Publish();
    }
    // A user's seat holds a home player (users on the pitch) or none.
    void SetUsers(bool on)
    {
        Cursors().cursors[0].player = on ? 5 : 255;
        Publish();
    }
    match::DemoDirector director;
};

TEST_F(ShootoutDemos, TensionFollowsTheRoundsAndTheLastFive)
{
    mr::PkMatch& pk = Pk();
    pk.rounds = 2;
    pk.turn = 1;
    EXPECT_EQ(match::ShootoutTension(pk), 3u) << "kick 5";
    pk.rounds = 5;
    EXPECT_EQ(match::ShootoutTension(pk), 2u) << "kick 11";
    pk.rounds = 4;
    pk.turn = 0;
    pk.orderIndex = 5;
    for (std::uint32_t i = 0; i < 5; ++i)
        pk.lastFive[0][i] = pk.lastFive[1][i] = 1 + (i & 1);
    EXPECT_EQ(match::ShootoutTension(pk), 2u) << "all five rounds taken";
    pk.lastFive[1][4] = 0;
    EXPECT_EQ(match::ShootoutTension(pk), 1u);
    pk.lastFive[0][3] = 0;
    EXPECT_EQ(match::ShootoutTension(pk), 0u);
    pk.lastFive[0][3] = 2;
    pk.orderIndex = 4;
    pk.lastFive[1][4] = 1;
    EXPECT_EQ(match::ShootoutTension(pk), 1u) << "limited by the order index";
}

TEST_F(ShootoutDemos, StepsChooseTheirDemos)
{
    mr::PkMatch& pk = Pk();
    auto choose = [&](char step)
    {
        const match::ShootoutDemoList list = match::ChooseShootoutDemos(director, pk, step);
        return std::vector<std::uint32_t>(list.codes, list.codes + list.count);
    };
    using V = std::vector<std::uint32_t>;
    EXPECT_EQ(choose('#'), (V{0x5000B}));
    EXPECT_EQ(choose('('), (V{0x50009, 0x5000A})) << "nothing decided yet";

    // Home kicks (the keeper's side is away): scored gives the home-kick end demo.
    pk.current.scored = 1;
    EXPECT_EQ(choose('/'), (V{0x80027}));
    pk.current.scored = 0;
    EXPECT_EQ(choose('/'), (V{0x80028}));
    pk.turn = 1;
    EXPECT_EQ(choose('/'), (V{0x80027})) << "away kicking and not scored";

    // Decided: the director records the kick.
    pk.rounds = 4;
    pk.turn = 0;
    pk.goals[0] = 4;
    pk.goals[1] = 1;
    director.kickFlag = 1;
    EXPECT_EQ(choose('('), (V{0x5000E}));
    EXPECT_EQ(director.kickFlag, 0);
    EXPECT_EQ(director.decidedKick, 8u);
}

TEST_F(ShootoutDemos, KickDemosDependOnOutcomeUsersAndTension)
{
    mr::PkMatch& pk = Pk();
    auto choose = [&]
    {
        const match::ShootoutDemoList list = match::ChooseShootoutDemos(director, pk, 'k');
        return std::vector<std::uint32_t>(list.codes, list.codes + list.count);
    };
    using V = std::vector<std::uint32_t>;

    // Scored, without outcome 5: no demo; the kick is recorded.
    pk.rounds = 1;
    pk.current.scored = 1;
    EXPECT_EQ(choose(), (V{0x80032}));
    EXPECT_EQ(director.lastKick, 2u);

    // Outcome 5, early kick (tension 3): only the view, by whether users are on the pitch.
    pk.current.outcomes[4] = 1;
    SetUsers(false);
    EXPECT_EQ(choose(), (V{0x5000C}));
    SetUsers(true);
    EXPECT_EQ(choose(), (V{0x5000D}));

    // Tension 0 draws between 0x50004 and 0x50002 with the director's own generator.
    pk.rounds = 3; // kick 6, nothing in the last five
    math::Random copy = director.random;
    const std::uint32_t r = copy.NextInChannel(1);
    EXPECT_EQ(choose(), (V{0x5000D, 0x50004 - 2 * ((r % 200) / 100)}));
    EXPECT_EQ(director.random.state[1], copy.state[1]);
    pk.rounds = 6;
    EXPECT_EQ(choose(), (V{0x5000D, 0x50003})) << "tension 2";

    // Saved or missed with outcome 4: the view by A-after-B, or by users against outcome 1.
    pk.current.scored = 0;
    pk.current.outcomes[3] = 1;
    pk.current.aAfterB = 1;
    EXPECT_EQ(choose(), (V{0x5000C, 0x50007 + 1})) << "users on: view 0; kicker flag clear";
    Player(pk.GetKicker()).SetByteT(1);
    Publish();
    EXPECT_EQ(choose(), (V{0x5000C, 0x50007}));
    pk.current.aAfterB = 0;
    pk.current.outcomes[0] = 0;
    EXPECT_EQ(choose(), (V{0x5000D, 0x50007})) << "users on, outcome 1 clear: u equals not-outcome-1";
    pk.current.outcomes[0] = 1;
    EXPECT_EQ(choose(), (V{0x5000C, 0x50007}));
    pk.rounds = 1;
    EXPECT_EQ(choose(), (V{0x5000C})) << "tension 3: no second demo";
}

TEST_F(ShootoutDemos, QueueingParticipantsAndMarks)
{
    mr::PkMatch& pk = Pk();
    pk.current.scored = 1;
    match::QueueShootoutDemos(director, pk, 'k');
    EXPECT_EQ(director.currentCode, 0x80032u);
    EXPECT_EQ(director.queueCount, 0u) << "the no-demo code queues nothing";
    EXPECT_FALSE(match::IsShootoutDemoCode(director));

    director.demoCounter = 4;
    match::QueueShootoutDemos(director, pk, '(');
    EXPECT_EQ(director.currentCode, 0x50009u);
    EXPECT_EQ(director.demoCounter, 0u);
    ASSERT_EQ(director.queueCount, 2u);
    EXPECT_EQ(director.handOvers, 1u);
    EXPECT_TRUE(match::IsShootoutDemoCode(director));

    // The parts the demos expand into: keeper, kicker and two waiting members.
    director.queueCount = 0;
    for (std::uint32_t code : {0x1500u, 0x1501u, 0x1502u, 0x1503u, 0x1600u})
        director.Queue(code);
    match::FillShootoutParticipants(director, pk);
    // Home kicks member 10 (slot 10); the keeper is away player 11.
    EXPECT_EQ(director.queue[0].side, 1);
    EXPECT_EQ(director.queue[0].slot, 0);
    EXPECT_EQ(director.queue[1].side, 0);
    EXPECT_EQ(director.queue[1].slot, 10);
    // Scored without outcome 4 or 5: the kicker's side; the kick order from its start, skipping
    // the kicker.
    EXPECT_EQ(director.queue[2].side, 0);
    EXPECT_EQ(director.queue[2].slot, pk.kickOrder[0][1]);
    EXPECT_EQ(director.queue[3].slot, pk.kickOrder[0][2]);
    EXPECT_EQ(director.queue[4].side, 2) << "not a participant part";

    std::uint8_t marks[25];
    match::MarkShootoutParticipants(director, marks);
    EXPECT_EQ(marks[11], 0) << "the away keeper";
    EXPECT_EQ(marks[10], 0) << "the kicker";
    EXPECT_EQ(marks[pk.kickOrder[0][1]], 0);
    EXPECT_EQ(marks[5], 1);
    EXPECT_EQ(marks[22], 0);
    EXPECT_EQ(marks[24], 0);
    EXPECT_EQ(director.takingPart[10], 1);
    EXPECT_EQ(director.takingPart[5], 0);
}
} // namespace
} // namespace match_test
