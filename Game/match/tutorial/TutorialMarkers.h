#pragma once
// The step-up tutorials' course markers (sign posts, lines and coloured areas on the pitch) and the
// check whether the last ball touch was the pass a lesson teaches. The lessons decide where the
// markers stand and when they show; a new marker starts hidden.
#include "Game/seam/MatchDrawing.h"

#include <cstdint>

namespace match
{
namespace registry
{
class PointerRefSet;
} // namespace registry

constexpr std::uint32_t kTutorialLineModels = 20;
constexpr std::uint32_t kTutorialAreaModels = 5;

// The model of a line index 0..19 and of an area index 0..4; null outside.
const char* TutorialLineModel(std::uint32_t index);
const char* TutorialAreaModel(std::uint32_t index);

// Each makes a hidden marker in the slot (16-byte aligned, heap 32) and returns true; false, doing
// nothing, when the slot already holds one or the marker cannot be made. An index outside the
// tables makes nothing and returns false.
bool CreateSignpostMarker(draw::Object*& slot, std::uint32_t id, bool dashed);
bool CreateLineMarker(draw::Object*& slot, std::uint32_t id, std::uint32_t line);
bool CreateAreaMarker(draw::Object*& slot, std::uint32_t id, std::uint32_t area);
// Frees a marker made by the create operations and empties the slot.
void DestroyMarker(draw::Object*& slot);

// Whether the ball touch under way is the taught pass: touch kind 14 whose thirteenth word is 1 or
// 2. False without a RECORD block. Works on its own handles to the blocks the set uses.
bool IsTutorialPassTouch(const registry::PointerRefSet& blocks);
} // namespace match
