#include "Game/match/control/PairAnime.h"

#include "Game/match/anime/AnimeKind.h"
#include "Game/match/constant/ConstantManager.h"
#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/registry/MatchClock.h"

#include <cmath>

namespace match
{
namespace
{
constexpr std::int32_t kUndecided = registry::PairAnimeInfo::kUndecided;
constexpr std::int32_t kTuningRow = 106;

// The analysis block's values the pairing reads; the block is not laid out yet: no player stands
// in anybody's analysis record, relations and headings are 0 and no side is excluded.
std::uint32_t AnalysisEntry(std::uint32_t, std::uint32_t) { return 255; }
float AnalysisRelation(std::uint32_t, std::uint32_t) { return 0.0f; }
float AnalysisPairHeading(std::uint32_t, std::uint32_t) { return 0.0f; }
float AnalysisStoredHeading(std::uint32_t) { return 0.0f; }
bool AnalysisSideExcluded(std::uint32_t) { return false; }

float PredictionStep()
{
    return (25.0f / 36.0f) / static_cast<float>(GetLogicFrameRate());
}

float SpeedFactor()
{
    return static_cast<float>(GetLogicFrameRate()) * 60.0f * 60.0f / 1000.0f;
}

float ReverseHeading(std::uint32_t player)
{
    return math::WrapHeading(AnalysisStoredHeading(player) + 180.0f);
}

// A player's MOVE heading turned by his action type (side test A and the permit of action 17);
// false when the type turns it nowhere; `always` when the type decides by itself.
bool AdjustedHeading(const registry::PlayerInfo& player, const registry::PlayerMove& move, float& out, bool& always)
{
    always = false;
    math::Angle angle;
    angle.Set(move.heading);
    switch (roles::ActionType(player))
    {
    case 6:
        angle.Add(90.0f);
        break;
    case 7:
        angle.Sub(90.0f);
        break;
    case 9:
    case 11:
        if (roles::ActionTypeFlag(player))
            angle.Add(90.0f);
        else
            angle.Sub(90.0f);
        break;
    case 14:
    case 16:
        always = true;
        return true;
    default:
        return false;
    }
    out = angle.degrees;
    return true;
}
} // namespace

PairAnimeController::PairAnimeController()
{
    m_blocks.need.SetAll();
    m_blocks.AttachFlagged(m_blocks.need);
    m_block.Attach();
}

PairAnimeController::~PairAnimeController()
{
    m_blocks.Release();
}

bool PairAnimeController::StartStopContact(const PairAnimeContext& context, registry::PairAnimeInfo&, std::uint32_t,
                                           std::uint32_t, std::int32_t&)
{
    return context.tuning != nullptr && context.tuning->stopEnable && AllowStart(0);
}

bool PairAnimeController::StartMoveContact(const PairAnimeContext& context, registry::PairAnimeInfo&, std::uint32_t,
                                           std::uint32_t, std::int32_t&, bool&)
{
    return context.tuning != nullptr && context.tuning->moveEnable && AllowStart(1);
}

bool PairAnimeController::StartHighBallTurned(const PairAnimeContext& context, registry::PairAnimeInfo&,
                                              std::uint32_t, std::uint32_t, std::int32_t&)
{
    return context.tuning != nullptr && context.tuning->highballEnable && AllowStart(2);
}

bool PairAnimeController::StartHighBallFacing(const PairAnimeContext&, registry::PairAnimeInfo&, std::uint32_t,
                                              std::uint32_t, std::int32_t&)
{
    return AllowStart(3);
}

void PairAnimeController::Tick()
{
    m_blocks.Acquire();
    registry::RefTable* table = registry::RefTable::GetInstance();
    PairAnimeContext context;
    if (table != nullptr)
    {
        context.info = table->matchInfo.Get();
        context.ball = table->ball.Get();
        context.record = m_blocks.recordInfo.GetCached();
        for (std::uint32_t side = 0; side < 2; ++side)
        {
            context.teams[side] = table->GetTeamAIInfo(side);
            context.orders[side] = table->GetOrderInfo(side);
        }
        for (std::uint32_t i = 0; i < registry::kPlayerCount; ++i)
        {
            context.players[i] = table->GetPlayerInfo(i);
            context.moves[i] = table->GetPlayerMove(i);
            context.animes[i] = table->GetAnimeInfo(i);
        }
    }
    context.tuning = dynamic_cast<const constant::PairAnime*>(constant::Get(kTuningRow));
    registry::PairAnimeInfo* block = m_block.GetWrite();
    if (block != nullptr && context.info != nullptr)
    {
        bool reset = info::PlayState(*context.info) == info::kStopped || block->result != kUndecided;
        if (!reset && block->state >= 0)
            for (std::uint32_t i = 0; i < 2; ++i)
            {
                const auto player = static_cast<std::uint32_t>(block->player[i]);
                const registry::AnimeInfo* anime = player < 22 ? context.animes[player] : nullptr;
                if (anime != nullptr && anime::KindTraitMaskB(anime->previousKind) && !anime::KindTraitMaskB(anime->kind))
                    reset = true;
            }
        if (reset)
            block->Reset();
        else if (block->state < 0)
            Pair(context, *block);
        if (block->state >= 0 && block->result == kUndecided)
            UpdateParticipants(context, *block);
        Step(context, *block);
    }
    m_block.ClearWrite();
    m_blocks.Release();
}

bool PairAnimeController::Excluded(const PairAnimeContext& context, std::uint32_t player) const
{
    const std::uint32_t side = player <= 10 ? 0 : 1;
    if (context.info == nullptr)
        return false;
    return player % 11 == roles::FindFirstActiveSlot(side, *context.info, context.teams[side]) &&
           AnalysisSideExcluded(side);
}

void PairAnimeController::Pair(const PairAnimeContext& context, registry::PairAnimeInfo& block)
{
    if (context.info == nullptr)
        return;
    for (std::uint32_t e = 0; e < 22; ++e)
    {
        const std::uint32_t s = e <= 10 ? 0 : 1;
        const registry::AnimeInfo* animeE = context.animes[e];
        const registry::PlayerInfo* playerE = context.players[e];
        if (block.FindParticipant(e) != 255 || !context.info->IsPlayerActive(e) || Excluded(context, e) ||
            animeE == nullptr || playerE == nullptr)
            continue;
        if (!anime::KindTraitMaskA(animeE->kind) && !anime::KindTraitBit6(animeE->kind) && !roles::PairFlag(*playerE))
            continue;
        for (std::uint32_t t = 0; t < 11; ++t)
        {
            const std::uint32_t E = AnalysisEntry(e, s == 0 ? 11 + t : t);
            if (E > 21 || block.FindParticipant(E) != 255 || !context.info->IsPlayerActive(E) ||
                std::sqrt(AnalysisRelation(e, E)) > 3.5f || Excluded(context, E))
                continue;
            const registry::AnimeInfo* animeOther = context.animes[E];
            if (animeOther == nullptr)
                continue;
            std::uint8_t k = Classify(context, block, e, E);
            std::int32_t duration = static_cast<std::int32_t>(GetLogicFrameRate());
            if (!anime::KindTraitMaskA(animeOther->kind) && !(k == 1 && anime::KindTraitBit6(animeOther->kind)))
                continue;
            if (k <= 1)
            {
                if ((animeE->flags & 0x8u) == 0 || (animeOther->flags & 0x8u) == 0)
                    continue;
                const registry::PlayerMove* moveE = context.moves[e];
                const registry::PlayerMove* moveOther = context.moves[E];
                bool skipTurn = false;
                if (k == 0 && animeOther->motionClass == 5 && moveE != nullptr && moveOther != nullptr &&
                    math::AbsAngleDiff(moveE->heading, moveOther->heading) < 60.0f)
                    skipTurn = true;
                if (!skipTurn && animeOther->motionClass != 1 && anime::KindTraitBit3(animeOther->kind) &&
                    moveOther != nullptr &&
                    math::AbsAngleDiffWrapped(animeOther->heading,
                                              math::HeadingOfVector(moveOther->GetMoveVector(PredictionStep()))) > 30.0f)
                    k = 4;
                const registry::PlayerInfo* playerOther = context.players[E];
                if (playerOther != nullptr && anime::KindTraitMaskC(roles::ActionCode(*playerOther)))
                    k = 4;
            }
            bool secondMark = false;
            bool started = false;
            switch (k)
            {
            case 0:
                started = StartStopContact(context, block, e, E, duration);
                break;
            case 1:
                started = StartMoveContact(context, block, e, E, duration, secondMark);
                break;
            case 2:
                started = StartHighBallTurned(context, block, e, E, duration);
                break;
            case 3:
                started = StartHighBallFacing(context, block, e, E, duration);
                break;
            default:
                break;
            }
            if (!started)
                continue;
            std::uint8_t winner = 0;
            if (context.tuning != nullptr && context.tuning->moveContact.firstAttackEnd.enable)
            {
                const auto strength = [&context](std::uint32_t p)
                {
                    const registry::PlayerInfo* info = context.players[p];
                    if (info == nullptr)
                        return 0.0f;
                    const float maximum = static_cast<float>(info->gaugeMaximum);
                    const float ratio = maximum != 0.0f ? static_cast<float>(info->gauge) / maximum : 0.0f;
                    const auto& stamina = context.tuning->stamina;
                    return static_cast<float>(roles::Parameter(*info, 36)) *
                           (1.0f - math::LinearStep(ratio, stamina.min, stamina.max) * stamina.effect);
                };
                const float d = strength(E) - strength(e);
                if (k == 1 && std::fabs(d) > static_cast<float>(context.tuning->moveContact.firstAttackEnd.paraDiff))
                {
                    duration = 0;
                    winner = d > 0.0f ? 2 : 1;
                }
            }
            block.Set(E, e, k, duration);
            if (winner != 0)
                block.flags[winner] = 1;
            if (secondMark)
                block.flags[1] = 1;
            for (std::uint32_t i = 0; i < 2; ++i)
            {
                const auto p = static_cast<std::uint32_t>(block.player[i]);
                const registry::PlayerMove* move = p < 22 ? context.moves[p] : nullptr;
                values[i].speed = move != nullptr ? math::LengthXZ(move->GetMoveVector(PredictionStep())) * SpeedFactor() : 0.0f;
                values[i].reverseHeading = ReverseHeading(p);
            }
            decisionState = -1;
            tickCount = 0;
        }
    }
}

bool PairAnimeController::SideTestA(const PairAnimeContext& context, std::uint32_t a, std::uint32_t b) const
{
    const registry::PlayerInfo* player = context.players[a];
    const registry::PlayerMove* move = context.moves[a];
    if (player == nullptr || move == nullptr || context.ball == nullptr || roles::ActionCode(*player) != 17)
        return false;
    float h = 0.0f;
    bool always = false;
    if (!AdjustedHeading(*player, *move, h, always))
        return false;
    if (always)
        return true;
    const float c = context.ball->GetTravelHeading();
    const float stored = AnalysisStoredHeading(b);
    return math::Sign(math::SignedAngleDiff(c, h)) == math::Sign(math::SignedAngleDiffWrapped(c, stored));
}

bool PairAnimeController::SideTestB(const PairAnimeContext& context, std::uint32_t e) const
{
    const registry::PlayerInfo* player = context.players[e];
    if (player == nullptr || context.ball == nullptr || !roles::StoredHeadingSet(*player))
        return false;
    const float c = context.ball->GetTravelHeading();
    return math::Sign(math::SignedAngleDiffWrapped(c, roles::StoredHeading(*player))) ==
           math::Sign(math::SignedAngleDiffWrapped(c, ReverseHeading(e)));
}

std::uint8_t PairAnimeController::Classify(const PairAnimeContext& context, registry::PairAnimeInfo&, std::uint32_t e,
                                            std::uint32_t E)
{
    std::uint32_t f = 255;
    if (context.record != nullptr)
    {
        const TeamMemberId actor = context.record->GetRecentEventActor(0);
        if (actor.IsValid())
            f = context.orders[actor.side] != nullptr ? context.orders[actor.side]->MemberToPlayerIndex(actor.member) : 255;
    }
    const registry::PlayerMove* moveE = e < 22 ? context.moves[e] : nullptr;
    const registry::PlayerMove* moveOther = E < 22 ? context.moves[E] : nullptr;
    const registry::AnimeInfo* animeOther = E < 22 ? context.animes[E] : nullptr;
    std::uint8_t m = 4;
    if (TestHighBall(context, e, E))
        m = moveOther != nullptr && math::AbsAngleDiffWrapped(moveOther->heading, AnalysisPairHeading(E, e)) > 110.0f ? 2 : 3;
    else if (context.ball != nullptr && context.ball->position.y < 0.5f && moveOther != nullptr && animeOther != nullptr)
    {
        const float v = math::Length3(moveOther->GetMoveVectorOrZero(PredictionStep())) * SpeedFactor();
        switch (animeOther->motionClass)
        {
        case 1:
        case 5:
            m = v < 6.5f ? 0 : 4;
            break;
        case 2:
            m = 1;
            break;
        default:
            m = v >= 5.0f ? 1 : 0;
            break;
        }
    }
    bool finalTest = false;
    if (f == e || f == E)
    {
        if (m >= 2)
            return m;
        finalTest = true;
    }
    else
    {
        const auto chaser = [&context](std::uint32_t p)
        {
            const registry::TeamAIInfo* team = context.teams[p <= 10 ? 0 : 1];
            return team != nullptr && roles::ChaserSlot(*team) == p;
        };
        if (!chaser(e) && !chaser(E))
            return 4;
        if (m == 0 || m >= 4)
            return 4;
        if (m == 2 || m == 3)
            return m;
        const registry::PlayerInfo* playerE = context.players[e];
        const registry::AnimeInfo* animeE = context.animes[e];
        if ((playerE != nullptr && roles::PairFlag(*playerE)) || (animeE != nullptr && anime::KindTraitBit6(animeE->kind)))
            finalTest = true;
        else if (!chaser(e) || !chaser(E))
            return 4;
        else if ((moveE != nullptr && moveE->modeValue == 54) || (moveOther != nullptr && moveOther->modeValue == 54))
            finalTest = true;
        else if (SideTestA(context, e, E) || SideTestB(context, e) || SideTestA(context, E, e))
            finalTest = true;
        else
            return 4;
    }
    if (!finalTest)
        return m;
    const registry::AnimeInfo* animeE = context.animes[e];
    if (animeE != nullptr && (anime::KindTraitBit3(animeE->kind) || anime::KindTraitBit5(animeE->kind)))
        m = 4;
    if (E > 21)
        return m;
    if (moveE != nullptr && math::AbsAngleDiffWrapped(moveE->heading, AnalysisPairHeading(e, E)) > 90.0f)
        return 4;
    return m;
}

bool PairAnimeController::PermitAction(std::uint32_t i, std::int32_t& x, registry::PairAnimeInfo& block,
                                       const PairAnimeContext& context)
{
    const auto p = static_cast<std::uint32_t>(block.player[i & 1]);
    const std::int32_t a = block.action[i & 1];
    if (anime::KindTraitMaskB(x))
        return false;
    if (x == 17)
    {
        if (block.kind != 1 || p > 21 || context.players[p] == nullptr || context.moves[p] == nullptr ||
            context.ball == nullptr)
            return false;
        float h = 0.0f;
        bool always = false;
        if (!AdjustedHeading(*context.players[p], *context.moves[p], h, always))
            return false;
        if (always)
            return true;
        const auto other = static_cast<std::uint32_t>(block.player[(i & 1) ^ 1]);
        const float c = context.ball->GetTravelHeading();
        return math::Sign(math::SignedAngleDiff(c, h)) == math::Sign(math::SignedAngleDiffWrapped(c, AnalysisStoredHeading(other)));
    }
    if (a == 0 || anime::KindTraitMaskA(a))
    {
        if (anime::KindTraitBit19(x))
            return true;
        const registry::PlayerMove* move = p < 22 ? context.moves[p] : nullptr;
        const std::int32_t moveKind = move != nullptr && move->route.HasRoute() ? move->moveKind : 4;
        return moveKind != 4 && x != 0;
    }
    return x == a;
}

void PairAnimeController::UpdateParticipants(const PairAnimeContext& context, registry::PairAnimeInfo& block)
{
    for (std::uint32_t i = 0; i < 2; ++i)
    {
        const auto p = static_cast<std::uint32_t>(block.player[i]);
        if (p > 21 || context.players[p] == nullptr || context.moves[p] == nullptr)
            continue;
        const registry::PlayerInfo& player = *context.players[p];
        const registry::PlayerMove& move = *context.moves[p];
        const std::uint32_t frame = context.info != nullptr ? context.info->tick : 0;
        std::int32_t x = roles::ActionCode(player);
        if (x != 0)
        {
            if (PermitAction(i, x, block, context))
            {
                const std::int32_t old = block.action[i];
                if (!(anime::KindTraitMaskC(old) && !anime::KindTraitBit3(old)))
                    block.action[i] = x;
                block.heading[i] = x == 17 ? move.heading : math::WrapHeading(roles::ActionHeading(player));
                block.time[i] = static_cast<std::int32_t>(frame);
            }
        }
        else
        {
            std::int32_t y = roles::PendingAction(player);
            if (y != 0 && PermitAction(i, y, block, context))
            {
                block.action[i] = y;
                math::Angle heading;
                heading.Set(roles::PendingHeading(player));
                block.heading[i] = y == 17 || move.modeValue == 54 || move.previousModeValue == 54 ? move.heading
                                                                                                  : heading.degrees;
                block.time[i] = static_cast<std::int32_t>(frame);
            }
        }
        if (roles::PreviousState(player) != 3 && roles::CurrentState(player) == 3)
            ++block.entryCount[i];
    }
}

void PairAnimeController::Step(const PairAnimeContext& context, registry::PairAnimeInfo& block)
{
    if (block.state < 0)
    {
        ++idleTicks;
        return;
    }
    idleTicks = 0;
    if (block.state > 0)
    {
        std::int32_t r = kUndecided;
        const TeamMemberId actor = context.record != nullptr ? context.record->GetRecentEventActor(0) : TeamMemberId();
        if (actor.IsValid())
        {
            if (block.kind == 0)
                DecideStopContact(context, block, r);
            else if (block.kind == 1)
                DecideMoveContact(context, block, r);
        }
        else if (block.kind == 2 || block.kind == 3)
            DecideHighBall(context, block, r);
        if (block.state == 0 || r != kUndecided)
            Conclude(context, block, r);
    }
    ++tickCount;
}

void PairAnimeController::Conclude(const PairAnimeContext& context, registry::PairAnimeInfo& block, std::int32_t& r)
{
    if (r == kUndecided)
    {
        if (lastKind == block.kind && repeatCount <= 2 && lastPlayer[0] == block.player[0] &&
            lastPlayer[1] == block.player[1] && idleTicks < 120)
            ++repeatCount;
        else
        {
            lastKind = 4;
            repeatCount = 0;
        }
        if (block.kind == 0)
            ConcludeStopContact(context, block, r);
        else if (block.kind == 2 || block.kind == 3)
            ConcludeHighBall(context, block, r);
        else if (block.action[0] == 0)
            r = 5;
        else if (block.action[1] == 0)
            r = 2;
        else
            ConcludeMoveContact(context, block, r);
    }
    block.result = r;
    lastKind = block.kind;
    lastPlayer[0] = block.player[0];
    lastPlayer[1] = block.player[1];
    block.state = 0;
    if ((block.kind != 0 && r != kUndecided) || (block.kind == 0 && r != 3 && r != 4))
    {
        lastKind = 4;
        repeatCount = 0;
    }
}
} // namespace match
