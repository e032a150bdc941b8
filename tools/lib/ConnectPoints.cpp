#include "tools/lib/ConnectPoints.h"
#include "tools/lib/TextSources.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <utility>

namespace svtools
{
namespace
{
constexpr std::uint32_t kHeaderSize = 8;
constexpr std::uint32_t kRecordSize = 40;
constexpr std::uint32_t kSubSize = 12;
constexpr std::uint32_t kPairSubSize = 20;
constexpr std::uint16_t kPairKind = 1;

std::string NameWord(const std::string& word)
{
    return word == "-" ? std::string() : word;
}

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value)
{
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t SubSize(const ConnectPointSubSource& sub)
{
    return sub.kind == kPairKind ? kPairSubSize : kSubSize;
}
} // namespace

bool ParseConnectPointSource(const std::string& text, std::vector<ConnectPointSource>& out,
                             std::string& error)
{
    out.clear();
    for (const auto& [number, w] : SplitSourceLines(text))
    {
        if (w[0] == "record")
        {
            if (w.size() != 8)
                return Fail(error, number, "record takes a name and six data words");
            ConnectPointSource record;
            record.name = NameWord(w[1]);
            for (std::size_t i = 0; i < record.data.size(); ++i)
            {
                std::uint64_t value = 0;
                if (!ParseNumber(w[2 + i], 0xFFFFFFFFu, value))
                    return Fail(error, number, "data word \"" + w[2 + i] + "\" is not a 32-bit number");
                record.data[i] = static_cast<std::uint32_t>(value);
            }
            out.push_back(std::move(record));
        }
        else if (w[0] == "sub")
        {
            if (out.empty())
                return Fail(error, number, "sub before any record");
            std::uint64_t kind = 0;
            if (w.size() < 3 || !ParseNumber(w[1], 0xFFFF, kind))
                return Fail(error, number, "sub takes a 16-bit kind and a name");
            const std::size_t expected = kind == kPairKind ? 4 : 3;
            if (w.size() != expected)
                return Fail(error, number,
                            kind == kPairKind ? "sub of kind 1 takes two names" : "sub takes one name");
            ConnectPointSubSource sub;
            sub.kind = static_cast<std::uint16_t>(kind);
            sub.name = NameWord(w[2]);
            if (kind == kPairKind)
                sub.second = NameWord(w[3]);
            out.back().subs.push_back(std::move(sub));
        }
        else
        {
            return Fail(error, number, "unknown line \"" + w[0] + "\"");
        }
    }
    return true;
}

std::vector<std::uint8_t> WriteConnectPoints(const std::vector<ConnectPointSource>& records)
{
    // Lay out records, then sub-records, then names.
    std::uint32_t position = kHeaderSize + kRecordSize * static_cast<std::uint32_t>(records.size());
    std::vector<std::uint32_t> firstSub(records.size(), 0);
    for (std::size_t r = 0; r < records.size(); ++r)
    {
        if (!records[r].subs.empty())
            firstSub[r] = position;
        for (const ConnectPointSubSource& sub : records[r].subs)
            position += SubSize(sub);
    }
    std::map<std::string, std::uint32_t> names;
    // Each distinct text once, in text order.
    auto place = [&names](const std::string& name)
    {
        if (!name.empty())
            names.emplace(name, 0);
    };
    for (const ConnectPointSource& record : records)
    {
        place(record.name);
        for (const ConnectPointSubSource& sub : record.subs)
        {
            place(sub.name);
            place(sub.second);
        }
    }
    for (auto& [text, at] : names)
    {
        at = position;
        position += static_cast<std::uint32_t>(text.size()) + 1;
    }

    std::vector<std::uint8_t> out(position, 0);
    auto offsetOf = [&names](const std::string& name, std::uint32_t base) -> std::uint32_t
    { return name.empty() ? 0 : names.at(name) - base; };
    Put32(out, 4, records.empty() ? 0 : kHeaderSize);
    for (std::size_t r = 0; r < records.size(); ++r)
    {
        const ConnectPointSource& record = records[r];
        const std::uint32_t at = kHeaderSize + kRecordSize * static_cast<std::uint32_t>(r);
        Put32(out, at + 4, offsetOf(record.name, at));
        for (std::size_t i = 0; i < record.data.size(); ++i)
            Put32(out, at + 8 + 4 * i, record.data[i]);
        Put32(out, at + 32, r + 1 < records.size() ? kRecordSize : 0);
        Put32(out, at + 36, firstSub[r] != 0 ? firstSub[r] - at : 0);

        std::uint32_t sub = firstSub[r];
        for (std::size_t s = 0; s < record.subs.size(); ++s)
        {
            const ConnectPointSubSource& source = record.subs[s];
            const bool last = s + 1 == record.subs.size();
            Put16(out, sub, source.kind);
            Put16(out, sub + 2, last ? 0 : static_cast<std::uint16_t>(SubSize(source)));
            Put32(out, sub + 8, offsetOf(source.name, sub + 4));
            if (source.kind == kPairKind)
                Put32(out, sub + 16, offsetOf(source.second, sub + 12));
            sub += SubSize(source);
        }
    }
    for (const auto& [text, at] : names)
        std::copy(text.begin(), text.end(), out.begin() + at);
    return out;
}
} // namespace svtools
