#include "Game/match/control/RagdollManager.h"

#include "Game/match/anime/AnimeKind.h"
#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/math/Geometry.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/seam/GameStatus.h"
#include "Game/match/registry/OnlineInterface.h"
#include "vorta/game/dispatcher/Allocation.h"

#include <algorithm>
#include <cmath>

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kRagdollHeap{21};

// The analysis block's values the selection reads; the block is not laid out yet, so there is no
// ordering value and no pair heading or relation.
float AnalysisOrder(std::uint32_t) { return 0.0f; }
float AnalysisPairHeading(std::uint32_t, std::uint32_t) { return 0.0f; }
float AnalysisRelation(std::uint32_t, std::uint32_t) { return 0.0f; }
} // namespace

RagdollManager::RagdollManager()
{
    m_blocks = vorta::game::impl::NewOnHeap<registry::PointerRefSet>(kRagdollHeap);
    if (m_blocks != nullptr)
    {
        m_blocks->need.Set(registry::kBlockAnalyze);
        m_blocks->AttachFlagged(m_blocks->need);
    }
    m_ragdoll = vorta::game::impl::NewOnHeap<registry::RagdollInfoRef>(kRagdollHeap);
}

RagdollManager::~RagdollManager()
{
    vorta::heap::ScopedHeap scope(kRagdollHeap);
    delete m_blocks;
    delete m_ragdoll;
}

void RagdollManager::Update()
{
    if (registry::online::GetInterface()->IsOnlineMatch() || m_blocks == nullptr || m_ragdoll == nullptr)
        return;
    m_blocks->Acquire();
    registry::MatchInfoRef infoRef;
    const registry::MatchInfo* info = infoRef.Get();
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    if (info != nullptr && !info::MatchStateFlag(*info))
    {
        if (info::PlayState(*info) == info::kInPlay)
        {
            nearDistance = 1.5f;
            farDistance = 2.5f;
        }
        else if (info::PlayState(*info) == info::kStopped)
            farDistance = 2.5f;
    }
    if (registry::RagdollInfo* block = m_ragdoll->GetWrite())
        Select(block->weight, nearDistance, farDistance);
    m_ragdoll->ClearWrite();
    m_ragdoll->ClearCache();
    m_blocks->Release();
}

std::pair<std::int32_t, float> RagdollManager::Nearest(std::uint32_t i, float r) const
{
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::AnimeInfo* self = table != nullptr ? table->GetAnimeInfo(i) : nullptr;
    std::int32_t best = 255;
    float bestSq = r * r;
    if (self == nullptr)
        return {255, r};
    for (std::uint32_t j = 0; j < registry::kPlayerCount; ++j)
    {
        if (j == i)
            continue;
        const registry::AnimeInfo* other = table->GetAnimeInfo(j);
        if (other == nullptr)
            continue;
        const float dx = self->positionX - other->positionX;
        const float dz = self->positionZ - other->positionZ;
        const float sq = dx * dx + dz * dz;
        if (sq < bestSq)
        {
            bestSq = sq;
            best = static_cast<std::int32_t>(j);
        }
    }
    if (best == 255)
        return {255, r};
    return {best, std::sqrt(bestSq)};
}

bool RagdollManager::Crossing(std::uint32_t a, std::uint32_t b) const
{
    registry::RefTable* table = registry::RefTable::GetInstance();
    const registry::PlayerMove* moveA = table != nullptr ? table->GetPlayerMove(a) : nullptr;
    const registry::PlayerMove* moveB = table != nullptr ? table->GetPlayerMove(b) : nullptr;
    if (moveA == nullptr || moveB == nullptr)
        return false;
    const float length = math::Min(std::sqrt(AnalysisRelation(a, b)), 0.2025f);
    math::Vector3 offset;
    math::MoveByAngle(offset, AnalysisPairHeading(a, b), length);
    const math::Vector3 fromA{moveA->position.x + offset.x, 0.0f, moveA->position.z + offset.z};
    const math::Vector3 fromB{moveB->position.x - offset.x, 0.0f, moveB->position.z - offset.z};
    const float t = (25.0f / 36.0f) / GetFramesPerSecond();
    const math::Vector3 moveOfA = moveA->GetMoveVector(t);
    const math::Vector3 moveOfB = moveB->GetMoveVector(t);
    const math::Vector3 toA{fromA.x + 20.0f * moveOfA.x, 0.0f, fromA.z + 20.0f * moveOfA.z};
    const math::Vector3 toB{fromB.x + 20.0f * moveOfB.x, 0.0f, fromB.z + 20.0f * moveOfB.z};
    return math::SegmentsCross(fromA, toA, fromB, toB);
}

