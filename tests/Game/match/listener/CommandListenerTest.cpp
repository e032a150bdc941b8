// The command listener on the real game loop: which command entry each cursor reads, the pause
// request of the lowest pausing cursor (suspend, the pause record, the cursors saved), the wait
// answers gathered over the cursors that take part, the team-emotion setting, and the idle tick
// while the match does not run; the request records of the command block. The command builder is
// a seam that leaves the entries empty, so on the loop a listener reading scripted requests per
// entry stands in for the pads' request buttons.
#include "Game/match/listener/CommandListener.h"
#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/registry/RefTable.h"
#include "Game/match/registry/WaitControl.h"
#include "Game/match/support/ListenerTestSupport.h"
#include "Game/match/support/MatchTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace match_test
{
namespace
{
namespace m = match::message;
namespace mr = match::registry;
namespace roles = match::roles;

// Reads the requests scripted for (tick, entry); the tick counts the listener's running ticks.
class ScriptedCommandListener final : public match::CommandListener
{
public:
    ScriptedCommandListener() : match::CommandListener(0) {}

    std::map<std::uint32_t, std::map<std::uint32_t, EntryRequests>> script;
    std::vector<std::uint32_t> entriesRead;

protected:
    EntryRequests ReadEntryRequests(const mr::CommandInfo&, std::uint32_t entry) override
    {
        entriesRead.push_back(entry);
        // tickCount was raised before the entries are read: the first running tick reads as 1.
        const auto tick = script.find(tickCount);
        if (tick == script.end())
            return {};
        const auto found = tick->second.find(entry);
        return found != tick->second.end() ? found->second : EntryRequests{};
    }
};

// Keeps the suspend and pause-request messages with their payload words.
class MessageRecorder final : public vorta::game::Listener
{
public:
    struct Seen
    {
        std::uint32_t kind;
        std::vector<std::uint32_t> payload;
    };
    std::int32_t Execute(const vorta::game::Context&, const vorta::game::MessageRecord& message) override
    {
        if (message.kind == m::kSuspend || message.kind == m::kPauseRequest || message.kind == m::kCommandPong)
        {
            const auto* words = static_cast<const std::uint32_t*>(message.Payload());
            seen.push_back({message.kind, std::vector<std::uint32_t>(words, words + message.PayloadSize() / 4)});
        }
        return 0;
    }
    std::vector<Seen> seen;
};

class CommandListenerLoop : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        match::ParallelListener::SetRunFlag(false);
        ASSERT_EQ(mr::RefTable::Create(nullptr, "", ""), vorta::result::kOk);
        for (std::uint32_t w = 0; w < mr::kWaitControlCount; ++w)
            mr::GetWaitControl(w).BeginWait();
        Tick(); // the table's blocks are registered; the listener's handles then find them
        listener = new ScriptedCommandListener();
        listener->Setup();
        poster = new PosterListener();
        recorder = new MessageRecorder();
        game->GetDispatcher()->AddListener(listener, vorta::game::TextRef("command"), 0);
        game->GetDispatcher()->AddListener(poster, vorta::game::TextRef("basic"), 0);
        game->GetDispatcher()->AddListener(recorder, vorta::game::TextRef("exec"), 0);
        Tick();
    }
    void TearDown() override
    {
        game->GetDispatcher()->RemoveListener(listener, 0);
        Tick();
        mr::RefTable::DestroyAll(Registry());
        Tick();
        for (std::uint32_t w = 0; w < mr::kWaitControlCount; ++w)
            mr::GetWaitControl(w).Reset();
        GameFixture::TearDown();
        match::ParallelListener::SetRunFlag(false);
    }

    // Writes cursors into CURSOR; they are read from the next tick on.
    template <class F> void EditCursors(F&& edit)
    {
        mr::RefTable* table = mr::RefTable::GetInstance();
        ASSERT_NE(table, nullptr);
        mr::CursorInfo* cursors = table->cursor.GetWrite();
        ASSERT_NE(cursors, nullptr);
        edit(*cursors);
        table->cursor.RequestCommit();
        table->cursor.ClearWrite();
    }
    static void ControlPlayer(mr::CursorInfo& cursors, std::uint32_t i, std::int32_t pad, std::uint8_t side,
                              std::uint32_t player)
    {
        mr::CursorInfo::Cursor& c = cursors.cursors[i];
        c.userIndex = pad;
        c.sideCode = side;
        c.player = player;
    }
    // Start and resume, posted on the next tick, reach the listener on a tick after it.
    void StartMatch()
    {
        poster->At(poster->tick + 1, m::kStart);
        poster->At(poster->tick + 1, m::kResume);
        RunUntilRunning();
    }
    void RunUntilRunning()
    {
        for (int guard = 0; guard < 10 && listener->tickCount == 0; ++guard)
            Tick();
        ASSERT_EQ(listener->tickCount, 1u);
    }
    const mr::MatchInfo* ReadMatchInfo()
    {
        auto* block = mr::RefTable::GetInstance()->matchInfo.GetBlock();
        return block != nullptr ? static_cast<const mr::MatchInfo*>(block->GetRead()) : nullptr;
    }

    ScriptedCommandListener* listener = nullptr;
    PosterListener* poster = nullptr;
    MessageRecorder* recorder = nullptr;
};

