#pragma once
// The pair-animation controller: at most one pair of opposing players at a time plays one
// animation together. Each command tick it finds a new pair, lets the participants' actions through
// while the pair lasts, runs the pair's decision and concludes it, all in the SET_ANIME block.
#include "Game/match/constant/ConstantData.h"
#include "Game/match/registry/RefTable.h"

#include <cstdint>

namespace match
{
// What one tick of the controller reads, gathered once.
struct PairAnimeContext
{
    const registry::MatchInfo* info = nullptr;
    const registry::BallInfo* ball = nullptr;
    const registry::RecordInfo* record = nullptr;
    const registry::TeamAIInfo* teams[2] = {};
    const registry::OrderInfo* orders[2] = {};
    const registry::PlayerInfo* players[22] = {};
    const registry::PlayerMove* moves[22] = {};
    const registry::AnimeInfo* animes[22] = {};
    const constant::PairAnime* tuning = nullptr;
};

class PairAnimeController
{
public:
    PairAnimeController();
    ~PairAnimeController();
    PairAnimeController(const PairAnimeController&) = delete;
    PairAnimeController& operator=(const PairAnimeController&) = delete;

    // The command listener's per-tick call.
    void Tick();

    void Pair(const PairAnimeContext& context, registry::PairAnimeInfo& block);
    std::uint8_t Classify(const PairAnimeContext& context, registry::PairAnimeInfo& block, std::uint32_t e,
                          std::uint32_t E);
    void UpdateParticipants(const PairAnimeContext& context, registry::PairAnimeInfo& block);
    bool PermitAction(std::uint32_t i, std::int32_t& action, registry::PairAnimeInfo& block,
                      const PairAnimeContext& context);
    void Step(const PairAnimeContext& context, registry::PairAnimeInfo& block);
    void Conclude(const PairAnimeContext& context, registry::PairAnimeInfo& block, std::int32_t& result);

    // The kind handlers of the duels (not built): no pair may start, decisions change nothing.
    bool StartStopContact(const PairAnimeContext&, registry::PairAnimeInfo&, std::uint32_t, std::uint32_t,
                          std::int32_t&);
    bool StartMoveContact(const PairAnimeContext&, registry::PairAnimeInfo&, std::uint32_t, std::uint32_t,
                          std::int32_t&, bool& secondMark);
    bool StartHighBallTurned(const PairAnimeContext&, registry::PairAnimeInfo&, std::uint32_t, std::uint32_t,
                             std::int32_t&);
    bool StartHighBallFacing(const PairAnimeContext&, registry::PairAnimeInfo&, std::uint32_t, std::uint32_t,
                             std::int32_t&);
    void DecideStopContact(const PairAnimeContext&, registry::PairAnimeInfo&, std::int32_t&) {}
    void DecideMoveContact(const PairAnimeContext&, registry::PairAnimeInfo&, std::int32_t&) {}
    void DecideHighBall(const PairAnimeContext&, registry::PairAnimeInfo&, std::int32_t&) {}
    void ConcludeStopContact(const PairAnimeContext&, registry::PairAnimeInfo&, std::int32_t&) {}
    void ConcludeMoveContact(const PairAnimeContext&, registry::PairAnimeInfo&, std::int32_t&) {}
    void ConcludeHighBall(const PairAnimeContext&, registry::PairAnimeInfo&, std::int32_t&) {}
    bool TestHighBall(const PairAnimeContext&, std::uint32_t, std::uint32_t) { return false; }

    // Lets a test or the duels change the kind handlers' answers.
    virtual bool AllowStart(std::uint32_t kind) { (void)kind; return false; }

    std::int32_t decisionState = -1;
    std::int32_t lastPlayer[2] = {255, 255};
    std::int32_t lastKind = 4;
    std::int32_t repeatCount = 0;
    std::int32_t tickCount = 0;
    std::int32_t idleTicks = 0;
    struct ParticipantValues
    {
        float speed = 0.0f;
        float reverseHeading = 0.0f;
    } values[2];

private:
    bool Excluded(const PairAnimeContext& context, std::uint32_t player) const;
    bool SideTestA(const PairAnimeContext& context, std::uint32_t a, std::uint32_t b) const;
    bool SideTestB(const PairAnimeContext& context, std::uint32_t e) const;

    registry::PairAnimeInfoRef m_block;
    registry::PointerRefSet m_blocks;
};
} // namespace match
