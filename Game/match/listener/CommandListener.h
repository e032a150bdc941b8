#pragma once
// The match's member of "command": each running tick it has the command builder turn the pads of
// the taking-part cursors into the tick's command block, then reads the request buttons back into
// the pause request, the answers of the three confirmation waits and the team-emotion setting; it
// also ticks the pair-animation controller and the ragdoll manager, and recomputes the run flag
// every listener of the tick follows.
#include "Game/match/control/PairAnime.h"
#include "Game/match/control/RagdollManager.h"
#include "Game/match/listener/MatchListeners.h"
#include "Game/match/registry/RefTable.h"
#include "Game/seam/Players.h"

#include <cstdint>

namespace match
{
class RecordReplayListener;

// The state a retry restores into the command listener.
struct CommandListenerRetryWork
{
    std::uint32_t tickCount = 0;
    // Per cursor and per wait: 0 no answer, 1 or 2.
    std::int32_t requests[24][3] = {};
};

class CommandListener : public vorta::game::Listener, public CommandListenerRetryWork
{
public:
    // What a command entry asks for this tick: the pause request, the wait answer (its value byte),
    // the team-emotion setting (its value byte).
    struct EntryRequests
    {
        bool pause = false;
        bool answer = false;
        std::uint8_t answerValue = 0;
        bool emotion = false;
        std::uint8_t emotionValue = 0;
    };

    explicit CommandListener(std::int32_t priority);
    ~CommandListener() override;

    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;
    // The command builder (full sources), the pair-animation controller and the ragdoll manager
    // (heap 32); the request table cleared.
    virtual void Setup();
    // Hands the command builder to the record-replay listener (one more reference).
    virtual bool RegisterReplayObject(RecordReplayListener* listener);
    virtual void BuildCommands(const vorta::game::Context& context);
    virtual void ProcessRequests(const vorta::game::Context& context);

    // The command entry of a cursor: the player's (0 to 21), the team's (22 side 0, 23 otherwise),
    // the free cursor's (24 + cursor), or 48 for none.
    static std::uint32_t GetEntryOfCursor(std::uint32_t cursor, const registry::CursorInfo& cursors);
    static constexpr std::uint32_t kNoEntry = 48;
    // Whether a state byte counts as pressed: below 0xF8 with one of its low seven bits set.
    static bool IsPressed(std::uint8_t state) { return registry::CommandInfo::IsStateSet(state); }

    ParallelListener& GetParallelListener() { return m_parallel; }
    Command* GetCommand() const { return m_command; }
    PairAnimeController* GetPairAnime() const { return m_pairAnime; }
    RagdollManager* GetRagdoll() const { return m_ragdoll; }

protected:
    // The requests of one command entry of COMMAND/PLAYER this tick.
    virtual EntryRequests ReadEntryRequests(const registry::CommandInfo& block, std::uint32_t entry);

private:
    ParallelListener m_parallel;
    Command* m_command = nullptr;
    PairAnimeController* m_pairAnime = nullptr;
    RagdollManager* m_ragdoll = nullptr;
    registry::CursorInfoRef m_cursor;
    registry::CameraInfoRef m_camera;
    registry::PadInputRef m_padInput;
    registry::MatchInfoRef m_matchInfo;
    registry::CursorInfoRef m_cursor2;
    registry::CameraInfoRef m_camera2;
    registry::PadInputRef m_padInput2;
    registry::MatchInfoRef m_matchInfo2;
    registry::CommandInfoRef m_commandInfo;
};
} // namespace match