TEST(CommandListenerEntry, EachCursorReadsThePlayersTheTeamsOrItsOwnFreeEntry)
{
    mr::CursorInfo cursors;
    cursors.cursors[0].player = 7;
    cursors.cursors[1].player = 21;
    roles::TeamFlag(cursors.cursors[2]) = 1;
    cursors.cursors[2].sideCode = 0;
    roles::TeamFlag(cursors.cursors[3]) = 1;
    cursors.cursors[3].sideCode = 2;
    cursors.cursors[4].userIndex = 3; // a free cursor of pad 3
    // Cursor 5: no player, no team, no pad: no entry.
    const struct
    {
        std::uint32_t cursor;
        std::uint32_t entry;
    } cases[] = {{0, 7}, {1, 21}, {2, 22}, {3, 23}, {4, 28}, {5, match::CommandListener::kNoEntry},
                 {24, match::CommandListener::kNoEntry}};
    for (const auto& c : cases)
        EXPECT_EQ(match::CommandListener::GetEntryOfCursor(c.cursor, cursors), c.entry) << "cursor " << c.cursor;
    EXPECT_TRUE(match::CommandListener::IsPressed(0x01));
    EXPECT_TRUE(match::CommandListener::IsPressed(0xF7));
    EXPECT_FALSE(match::CommandListener::IsPressed(0xF8));
    EXPECT_FALSE(match::CommandListener::IsPressed(0x80));
    EXPECT_FALSE(match::CommandListener::IsPressed(0x00));
}

// The listener's own reading of the request records of COMMAND/PLAYER.
class RecordReadingListener final : public match::CommandListener
{
public:
    RecordReadingListener() : match::CommandListener(0) {}
    EntryRequests Read(const mr::CommandInfo& block, std::uint32_t entry) { return ReadEntryRequests(block, entry); }
};

