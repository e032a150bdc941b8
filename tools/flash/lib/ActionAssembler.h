#pragma once
// The action assembler: one action per line in the player's action block format (marker 0xFF, a
// flags byte, an optional constant pool, then actions up to END). Mnemonics are the action names of
// the action data table; operands are labels, numbers and typed push items; function bodies are
// written between "function" and "end". docs/FlashMovies.md lists the syntax.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace svtools::flash
{

// Interns a text in the movie's string buffer and answers its byte offset (4-aligned).
using StringInterner = std::function<std::uint32_t(const std::string&)>;

// Assembles a whole action block; false with "line N: message" for a bad line.
bool AssembleActions(const std::string& text, std::uint32_t firstLine, const StringInterner& strings,
                     std::vector<std::uint8_t>& out, std::string& error);

// The 16-bit string reference of a buffer offset: bits 2..15 of the offset, its bits 16..17 in bits 0..1.
std::uint16_t CodedReference(std::uint32_t offset);

// The action name of a code (the player's table), "???" outside 0..82.
const char* ActionName(int code);

// Disassembles an action block into one line per action (for the dump).
std::vector<std::string> DisassembleActions(const std::uint8_t* data, std::size_t size);

} // namespace svtools::flash
