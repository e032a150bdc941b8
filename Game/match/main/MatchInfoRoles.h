#pragma once
// The match core names the fields of MATCH/INFO by what they do (the period, the play state, the
// hand-over flag, the highlight candidates); the block names many of them by position only. These
// accessors are the one place that says which field holds which role, so every reader and writer of
// the core agrees (docs/MatchCore.md lists them).
#include "Game/match/registry/MatchInfo.h"

#include <cstdint>

namespace match
{
namespace info
{
using registry::MatchInfo;

// Periods.
constexpr std::uint32_t kBeforeKickOff = 0;
constexpr std::uint32_t kFirstHalf = 1;
constexpr std::uint32_t kHalfTime = 2;
constexpr std::uint32_t kSecondHalf = 3;
constexpr std::uint32_t kBeforeExtraTime = 4;
constexpr std::uint32_t kExtraFirst = 5;
constexpr std::uint32_t kExtraSecond = 6;
constexpr std::uint32_t kBeforeShootOut = 7;
constexpr std::uint32_t kShootOut = 8;
constexpr std::uint32_t kMatchOver = 9;

// Play states.
constexpr std::uint32_t kInPlay = 1;
constexpr std::uint32_t kStopped = 2;
constexpr std::uint32_t kRestartPending = 3;

// Restart kinds.
constexpr std::int32_t kNoRestart = 0;
constexpr std::int32_t kKickOff = 1;
constexpr std::int32_t kThrowIn = 2;
constexpr std::int32_t kGoalKick = 3;
constexpr std::int32_t kCornerKick = 4;
constexpr std::int32_t kFreeKick = 5;
constexpr std::int32_t kPenaltyKick = 6;
constexpr std::int32_t kEndOfPeriod = 7;

// The progress header and the tick counters: the first ten words.
inline std::uint32_t& Period(MatchInfo& m) { return m.phase; }
inline std::uint32_t Period(const MatchInfo& m) { return m.phase; }
inline std::uint32_t& PlayState(MatchInfo& m) { return m.situation; }
inline std::uint32_t PlayState(const MatchInfo& m) { return m.situation; }
inline float Clock(const MatchInfo& m) { return m.clock; }
inline std::uint32_t FrameCounter(const MatchInfo& m) { return m.tick; }
// Ticks counted while stopped (the fifth tick counter).
inline std::uint32_t StateCounter(const MatchInfo& m) { return m.progressWords[3]; }

// The restart record.
inline MatchInfo::KindRecord& Restart(MatchInfo& m) { return m.kindRecord; }
inline const MatchInfo::KindRecord& Restart(const MatchInfo& m) { return m.kindRecord; }
inline std::int32_t RestartKind(const MatchInfo& m) { return m.kindRecord.kind; }
inline std::int32_t RestartSide(const MatchInfo& m) { return m.kindRecord.side; }
inline const math::Vector3& RestartPosition(const MatchInfo& m) { return m.kindRecord.firstPoint; }
inline std::int32_t StoppageCause(const MatchInfo& m) { return m.kindRecord.subKind; }
// The restart state byte, the frame the restart was set up and the stoppage detail (8: no replay).
inline std::uint8_t& RestartState(MatchInfo::KindRecord& r) { return r.flag; }
inline std::int32_t& RestartFrame(MatchInfo::KindRecord& r) { return r.index; }
inline std::int32_t& StoppageDetail(MatchInfo::KindRecord& r) { return r.value; }
inline std::uint32_t RestartTaker(const MatchInfo& m) { return m.characterPair[0]; }

// The foul record.
inline std::int32_t& FoulFlag(MatchInfo::IndexRecord& r) { return r.words[0]; }
inline std::int32_t& FoulKind(MatchInfo::IndexRecord& r) { return r.words[1]; }
inline std::int32_t& CardKind(MatchInfo::IndexRecord& r) { return r.words[2]; }
inline std::int32_t& FoulingPlayer(MatchInfo::IndexRecord& r) { return r.indices[0]; }
inline std::uint8_t& AdvantageFlag(MatchInfo::IndexRecord& r) { return r.flags[0]; }
inline std::uint8_t& FoulFlagByte(MatchInfo::IndexRecord& r) { return r.flags[1]; }
inline std::int32_t FoulKind(const MatchInfo::IndexRecord& r) { return r.words[1]; }
inline std::int32_t CardKind(const MatchInfo::IndexRecord& r) { return r.words[2]; }
inline bool AdvantageFlag(const MatchInfo::IndexRecord& r) { return r.flags[0] != 0; }

// The taker record: its player (255 none) and cursor (24 none).
inline std::int32_t& TakerPlayer(MatchInfo::PairRecord& r) { return r.records[0].member; }
inline std::int32_t& TakerCursor(MatchInfo::PairRecord& r) { return r.records[0].cursor; }

// Single flags and bytes.
inline std::uint8_t& SpecialPlay(MatchInfo& m) { return m.specialMode; }
inline std::uint8_t SpecialPlay(const MatchInfo& m) { return m.specialMode; }
inline std::uint8_t& LowRateFlag(MatchInfo& m) { return m.controlBytes[0]; }
inline bool LowRateFlag(const MatchInfo& m) { return m.controlBytes[0] != 0; }
inline std::uint8_t& PresentationSkip(MatchInfo& m) { return m.controlBytes[1]; }
inline bool PresentationSkip(const MatchInfo& m) { return m.controlBytes[1] != 0; }
inline std::uint8_t& FadedFlag(MatchInfo& m) { return m.byteE; }
inline std::uint8_t& HandOverFlag(MatchInfo& m) { return m.byteF; }
inline bool HandOverFlag(const MatchInfo& m) { return m.byteF != 0; }
inline std::uint8_t& NoQuickRestart(MatchInfo& m) { return m.byteO; }
inline bool NoQuickRestart(const MatchInfo& m) { return m.byteO != 0; }
inline bool MatchStateFlag(const MatchInfo& m) { return m.flagA != 0; }
inline bool TakerFlag(const MatchInfo& m) { return m.byteB != 0; }
// -1 when no substitution is pending.
inline std::int16_t PendingSubstitution(const MatchInfo& m) { return m.wordD; }

// The set-up stage and the two state bytes the overlay follows.
inline std::uint8_t SetupStage(const MatchInfo& m) { return m.state.setupStage; }
inline std::uint8_t FirstStateByte(const MatchInfo& m) { return m.state.setupStage; }
inline std::uint8_t ThirdStateByte(const MatchInfo& m) { return m.state.handOver[0]; }

// The net exclusion of each player (ball control's goal-net pushes).
inline bool NetExcluded(const MatchInfo& m, std::uint32_t player) { return player < 22 && m.characters.flags[player] != 0; }
// The two park flags of the ball.
inline bool ParkFlag(const MatchInfo& m, std::uint32_t which) { return (m.valueM >> which & 1) != 0; }

// Recording and highlights.
inline std::int32_t RecordingState(const MatchInfo& m) { return m.word600; }
inline float FrameStamp(const MatchInfo& m) { return m.markClock; }
inline bool ReplayMark(const MatchInfo& m) { return m.flagP != 0; }
inline bool RecordingOff(const MatchInfo& m) { return m.flagC != 0; }
inline std::int32_t& HasRecording(MatchInfo& m) { return m.wordQ; }
inline std::uint32_t HighlightPlayer(const MatchInfo& m, std::uint32_t which) { return which == 0 ? m.indexI : m.indexJ; }
inline bool HighlightFlag(const MatchInfo& m) { return m.byteH != 0; }
inline std::uint8_t& HighlightAnnounced(MatchInfo& m) { return m.byteN; }

// A highlight candidate: A (kinds 0 to 6) and B (kind 7), laid over the control words.
struct HighlightCandidate
{
    std::int32_t* countdown;
    std::int16_t* rangeA; // start, end
    std::int32_t* rangeB; // start, end
    std::int32_t* importanceMinute; // importance in the low byte, minute in the next
    std::int32_t* kind;

