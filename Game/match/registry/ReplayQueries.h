#pragma once
// What the commentary, the overlay and the cameras ask of the replay block, the replay request
// record, the play recorder's short position history for the replay start, and the snapshot of the
// per-frame block pointers.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/ReplayInfo.h"

#include <cstdint>

namespace match
{
namespace registry
{
class PointerRefSet;
struct AnalyzeInfo;
struct CommandInfo;
struct ModeInfo;
struct PadInput;
struct PairAnimeInfo;
struct RecordInfo;
struct BallExternalForce;

// Answers over one replay record.
class ReplayScenes
{
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    explicit ReplayScenes(const ReplayInfo& replay) : m_replay(replay) {}

    // 0 idle, 1 and 2 the current scene, 3 and 4 a chosen scene; above 4 reads as 0.
    std::uint32_t ReplayState() const;
    bool IsReplaying() const { return ReplayState() != 0; }
    bool IsReplayState1() const { return ReplayState() == 1; }
    bool IsReplayState2() const { return ReplayState() == 2; }
    bool IsReplayState3() const { return ReplayState() == 3; }
    bool IsReplayState4() const { return ReplayState() == 4; }
    bool ReplayFlag() const { return m_replay.header[5] != 0; }
    // The scene index 0..11 (-1: the scene being replayed); kNone when there is none.
    std::uint32_t Scene(std::int32_t index) const;
    static std::uint32_t SceneFoulKind(const ReplayScene& scene);
    // 0..3, 4 for no class or no scene.
    std::uint32_t SceneFoulClass(std::int32_t index) const;
    std::uint32_t SceneSide(std::int32_t index) const;
    std::uint32_t SceneKind(std::int32_t index) const;
    std::uint32_t SceneScore(std::uint32_t which, std::int32_t index) const;
    std::uint32_t SceneByte4(std::int32_t index) const;

private:
    const ReplayScene* Find(std::int32_t index) const;

    const ReplayInfo& m_replay;
};

// The foul class of a foul kind (4: none).
std::uint32_t FoulClassOf(std::uint32_t foulKind);

struct ReplayRequest
{
    std::uint8_t request = 0; // 0 none, 1..4 the request kinds
    std::uint8_t byte1 = 0;
    std::uint8_t requestA = 0;
    std::uint8_t requestB = 0;
    std::uint8_t byte4 = 0;
    std::uint8_t requestFlag = 0;

    void ClearRequest()
    {
        request = 0;
        requestFlag = 0;
    }
    void SetRequestA(std::uint8_t value) { requestA = value; }
    void SetRequestB(std::uint8_t value) { requestB = value; }
    void Request1(bool on) { Request(1, on); }
    void Request2(bool on) { Request(2, on); }
    void Request3(bool on) { Request(3, on); }
    void Request4(bool on) { Request(4, on); }

private:
    void Request(std::uint8_t kind, bool on)
    {
        if (on)
            request = kind;
        else
            ClearRequest();
    }
};

// Eighteen frames, newest first, of the 22 players' positions and then the ball's.
struct PositionHistory
{
    static constexpr std::uint32_t kFrames = 18;
    static constexpr std::uint32_t kPoints = 23;

    // Shifts every frame one older and writes the current positions into the newest.
    void PushPositions();
    // The current positions into every frame; the count restarts at 0.
    void FillPositions();

    math::Vector3 frames[kFrames][kPoints];
    std::uint8_t frameCount = 0;

private:
    void ReadCurrent(math::Vector3 (&frame)[kPoints]) const;
};

void SetWord(std::int32_t* words, std::uint32_t index, std::int32_t value);
std::int32_t GetWord(const std::int32_t* words, std::uint32_t index);

// The read pointers of the flagged kinds of a per-frame handle set (null for the others).
struct BlockPointerSnapshot
{
    AnalyzeInfo* analyze = nullptr;
    CommandInfo* command = nullptr;
    ModeInfo* mode = nullptr;
    PadInput* padInput = nullptr;
    PairAnimeInfo* pairAnime = nullptr;
    RecordInfo* record = nullptr;
    BallExternalForce* ballForce[22] = {};

    void SnapshotBlockPointers(PointerRefSet& blocks);
};

// The small records reset by the play recorder and the team AI.
struct RecorderHeader
{
    std::int32_t words[4] = {0, 0, 2, 255};
};
struct SelectionRecord
{
    std::uint8_t flag = 0;
    std::int32_t selections[2] = {};
    // Takes the game services' two selections.
    void Reset();
};
struct TeamAIWorkRecord
{
    std::int32_t first = -1;
    std::int32_t second = -1;
    std::int32_t flags = 0;
    std::int32_t side = 2;
    std::int32_t value = 0;
    std::uint8_t bytes[36] = {};
    void Reset() { *this = TeamAIWorkRecord(); }
};
} // namespace registry
} // namespace match
