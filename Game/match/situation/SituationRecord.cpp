#include "Game/match/situation/SituationRecord.h"

#include <cmath>
#include <memory>
#include <cstring>

namespace match
{
namespace situation
{
namespace
{
// Little-endian fields at fixed offsets of a block whose length is known; an offset outside it
// marks the cursor failed and reads zero.
class Cursor
{
public:
    Cursor(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    std::uint8_t U8(std::size_t offset)
    {
        return Fits(offset, 1) ? m_bytes[offset] : 0;
    }
    std::uint32_t U32(std::size_t offset)
    {
        if (!Fits(offset, 4))
            return 0;
        const std::uint8_t* p = m_bytes + offset;
        return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
               static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    }
    std::int32_t I32(std::size_t offset) { return static_cast<std::int32_t>(U32(offset)); }
    float F32(std::size_t offset)
    {
        const std::uint32_t bits = U32(offset);
        float value;
        std::memcpy(&value, &bits, 4);
        if (!std::isfinite(value))
            m_nonFinite = true;
        return value;
    }
    math::Vector3 Vec(std::size_t offset) { return {F32(offset), F32(offset + 4), F32(offset + 8)}; }

    bool Failed() const { return m_failed; }
    bool NonFinite() const { return m_nonFinite; }

private:
    bool Fits(std::size_t offset, std::size_t length)
    {
        if (offset <= m_size && length <= m_size - offset)
            return true;
        m_failed = true;
        return false;
    }

    const std::uint8_t* m_bytes;
    std::size_t m_size;
    bool m_failed = false;
    bool m_nonFinite = false;
};

class Writer
{
public:
    explicit Writer(std::uint8_t* bytes) : m_bytes(bytes) {}
    void U8(std::size_t offset, std::uint8_t value) { m_bytes[offset] = value; }
    void U32(std::size_t offset, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    void I32(std::size_t offset, std::int32_t value) { U32(offset, static_cast<std::uint32_t>(value)); }
    void F32(std::size_t offset, float value)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        U32(offset, bits);
    }
    void Vec(std::size_t offset, const math::Vector3& v)
    {
        F32(offset, v.x);
        F32(offset + 4, v.y);
        F32(offset + 8, v.z);
    }

private:
    std::uint8_t* m_bytes;
};

// The route record's offsets.
constexpr std::size_t kRouteFlags = 0;
constexpr std::size_t kRouteRetry = 2;
constexpr std::size_t kRouteCurrent = 3;
constexpr std::size_t kRouteCount = 4;
constexpr std::size_t kRouteTarget = 8;
constexpr std::size_t kRouteLength = 20;
constexpr std::size_t kRoutePoints = 24;
constexpr std::size_t kRouteNextControl = 264;
constexpr std::size_t kRouteMap = 265;
constexpr std::size_t kRouteCurve = 288;
constexpr std::size_t kCurvePointSize = 36;
constexpr std::size_t kCurveTotal = 1008;
constexpr std::size_t kCurveCount = 1012;
constexpr std::size_t kRouteParameters = 1016;
constexpr std::size_t kRouteStartSpeed = 1256;
constexpr std::size_t kRouteStartPosition = 1260;
static_assert(kRouteStartPosition + 12 == kRouteSize, "the route record is 1,272 bytes");

// The header's offsets.
constexpr std::size_t kMatchTime = 4;
constexpr std::size_t kLossTime = 8;
constexpr std::size_t kRestartSlots = 12;
constexpr std::size_t kRestartKind = 20;
constexpr std::size_t kRestartSide = 24;
constexpr std::size_t kRestartPosition = 28;
constexpr std::size_t kEntry = 40;
constexpr std::size_t kEntryIndex = 62;
constexpr std::size_t kHalfKind = 84;
constexpr std::size_t kPlayState = 88;
constexpr std::size_t kBallFlag = 92;
constexpr std::size_t kBallPosition = 96;
constexpr std::size_t kBallVelocity = 108;
// A player entry's offsets.
constexpr std::size_t kPresent = 0;
constexpr std::size_t kWord = 4;
constexpr std::size_t kPosition = 8;
constexpr std::size_t kFacing = 20;
constexpr std::size_t kRoute = 24;
static_assert(kRoute + kRouteSize == kPlayerSize, "a player entry is 1,296 bytes");
} // namespace

vorta::Result ReadRoute(const std::uint8_t* bytes, MoveRoute& out)
{
    Cursor in(bytes, kRouteSize);
    MoveRoute route;
    route.flags[0] = in.U8(kRouteFlags);
    route.flags[1] = in.U8(kRouteFlags + 1);
    route.retryCount = in.U8(kRouteRetry);
    route.currentIndex = in.U8(kRouteCurrent);
    route.pointCount = in.U8(kRouteCount);
    route.target = in.Vec(kRouteTarget);
    route.length = in.F32(kRouteLength);
    for (std::size_t i = 0; i < MoveRoute::kMaxPoints; ++i)
        route.points[i] = in.Vec(kRoutePoints + 12 * i);
    route.nextControl = in.U8(kRouteNextControl);
    for (std::size_t i = 0; i < MoveRoute::kMaxPoints; ++i)
        route.controlToRoute[i] = in.U8(kRouteMap + i);
    for (std::size_t i = 0; i < math::PathCurve::kMaxPoints; ++i)
    {
        const std::size_t at = kRouteCurve + kCurvePointSize * i;
        math::PathCurve::Point& point = route.curve.points[i];
        point.position = in.Vec(at);
        point.tangent = in.Vec(at + 12);
        point.segmentLength = in.F32(at + 24);
        point.heading = in.F32(at + 28);
        point.corner = in.U8(at + 32);
    }
    route.curve.totalLength = in.F32(kCurveTotal);
    route.curve.count = in.U8(kCurveCount);
    for (std::size_t i = 0; i < MoveRoute::kMaxPoints; ++i)
    {
        const std::size_t at = kRouteParameters + 12 * i;
        route.parameters[i].value = in.I32(at);
        route.parameters[i].speedClass = in.I32(at + 4);
        route.parameters[i].style = in.I32(at + 8);
    }
    route.startSpeed = in.F32(kRouteStartSpeed);
    route.startPosition = in.Vec(kRouteStartPosition);

    if (in.Failed() || in.NonFinite())
        return kResultOutOfRange;
    if (route.pointCount > MoveRoute::kMaxPoints || route.currentIndex > route.pointCount ||
        route.curve.count > math::PathCurve::kMaxPoints || route.nextControl > MoveRoute::kMaxPoints)
        return kResultOutOfRange;
    for (std::size_t i = 0; i < MoveRoute::kMaxPoints; ++i)
    {
        if (route.controlToRoute[i] >= MoveRoute::kMaxPoints)
            return kResultOutOfRange;
        const MoveRoute::PointParameter& p = route.parameters[i];
        if (p.speedClass < 0 || p.speedClass > 4 || p.style < 0 || p.style > 2)
            return kResultOutOfRange;
    }
    out = route;
    return vorta::result::kOk;
}

void WriteRoute(const MoveRoute& route, std::uint8_t* bytes)
{
    std::memset(bytes, 0, kRouteSize);
    Writer out(bytes);
    out.U8(kRouteFlags, route.flags[0]);
    out.U8(kRouteFlags + 1, route.flags[1]);
    out.U8(kRouteRetry, route.retryCount);
    out.U8(kRouteCurrent, route.currentIndex);
    out.U8(kRouteCount, route.pointCount);
    out.Vec(kRouteTarget, route.target);
    out.F32(kRouteLength, route.length);
    for (std::size_t i = 0; i < MoveRoute::kMaxPoints; ++i)
        out.Vec(kRoutePoints + 12 * i, route.points[i]);
    out.U8(kRouteNextControl, route.nextControl);
    for (std::size_t i = 0; i < MoveRoute::kMaxPoints; ++i)
        out.U8(kRouteMap + i, route.controlToRoute[i]);
    for (std::size_t i = 0; i < math::PathCurve::kMaxPoints; ++i)
    {
        const std::size_t at = kRouteCurve + kCurvePointSize * i;
        const math::PathCurve::Point& point = route.curve.points[i];
        out.Vec(at, point.position);
        out.Vec(at + 12, point.tangent);
        out.F32(at + 24, point.segmentLength);
        out.F32(at + 28, point.heading);
        out.U8(at + 32, point.corner);
    }
    out.F32(kCurveTotal, route.curve.totalLength);
    out.U8(kCurveCount, route.curve.count);
    for (std::size_t i = 0; i < MoveRoute::kMaxPoints; ++i)
    {
        const std::size_t at = kRouteParameters + 12 * i;
        out.I32(at, route.parameters[i].value);
        out.I32(at + 4, route.parameters[i].speedClass);
        out.I32(at + 8, route.parameters[i].style);
    }
    out.F32(kRouteStartSpeed, route.startSpeed);
    out.Vec(kRouteStartPosition, route.startPosition);
}

vorta::Result ReadRecord(const void* data, std::size_t size, Record& out)
{
    if (data == nullptr)
        return kResultNoData;
    if (size < kFileSize)
        return kResultShort;
    if (size > kFileSize)
        return kResultLong;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Cursor in(bytes, size);
    // Built apart and handed over whole, so a refused file changes nothing.
    auto record = std::make_unique<Record>();
    record->mode = in.U8(0);
    record->homeScore = in.U8(1);
    record->awayScore = in.U8(2);
    record->fourth = in.U8(3);
    record->matchTime = in.F32(kMatchTime);
    record->lossTime = in.F32(kLossTime);
    record->restartSlot[0] = in.I32(kRestartSlots);
    record->restartSlot[1] = in.I32(kRestartSlots + 4);
    record->restartKind = in.I32(kRestartKind);
    record->restartSide = in.I32(kRestartSide);
    record->restartPosition = in.Vec(kRestartPosition);
    for (std::size_t i = 0; i < 22; ++i)
    {
        record->entry[i] = in.U8(kEntry + i);
        record->entryIndex[i] = in.U8(kEntryIndex + i);
    }
    record->halfKind = in.I32(kHalfKind);
    record->playState = in.I32(kPlayState);
    record->ballFlag = in.U8(kBallFlag);
    record->ballPosition = in.Vec(kBallPosition);
    record->ballVelocity = in.Vec(kBallVelocity);
    for (std::size_t k = 0; k < 22; ++k)
    {
        const std::size_t at = kHeaderSize + kPlayerSize * k;
        Record::Player& player = record->players[k];
        player.present = in.U8(at + kPresent);
        player.word = in.I32(at + kWord);
        player.position = in.Vec(at + kPosition);
        player.facing = in.F32(at + kFacing);
        if (const vorta::Result routeResult = ReadRoute(bytes + at + kRoute, player.route);
            routeResult != vorta::result::kOk)
            return routeResult;
    }
    if (in.Failed() || in.NonFinite())
        return kResultOutOfRange;
    if (record->restartKind < 0 || record->restartKind > 7 || record->restartSide < 0 || record->restartSide > 1)
        return kResultOutOfRange;
    out = *record;
    return vorta::result::kOk;
}

void WriteRecord(const Record& record, std::vector<std::uint8_t>& out)
{
    out.assign(kFileSize, 0);
    Writer w(out.data());
    w.U8(0, record.mode);
    w.U8(1, record.homeScore);
    w.U8(2, record.awayScore);
    w.U8(3, record.fourth);
    w.F32(kMatchTime, record.matchTime);
    w.F32(kLossTime, record.lossTime);
    w.I32(kRestartSlots, record.restartSlot[0]);
    w.I32(kRestartSlots + 4, record.restartSlot[1]);
    w.I32(kRestartKind, record.restartKind);
    w.I32(kRestartSide, record.restartSide);
    w.Vec(kRestartPosition, record.restartPosition);
    for (std::size_t i = 0; i < 22; ++i)
    {
        w.U8(kEntry + i, record.entry[i]);
        w.U8(kEntryIndex + i, record.entryIndex[i]);
    }
    w.I32(kHalfKind, record.halfKind);
    w.I32(kPlayState, record.playState);
    w.U8(kBallFlag, record.ballFlag);
    w.Vec(kBallPosition, record.ballPosition);
    w.Vec(kBallVelocity, record.ballVelocity);
    for (std::size_t k = 0; k < 22; ++k)
    {
        const std::size_t at = kHeaderSize + kPlayerSize * k;
        const Record::Player& player = record.players[k];
        w.U8(at + kPresent, player.present);
        w.I32(at + kWord, player.word);
        w.Vec(at + kPosition, player.position);
        w.F32(at + kFacing, player.facing);
        WriteRoute(player.route, out.data() + at + kRoute);
    }
}
} // namespace situation
} // namespace match
