#include "tools/lib/TextSources.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace svtools
{
bool Fail(std::string& error, int line, const std::string& message)
{
    error = "line " + std::to_string(line) + ": " + message;
    return false;
}

bool ParseReal(const std::string& word, float& out)
{
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || errno != 0 || *end != '\0' || !std::isfinite(value))
        return false;
    out = static_cast<float>(value);
    return std::isfinite(out);
}

bool ParseNumber(const std::string& word, std::uint64_t max, std::uint64_t& out)
{
    if (word.empty() || word[0] == '-' || word[0] == '+')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(word.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || value > max)
        return false;
    out = value;
    return true;
}

// Lines with their numbers, comments removed, empty lines dropped.
std::vector<std::pair<int, SourceWords>> SplitSourceLines(const std::string& text)
{
    std::vector<std::pair<int, SourceWords>> lines;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
    {
        ++number;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        SourceWords w;
        std::string word;
        while (words >> word)
            w.push_back(word);
        if (!w.empty())
            lines.emplace_back(number, std::move(w));
    }
    return lines;
}

namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool ParseHexBytes(const std::string& word, std::vector<std::uint8_t>& out)
{
    if (word.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < word.size(); i += 2)
    {
        const int hi = HexDigit(word[i]);
        const int lo = HexDigit(word[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
    }
    return true;
}
} // namespace

bool ParsePluginManifest(const std::string& text, std::vector<ManifestLine>& out, std::string& error)
{
    out.clear();
    for (const auto& [line, w] : SplitSourceLines(text))
    {
        if (w.size() != 2)
            return Fail(error, line, "expected \"<name> <source>\"");
        if (w[0].find('/') != std::string::npos || w[0].find('\\') != std::string::npos)
            return Fail(error, line, "an entry name is a plain file name, without folders");
        out.push_back({w[0], w[1]});
    }
    return true;
}

bool ParseUniColorSource(const std::string& text, std::vector<main::UniColorRecord>& out, std::string& error)
{
    out.clear();
    for (const auto& [line, w] : SplitSourceLines(text))
    {
        if (w[0] == "team")
        {
            std::uint64_t team = 0;
            if (w.size() < 2 || w.size() > 3 || !ParseNumber(w[1], 0x3FFFF, team))
                return Fail(error, line, "expected \"team <id up to 0x3FFFF> [extension]\"");
            if (w.size() == 3 && w[2] != "extension")
                return Fail(error, line, "unknown team option \"" + w[2] + "\"");
            main::UniColorRecord record;
            record.teamWord = static_cast<std::uint32_t>(team) | (w.size() == 3 ? 1u << 18 : 0u);
            out.push_back(record);
        }
        else if (w[0] == "entry")
        {
            if (out.empty())
                return Fail(error, line, "an entry before any team");
            main::UniColorRecord& record = out.back();
            if (record.entryCount >= main::kUniColorEntryCapacity)
                return Fail(error, line, "more than ten entries for one team");
            static constexpr std::uint64_t kMax[] = {15, 1, 7, 255, 0xFFFF, 0xFFFFFFFF};
            std::uint64_t v[6] = {};
            bool ok = w.size() == 7;
            for (int i = 0; ok && i < 6; ++i)
                ok = ParseNumber(w[i + 1], kMax[i], v[i]);
            if (!ok)
                return Fail(error, line,
                            "expected \"entry <part 0-15> <flag 0-1> <selector 0-7> <pattern 0-255> <data16> "
                            "<data32>\"");
            const std::uint32_t j = record.entryCount++;
            record.a[j] =
                main::MakeUniColorWordA(static_cast<std::uint32_t>(v[0]), static_cast<std::uint32_t>(v[1]),
                                        static_cast<std::uint32_t>(v[2]), static_cast<std::uint32_t>(v[3]),
                                        static_cast<std::uint32_t>(v[4]));
            record.b[j] = static_cast<std::uint32_t>(v[5]);
        }
        else
        {
            return Fail(error, line, "unknown keyword \"" + w[0] + "\"");
        }
    }
    return true;
}

bool ParseTeamColorSource(const std::string& text, std::vector<main::TeamColorRecord>& out,
                          std::string& error)
{
    out.clear();
    for (const auto& [line, w] : SplitSourceLines(text))
    {
        std::uint64_t base = 0;
        std::uint64_t count = 0;
        if (w[0] != "team" || w.size() < 3 || !ParseNumber(w[1], 0xFFFF, base) ||
            !ParseNumber(w[2], 255, count))
            return Fail(error, line, "expected \"team <base id> <colour count> [rrggbb ...]\"");
        if (w.size() - 3 > main::kTeamColorCapacity)
            return Fail(error, line, "at most four colours");
        main::TeamColorRecord record;
        record.baseTeamId = static_cast<std::uint16_t>(base);
        record.colorCount = static_cast<std::uint8_t>(count);
        for (std::size_t i = 3; i < w.size(); ++i)
        {
            std::vector<std::uint8_t> rgb;
            if (w[i].size() != 6 || !ParseHexBytes(w[i], rgb))
                return Fail(error, line, "a colour is six hexadecimal digits, rrggbb");
            for (int c = 0; c < 3; ++c)
                record.colors[i - 3][c] = rgb[c];
        }
        out.push_back(record);
    }
    return true;
}

bool ParsePlayerAppearanceSource(const std::string& text, std::vector<main::PlayerAppearanceRecord>& out,
                                 std::string& error)
{
    out.clear();
    for (const auto& [line, w] : SplitSourceLines(text))
    {
        std::uint64_t id = 0;
        if (w[0] != "appearance" || w.size() < 2 || !ParseNumber(w[1], 0xFFFFFFFF, id))
            return Fail(error, line, "expected \"appearance <id> <hex bytes ...>\"");
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 2; i < w.size(); ++i)
            if (!ParseHexBytes(w[i], bytes))
                return Fail(error, line, "appearance data is pairs of hexadecimal digits");
        if (bytes.size() > main::kPlayerAppearanceDataSize)
            return Fail(error, line, "more than 56 bytes of appearance data");
        main::PlayerAppearanceRecord record;
        record.appearanceId = static_cast<std::uint32_t>(id);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            record.data[i] = bytes[i];
        out.push_back(record);
    }
    return true;
}

bool ParseStadiumEditParamSource(const std::string& text, std::vector<main::StadiumEditParamRecord>& out,
                                 std::string& error)
{
    out.clear();
    for (const auto& [line, w] : SplitSourceLines(text))
    {
        std::uint64_t v[5] = {};
        bool ok = w[0] == "stadium" && w.size() == 6 && ParseNumber(w[1], 0xFFFFFFFF, v[0]);
        for (int i = 1; ok && i < 5; ++i)
            ok = ParseNumber(w[i + 1], 15, v[i]);
        if (!ok)
            return Fail(error, line, "expected \"stadium <base id> <v0> <v1> <v2> <v3>\", values 0 to 15");
        main::StadiumEditParamRecord record;
        record.baseTeamId = static_cast<std::uint32_t>(v[0]);
        for (int i = 0; i < 4; ++i)
            record.values[i] = static_cast<std::uint8_t>(v[i + 1]);
        out.push_back(record);
    }
    return true;
}
} // namespace svtools
