// The path alias table, fed registrations and lookups as a script would: one per line, "R alias
// target", "P alias target" (a real-path pair), "A path directory", or "L text" to look a text up
// through every conversion. A conversion that fails leaves the text as it was given.
#include "zeb/fs/alias/PathMapper.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
using zeb::KernelString;
using zeb::fs::PathMapper;

void LookUp(const PathMapper& table, const std::string& text)
{
    using Convert = zeb::ErrorCode (PathMapper::*)(KernelString&) const;
    static constexpr Convert kConversions[] = {
        &PathMapper::ResolveAbsolute,   &PathMapper::UnresolveAbsolute, &PathMapper::ResolveRelative,
        &PathMapper::UnresolveRelative, &PathMapper::ToAlias,           &PathMapper::ToTarget,
        &PathMapper::Canonicalize,      &PathMapper::ToRealPath,
    };
    for (Convert convert : kConversions)
    {
        KernelString value(text.c_str());
        if ((table.*convert)(value) != zeb::kSuccess && value.GetString() != text)
            std::abort();
    }
    for (std::uint32_t map = 0; map < PathMapper::kMapCount; ++map)
    {
        KernelString once(text.c_str());
        table.ApplyOnce(static_cast<PathMapper::MapId>(map), once);
        table.FindPrefix(static_cast<PathMapper::MapId>(map), text.c_str());
    }
    table.IsRealPathAlias(text.c_str());
    table.IsRealPathTarget(text.c_str());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    PathMapper table;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    bool started = false;
    while (begin < input.size())
    {
        std::size_t end = input.find('\n', begin);
        if (end == std::string_view::npos)
            end = input.size();
        const std::string_view line = input.substr(begin, end - begin);
        begin = end + 1;
        if (line.size() < 2)
            continue;
        // Texts reach the table as C texts: a zero inside a line ends it.
        const std::string rest(line.substr(2).substr(0, line.substr(2).find('\0')));
        const std::size_t space = rest.find(' ');
        const std::string first = rest.substr(0, space);
        const std::string second = space == std::string::npos ? std::string() : rest.substr(space + 1);
        switch (line[0])
        {
        case 'R':
            table.Register(first.c_str(), second.c_str());
            break;
        case 'P':
            table.RegisterRealPath(first.c_str(), second.c_str());
            break;
        case 'A':
            table.Add(first.c_str(), second.c_str());
            break;
        case 'S': // registrations made before the start wait for it
            if (!started)
                table.Start();
            started = true;
            break;
        case 'L':
            LookUp(table, rest);
            break;
        default:
            break;
        }
    }
    table.Stop();
    return 0;
}
