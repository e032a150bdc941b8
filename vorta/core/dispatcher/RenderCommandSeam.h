#pragma once
// What the core dispatcher knows of the render command layer: the render side writes its
// command records under one kind through the queue's Allocate during a game tick, and installs
// the key, last-key, interpolate and destruct handlers of that kind in the dispatcher.
#include <cstdint>

namespace vorta
{
namespace core
{
constexpr std::uint32_t kRenderCommandKind = 4;
} // namespace core
} // namespace vorta
