#include "Game/match/demo/ShootoutDemos.h"

#include "Game/match/registry/BlockReads.h"

namespace match
{
namespace
{
struct KickView
{
    std::uint32_t kick = 0;
    std::uint32_t homeKicking = 0; // the keeper's side
    std::uint32_t awayKicking = 0; // the kicker's side
    bool scored = false;
    bool aAfterB = false;
    bool outcome1 = false;
    bool outcome4 = false;
    bool outcome5 = false;
    std::uint32_t users = 0;
};

// Whether a user plays on the pitch: a seat of either side in a switch mode up to 3.
std::uint32_t UsersOnPitch()
{
    const registry::CursorInfo* cursors = registry::ReadCursorInfo();
    return cursors != nullptr && (cursors->SideHasModeAtMost(0, 3) || cursors->SideHasModeAtMost(1, 3)) ? 1 : 0;
}

KickView ViewOf(const registry::PkMatch& pk)
{
    KickView v;
    v.kick = pk.GetKickNumber();
    v.awayKicking = pk.IsAwayKicking() ? 1 : 0;
    v.homeKicking = pk.IsHomeKicking() ? 1 : 0;
    v.scored = pk.current.scored != 0;
    v.aAfterB = pk.current.aAfterB != 0;
    v.outcome1 = pk.current.outcomes[0] != 0;
    v.outcome4 = pk.current.outcomes[3] != 0;
    v.outcome5 = pk.current.outcomes[4] != 0;
    v.users = UsersOnPitch();
    return v;
}

void Add(ShootoutDemoList& list, std::uint32_t code)
{
    if (list.count < 2)
        list.codes[list.count++] = code;
}

// The kicker's own flag in his information block (the player logic's byte T).
bool KickerFlagSet(const registry::PkMatch& pk)
{
    const registry::PlayerInfo* info = registry::ReadPlayerInfo(pk.GetKicker());
    return info != nullptr && info->GetByteT() == 1;
}
} // namespace

bool IsShootoutDemoCode(const DemoDirector& director)
{
    const std::uint32_t code = director.currentCode;
    return (code >= 0x50001 && code <= 0x5000E) || code == 0x80002 || code == 0x80027 || code == 0x80028 ||
           code == 0x8002A || code == 0x8002C;
}

std::uint32_t ShootoutTension(const registry::PkMatch& pk)
{
    const std::uint32_t kick = pk.GetKickNumber();
    if (kick < 6)
        return 3;
    if (kick > 10)
        return 2;
    std::uint32_t level = 0;
    while (level < pk.orderIndex && level < 5 && pk.lastFive[0][level] != 0 && pk.lastFive[1][level] != 0)
        ++level;
    return level == 5 ? 2 : level == 4 ? 1 : 0;
}

ShootoutDemoList ChooseShootoutDemos(DemoDirector& director, const registry::PkMatch& pk, char step)
{
    ShootoutDemoList list;
    const KickView v = ViewOf(pk);
    if (step == '#')
    {
        Add(list, 0x5000B);
        return list;
    }
    if (step == '(')
    {
        if (pk.IsDecided() || pk.IsDecidedIfScored())
        {
            director.kickFlag = 0;
            director.decidedKick = v.kick;
            Add(list, kShootoutDecidedDemo);
        }
        else
        {
            Add(list, 0x50009);
            Add(list, 0x5000A);
        }
        return list;
    }
    if (step == '/')
    {
        std::uint32_t code = (v.scored && v.homeKicking != 0) || (!v.scored && v.awayKicking != 0) ? 0x80027 : 0x80028;
        std::int32_t found = -1;
        if (director.Search(found))
        {
            director.searchResult = found;
            code = kShootoutNoDemo;
        }
        Add(list, code);
        return list;
    }

    const std::uint32_t tension = ShootoutTension(pk);
    if (!v.outcome4 || v.scored)
    {
        if (v.outcome5)
        {
            Add(list, 0x5000C + v.users);
            if (tension == 0)
            {
                const std::uint32_t r = director.random.NextInChannel(1);
                Add(list, 0x50004 - 2 * ((r % 200) / 100));
            }
            else if (tension == 1)
                Add(list, 0x50001);
            else if (tension == 2)
                Add(list, 0x50003);
        }
        else
            Add(list, kShootoutNoDemo);
        director.lastKick = v.kick;
        return list;
    }

    const std::uint32_t view = v.aAfterB ? (v.users == 0 ? 1 : 0) : (v.users == (v.outcome1 ? 0u : 1u) ? 1 : 0);
    Add(list, 0x5000C + view);
    if (tension == 0)
        Add(list, 0x50006);
    else if (tension == 1)
        Add(list, 0x50005);
    else if (tension == 2)
        Add(list, KickerFlagSet(pk) ? 0x50007 : 0x50008);
    director.lastKick = v.kick;
    return list;
}

void QueueShootoutDemos(DemoDirector& director, const registry::PkMatch& pk, char step)
{
    const ShootoutDemoList list = ChooseShootoutDemos(director, pk, step);
    director.currentCode = list.count > 0 ? list.codes[0] : 0;
    if (director.currentCode == kShootoutNoDemo)
        return;
    director.demoCounter = 0;
    for (std::uint32_t i = 0; i < list.count; ++i)
        director.Queue(list.codes[i]);
    director.HandOver();
}

void FillShootoutParticipants(DemoDirector& director, const registry::PkMatch& pk)
{
    const KickView v = ViewOf(pk);
    const std::uint32_t kicker = pk.GetKicker();
    const std::uint32_t keeper = pk.GetKeeper();
    std::uint32_t next = 0; // where the search of the kick order stopped
    for (std::uint32_t q = 0; q < director.queueCount; ++q)
    {
        DemoDirector::Part& part = director.queue[q];
        if (part.code == kShootoutKeeperPart)
        {
            part.side = static_cast<std::uint8_t>(v.homeKicking);
            part.slot = static_cast<std::uint8_t>(keeper % 11);
            continue;
        }
        if (part.code == kShootoutKickerPart)
        {
            part.side = static_cast<std::uint8_t>(v.awayKicking);
            part.slot = static_cast<std::uint8_t>(kicker % 11);
            continue;
        }
        if (part.code < kShootoutKickerPart || part.code > kShootoutLastPart)
            continue;

        std::uint32_t side = v.awayKicking;
        if (v.outcome4 && !v.scored)
        {
            if (v.aAfterB || v.outcome1)
                side = v.users != 0 ? v.homeKicking : v.awayKicking;
            else
                side = v.users != 0 ? v.awayKicking : v.homeKicking;
        }
        else if (v.outcome5)
            side = v.users != 0 ? v.homeKicking : v.awayKicking;
        if (director.currentCode == kShootoutDecidedDemo)
            side = v.awayKicking;

        part.side = static_cast<std::uint8_t>(side);
        part.slot = 255;
        const registry::OrderInfo* order = registry::ReadOrder(side);
        if (order == nullptr)
            continue;
        const std::uint32_t turn = side == 1 || pk.turn == 1 ? 1 : 0;
        const std::uint32_t kickerMember = order->PlayerIndexToMember(kicker);
        const std::uint32_t keeperMember = order->PlayerIndexToMember(keeper);
        for (; next < pk.GetKickerCount() && next < 11; ++next)
        {
            const std::uint32_t member = pk.GetKickerMember(turn, next);
            if (member == kickerMember || member == keeperMember)
                continue;
            const std::uint32_t slot = order->FindSlotOfMember(member);
            part.slot = static_cast<std::uint8_t>(slot < 256 ? slot : 255);
            ++next;
            break;
        }
    }
}

void MarkShootoutParticipants(DemoDirector& director, std::uint8_t (&marks)[DemoDirector::kHumans])
{
    for (std::uint8_t& mark : marks)
        mark = 1;
    for (std::uint32_t q = 0; q < director.queueCount; ++q)
    {
        const DemoDirector::Part& part = director.queue[q];
        if (part.side > 1 || part.slot > 10)
            continue;
        const std::uint32_t human = part.side * 11u + part.slot;
        marks[human] = 0;
        director.takingPart[human] = 1;
    }
    for (std::uint32_t referee = 22; referee < DemoDirector::kHumans; ++referee)
        marks[referee] = 0;
    director.flags[0] = 1;
    director.flags[1] = 1;
    director.flags[2] = 1;
}
} // namespace match
