#pragma once
// What every block of the match registry shares: the handle templates, the two shared categories
// and the character keys.
#include "vorta/game/util/Block.h"

#include <cstdint>

namespace match
{
namespace registry
{
template <class T> using ReferenceCopy = vorta::game::util::ReferenceCopy<T>;
template <class T> using ReferencePointer = vorta::game::util::ReferencePointer<T>;

// The shared GetCategory answers.
const char* InfoCategory();
const char* WorkCategory();

// Characters: 0..10 the home players, 11..21 the away players, 22.. the referees.
constexpr std::uint32_t kPlayerCount = 22;
constexpr std::uint32_t kCharacterCount = 25;

// The key of a character's blocks, into a buffer of 32 characters, which it returns:
// "PLAYER_H%02d" / "PLAYER_A%02d" with the index mod 11 for players, "PLAYER_R%02d" with the
// referee number (index - 22 for 22..24, 4 for any larger index) for the rest.
const char* PlayerBlockName(char (&buffer)[32], std::uint32_t character);
} // namespace registry
} // namespace match
