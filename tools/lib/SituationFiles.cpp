#include "tools/lib/SituationFiles.h"

#include "tools/lib/TextSources.h"

#include <set>

namespace svtools
{
namespace
{
bool ParsePoint(const SourceWords& w, std::size_t at, math::Vector3& out)
{
    return at + 3 <= w.size() && ParseReal(w[at], out.x) && ParseReal(w[at + 1], out.y) &&
           ParseReal(w[at + 2], out.z);
}

// The route through the points, the way a situation route is converted: every point but the last
// without a heading, the last with 0; then built and marked valid.
bool ParseRoute(const SourceWords& w, std::size_t at, match::MoveRoute& route)
{
    const std::size_t count = (w.size() - at) / 2;
    if ((w.size() - at) % 2 != 0 || count < 2 || count > match::MoveRoute::kMaxPoints)
        return false;
    route.Reset();
    for (std::size_t i = 0; i < count; ++i)
    {
        math::Vector3 point;
        if (!ParseReal(w[at + 2 * i], point.x) || !ParseReal(w[at + 2 * i + 1], point.z))
            return false;
        route.AddPoint(point, i + 1 < count ? -1.0f : 0.0f, 0);
    }
    route.Build();
    route.flags[0] = 1;
    return true;
}
} // namespace

bool ParseSituationSource(const std::string& text, match::situation::Record& out, std::string& error)
{
    match::situation::Record record;
    std::set<std::string> seen;
    bool entryGiven = false;
    for (const auto& [line, w] : SplitSourceLines(text))
    {
        const std::string& key = w[0];
        if (key != "player" && !seen.insert(key).second)
            return Fail(error, line, "\"" + key + "\" given twice");
        if (key == "mode")
        {
            if (w.size() != 2 || !ParseNumberAs(w[1], 7, record.mode))
                return Fail(error, line, "expected \"mode <0..7>\"");
        }
        else if (key == "score")
        {
            if (w.size() != 3 || !ParseNumberAs(w[1], 255, record.homeScore) || !ParseNumberAs(w[2], 255, record.awayScore))
                return Fail(error, line, "expected \"score <home> <away>\"");
        }
        else if (key == "clock")
        {
            float minutes = 0.0f;
            float added = 0.0f;
            if (w.size() != 3 || !ParseReal(w[1], minutes) || !ParseReal(w[2], added) || minutes < 0.0f ||
                added < 0.0f)
                return Fail(error, line, "expected \"clock <minutes> <added minutes>\"");
            record.matchTime = static_cast<float>(static_cast<double>(minutes) * 60.0 * 60.0);
            record.lossTime = static_cast<float>(static_cast<double>(added) * 60.0 * 60.0);
        }
        else if (key == "half")
        {
            if (w.size() != 2 || !ParseNumberAs(w[1], 9, record.halfKind))
                return Fail(error, line, "expected \"half <0..9>\"");
        }
        else if (key == "play-state")
        {
            if (w.size() != 2 || !ParseNumberAs(w[1], 3, record.playState))
                return Fail(error, line, "expected \"play-state <0..3>\"");
        }
        else if (key == "restart")
        {
            if (w.size() != 11 || w[2] != "side" || w[4] != "takers" || w[7] != "at" ||
                !ParseNumberAs(w[1], 7, record.restartKind) || !ParseNumberAs(w[3], 1, record.restartSide) ||
                !ParseNumberAs(w[5], 21, record.restartSlot[0]) || !ParseNumberAs(w[6], 21, record.restartSlot[1]) ||
                !ParsePoint(w, 8, record.restartPosition))
                return Fail(error, line, "expected \"restart <kind> side <0|1> takers <slot> <slot> at <x> <y> <z>\"");
        }
        else if (key == "ball")
        {
            if (w.size() != 9 || w[1] != "at" || w[5] != "velocity" || !ParsePoint(w, 2, record.ballPosition) ||
                !ParsePoint(w, 6, record.ballVelocity))
                return Fail(error, line, "expected \"ball at <x> <y> <z> velocity <vx> <vy> <vz>\"");
            record.ballFlag = 1;
        }
        else if (key == "entry")
        {
            if (w.size() != 23)
                return Fail(error, line, "expected \"entry\" and 22 values");
            for (std::size_t i = 0; i < 22; ++i)
                if (!ParseNumberAs(w[i + 1], 1, record.entry[i]))
                    return Fail(error, line, "entry values are 0 or 1");
            entryGiven = true;
        }
        else if (key == "player")
        {
            std::uint8_t slot = 0;
            if (w.size() < 8 || w[2] != "at" || w[6] != "facing" || !ParseNumberAs(w[1], 21, slot))
                return Fail(error, line, "expected \"player <0..21> at <x> <y> <z> facing <degrees> [route ...]\"");
            match::situation::Record::Player& player = record.players[slot];
            if (player.present != 0)
                return Fail(error, line, "player " + w[1] + " given twice");
            if (!ParsePoint(w, 3, player.position) || !ParseReal(w[7], player.facing) || player.facing < 0.0f ||
                player.facing >= 360.0f)
                return Fail(error, line, "a position and a facing in [0, 360) are expected");
            if (w.size() > 8 && (w[8] != "route" || !ParseRoute(w, 9, player.route)))
                return Fail(error, line, "a route is \"route\" and 2 to 20 ground points <x> <z>");
            player.present = 1;
        }
        else
        {
            return Fail(error, line, "unknown line \"" + key + "\"");
        }
    }
    std::uint8_t taking = 0;
    for (std::size_t i = 0; i < 22; ++i)
    {
        if (!entryGiven)
            record.entry[i] = record.players[i].present;
        record.entryIndex[i] = record.entry[i] > 0 ? taking++ : 255;
    }
    out = record;
    return true;
}
} // namespace svtools
