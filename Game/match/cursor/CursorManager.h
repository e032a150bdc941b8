#pragma once
// Which player each of the 24 controller seats ("cursors") steers, decided once per game tick. The
// manager hands a seat the taker of a restart, follows a user's switch request (the switch button
// steps through the best candidates, the stick points at a player), and moves a seat on by itself
// when the play has left its player. Each switch carries an allowance (0, 1, 2 or 4); a seat's
// switch mode (0..3, the lower the more automatic) decides which switches reach it. The team-AI
// object owns the one manager and runs it after both teams' AI; it writes only the CURSOR block's
// write copy, so every other reader sees a switch of tick n from tick n + 1.
#include "Game/match/main/RecordReceiver.h"
#include "Game/match/math/MatchMath.h"

#include <cstdint>

namespace constant
{
struct CursorBase;
} // namespace constant

namespace match
{
struct BallTouchRecord;

namespace registry
{
struct AnalyzeInfo;
struct PairAnimeInfo;
struct BallInfo;
struct CommandInfo;
struct CursorInfo;
struct MatchInfo;
struct RecordInfo;
struct TeamAIInfo;
struct TrainingWork;
class PointerRefSet;
} // namespace registry

// The manager's state from tick to tick, with the values a new manager starts from.
struct CursorManagerRetryWork
{
    static constexpr std::uint32_t kRing = 11;

    // Bit per seat: automatic switching armed (every ball touch sets all), a user's request pending.
    std::uint32_t switchArmed = 0;
    std::uint32_t switchRequest = 0;
    // Per side: the team AI's suggested player this tick, and the last suggestion a switch gave.
    std::int32_t suggestedPlayer[2] = {255, 255};
    std::int32_t givenSuggestion[2] = {255, 255};
    // Per side: the seat the restart assignment starts from (24 = seat 0), whether the taker of the
    // current throw-in or free kick was handed over, and the seat that took a set-piece player by a
    // user's request (24 none).
    std::uint8_t rotationStart[2] = {24, 24};
    std::uint8_t setPieceDone[2] = {};
    std::uint8_t kickerCursor[2] = {};
    // Per seat the cycle of candidates that repeated switch requests step through.
    std::int32_t ring[24][kRing];
    std::uint8_t ringPos[24] = {};
    std::uint8_t ringStart[24] = {};
    std::uint8_t ringLength = 3;
    // A kicked ball has left its player (the keep rule); an automatic search keeps the current player.
    std::uint8_t keepLatched = 0;
    std::uint8_t holdCurrent = 0;

    CursorManagerRetryWork();
};

class CursorManager : public record::Receiver, public CursorManagerRetryWork
{
public:
    static constexpr std::uint32_t kNoCursor = 24;
    static constexpr std::uint32_t kNoPlayer = 255;

    // Per side a bit for every slot whose player a seat holds.
    struct TakenMasks
    {
        std::uint32_t side[2] = {};

        bool IsTaken(std::uint32_t player) const
        {
            return player <= 21 && (side[player > 10 ? 1 : 0] & (1u << (player % 11))) != 0;
        }
        void Take(std::uint32_t player)
        {
            if (player <= 21)
                side[player > 10 ? 1 : 0] |= 1u << (player % 11);
        }
        void Free(std::uint32_t player)
        {
            if (player <= 21)
                side[player > 10 ? 1 : 0] &= ~(1u << (player % 11));
        }
    };
    // {seat, player} to switch to; {24, 255} for none.
    struct Target
    {
        std::uint32_t cursor = kNoCursor;
        std::uint32_t player = kNoPlayer;
    };
    // Up to 11 players with scores, ascending (the best first).
    struct Candidates
    {
        struct Entry
        {
            std::uint32_t player = kNoPlayer;
            float score = 0.0f;
        };
        Entry entries[11];
        std::uint32_t count = 0;

        void Add(std::uint32_t player, float score);
        // Stable, so equal scores keep slot order and every run ranks alike.
        void Sort();
        std::uint32_t Best() const { return count > 0 ? entries[0].player : kNoPlayer; }
    };
    // A user's request: kind 0 none, 1..4 a search (attacking / defending side, in open play or
    // not), 5 the goalkeeper, 6 a stick direction.
    struct Request
    {
        std::uint32_t kind = 0;
        float direction = -1.0f;
        float strength = 0.0f;
    };

