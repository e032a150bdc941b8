#pragma once
// The actor level table, a piece of the data-sets subsystem the actor collector needs (the rest of
// that subsystem is not built): named levels with an id (major << 24) + (minor << 12) + sub and a
// flags word (bit 0: the level's actors run one after another; negative: the error level). Modules
// register their levels in their preparation; the table is closed once after every preparation,
// which adds "Error" and "End", sorts by id and picks the error level. Registering starts with
// "Begin". Moves to the data-sets subsystem when that is written.
#include "zeb/reflection/string/String.h"

#include <cstdint>

namespace zeb::ActorLevels
{
constexpr std::uint32_t kSequential = 0x1;

void Register(const char* name, std::uint32_t major, std::uint32_t minor, std::uint32_t sub, std::uint32_t flags);
// Once; later calls do nothing.
void Close();
bool IsClosed();
void Clear();

std::uint32_t GetCount();
// The error level's index for a name the table does not hold (0 before the table is closed).
std::uint32_t FindIndex(const char* name);
std::uint32_t FindIndex(const String& name);
std::uint32_t GetErrorLevel();
const String& GetName(std::uint32_t level);
// 0 for an index out of range.
std::uint32_t GetFlags(std::uint32_t level);
std::uint32_t GetId(std::uint32_t level);
// The profiling marker of a level (its name here), null for the error level.
const char* GetMarker(std::uint32_t level);
} // namespace zeb::ActorLevels
