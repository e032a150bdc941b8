#pragma once
// The replay state and its twelve scenes, written by the replay and camera code and read by the
// commentary, the overlay and the cameras through the scene queries. Fields named only by
// position are the replay code's.
// Key "REPLAY", category "INFO", Copy block.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/ModeRefs.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct ReplayScene
{
    static constexpr std::int32_t kNoScene = 5;
    static constexpr std::uint8_t kNoFoul = 26;

    ReplayScene() { Reset(); }
    void Reset();

    std::int32_t sceneKind;
    std::uint8_t byte4;
    std::uint8_t sideA;
    std::uint8_t sideB;
    std::uint8_t scoreA;
    std::uint8_t scoreB;
    std::uint8_t byte9;
    ModePlayerRef players[22];
    std::uint8_t playerBytes[22];
    std::uint8_t foulKind;
    // Packed directly behind foulKind in the stored form; laid out plainly here.
    std::int32_t packedA;
    std::int32_t packedB;
    std::uint16_t packedC;
    std::int32_t packedD;
    struct FirstVectors
    {
        std::uint8_t flag;
        float values[10];
        std::uint32_t word;
        math::Vector3 points[22];
        std::int32_t tail[2];
    } first;
    struct SecondVectors
    {
        std::uint16_t word;
        float values[10];
        math::Vector3 runs[2][22];
        std::uint8_t flag;
        std::int32_t tail[2];
    } second;
    std::uint8_t tailByte;
    std::int32_t tailWord;
    std::uint16_t tailHalf;
    float tailPoint[3];
    std::int32_t tailIds[2];
    std::uint16_t tailValue;
    std::uint8_t tailFlags[2];
    float tailPoint2[3];
    std::uint8_t tailLast;
};

struct ReplayInfo
{
    static constexpr std::uint32_t kScenes = 12;

    ReplayInfo() { Reset(); }
    void Reset();

    std::uint8_t ReplayStateByte() const { return header[0]; }

    // header[0] replayState, header[5] the replay flag, header[7] sceneIndex.
    std::uint8_t header[10];
    ReplayScene scenes[kScenes];
    float trailerValue;
    std::int32_t trailerWords[2];
    std::uint8_t trailerBytes[4];
    struct TrailerRecord
    {
        float value = 0.0f;
        std::uint16_t half = 10;
        std::uint8_t flag = 0;
    } trailerRecords[5];
    std::int32_t trailerStart;
    ModePlayerRef trailerPlayer;
    std::int32_t trailerPair[2];
    std::int32_t trailerLast;
};

class ReplayInfoRef : public ReferenceCopy<ReplayInfo>
{
public:
    const char* GetName() const override { return "REPLAY"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
