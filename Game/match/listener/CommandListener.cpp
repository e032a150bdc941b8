#include "Game/match/listener/CommandListener.h"

#include "Game/match/listener/RecordReplayListener.h"
#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/DebugSwitches.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/registry/WaitControl.h"
#include "Game/seam/MatchRetry.h"
#include "Game/match/registry/OnlineInterface.h"
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/dispatcher/Queue.h"

#include <cstring>

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};

bool IsOnline()
{
    return registry::online::GetInterface()->IsOnlineMatch();
}
} // namespace

CommandListener::CommandListener(std::int32_t priority) : m_parallel(priority)
{
    SetName(vorta::game::TextRef("MatchCommandListener"));
    m_commandInfo.Attach();
    m_cursor.Attach();
    m_padInput.Attach();
    m_camera.Attach();
    m_matchInfo.Attach();
    m_cursor2.Attach();
    m_padInput2.Attach();
    m_camera2.Attach();
    m_matchInfo2.Attach();
}

CommandListener::~CommandListener()
{
    if (m_command != nullptr)
        m_command->Release();
    vorta::heap::ScopedHeap scope(vorta::heap::kAnyHeap);
    delete m_pairAnime;
    delete m_ragdoll;
}

void CommandListener::Setup()
{
    m_command = vorta::game::impl::NewOnHeap<Command>(kMatchHeap);
    if (m_command != nullptr)
    {
        m_command->CreateSources(0);
        m_command->AddRef();
    }
    m_pairAnime = vorta::game::impl::NewOnHeap<PairAnimeController>(kMatchHeap);
    m_ragdoll = vorta::game::impl::NewOnHeap<RagdollManager>(kMatchHeap);
    std::memset(requests, 0, sizeof requests);
}

bool CommandListener::RegisterReplayObject(RecordReplayListener* listener)
{
    return listener != nullptr && listener->AddObject(m_command);
}

std::int32_t CommandListener::Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message)
{
    if (m_command != nullptr)
        m_command->OnMessage(context, message);
    switch (message.kind)
    {
    case message::kTick:
        m_parallel.UpdateRunFlag();
        if (m_parallel.IsRunning())
        {
            BuildCommands(context);
            ProcessRequests(context);
        }
        else if (!IsOnline())
        {
            if (m_command != nullptr)
                m_command->IdleTick();
        }
        else if (m_parallel.IsActive() && !registry::online::GetInterface()->IsFrameHeld(0))
        {
            BuildCommands(context);
            ProcessRequests(context);
        }
        return 0;
    case message::kStart:
        if (m_command != nullptr)
            m_command->OnMessage1050001();
        return m_parallel.HandleMessage(this, context, message);
    case message::kCommandPing:
        vorta::game::impl::Queue::PostMessage(context.output, message::kCommandPong, 0, 0, nullptr, 0);
        return 0;
    case message::kPrepare:
        if (m_command != nullptr)
            m_command->OnMessage1050025();
        return 0;
    default:
        return m_parallel.HandleMessage(this, context, message);
    }
}

void CommandListener::BuildCommands(const vorta::game::Context&)
{
    if (m_command == nullptr)
        return;
    // CAMERA's first float and its word 21 (the block is not laid out yet: 0 and 0).
    (void)m_camera.Get();
    const float cameraValue = 0.0f;
    const std::int32_t cameraKind = 0;
    m_camera.ClearCache();

    m_command->BeginBuild();
    if (ReadDebugSwitch(kSwitchRetryCommand, 0) != 0 && !IsOnline())
        registry::retry::GetInterface().OnCommandFrame();
    m_command->Build(cameraValue, cameraKind);
    if (registry::CommandInfo* block = m_commandInfo.GetWrite())
    {
        // Online the synchronisation writes the 48 receivers; only the per-cursor bytes (values A)
        // come from here.
        const registry::CommandInfo& built = m_command->GetCommandBlock();
        if (!IsOnline())
            *block = built;
        else
            for (std::uint32_t i = 0; i < registry::CursorInfo::kCursors; ++i)
                block->cursorValueA[i] = built.cursorValueA[i];
    }
    m_commandInfo.ClearWrite();
    m_command->EndBuild();
}

CommandListener::EntryRequests CommandListener::ReadEntryRequests(const registry::CommandInfo& block, std::uint32_t entry)
{
    using Info = registry::CommandInfo;
    EntryRequests requests;
    requests.pause = block.IsRecordSet(entry, Info::kPauseRecord);
    requests.answer = block.IsRecordSet(entry, Info::kAnswerRecord);
    if (requests.answer)
        requests.answerValue = Info::GetRecordValue(*block.GetRecord(entry, Info::kAnswerRecord));
    requests.emotion = block.IsRecordSet(entry, Info::kEmotionRecord);
    if (requests.emotion)
        requests.emotionValue = Info::GetRecordValue(*block.GetRecord(entry, Info::kEmotionRecord));
    return requests;
}

