#pragma once
// The match overlay's state (the overlay writes it; the meaning of each field is the overlay's).
// Key "SCREEN2D", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct Screen2dInfo
{
    struct Pair
    {
        std::uint8_t flag = 0;
        float a = 0.0f;
        float b = 0.0f;
    };
    // Built at construction, kept by the reset.
    struct Triple
    {
        float values[3] = {};
    };
    struct SeatEntry
    {
        std::uint8_t flag = 0;
        std::uint8_t index = 255;
        std::uint8_t mark = 0;
        float value = 0.0f;
        std::uint16_t half = 0;
        Triple triples[5];
        std::int32_t target = 255;
        float time = 0.0f;
        std::uint8_t tail = 0;
    };
    struct PlayerEntry
    {
        std::uint8_t flag = 0;
        std::int32_t word = 0;
        std::uint8_t cursor = 24;
        float point[3] = {};
        std::int32_t target = 255;
    };
    struct SideFlagEntry
    {
        std::uint8_t flag = 0;
        std::int32_t word = 0;
        std::uint8_t one = 1;
    };
    struct SideWordEntry
    {
        std::uint8_t flag = 0;
        std::int32_t word = 0;
    };
    struct PointEntry
    {
        std::int32_t word = 0;
        std::uint8_t flag = 0;
        float point[3] = {};
    };

    Screen2dInfo() { Construct(); }
    // Builds the seat entries' sub-records, then resets.
    void Construct();
    // Every field to its reset value; the seat entries' sub-records stay as built.
    void Reset();

    float floatsA[2];
    std::uint8_t bytesA[2];
    float floatsB[4];
    std::int32_t wordsA[2];
    std::uint8_t bytesB[2];
    std::int32_t wordB;
    std::int32_t wordC;
    std::uint8_t byteC;
    std::uint8_t bytesD[4];
    std::int32_t wordsD[2];
    std::uint16_t halfA;
    std::uint8_t byteE;
    std::int32_t wordE;
    std::int32_t wordF;
    std::int32_t wordG;
    std::uint16_t halfB;
    std::int32_t wordH;
    std::uint16_t halfC;
    std::uint8_t byteF;
    std::uint8_t byteG;
    std::int32_t wordI;
    std::uint8_t byteH;
    std::int32_t wordJ;
    std::uint8_t byteI;
    std::int32_t wordsK[4];
    float floatC;
    std::uint16_t halfD;
    std::int32_t wordL;
    std::uint8_t byteJ;
    std::int32_t wordM;
    std::uint8_t byteK;
    float floatD;
    std::uint8_t byteL;
    float floatsE[3];
    std::int32_t wordN;
    std::uint16_t halfE;
    std::int32_t wordsO[2];
    std::uint8_t byteM;
    std::int32_t wordP;
    float floatF;
    std::uint8_t byteN;
    std::int32_t wordQ;
    char text[4];
    std::uint16_t halfF;
    std::int32_t wordR;
    Pair marks[24];
    SeatEntry seats[24];
    PlayerEntry players[22];
    Pair sidePairs[2];
    SideFlagEntry sideFlags[2];
    SideWordEntry sideWords[2];
    PointEntry points[24];
    std::uint8_t lastByte;
    std::uint16_t lastHalves[2];
};

class Screen2dInfoRef : public ReferenceCopy<Screen2dInfo>
{
public:
    const char* GetName() const override { return "SCREEN2D"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
