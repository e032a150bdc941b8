#include "Game/match/registry/HighlightInfo.h"

#include "Game/match/registry/MatchClock.h"

namespace match
{
std::uint16_t DefaultHighlightLength()
{
    return static_cast<std::uint16_t>(4 * GetLogicFrameRate() - 1);
}

void HighlightInfo::Request(std::uint8_t by, std::uint8_t level, std::uint32_t seconds, std::int32_t newKind,
                            bool always)
{
    if (!always && priority > level)
        return;
    duration = static_cast<std::int32_t>(seconds * GetLogicFrameRate());
    length = DefaultHighlightLength();
    valueA = valueB = valueC = 0;
    priority = level;
    kind = newKind;
    argument = by;
}

void HighlightInfo::RequestP1(std::uint8_t a) { Request(a, 1, 2, 1, false); }
void HighlightInfo::RequestP10(std::uint8_t a) { Request(a, 10, 3, 3, false); }
void HighlightInfo::RequestP20(std::uint8_t a) { Request(a, 20, 2, 1, false); }
void HighlightInfo::RequestP50(std::uint8_t a) { Request(a, 50, 1, 1, false); }
void HighlightInfo::RequestP55(std::uint8_t a) { Request(a, 55, 2, 3, false); }
void HighlightInfo::RequestP70(std::uint8_t a) { Request(a, 70, 2, 3, false); }
void HighlightInfo::RequestP80(std::uint8_t a) { Request(a, 80, 2, 5, false); }
void HighlightInfo::RequestP90(std::uint8_t a) { Request(a, 90, 2, 2, false); }
void HighlightInfo::RequestP95(std::uint8_t a) { Request(a, 95, 2, 2, false); }
void HighlightInfo::RequestP96(std::uint8_t a) { Request(a, 96, 3, 7, true); }

void HighlightInfo::RequestGeneric(std::uint8_t by, std::uint32_t level, std::int32_t newDuration,
                                   std::int32_t newLength, std::uint16_t value)
{
    const std::uint8_t own = static_cast<std::uint8_t>(30 + level % 10);
    if (priority > own)
        return;
    duration = newDuration;
    valueA = value;
    length = newLength == -1 ? DefaultHighlightLength() : static_cast<std::uint16_t>(newLength);
    valueB = valueC = 0;
    priority = own;
    kind = 1;
    argument = by;
}
} // namespace match