std::uint32_t CommandListener::GetEntryOfCursor(std::uint32_t cursor, const registry::CursorInfo& cursors)
{
    if (cursor >= registry::CursorInfo::kCursors)
        return kNoEntry;
    const roles::Cursor& c = cursors.cursors[cursor];
    if (c.player <= 21)
        return c.player;
    if (roles::TeamFlag(c))
        return roles::SideByte(c) == 0 ? 22 : 23;
    if (roles::IsFreeCursor(c))
        return 24 + cursor;
    return kNoEntry;
}

void CommandListener::ProcessRequests(const vorta::game::Context& context)
{
    registry::retry::Interface& retry = registry::retry::GetInterface();
    const bool online = IsOnline();
    if (ReadDebugSwitch(kSwitchRetryCommand, 0) == 0 || online)
        retry.OnCommandFrame();
    if (m_pairAnime != nullptr)
        m_pairAnime->Tick();
    if (m_ragdoll != nullptr)
        m_ragdoll->Update();
    ++tickCount;

    const registry::CommandInfo* block = m_commandInfo.Get();
    const registry::CursorInfo* cursors = m_cursor2.Get();
    std::uint32_t pauseMask = 0;
    bool anyTakesPart = false;
    if (block != nullptr && cursors != nullptr)
    {
        for (std::uint32_t i = 0; i < registry::CursorInfo::kCursors; ++i)
        {
            const roles::Cursor& cursor = cursors->cursors[i];
            if (!roles::TakesPart(cursor))
                continue;
            anyTakesPart = true;
            const std::uint32_t entry = GetEntryOfCursor(i, *cursors);
            if (entry == kNoEntry)
                continue;
            const EntryRequests pressed = ReadEntryRequests(*block, entry);
            if (!retry.IsPlayingBack() && pressed.pause)
                pauseMask |= 1u << i;
            if (pressed.answer)
            {
                std::uint32_t w = pressed.answerValue & 0x0F;
                if (w >= 3)
                    w = 0;
                const std::uint32_t high = pressed.answerValue & 0xF0;
                const std::int32_t answer = high == 0x10 ? 1 : (high == 0x20 ? 2 : 0);
                if (answer != 0)
                {
                    if (!online)
                    {
                        for (auto& row : requests)
                            row[w] = answer;
                    }
                    else if (roles::OnlineOwnerFlag(cursor))
                    {
                        for (std::uint32_t j = 0; j < registry::CursorInfo::kCursors; ++j)
                            if (roles::OnlineOwnerFlag(cursors->cursors[j]) &&
                                roles::OnlineOwnerId(cursors->cursors[j]) == roles::OnlineOwnerId(cursor))
                                requests[j][w] = answer;
                    }
                }
            }
            if (pressed.emotion)
            {
                if (registry::MatchInfo* write = m_matchInfo2.GetWrite())
                {
                    info::TeamEmotion(*write)[2] = pressed.emotionValue;
                    m_matchInfo2.RequestCommit();
                }
                m_matchInfo2.ClearWrite();
            }
        }
        for (std::uint32_t w = 0; w < registry::kWaitControlCount; ++w)
        {
            std::int32_t r = 1;
            for (std::uint32_t i = 0; i < registry::CursorInfo::kCursors; ++i)
            {
                if (!roles::TakesPart(cursors->cursors[i]))
                    continue;
                const std::int32_t request = requests[i][w];
                if (request == 1)
                    continue;
                if (request == 2)
                {
                    if (r != 0)
                        r = 2;
                }
                else
                    r = 0;
            }
            if (anyTakesPart && r != 0)
            {
                registry::GetWaitControl(w).Answer(r);
                for (auto& row : requests)
                    row[w] = 0;
            }
        }
    }
    std::uint32_t pauser = 24;
    std::uint8_t pauserSide = 0;
    std::uint32_t pauserPad = 0;
    if (pauseMask != 0 && cursors != nullptr)
    {
        pauser = static_cast<std::uint32_t>(__builtin_ctz(pauseMask));
        pauserSide = roles::SideByte(cursors->cursors[pauser]);
        pauserPad = roles::PadIndex(cursors->cursors[pauser]);
    }
    m_cursor2.ClearCache();
    m_commandInfo.ClearCache();

    if (pauser == 24 || online)
        return;
    vorta::game::impl::Queue::PostMessage(context.output, message::kSuspend, 0, 0, nullptr, 0);
    const std::uint32_t sideCode = pauserSide == 1 ? 2 : (pauserSide != 0 ? 1 : 0);
    if (registry::CursorInfo* write = m_cursor2.GetWrite())
    {
        roles::SaveCursors(*write);
        m_cursor2.RequestCommit();
    }
    m_cursor2.ClearWrite();
    std::uint32_t record[8] = {message::kPauseRequest, 32, 0, 0, 1, pauserPad, sideCode, 0};
    if (context.output != nullptr)
        if (void* room = context.output->Allocate(sizeof record))
            std::memcpy(room, record, sizeof record);
}
} // namespace match