    std::uint8_t Importance() const { return static_cast<std::uint8_t>(*importanceMinute & 0xFF); }
    std::uint8_t Minute() const { return static_cast<std::uint8_t>(*importanceMinute >> 8 & 0xFF); }
    void SetImportanceMinute(std::uint8_t importance, std::uint8_t minute)
    {
        *importanceMinute = static_cast<std::int32_t>(importance | minute << 8);
    }
    // Countdown -1, kind 8, everything else 0.
    void Reset()
    {
        *countdown = -1;
        rangeA[0] = rangeA[1] = 0;
        rangeB[0] = rangeB[1] = 0;
        *importanceMinute = 0;
        *kind = 8;
    }
};
inline HighlightCandidate Candidate(MatchInfo& m, std::uint32_t which)
{
    MatchInfo::ControlWords& c = m.control;
    if (which == 0)
        return {&c.first, c.shorts, &c.words[0], &c.words[2], &c.eight};
    return {&c.second, c.shorts2, &c.words2[0], &c.words2[2], &c.eight2};
}

// The goal notice: shown, side, member, two entries (24 none), a value, a time and the notice word.
struct GoalNotice
{
    std::int32_t* words;
    void Clear()
    {
        words[0] = 0;
        words[1] = 255;
        words[2] = 255;
        words[3] = 24;
        words[4] = 24;
        words[5] = 0;
        words[6] = 0;
        words[7] = 0;
    }
};
inline GoalNotice Notice(MatchInfo& m) { return {m.extension.words}; }

// The four team-emotion values.
inline std::int32_t* TeamEmotion(MatchInfo& m) { return m.words4; }
} // namespace info
} // namespace match