TEST(CommandBlock, RequestRecordsReadAsPressedOnlyWithACommandKind)
{
    mr::CommandInfo block;
    EXPECT_EQ(block.cursorValueA[5], 1);
    EXPECT_EQ(block.cursorValueB[5], 0);
    EXPECT_EQ(block.cursorPlayer[23], 255);
    EXPECT_EQ(&mr::GetClampedEntry(block.cursorPlayer, 40), &block.cursorPlayer[23]);
    EXPECT_EQ(&mr::GetClampedEntry(block.cursorValueA, 3), &block.cursorValueA[3]);

    auto& records = block.receivers[14].commands;
    records[mr::CommandInfo::kPauseRecord].kindByte = 0x81; // kind 1 in the low bits
    records[mr::CommandInfo::kAnswerRecord].SetKindAndByte(0x05, 0x21);
    records[mr::CommandInfo::kEmotionRecord].SetKindAndByte(0x02, 9);
    records[mr::CommandInfo::kEmotionRecord].kindByte = 0xF8; // 248: no command
    EXPECT_TRUE(block.IsRecordSet(14, mr::CommandInfo::kPauseRecord));
    EXPECT_FALSE(block.IsRecordSet(14, mr::CommandInfo::kEmotionRecord));
    EXPECT_FALSE(block.IsRecordSet(14, 11)) << "outside the entry";
    EXPECT_FALSE(block.IsRecordSet(48, 0)) << "outside the block";

    RecordReadingListener listener;
    const auto read = listener.Read(block, 14);
    EXPECT_TRUE(read.pause);
    EXPECT_TRUE(read.answer);
    EXPECT_EQ(read.answerValue, 0x21);
    EXPECT_FALSE(read.emotion);
    records[mr::CommandInfo::kEmotionRecord].kindByte = 0x02;
    EXPECT_TRUE(listener.Read(block, 14).emotion);
    EXPECT_EQ(listener.Read(block, 14).emotionValue, 9);
    const auto none = listener.Read(block, 13);
    EXPECT_FALSE(none.pause || none.answer || none.emotion);

    block.receivers[14].word = 3;
    block.receivers[14].Reset(mr::CommandSlots::kSlots);
    EXPECT_FALSE(block.IsRecordSet(14, mr::CommandInfo::kPauseRecord));
    EXPECT_EQ(block.receivers[14].word, 0);
}

TEST_F(CommandListenerLoop, IdlesUntilStartedThenReadsTheEntriesOfTheCursorsThatTakePart)
{
    EditCursors(
        [](mr::CursorInfo& cursors)
        {
            ControlPlayer(cursors, 0, 0, 0, 9);
            ControlPlayer(cursors, 1, 1, 2, 14);
            ControlPlayer(cursors, 2, 2, 2, 15);
            cursors.cursors[2].disabled = 1; // excluded
        });
    Tick();
    Tick();
    const std::uint32_t idleBefore = listener->GetCommand()->GetIdleTicks();
    EXPECT_GE(idleBefore, 3u);
    EXPECT_EQ(listener->GetCommand()->GetBuildCount(), 0u);
    EXPECT_EQ(listener->tickCount, 0u);

    StartMatch();
    EXPECT_EQ(listener->GetCommand()->GetBuildCount(), 1u);
    EXPECT_FALSE(listener->GetCommand()->IsBuilding());
    EXPECT_EQ(listener->entriesRead, (std::vector<std::uint32_t>{9, 14}));
    const std::uint32_t idleWhenStarted = listener->GetCommand()->GetIdleTicks();
    Tick();
    EXPECT_EQ(listener->tickCount, 2u);
    EXPECT_EQ(listener->GetCommand()->GetBuildCount(), 2u);
    EXPECT_EQ(listener->GetCommand()->GetIdleTicks(), idleWhenStarted) << "no idle tick while running";
}

