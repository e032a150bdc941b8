#pragma once
// The match listener of "record_replay" after the camera: it drives the replay recorder, watches
// the two highlight candidates MATCH/INFO carries, announces a ripe one as a highlight message and,
// on that message, stores the highlight with its replay frames; it marks new candidates from the
// record's events.
#include "Game/match/control/ReplayRecorder.h"
#include "Game/match/listener/MatchListeners.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/seam/MatchCameras.h"

#include <cstdint>

namespace match
{
// The payload of message 0x105002f.
class HighlightInfo
{
public:
    HighlightInfo(std::uint16_t rangeAStart_, std::uint16_t rangeAEnd_, std::uint16_t rangeBStart_,
                  std::uint16_t rangeBEnd_, std::uint8_t importance_, std::uint8_t minute_, std::uint32_t kind_)
        : rangeAStart(rangeAStart_), rangeAEnd(rangeAEnd_), rangeBStart(rangeBStart_), rangeBEnd(rangeBEnd_),
          importance(importance_), minute(minute_), kind(kind_)
    {
    }
    // A message payload copied out of its record.
    static bool FromPayload(const void* payload, std::uint32_t size, HighlightInfo& out);

    std::uint16_t rangeAStart;
    std::uint16_t rangeAEnd;
    std::uint16_t rangeBStart;
    std::uint16_t rangeBEnd;
    std::uint8_t importance;
    std::uint8_t minute;
    std::uint32_t kind;
};

class RecordReplayListener final : public vorta::game::Listener
{
public:
    RecordReplayListener();
    ~RecordReplayListener() override;

    std::int32_t Execute(const vorta::game::Context& context, const vorta::game::MessageRecord& message) override;

    // The parallel listener with the listener's priority, the recorder and its data manager, the
    // highlight store; each false when it cannot be made.
    bool CreateParallelListener(std::int32_t priority);
    bool CreateRecorder();
    bool CreateHighlights();
    // Hands an object to the recorder (one more reference); false without a recorder.
    bool AddObject(match_system::ObjectInterface* object);

    ReplayRecorder* GetRecorder() const { return m_recorder; }
    HighlightManager* GetHighlights() const { return m_highlights; }
    std::uint32_t GetStopState() const { return m_stopState; }
    std::uint32_t GetRecordMode() const { return m_recordMode; }

    // The importance setters of a candidate: applied only when its importance is not above the new one.
    static void SetCandidate(info::HighlightCandidate candidate, std::uint8_t importance, float countdownSeconds,
                             std::uint32_t kind, std::uint8_t minute);
    // The match minute of an event, capped per period.
    static std::uint8_t EventMinute(const registry::RecordEvent& event);
    void OnHighlightInfo(const HighlightInfo& info);

private:
    void Run(const vorta::game::Context& context);
    void UpdateRecording(bool playingBack);
    void DetectHighlights(const vorta::game::Context& context);
    void Announce(const vorta::game::Context& context, registry::MatchInfo& write, std::uint32_t which);
    void AnnounceCandidateNow(const vorta::game::Context& context);
    void MarkCandidates(registry::MatchInfo& write);
    void DropPlayerHighlights();
    bool ShootOutRunning();
    bool CopyRanges(HighlightEntry& entry, const HighlightInfo& info);

    ParallelListener* m_parallel = nullptr;
    ReplayRecorder* m_recorder = nullptr;
    HighlightManager* m_highlights = nullptr;
    registry::MatchInfoRef m_matchInfo;
    registry::PointerRefSet m_blocks;
    registry::TrainingWorkRef m_training;
    std::uint32_t m_stopState = 0;
    std::uint32_t m_recordMode = 0;
};
} // namespace match
