#include "Game/match/analyze/AnalysisAccessors.h"

#include "Game/match/analyze/Context.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/TeamAIInfo.h"

#include <cmath>

namespace match
{
namespace analyze
{
std::uint32_t NearestDepthLine(float x, const float (&record)[3])
{
    const float v = record[2];
    std::uint32_t n = 0;
    float best = std::fabs(v - DepthLinePosition(x, 0));
    while (n < 32)
    {
        const float next = std::fabs(v - DepthLinePosition(x, n + 1));
        if (!(next < best))
            break;
        best = next;
        ++n;
    }
    return n;
}

float DepthLinePosition(float x, std::uint32_t n)
{
    return x - 2.0f - 2.0f * static_cast<float>(n);
}

LineClass ClassifyAgainstLine(std::int8_t s, float value, float line)
{
    const float sign = static_cast<float>(s);
    const float gap = std::fabs(value - line);
    if (sign * line < sign * value)
        return gap < 1.0f ? kLineClassAt : (gap > 4.0f ? kLineClassFar : kLineClassNear);
    return gap < 1.0f ? kLineClassBehindAt : kLineClassBehind;
}

void ClassifyPlayersAgainstLine(LineClassRecord& out, const FieldRecord& field, const Context& context)
{
    if (context.record == nullptr)
        return;
    const TeamMemberId actor = context.record->GetLastEventActor();
    if (actor.side > 1)
        return;
    const std::uint32_t side = actor.side;
    const std::int32_t direction = context.AttackDirection(side);
    if (direction == 0)
        return;
    const float line = field.lines[side == 0 ? 1 : 0];
    const registry::OrderInfo* order = context.GetOrder(side);
    const std::uint32_t actorIndex = order != nullptr ? order->MemberToPlayerIndex(actor.member) : 255;
    for (std::uint32_t slot = 0; slot < 11; ++slot)
    {
        const std::uint32_t player = side * 11 + slot;
        const registry::PlayerMove* move = context.GetPlayer(player);
        if (player == actorIndex || !context.IsPresent(player) || move == nullptr)
            continue;
        const LineClass lineClass = ClassifyAgainstLine(static_cast<std::int8_t>(direction), move->position.x, line);
        if (lineClass <= kLineClassBehindAt)
            out.masks[side][lineClass] |= 1u << player;
        out.points[side][slot] = move->position;
    }
    out.lines[side] = line;
}

void FillPlayerSnapshot(PlayerSnapshot& snapshot, const FieldRecord& field, const Context& context)
{
    snapshot.sideFlags[0] = snapshot.sideFlags[1] = 0;
    for (std::uint32_t player = 0; player < 22; ++player)
    {
        const std::uint32_t side = player / 11, slot = player % 11;
        PlayerSnapshot::Entry& entry = snapshot.players[player];
        const registry::OrderInfo* order = context.GetOrder(side);
        const registry::TeamAIInfo* team = context.GetTeamAI(side);
        const registry::PlayerMove* move = context.GetPlayer(player);
        const registry::PlayerInfo* info = context.GetInfo(player);
        const bool present = context.IsPresent(player);
        entry.member = present && order != nullptr ? order->GetMemberAtSlot(slot) : 255;
        entry.role = team != nullptr ? static_cast<std::uint8_t>(team->analysis.roles[slot]) : 0;
        entry.position = move != nullptr ? move->position : math::Vector3{};
        entry.movement = move != nullptr ? move->moveVector : math::Vector3{};
        entry.heading = move != nullptr ? move->heading : 0.0f;
        entry.classByte = info != nullptr ? info->GetClass() : 0;
        entry.value = team != nullptr ? team->analysis.values[slot] : 0.0f;
        if (present && team != nullptr && team->currentAction[slot] == 61)
            snapshot.sideFlags[side] = 1;
    }
    snapshot.points[0] = field.points[0];
    snapshot.points[1] = field.points[1];
}

bool TouchPair::IsValid() const
{
    return sideA >= 0 && sideA <= 1 && sideB >= 0 && sideB <= 1 && memberA >= 0 && memberA <= 31 && memberB >= 0 &&
           memberB <= 31 && tick != 0;
}

bool TouchPair::IsClose() const
{
    return IsValid() && math::DistanceXZ(pointA, pointB) <= 1.5f;
}

bool TouchPair::IsRecentTouchByB(const registry::RecordInfo& record) const
{
    if (!IsValid())
        return false;
    const BallTouchRecord touch = record.GetRecentEventData(0);
    const bool kind = (touch.touchKind >= 1 && touch.touchKind <= 5) || touch.touchKind == 16;
    if (!kind || touch.side != sideB || touch.member != memberB)
        return false;
    const std::int64_t age = static_cast<std::int64_t>(tick) - touch.word4;
    return age > 0 && static_cast<float>(age) > GetFramesPerSecond() * 0.5f &&
           age <= 5 * static_cast<std::int64_t>(GetLogicFrameRate());
}

bool TouchPair::IsSameHeading() const
{
    return IsValid() && std::fabs(math::SignedAngleDiff(headingB, headingA)) <= 45.0f;
}

bool TouchPair::IsSideways() const
{
    const float difference = std::fabs(math::SignedAngleDiff(headingB, headingA));
    return IsValid() && difference >= 45.0f && difference <= 135.0f;
}

std::uint32_t HalfSecondTicks()
{
    return static_cast<std::uint32_t>(GetLogicFrameRate()) / 2;
}

void SetMemberPoint(math::Vector3 (&table)[2][11], std::uint32_t side, std::uint32_t member, float x, float y, float z)
{
    if (side < 2 && member < 11)
        table[side][member] = {x, y, z};
}

const math::Vector3& GetMemberPoint(const math::Vector3 (&table)[2][11], std::uint32_t side, std::uint32_t member)
{
    return table[side < 2 ? side : 0][member < 11 ? member : 0];
}

math::Vector3 GetMemberPointOrZero(const math::Vector3 (&table)[2][11], std::uint32_t side, std::uint32_t member)
{
    return side < 2 && member < 11 ? table[side][member] : math::Vector3{};
}

void AddToMember(std::uint8_t (&bytes)[11], std::uint32_t member, std::uint8_t n)
{
    if (member < 11)
        bytes[member] = static_cast<std::uint8_t>(bytes[member] + n);
}

void SetMemberWord(std::int32_t (&table)[2][11], std::uint32_t side, std::uint32_t member, std::int32_t value)
{
    if (side < 2 && member < 11)
        table[side][member] = value;
}

void CategoryCounter::Add(std::uint32_t category, std::int8_t n)
{
    if (category < 5)
        bytes[category] = static_cast<std::int8_t>(bytes[category] + n);
}

std::int32_t CategoryCounter::Get(std::uint32_t category) const
{
    if (category < 5)
        return bytes[category];
    std::int32_t sum = 0;
    for (std::int8_t byte : bytes)
        sum += byte;
    return sum;
}

void CopyIfSet(FlaggedRecord& destination, const FlaggedRecord& source)
{
    if (source.flag != 0)
    {
        destination.first = source.first;
        destination.third = source.third;
        destination.flag = source.flag;
    }
    destination.second = source.second;
}

bool DualFlags::Test(std::uint32_t n, bool second) const
{
    return n < 16 && (words[second ? 1 : 0] & (1u << n)) != 0;
}

void DualFlags::Set(std::uint32_t n, bool on, bool both)
{
    if (n >= 16)
        return;
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << n);
    for (std::uint32_t w = 0; w < (both ? 2u : 1u); ++w)
        words[w] = static_cast<std::uint16_t>(on ? words[w] | bit : words[w] & ~bit);
}

void SetByteBit(std::uint8_t& byte, std::uint32_t n, bool on)
{
    if (n < 8)
        byte = static_cast<std::uint8_t>(on ? byte | (1u << n) : byte & ~(1u << n));
}

void SetWordBit(std::uint32_t& word, std::uint32_t n, bool on)
{
    if (n < 32)
        word = on ? word | (1u << n) : word & ~(1u << n);
}

std::int32_t (&GetSlotRecord(std::int32_t (&records)[3][8], std::uint32_t index))[8]
{
    return records[index < 3 ? index : 2];
}

void CopySlotRecord(std::int32_t (&records)[3][8], const std::int32_t (&record)[8])
{
    for (std::uint32_t w = 0; w < 8; ++w)
    {
        records[2][w] = 0;
        records[1][w] = 0;
        records[0][w] = record[w];
    }
}
} // namespace analyze
} // namespace match
