#pragma once
// Readers of the readable data sources under data/. Every source is lines of whitespace-separated
// words; '#' starts a comment. Numbers are decimal or 0x-prefixed hexadecimal. A fault gives false
// and a message naming the line.
#include "main/appearance/AppearanceRecords.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace svtools
{
// The fault of a source line: fills the message naming the line and gives false.
bool Fail(std::string& error, int line, const std::string& message);
// An unsigned number (decimal, 0x hexadecimal or leading-0 octal) of the whole word, no larger than max.
bool ParseNumber(const std::string& word, std::uint64_t max, std::uint64_t& out);
// ParseNumber into a narrower integer (max must fit it).
template <typename T>
bool ParseNumberAs(const std::string& word, std::uint64_t max, T& out)
{
    std::uint64_t value = 0;
    if (!ParseNumber(word, max, value))
        return false;
    out = static_cast<T>(value);
    return true;
}

// A finite real of the whole word (decimal notation of strtod).
bool ParseReal(const std::string& word, float& out);

using SourceWords = std::vector<std::string>;
// The words of each line with the line's number; comments removed, empty lines dropped.
std::vector<std::pair<int, SourceWords>> SplitSourceLines(const std::string& text);

struct ManifestLine
{
    std::string name;   // the entry name in the archive
    std::string source; // file path, relative to the manifest
};

// "<name> <source>" per line.
bool ParsePluginManifest(const std::string& text, std::vector<ManifestLine>& out, std::string& error);

// "team <team id> [extension]" opens a record; each following
// "entry <part> <flag> <selector> <pattern> <data16> <data32>" adds one of at most ten entries.
bool ParseUniColorSource(const std::string& text, std::vector<main::UniColorRecord>& out, std::string& error);

// "team <base id> <colour count> [rrggbb ...]": up to four colours; the count may say more.
bool ParseTeamColorSource(const std::string& text, std::vector<main::TeamColorRecord>& out,
                          std::string& error);

// "appearance <id> <hex bytes ...>": up to 56 bytes of appearance data, the rest zero.
bool ParsePlayerAppearanceSource(const std::string& text, std::vector<main::PlayerAppearanceRecord>& out,
                                 std::string& error);

// "stadium <base id> <v0> <v1> <v2> <v3>": four values 0 to 15.
bool ParseStadiumEditParamSource(const std::string& text, std::vector<main::StadiumEditParamRecord>& out,
                                 std::string& error);
} // namespace svtools