void RagdollManager::Select(float (&weights)[22], float nearDistance, float farDistance)
{
    registry::RefTable* table = registry::RefTable::GetInstance();
    registry::CursorInfoRef cursorRef;
    const registry::CursorInfo* cursors = cursorRef.Get();
    const bool category15 = sys::GetModeCategory() == 15;
    Candidate records[22];
    float minimum = 10.0f * static_cast<float>(GetLogicFrameRate());
    for (std::uint32_t i = 0; i < 22; ++i)
    {
        Candidate& record = records[i];
        record.slot = static_cast<std::int32_t>(i);
        const registry::AnimeInfo* anime = table != nullptr ? table->GetAnimeInfo(i) : nullptr;
        const std::int32_t kind = anime != nullptr ? anime->kind : 0;
        if (farDistance == 0.0f || anime::KindTraitMaskG(kind) || (anime != nullptr && (anime->flags & 0x80u) != 0) ||
            (anime::KindTraitBit9(kind) && anime != nullptr && anime->frameCurrent != 0 &&
             anime->frameTotal <= anime->frameCurrent))
        {
            record.kind = 0;
            continue;
        }
        if (category15 && cursors != nullptr && roles::IsSlotControlled(*cursors, i) && nearDistance > 0.0f)
        {
            record.kind = 5;
            continue;
        }
        if (weights[i] < 1.0f)
        {
            record.kind = 4;
            const auto [other, distance] = Nearest(i, 10.0f * farDistance);
            record.other = other;
            record.distance = distance;
            if (other != 255)
                record.crossing = Crossing(i, static_cast<std::uint32_t>(other)) ? 1 : 0;
            continue;
        }
        if (nearDistance == 0.0f)
        {
            record.kind = 0;
            continue;
        }
        record.order = AnalysisOrder(i);
        if (record.order != 0.0f && record.order < minimum)
            minimum = record.order;
        const auto [other, distance] = Nearest(i, nearDistance);
        if (other == 255)
        {
            record.kind = 0;
            continue;
        }
        record.other = other;
        record.distance = distance;
        record.crossing = 1;
        const registry::AnimeInfo* otherAnime = table->GetAnimeInfo(static_cast<std::uint32_t>(other));
        if (anime::KindTraitMaskC(kind) || (otherAnime != nullptr && anime::KindTraitMaskC(otherAnime->kind)))
            record.kind = 3;
    }
    cursorRef.ClearCache();

    const float rate = static_cast<float>(GetLogicFrameRate());
    for (Candidate& record : records)
    {
        if (!(record.order < minimum))
        {
            record.order -= minimum;
            if (record.kind != 3 && record.order > rate)
                record.kind = 0;
        }
    }
    // Order ascending, then kind descending, then distance ascending; the slot breaks what remains
    // so the result does not depend on the sort.
    std::sort(std::begin(records), std::end(records),
              [](const Candidate& a, const Candidate& b)
              {
                  if (a.order != b.order)
                      return a.order < b.order;
                  if (a.kind != b.kind)
                      return a.kind > b.kind;
                  if (a.distance != b.distance)
                      return a.distance < b.distance;
                  return a.slot < b.slot;
              });
    for (std::uint32_t position = kLimit; position < 22; ++position)
        if (records[position].kind == 1)
            records[position].kind = 0;

    std::uint32_t blending = 0;
    for (const Candidate& record : records)
    {
        float& w = weights[record.slot];
        if (record.kind == 0 || blending >= kLimit)
        {
            w = 1.0f;
            continue;
        }
        if (record.distance >= nearDistance)
        {
            if (record.kind < 5)
                w += 0.05f;
            if (w < 1.0f)
                ++blending;
        }
        else if (w == 1.0f || record.kind == 3)
        {
            w = 0.0f;
            ++blending;
        }
        else
        {
            w -= 0.1f;
            if (w < 1.0f)
                ++blending;
        }
        w = math::Clamp(w, 0.0f, 1.0f);
    }
}
} // namespace match
