#pragma once
// Highlight requests of the record-and-replay listener: moments that deserve a replay. A new
// request replaces the pending one only when its priority is at least as high, so the most
// important moment of a stretch of play wins. Durations and lengths are in logic ticks.
#include <cstdint>

namespace match
{
// 4 seconds of logic ticks less one.
std::uint16_t DefaultHighlightLength();

struct HighlightInfo
{
    void ResetRequest() { *this = HighlightInfo(); }

    void RequestP1(std::uint8_t argument);
    void RequestP10(std::uint8_t argument);
    void RequestP20(std::uint8_t argument);
    void RequestP50(std::uint8_t argument);
    void RequestP55(std::uint8_t argument);
    void RequestP70(std::uint8_t argument);
    void RequestP80(std::uint8_t argument);
    void RequestP90(std::uint8_t argument);
    void RequestP95(std::uint8_t argument);
    // Replaces any pending request.
    void RequestP96(std::uint8_t argument);
    // Priority 30 + level mod 10; a length of -1 asks for the default length.
    void RequestGeneric(std::uint8_t argument, std::uint32_t level, std::int32_t duration, std::int32_t length,
                        std::uint16_t value);

    std::uint16_t GetLength() const { return length; }
    std::uint16_t GetValueA() const { return valueA; }
    std::uint16_t GetValueB() const { return valueB; }
    std::uint16_t GetValueC() const { return valueC; }
    void SetPriority(std::uint8_t value) { priority = value; }
    void SetSecondByte(std::uint8_t value)
    {
        listener[0] = static_cast<std::uint16_t>((listener[0] & 0x00FFu) | (static_cast<std::uint16_t>(value) << 8));
    }

    std::int32_t duration = -1; // -1: no request
    std::uint16_t listener[2] = {};
    std::uint16_t length = 0;
    std::uint16_t valueA = 0;
    std::uint16_t valueB = 0;
    std::uint16_t valueC = 0;
    std::uint8_t priority = 0;
    std::uint8_t argument = 0;
    std::int32_t kind = 8;

private:
    void Request(std::uint8_t argument, std::uint8_t priority, std::uint32_t seconds, std::int32_t kind, bool always);
};
} // namespace match
