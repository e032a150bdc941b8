#pragma once
// A situation position file: the prepared places of the players of a set piece (kick-off, corner
// kick, penalty kick), with the setting, the ball and each player's facing and route. The file is
// the record's little-endian image, 28,632 bytes; it is read and written field by field, padding
// bytes not taken over. The format is set out in docs/SituationFiles.md.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/MoveRoute.h"
#include "vorta/system/Result.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace match
{
namespace situation
{
constexpr std::size_t kFileSize = 28632;
constexpr std::size_t kHeaderSize = 120;
constexpr std::size_t kPlayerSize = 1296;
constexpr std::size_t kRouteSize = 1272;
static_assert(kHeaderSize + 22 * kPlayerSize == kFileSize, "a situation file is its header and 22 players");

// Situation file results (module 0x05, the game loop's, group 0x01).
constexpr vorta::Result kResultShort = 0x5010001;      // fewer bytes than a situation record
constexpr vorta::Result kResultLong = 0x5010002;       // more bytes than a situation record
constexpr vorta::Result kResultOutOfRange = 0x5010003; // a count, index or number out of its range
constexpr vorta::Result kResultNoData = 0x5010004;     // the request finished without data

struct Record
{
    struct Player
    {
        std::uint8_t present = 0; // the entry applies to its player
        std::int32_t word = 0;    // copied with the entry (the SITUATION block keeps a count here)
        math::Vector3 position;
        float facing = 0.0f;      // degrees
        MoveRoute route;          // reset
    };

    std::uint8_t mode = 0;
    std::uint8_t homeScore = 0;
    std::uint8_t awayScore = 0;
    std::uint8_t fourth = 0;
    float matchTime = 0.0f;
    float lossTime = 0.0f;
    std::int32_t restartSlot[2] = {};
    std::int32_t restartKind = 0;
    std::int32_t restartSide = 0;
    math::Vector3 restartPosition;
    std::uint8_t entry[22] = {};
    std::uint8_t entryIndex[22] = {};
    std::int32_t halfKind = 0;
    std::int32_t playState = 0;
    std::uint8_t ballFlag = 0;
    math::Vector3 ballPosition;
    math::Vector3 ballVelocity;
    // Entry k for player slot k (side × 11 + member slot).
    Player players[22];
};

// The route record's image: 1,272 bytes at `bytes`. The reader refuses counts and indices a route
// cannot hold and numbers that are not finite (kResultOutOfRange), leaving `out` as it was.
vorta::Result ReadRoute(const std::uint8_t* bytes, MoveRoute& out);
void WriteRoute(const MoveRoute& route, std::uint8_t* bytes);

// Reads a whole file. Anything but a valid image of exactly kFileSize bytes leaves `out` untouched
// and answers why.
vorta::Result ReadRecord(const void* data, std::size_t size, Record& out);
void WriteRecord(const Record& record, std::vector<std::uint8_t>& out);
} // namespace situation
} // namespace match
