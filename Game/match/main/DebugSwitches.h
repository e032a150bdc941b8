#pragma once
// The match's debug switches: named values of the start-up settings store, each read with its
// default, which is what every ordinary run uses.
#include <cstdint>

namespace match
{
// The progress controller's seed (channel 2 of its generator and the demo director's): offline it
// comes from the millisecond clock unless this switch holds a value of 0 or more.
constexpr const char* kSwitchRandomSeed = "Def_Game_match_random_seed";
constexpr const char* kSwitchRetryCommand = "Def_Game_RETRY_COMMAND_ENABLE";
constexpr const char* kSwitchNoLinesmen = "Def_Game_READ_WITHOUT_LINESMAN_ANIME_RETRY";

// The switch's first integer, or the default when the store holds no value of that name.
std::int32_t ReadDebugSwitch(const char* name, std::int32_t fallback);
// Stores an integer under the name (the driver and tests fix switches this way).
void SetDebugSwitch(const char* name, std::int32_t value);

// The seed of the progress controller's channel 2: the online match's first synchronised value,
// else the seed switch when it is 0 or more, else the millisecond clock mod 10,000.
std::uint32_t ChooseProgressSeed();
} // namespace match
