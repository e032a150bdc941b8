#pragma once
// The engine's pad set: 1 to 16 pads, created at input start, updated once per frame on the
// raw-input thread and destroyed at the input end. No lock: creation and destruction happen while
// the raw-input thread is not running.
#include "zeb/kernel/input/Pad.h"

#include <cstdint>

namespace zeb
{
namespace hid
{
constexpr std::uint32_t kMaxPads = 16;

// Makes max(1, min(count, 16)) pads (index 0 up), each cleared once after construction; replaces
// a set that already exists. Returns the number made: 0 when memory runs out.
std::uint32_t CreatePads(std::uint32_t count);
// Polls the controllers, then updates every pad in index order and hands its state, changed and
// connected flags to the pad listeners.
void UpdatePads();
void DestroyPads();

std::uint32_t GetPadCount();
impl::Pad* GetPad(std::uint32_t index);
} // namespace hid
} // namespace zeb
