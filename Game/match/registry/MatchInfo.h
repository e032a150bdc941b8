#pragma once
// The match-wide state: period, play state, clock, the restart, the foul and the takers, who is on
// the pitch, and the values match control keeps for everyone. Match control writes it every tick;
// nearly every match component reads it through the reference table.
// Key "MATCH", category "INFO", Copy block.
//
// Names used across the match for the fields laid out here: the phase is the match period (0 before
// kick-off, 1 first half, 2 half-time, 3 second half, 4 before extra time, 5 and 6 its halves, 7 and
// 8 the shoot-out, 9 match over); the situation is the play state (1 in play, 2 stopped or a
// restart being prepared, 3 a restart being taken); the kind record is the restart record (its kind
// the restart kind 1 kick-off .. 6 penalty kick, 7 end of a period; its subKind the stoppage
// cause); the index record is the foul record, the pair record the taker record, the state record
// the progress flags, the exchange table the substitution table; characterPair holds the restart's
// two set-piece players (the taker first); playerActive and playerMarked are the presence and
// leaving flags.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/BallTouchRecord.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct MatchInfo
{
    // The progress flags: the set-up stage, the restart-change marker, two hand-over bytes and
    // fourteen flags, the quick free kick's taker, the thrower, a pending restart slot, three
    // values of the training code, the quick-restart kind and the frame it was offered.
    struct StateRecord
    {
        std::uint8_t setupStage = 0;
        std::uint8_t restartChanged = 1;
        std::uint8_t handOver[2] = {};
        std::uint8_t flags[14] = {};
        std::uint32_t quickRestartPlayer = 255;
        std::uint32_t thrower = 255;
        std::uint32_t pendingRestartSlot = 255;
        float trainingValues[3] = {};
        std::uint32_t quickRestart = 0;
        std::uint32_t quickRestartFrame = 0;

        static constexpr std::uint32_t kHoldFlag = 3;
        bool IsHeld() const { return flags[kHoldFlag] != 0; }
    };

    struct CharacterTable
    {
        std::uint8_t flags[25] = {};
        std::uint8_t unused[3] = {};
        std::int32_t kinds[25] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
        std::int32_t words[3] = {0, 0, 3};
        math::Vector3 points[25];
        std::int32_t tail[8] = {0, 2, 2, 0, 0, 0, 3, 0};
    };

    // The wall of a free kick: the players standing in it.
    struct IdList
    {
        std::int32_t word = 0;
        std::uint8_t count = 0;
        std::uint8_t unused[3] = {};
        std::uint32_t ids[7] = {255, 255, 255, 255, 255, 255, 255};
        float values[3] = {};
        std::uint8_t flag = 0;
        std::uint8_t unused2[3] = {};
        float values2[2] = {};
        std::int32_t tail = 0;
    };

    struct ExchangeEntry
    {
        std::uint32_t slots[2] = {255, 255};
        std::uint32_t flag = 0;
    };

    // The restart record.
    struct KindRecord
    {
        std::int32_t kind = 0;
        std::int32_t side = 2;
        math::Vector3 firstPoint;
        math::Vector3 secondPoint;
        std::int32_t subKind = 0;
        std::uint8_t flag = 0;
        std::uint8_t unused[3] = {};
        std::int32_t index = 255;
        std::int32_t value = 0;

        void Reset() { *this = KindRecord(); }
        void Copy(const KindRecord& other) { *this = other; }
        void SetPoints(const math::Vector3& point)
        {
            firstPoint = point;
            secondPoint = point;
        }
        void SetFirstPoint(const math::Vector3& point) { firstPoint = point; }
    };

    // The foul record.
    struct IndexRecord
    {
        std::int32_t words[3] = {};
        std::int32_t indices[2] = {255, 255};
        std::int32_t characters[2] = {24, 24};
        std::int32_t word = 0;
        std::uint8_t flags[2] = {};
        std::uint8_t unused[2] = {};
        std::int32_t tail[2] = {};

        void Reset() { *this = IndexRecord(); }
    };

    // The taker record.
    struct PairRecord
    {
        std::int32_t word = 2;
        BallTouchRecord records[2];

        void Reset() { *this = PairRecord(); }
    };

    // Match control's own record kept in the block; copied out as a whole.
    struct Extension
    {
        std::int32_t words[8] = {};
    };

    MatchInfo() = default;
    // The values above, as construction leaves them.
    void Reset() { *this = MatchInfo(); }

    // Presence and leaving flags; indices above 21 are ignored.
    void SetPlayerActive(std::uint32_t player, bool flag);
    void SetPlayerMarked(std::uint32_t player, bool flag);
    bool IsPlayerActive(std::uint32_t player) const { return player < 22 && playerActive[player] != 0; }
    bool IsPlayerMarked(std::uint32_t player) const { return player < 22 && playerMarked[player] != 0; }
    std::uint32_t CountActivePlayers(std::uint32_t side) const;
    bool AnyPlayerMarked(std::uint32_t side) const;
    // The number of active players of his side in the field slots below his own; 255 above 21 or
    // when he is not active.
    std::uint32_t ActiveRank(std::uint32_t player) const;
    // Stored only for a character below 25 or 255.
    void SetPairCharacter(std::uint32_t which, std::uint32_t character);
    bool IsPairCharacter(std::uint32_t character) const;
    // Only while the restart is a free kick (kind 5): whether the id is among the wall's first ids,
    // and where.
    bool IsInIdList(std::uint32_t id) const { return FindInIdList(id) != 255; }
    std::uint32_t FindInIdList(std::uint32_t id) const;
    // Play state 1, or 2 with stoppage cause 1 while the hold flag is clear.
    bool IsSituationOne() const;
    void SetMark(std::int32_t value)
    {
        markValue = value;
        markClock = clock;
    }
    // 2r when byteF is clear and modeG is 1; 3r when byteF is set and modeG is 1 or 2; r otherwise
    // (r the logic frame rate).
    std::uint32_t GetWaitTicks() const;
    // A kick-off is converted to its kick only while the special-mode byte is 0 or 7.
    bool IsKickOffReady() const { return specialMode == 0 || specialMode == 7; }
    Extension GetExtensionCopy() const { return extension; }

    // The restart's two set-piece players.
    std::uint32_t GetRestartTaker() const { return characterPair[0]; }
    std::uint32_t GetSecondKicker() const { return characterPair[1]; }
    std::int32_t GetRestartKind() const { return kindRecord.kind; }

    void SetFlagA(std::uint8_t value) { flagA = value; }
    void SetByteB(std::uint8_t value) { byteB = value; }
    void SetFlagC(std::uint8_t value) { flagC = value; }
    void SetWordD(std::int16_t value) { wordD = value; }
    std::uint8_t GetByteE() const { return byteE; }
    void SetByteE(std::uint8_t value) { byteE = value; }
    std::uint8_t GetByteF() const { return byteF; }
    void SetByteF(std::uint8_t value) { byteF = value; }
    std::int32_t GetModeG() const { return modeG; }
    // 0 to 2; other values are ignored.
    void SetModeG(std::int32_t value)
    {
        if (value >= 0 && value <= 2)
            modeG = value;
    }
    std::uint8_t GetByteH() const { return byteH; }
    void SetByteH(std::uint8_t value) { byteH = value; }
    std::uint32_t GetIndexI() const { return indexI; }
    void SetIndexI(std::uint32_t value) { indexI = value; }
    std::uint32_t GetIndexJ() const { return indexJ; }
    void SetIndexJ(std::uint32_t value) { indexJ = value; }
    std::uint32_t GetCharacterK() const { return characterK; }
    void SetCharacterK(std::uint32_t value) { characterK = value; }
    std::uint32_t GetCharacterL() const { return characterL; }
    void SetCharacterL(std::uint32_t value) { characterL = value; }
    std::int32_t GetValueM() const { return valueM; }
    void SetValueM(std::int32_t value) { valueM = value; }
    std::int32_t GetMarkValue() const { return markValue; }
    float GetMarkClock() const { return markClock; }
    std::uint8_t GetByteN() const { return byteN; }
    void SetByteN(std::uint8_t value) { byteN = value; }
    std::uint8_t GetByteO() const { return byteO; }
    void SetByteO(std::uint8_t value) { byteO = value; }
    void SetPairValue(float value) { pairValue = value; }
    void SetFlagP(std::uint8_t value) { flagP = value; }

    std::uint32_t counters[7] = {};
    std::uint32_t phase = 0;
    std::uint32_t situation = 0;
    float clock = 0.0f;
    float addedTime = 0.0f;
    std::uint32_t tick = 0;
    // The first counts the ticks since the last restart.
    std::uint32_t progressWords[5] = {};
    StateRecord state;
    CharacterTable characters;
    IdList idList;
    std::int32_t sideRecord[3] = {2, 0, 0};
    ExchangeEntry exchanges[2][6];
    std::uint32_t exchangeFrame = 0;
    std::int32_t words4[4] = {};
    KindRecord kindRecord;
    IndexRecord indexRecord;
    PairRecord pairRecord;
    struct ControlWords
    {
        std::int32_t first = -1;
        std::int16_t shorts[2] = {};
        std::int32_t words[3] = {};
        std::int32_t eight = 8;
        std::int32_t second = -1;
        std::int16_t shorts2[2] = {};
        std::int32_t words2[3] = {};
        std::int32_t eight2 = 8;
        std::int32_t zero = 0;
        std::int32_t twos[2] = {2, 2};
        std::int32_t last = 0;
    } control;
    std::uint32_t characterPair[2] = {255, 255};
    float pairValue = 0.0f;
    std::uint8_t playerActive[22] = {};
    std::uint8_t playerMarked[22] = {};
    std::uint8_t flagA = 0;
    std::uint8_t byteB = 0;
    // The special-mode code (0 normal play; a kick-off is taken only in 0 and 7), then two bytes
    // of match control.
    std::uint8_t specialMode = 0;
    std::uint8_t controlBytes[2] = {};
    std::uint8_t flagC = 1;
    std::int16_t wordD = -1;
    std::uint8_t byteE = 0;
    std::uint8_t byteF = 0;
    std::int32_t word600 = 600;
    std::int32_t modeG = 0;
    std::uint8_t byteH = 0;
    std::uint32_t indexI = 255;
    std::uint32_t indexJ = 255;
    std::uint32_t characterK = 24;
    std::uint32_t characterL = 24;
    std::int32_t valueM = 0;
    std::int32_t markValue = 0;
    float markClock = 0.0f;
    std::uint8_t byteN = 0;
    std::uint8_t byteO = 0;
    Extension extension;
    std::int32_t wordQ = 0;
    std::uint8_t flagP = 0;
};

class MatchInfoRef : public ReferenceCopy<MatchInfo>
{
public:
    const char* GetName() const override { return "MATCH"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