    CursorManager();
    ~CursorManager() override;
    CursorManager(const CursorManager&) = delete;
    CursorManager& operator=(const CursorManager&) = delete;
    // The running manager, or null.
    static CursorManager* GetInstance();

    // One tick. Nothing happens without the write copy or either TEAMAI block.
    void Update(registry::PointerRefSet& blocks, const registry::TeamAIInfo* home, const registry::TeamAIInfo* away,
                registry::CursorInfo* cursors);
    // A ball touch arms every seat; a match-status record starts the next restart's seat rotation
    // after the seat that took the restart.
    void Receive(const registry::RecordEvent& event) override;

    // Gives the player to the seat (24: a seat of his side, chosen); the seat, or 24 when refused.
    std::uint32_t TryAssign(TakenMasks& masks, std::uint32_t player, std::uint32_t cursor, std::uint32_t allowance,
                            bool byUser, bool force);

    // The steps of a tick, public for the tests that drive them one by one after BeginTick.
    bool BeginTick(registry::PointerRefSet& blocks, const registry::TeamAIInfo* home, const registry::TeamAIInfo* away,
                   registry::CursorInfo* cursors);
    TakenMasks BuildTakenMasks() const;
    void ShootOutAssignment();
    void RestartAssignment(TakenMasks& masks);
    std::uint32_t SetPieceHandover(TakenMasks& masks);
    // User requests: the served mask with the seats switched here added.
    std::uint32_t HandleRequests(TakenMasks& masks, std::uint32_t served);
    Request ReadRequest(std::uint32_t cursor, std::uint32_t player);
    bool AcceptRequest(std::uint32_t player, std::uint32_t cursor, std::uint32_t switchMode, std::uint32_t kind);
    Target SearchCandidate(const TakenMasks& masks, std::uint32_t player, std::uint32_t cursor, bool byUser,
                           bool triggeredByPass, std::uint32_t kind);
    Target AttackCandidates(std::uint32_t cursor, std::uint32_t player, std::uint32_t taken, bool byUser);
    Target DefenceCandidates(std::uint32_t cursor, std::uint32_t player, std::uint32_t taken, bool byUser,
                             bool triggeredByPass);
    // The side's players by the ticks they need to reach the point, ascending.
    Candidates ReachRanking(std::uint32_t cursor, std::uint32_t player, const math::Vector3& point,
                            std::uint32_t side, bool byUser, std::uint32_t taken);
    // Moves the point to where the defence can meet the ball (offset ticks further along its path);
    // the expected ball player.
    std::uint32_t InterceptPoint(math::Vector3& point, float direction, std::int32_t offset) const;
    // Whether the candidate can press the ball player: 0 no, 1 close and from behind, 2 yes; the
    // weight of his score.
    std::uint32_t PressureValue(std::uint32_t candidate, std::uint32_t ballPlayer, const math::Vector3& point,
                                float direction, float& weight, bool isLoopCall, std::uint32_t firstVerdict,
                                bool triggeredByPass) const;
    // How much later than the best a current defender may arrive and keep the seat (ticks).
    float KeepMargin(std::uint32_t ballPlayer, float direction) const;
    // Automatic switching: the served mask with the seats switched here added.
    std::uint32_t AutomaticRules(TakenMasks& masks, std::uint32_t served);
    bool PassFollow(std::uint32_t side, std::uint32_t cursor);
    bool ReceiverRule(std::uint32_t side, std::uint32_t cursor);
    bool LooseBallRule(std::uint32_t side, std::uint32_t cursor);
    bool KeepRule(std::uint32_t side, std::uint32_t player);
    // Whether the ball runs away from the touch receiver (or from the given player).
    bool BallRelation(std::uint32_t player) const;
    bool MarkedBallRule(std::uint32_t cursor, std::uint32_t side) const;
    bool TurnRuleApplies() const;
    bool IsTouchKind3BySlot0() const;
    bool FacingCheck(std::uint32_t player, std::uint32_t side) const;
    bool OpenSpaceCheck(std::uint32_t player, float direction) const;
    // The search kind (1..4) for a side: attacking or defending, in open play or not.
    std::uint32_t SearchKindOf(std::uint32_t side) const;
    // Ticks since the current touch (or the newest ball keep's length).
    std::int32_t TicksSinceTouch() const;
    // The first present player of the side whose cursorSelectable word is 0; 255 none.
    std::uint32_t GoalkeeperOf(std::uint32_t side) const;

private:
    // The ring step shared by both candidate searches.
    Target RingStep(std::uint32_t cursor, const Candidates& list, std::uint32_t player, bool byUser);
    bool RingUnchanged(std::uint32_t cursor, const Candidates& list, bool byUser) const;
    void FillRing(std::uint32_t cursor, const Candidates& list, std::uint32_t first);
    std::uint32_t ApplySwitch(TakenMasks& masks, std::uint32_t player, std::uint32_t cursor, std::uint32_t allowance,
                              bool byUser, bool force);
    bool OwnsPlayer(std::uint32_t cursor, std::uint32_t player) const;
    bool IsPresent(std::uint32_t player) const;
    bool TakesPart(std::uint32_t player) const;
    bool InPossession(std::uint32_t side) const;
    const BallTouchRecord& CurrentTouch() const;
    std::uint32_t TouchPlayer() const;
    std::uint32_t TouchReceiver() const;
    std::uint32_t LastTouchPlayer() const;
    std::uint32_t BallPlayer() const;
    // A goal kick already played counts as open play.
    std::uint32_t SearchState() const;
    // The reference point and search state of both candidate searches, and whether the ball's lead
    // is followed.
    void ReferencePoint(math::Vector3& point, std::uint32_t& state, bool& lead) const;
    bool ShortPassCheck(std::uint32_t player, std::uint32_t side) const;
    bool DirectionCheck(std::uint32_t defender, std::uint32_t ballPlayer, std::uint32_t side) const;
    bool CrossCheck(std::uint32_t defender, std::uint32_t ballPlayer) const;
    // The first player of the side whose movement kind byte is 5; 255 none.
    std::uint32_t FirstMoveKind5(std::uint32_t side) const;
    bool CursorInModeZero(std::uint32_t cursor) const;
    std::int32_t Elapsed() const;
    float TopHeight() const;
    std::int32_t DefenceWord(std::uint32_t side) const;
    bool TakerStillKicking() const;
    // The ranking of a side around a point for the restart assignment.
    void RankAround(Candidates& out, std::uint32_t side, const math::Vector3& point, bool wallBonus) const;
    void WalkCursors(TakenMasks& masks, std::uint32_t side, bool firstSide, const Candidates& ranked);
    void RebuildRings();
    bool IsWallPlayer(std::uint32_t player) const;
    // One of the two players of the current pair animation.
    bool IsPairAnimePlayer(std::uint32_t player) const;
    std::int32_t Frames(float seconds) const;

    registry::CursorInfo* m_cursors = nullptr;
    const registry::TeamAIInfo* m_teams[2] = {};
    registry::PointerRefSet* m_blocks = nullptr;
    const constant::CursorBase* m_constants = nullptr;
    // The published blocks of this tick.
    const registry::CursorInfo* m_published = nullptr;
    const registry::MatchInfo* m_info = nullptr;
    const registry::RecordInfo* m_record = nullptr;
    const registry::AnalyzeInfo* m_analysis = nullptr;
    const registry::PairAnimeInfo* m_pairAnime = nullptr;
    const registry::BallInfo* m_ball = nullptr;
    const registry::TrainingWork* m_training = nullptr;
    const registry::CommandInfo* m_commands = nullptr;
};

// Small functions the cursor rules share.
// The cosine of the angle times the radius, from the sine table.
float CosineDeg(float degrees, float radius);
// Touch kind 3 with word 14 of 2 or 3.
bool IsTouchKind3Sub23(const BallTouchRecord& record);
} // namespace match