TEST_F(CommandListenerLoop, APauseSuspendsTheMatchAndRequestsThePauseOfTheLowestPausingCursor)
{
    EditCursors(
        [](mr::CursorInfo& cursors)
        {
            ControlPlayer(cursors, 3, 5, 2, 14); // away side, pad 5
            ControlPlayer(cursors, 6, 0, 0, 2);  // home side, pad 0
            ControlPlayer(cursors, 8, 1, 1, 3);  // no side, pad 1
        });
    match::CommandListener::EntryRequests pause;
    pause.pause = true;
    listener->script[2][14] = pause;
    listener->script[2][2] = pause;
    StartMatch();
    Tick(); // running tick 2: both press pause
    Tick(); // the messages arrive
    const std::uint32_t ticksAtPause = listener->tickCount;

    ASSERT_EQ(recorder->seen.size(), 2u);
    EXPECT_EQ(recorder->seen[0].kind, m::kSuspend);
    EXPECT_TRUE(recorder->seen[0].payload.empty());
    EXPECT_EQ(recorder->seen[1].kind, m::kPauseRequest);
    // Byte 1 (then padding), the pad of cursor 3, side code 1 for the away side, 0.
    ASSERT_EQ(recorder->seen[1].payload.size(), 4u);
    EXPECT_EQ(recorder->seen[1].payload[0] & 0xFFu, 1u);
    EXPECT_EQ(recorder->seen[1].payload[1], 5u);
    EXPECT_EQ(recorder->seen[1].payload[2], 1u);
    EXPECT_EQ(recorder->seen[1].payload[3], 0u);

    // The cursors were saved, and the suspended match no longer builds commands.
    const mr::CursorInfo* cursors = mr::RefTable::GetInstance()->cursor.GetBlock() != nullptr
                                        ? static_cast<const mr::CursorInfo*>(mr::RefTable::GetInstance()->cursor.GetBlock()->GetRead())
                                        : nullptr;
    ASSERT_NE(cursors, nullptr);
    EXPECT_TRUE(roles::IsPaused(*cursors));
    Tick();
    Tick();
    EXPECT_EQ(listener->tickCount, ticksAtPause);

    // Resumed, a pause from the cursor of no side gives side code 2.
    recorder->seen.clear();
    listener->script[listener->tickCount + 1][3] = pause;
    poster->At(poster->tick + 1, m::kResume);
    for (int guard = 0; guard < 10 && recorder->seen.size() < 2; ++guard)
        Tick();
    ASSERT_EQ(recorder->seen.size(), 2u);
    EXPECT_EQ(recorder->seen[1].payload[1], 1u);
    EXPECT_EQ(recorder->seen[1].payload[2], 2u);
}

TEST_F(CommandListenerLoop, WaitAnswersTheEmotionSettingAndThePing)
{
    EditCursors(
        [](mr::CursorInfo& cursors)
        {
            ControlPlayer(cursors, 0, 0, 0, 4);
            ControlPlayer(cursors, 1, 1, 2, 12);
        });
    using Requests = match::CommandListener::EntryRequests;
    auto answer = [](std::uint8_t value)
    {
        Requests r;
        r.answer = true;
        r.answerValue = value;
        return r;
    };
    // Tick 2: wait 1 answered 2. Tick 3: a wait index of 3 counts as wait 0, answered 1. Tick 4:
    // an answer whose high nibble is neither 1 nor 2 is ignored. Tick 5: the emotion setting.
    listener->script[2][12] = answer(0x21);
    listener->script[3][4] = answer(0x13);
    listener->script[4][4] = answer(0x32);
    Requests emotion;
    emotion.emotion = true;
    emotion.emotionValue = 7;
    listener->script[5][12] = emotion;
    StartMatch();
    EXPECT_EQ(mr::GetWaitControl(0).PollAnswer(), 2) << "still waiting";
    EXPECT_EQ(mr::GetWaitControl(1).PollAnswer(), 2);
    Tick();
    EXPECT_EQ(mr::GetWaitControl(1).PollAnswer(), 1) << "answer 2";
    EXPECT_EQ(mr::GetWaitControl(0).PollAnswer(), 2);
    Tick();
    EXPECT_EQ(mr::GetWaitControl(0).PollAnswer(), 0) << "answer 1";
    mr::GetWaitControl(2).BeginWait();
    Tick();
    EXPECT_EQ(mr::GetWaitControl(2).PollAnswer(), 2) << "ignored";
    EXPECT_EQ(listener->requests[0][2], 0);
    Tick();
    Tick(); // committed
    const mr::MatchInfo* info = ReadMatchInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->words4[2], 7) << "the third team-emotion value";

    // Posted, received by the listener a tick later, its answer seen a tick after that.
    poster->At(poster->tick + 1, m::kCommandPing);
    Tick();
    Tick();
    Tick();
    ASSERT_FALSE(recorder->seen.empty());
    EXPECT_EQ(recorder->seen.back().kind, m::kCommandPong);
}
} // namespace
} // namespace match_test
