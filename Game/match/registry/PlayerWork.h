#pragma once
// A player's action work record: what his action layer is doing now (kind, targets, points, the
// move route of the action), held by the player's state and by its retry copy. The action layer
// owns the meaning of its fields; this is their layout with the values a reset gives them.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/MoveRoute.h"
#include "Game/match/registry/TeamAIRecords.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct PlayerWork
{
    struct ActionRecord
    {
        std::int32_t words[2] = {};
        std::int32_t eight = 8;
        std::int32_t four = 4;
        std::int32_t tail[2] = {};
        MoveRoute route;
        std::int32_t one = 1;
        std::uint8_t flag = 0;
        float value = 0.0f;
        float limits[2] = {-1.0f, -1.0f};
        float last = 0.0f;
    };

    // The action layer's record: three words, an instruction with its own reset, its values and a
    // mode byte of 2 near its end.
    struct LayerRecord
    {
        std::int32_t words[3] = {};
        InstructionRecord instruction;
        std::int32_t values[4] = {};
        std::uint8_t mode = 2;
        std::uint8_t tail = 0;
    };

    struct TargetRecord
    {
        std::int32_t word = 0;
        std::int32_t twenty = 20;
        float values[6] = {};
        std::int32_t index = 255;
        std::int32_t value = 0;
        ActionParameters parameters;
        float point[3] = {};
        std::int32_t last = 0;
    };

    std::int32_t kind = 0;
    std::int32_t word1 = 0;
    std::int32_t cursor = 24;
    std::uint8_t byte3 = 0;
    std::int32_t word4 = 0;
    math::Vector3 pointA{0.0f, -1.0f, 0.0f};
    std::int32_t words5[3] = {};
    math::Vector3 pointB{0.0f, -1.0f, 0.0f};
    std::uint16_t short6 = 0;
    math::Vector3 pointC{0.0f, -1.0f, 0.0f};
    std::int32_t target = 255;
    std::uint8_t byte7 = 0;
    ActionRecord action;
    LayerRecord layer;
    std::uint8_t byte8 = 0;
    std::int32_t word9 = 0;
    std::uint8_t byte10 = 0;
    std::int32_t word11 = 0;
    std::uint16_t short12 = 0;
    std::int32_t words13[2] = {};
    std::uint16_t short14 = 0;
    std::int32_t word15 = 0;
    std::uint16_t short16 = 0;
    std::uint16_t short4628 = 4628;
    std::int32_t four = 4;
    std::int32_t indexA = 255;
    std::int32_t fourB = 4;
    std::int32_t word17 = 0;
    std::int32_t indexB = 255;
    std::uint16_t short18 = 0;
    std::uint8_t byte19 = 0;
    std::uint16_t short20 = 0;
    float floats21[5] = {};
    std::int32_t eleven = 11;
    std::int32_t words22[2] = {};
    std::int32_t words23[3] = {};
    float floats24[3] = {};
    TargetRecord targetRecord;
    std::int32_t word25 = 0;
    std::int32_t indexC = 255;
    std::uint8_t byte26 = 0;
    float floats27[3] = {};
    std::int32_t value111 = 111;
    std::uint16_t short28 = 0;
    float float29 = 0.0f;
    std::int32_t indexD = 255;
    float float30 = 0.0f;
    std::int32_t nine = 9;
    std::uint16_t short257 = 257;
    std::uint8_t byte31 = 0;
    // Set by InitPlayerWork: the player's context and the owner of the record.
    const void* context = nullptr;
    const void* owner = nullptr;
    std::int16_t initShort = 0;
    std::int32_t initWords[2] = {};
};

// The reset values above (the context and owner references and the words after them kept).
void ResetPlayerWork(PlayerWork& work);
// Every field of the source, the route through its own copy; the record keeps its own context,
// owner and the words after them.
void CopyPlayerWork(PlayerWork& work, const PlayerWork& source);
// Reset, then the context and owner remembered, the four small fields after them cleared, and the
// source copied in when there is one.
void InitPlayerWork(PlayerWork& work, const void* context, const void* owner, const PlayerWork* source);
} // namespace registry
} // namespace match
