#include "Game/match/registry/RecordEventData.h"

#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/seam/RecordObservers.h"

#include <cstring>

namespace match
{
namespace record
{
namespace
{
namespace mr = registry;

// Writes the area from a position on, word by word.
class AreaWriter
{
public:
    AreaWriter(mr::RecordEvent& entry, std::uint32_t at) : m_entry(entry), m_at(at) {}

    void Word(std::uint32_t value) { SetAreaWord(m_entry, m_at++, value); }
    void Signed(std::int32_t value) { Word(static_cast<std::uint32_t>(value)); }
    void Float(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        Word(bits);
    }
    void Position(const math::Vector3& point) { Word(PackPosition(point)); }
    void Player(std::uint32_t player)
    {
        const TeamMemberId id = player <= 21 ? mr::MemberOfPlayerIndex(player) : TeamMemberId{};
        Word(id.side);
        Word(id.member);
    }
    void Touch(const BallTouchRecord& touch)
    {
        std::uint32_t words[BallTouchRecord::kWords];
        touch.ToWords(words);
        for (std::uint32_t word : words)
            Word(word);
    }

private:
    mr::RecordEvent& m_entry;
    std::uint32_t m_at;
};

math::Vector3 PositionOf(const math::Fixed16& position)
{
    return math::Vector3FromFixed(position);
}

} // namespace

std::uint32_t AreaWord(const mr::RecordEvent& entry, std::uint32_t n)
{
    if (n < mr::RecordEvent::kDataWords)
        return entry.data[n];
    n -= mr::RecordEvent::kDataWords;
    return n < mr::RecordEvent::kTailWords ? entry.tail[n] : 0;
}

void SetAreaWord(mr::RecordEvent& entry, std::uint32_t n, std::uint32_t value)
{
    if (n < mr::RecordEvent::kDataWords)
        entry.data[n] = value;
    else if (n - mr::RecordEvent::kDataWords < mr::RecordEvent::kTailWords)
        entry.tail[n - mr::RecordEvent::kDataWords] = value;
}

std::uint32_t PackPosition(const math::Vector3& point)
{
    const math::Ground16 ground = math::PackGround16(point);
    return static_cast<std::uint16_t>(ground.x) | (static_cast<std::uint32_t>(static_cast<std::uint16_t>(ground.z)) << 16);
}

math::Vector3 UnpackPosition(std::uint32_t word)
{
    math::Ground16 ground;
    ground.x = static_cast<std::int16_t>(word & 0xFFFFu);
    ground.z = static_cast<std::int16_t>(word >> 16);
    return math::UnpackGround16(ground);
}

std::uint32_t PeriodIndexOfPhase(const mr::RecordEvent& entry)
{
    switch (entry.period)
    {
    case 1:
        return 0;
    case 3:
        return 1;
    case 5:
        return 2;
    case 6:
        return 3;
    case 8:
        return 4;
    default:
        return 5;
    }
}

void FillForfeitData(mr::RecordEvent& entry, const mr::MatchInfo& source)
{
    AreaWriter out(entry, 0);
    out.Signed(source.sideRecord[1]);
    out.Signed(source.sideRecord[0]);
    out.Word(static_cast<std::uint32_t>(source.sideRecord[2]) & 0xFFFFu);
}

void FillRestartData(mr::RecordEvent& entry, const mr::MatchInfo& source, const std::int32_t (&passed)[3])
{
    AreaWriter out(entry, 0);
    out.Signed(source.kindRecord.side);
    out.Signed(source.kindRecord.kind);
    out.Position(source.kindRecord.firstPoint);
    out.Signed(passed[1]);
    out.Signed(passed[2]);
    out.Signed(passed[0]);
}

void FillFoulData(mr::RecordEvent& entry, const ObserverBlocks& observer, const mr::MatchInfo& source)
{
    (void)observer;
    const mr::MatchInfo::IndexRecord& foul = source.indexRecord;
    const std::int32_t reference = foul.tail[1];
    // The spot of the set-play table: its own for a foul of kind 1, else that of the player the
    // foul was against (kind 2) or of the one who committed it. Reference 0 has no entry.
    bool hasSpot = reference != 0;
    math::Vector3 spot;
    bool flag = false;
    const std::int32_t kind = foul.words[1];
    if (hasSpot)
    {
        const std::int32_t index = kind == 1 ? 24 : (kind == 2 ? foul.indices[1] : foul.indices[0]);
        if (index >= 0 && (index <= 21 || index == 24))
        {
            spot = source.characters.points[index];
            flag = kind == 2 && source.characters.kinds[index] == 14;
        }
        else
            hasSpot = false;
    }
    AreaWriter out(entry, 0);
    out.Word(hasSpot ? PackPosition(spot) : 0);
    out.Signed(foul.words[1]);
    out.Signed(foul.words[2]);
    out.Player(static_cast<std::uint32_t>(foul.indices[0]));
    out.Player(static_cast<std::uint32_t>(foul.indices[1]));
    out.Signed(foul.characters[0]);
    out.Signed(foul.characters[1]);
    out.Signed(reference);
    out.Signed(foul.word);
    out.Word(foul.flags[0]);
    out.Word(foul.flags[1]);
    out.Word(flag ? 1u : 0u);
}

void FillOutOfPlayData(mr::RecordEvent& entry, const ObserverBlocks& observer, const mr::MatchInfo& source)
{
    const mr::MatchInfo::KindRecord& kind = source.kindRecord;
    AreaWriter out(entry, 0);
    out.Signed(kind.side);
    out.Signed(kind.kind);
    out.Position(kind.firstPoint);
    out.Position(observer.ball != nullptr ? observer.ball->position : math::Vector3());
    out.Signed(kind.subKind);
    out.Player(static_cast<std::uint32_t>(kind.index));
    out.Signed(kind.value);
}

void FillGoalData(mr::RecordEvent& entry, const ObserverBlocks& observer, const mr::MatchInfo& source)
{
    const BallTouchRecord& scoring = source.pairRecord.records[0];
    const BallTouchRecord& goalSource = source.pairRecord.records[1];
    BallTouchRecord before;
    if (observer.record != nullptr)
    {
        const std::uint32_t count = observer.record->GetEventCount(0);
        for (std::uint32_t n = 0; n < 7 && n < count; ++n)
        {
            if (!RecordEventEquals(observer.record->GetEvent(0, n).GetTouch(), scoring))
                continue;
            const mr::RecordEvent& older = observer.record->GetEvent(0, n + 1);
            if (!older.IsEmpty())
                before = older.GetTouch();
            break;
        }
    }
    const math::Vector3 shot = PositionOf(scoring.firstPosition);
    const math::Vector3 ball = observer.ball != nullptr ? observer.ball->position : math::Vector3();
    AreaWriter out(entry, area::kGoalShotPosition);
    out.Position(shot);
    out.Position(ball);
    out.Touch(scoring);
    out.Touch(before);
    out.Touch(goalSource);
    out.Float(math::DistanceXZ(shot, ball));
    out.Signed(scoring.side);
    out.Signed(scoring.member);
    out.Signed(goalSource.side);
    out.Signed(goalSource.member);
    out.Signed(scoring.cursor);
    out.Signed(goalSource.cursor);
    out.Position(PositionOf(goalSource.firstPosition));
    out.Signed(source.pairRecord.word);

    std::uint32_t conceptFlags = 0;
    std::int32_t conceptWords[2] = {};
    if (observer.analysis != nullptr)
    {
        const mr::AnalyzeInfo::ConceptSelector& selector = observer.analysis->selector;
        bool copy = false;
        if (selector.kind == 1)
        {
            conceptFlags |= 1u;
            if (selector.flag != 0)
                conceptFlags |= 2u;
            copy = true;
        }
        else if (selector.kind == 2)
        {
            conceptFlags |= 4u;
            copy = true;
        }
        else if (selector.kind == 3 && selector.flag != 0)
        {
            conceptFlags |= 8u;
            copy = true;
        }
        if (copy)
        {
            conceptWords[0] = selector.record[0];
            conceptWords[1] = selector.record[1];
        }
    }
    out.Word((scoring.touchKind == 5 ? 1u : 0u) | (conceptFlags << 8));
    out.Signed(conceptWords[0]);
    out.Signed(conceptWords[1]);
}

bool FindPassOrigin(BallTouchRecord& out, const mr::RecordInfo& block, const TeamMemberId& player)
{
    out = BallTouchRecord();
    const std::int32_t window = 4 * static_cast<std::int32_t>(GetLogicFrameRate());
    bool started = false;
    std::int32_t start = 0;
    std::uint32_t counted = 0;
    const std::uint32_t count = block.GetEventCount(0);
    for (std::uint32_t n = 0; n < count; ++n)
    {
        const BallTouchRecord touch = block.GetEvent(0, n).GetTouch();
        if (touch.touchKind == 0 || touch.touchKind == 17)
            return false;
        const bool byPlayer = touch.side == static_cast<std::int32_t>(player.side) &&
                              touch.member == static_cast<std::int32_t>(player.member);
        if (byPlayer)
        {
            if (!started)
            {
                if (touch.touchKind != 5)
                    return false;
                started = true;
                start = touch.word4;
                continue;
            }
            if (start - touch.word4 > window)
                return false;
            if (touch.touchKind != 13 && ++counted >= 5)
                return false;
            continue;
        }
        if (!started)
            continue;
        if (touch.touchKind == 14 || touch.side != static_cast<std::int32_t>(player.side))
            return false;
        if (touch.side >= 0 && touch.side <= 1 && touch.member >= 0 && touch.member <= 31)
        {
            out = touch;
            return true;
        }
        return false;
    }
    return false;
}
} // namespace record
} // namespace match
