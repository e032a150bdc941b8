// The data tool's commands (the process entry is apart from them: the game's namespace "main"
// cannot share a unit with the function main).
#include "tools/datatool/DataTool.h"
#include "tools/datatool/Commands.h"
#include "tools/datatool/ToolFiles.h"
#include "tools/lib/ConnectPoints.h"
#include "tools/lib/DataWriters.h"
#include "tools/lib/TextSources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

using svtools::ReadFile;
using svtools::Report;
using svtools::WriteFile;

int BuildPluginArchive(const fs::path& manifest, const fs::path& output, bool bigEndian)
{
    std::string text;
    if (!ReadFile(manifest, text))
        return Report("cannot read", manifest.string(), std::strerror(errno));
    std::vector<svtools::ManifestLine> lines;
    std::string error;
    if (!svtools::ParsePluginManifest(text, lines, error))
        return Report("bad manifest", manifest.string(), error);
    std::vector<svtools::PluginFileEntry> entries;
    for (const svtools::ManifestLine& line : lines)
    {
        const fs::path source = manifest.parent_path() / line.source;
        std::string data;
        if (!ReadFile(source, data))
            return Report("cannot read", source.string(), std::strerror(errno));
        entries.push_back({line.name, svtools::Bytes(data.begin(), data.end())});
    }
    if (!WriteFile(output, svtools::WritePluginArchive(entries, bigEndian)))
        return Report("cannot write", output.string(), std::strerror(errno));
    return 0;
}

template <typename Record, typename Parse, typename Write>
int BuildRecords(const fs::path& source, const fs::path& output, Parse parse, Write write)
{
    std::string text;
    if (!ReadFile(source, text))
        return Report("cannot read", source.string(), std::strerror(errno));
    std::vector<Record> records;
    std::string error;
    if (!parse(text, records, error))
        return Report("bad source", source.string(), error);
    if (!WriteFile(output, write(records)))
        return Report("cannot write", output.string(), std::strerror(errno));
    return 0;
}

std::vector<svtools::DataCommandEntry>& Registry()
{
    static std::vector<svtools::DataCommandEntry> commands;
    return commands;
}
} // namespace

svtools::DataCommandRegistrar::DataCommandRegistrar(const char* name, const char* usage, DataCommand run)
{
    std::vector<DataCommandEntry>& commands = Registry();
    auto at = commands.begin();
    while (at != commands.end() && std::strcmp(at->name, name) < 0)
        ++at;
    commands.insert(at, DataCommandEntry{name, usage, run});
}

std::vector<svtools::DataCommandEntry> svtools::DataCommands()
{
    return Registry();
}

int svtools::RunDataTool(int argc, char** argv)
{
    if (argc >= 2)
        for (const DataCommandEntry& entry : Registry())
            if (std::strcmp(entry.name, argv[1]) == 0)
                return entry.run(argc - 1, argv + 1);
    if (argc < 4)
    {
        std::fprintf(
            stderr,
            "usage: sv_datatool plugin-archive <manifest> <out> [--big-endian]\n"
            "       sv_datatool unicolor|teamcolor|appearance|stadium|connect-points <source> <out>\n");
        for (const DataCommandEntry& entry : Registry())
            std::fprintf(stderr, "       sv_datatool %s %s\n", entry.name, entry.usage);
        return 2;
    }
    const std::string command = argv[1];
    const fs::path source = argv[2];
    const fs::path output = argv[3];
    if (command == "plugin-archive")
        return BuildPluginArchive(source, output, argc > 4 && std::strcmp(argv[4], "--big-endian") == 0);
    if (command == "unicolor")
        return BuildRecords<main::UniColorRecord>(source, output, svtools::ParseUniColorSource,
                                                  svtools::WriteUniColor);
    if (command == "teamcolor")
        return BuildRecords<main::TeamColorRecord>(source, output, svtools::ParseTeamColorSource,
                                                   svtools::WriteTeamColor);
    if (command == "appearance")
        return BuildRecords<main::PlayerAppearanceRecord>(
            source, output, svtools::ParsePlayerAppearanceSource, svtools::WritePlayerAppearance);
    if (command == "stadium")
        return BuildRecords<main::StadiumEditParamRecord>(
            source, output, svtools::ParseStadiumEditParamSource, svtools::WriteStadiumEditParam);
    if (command == "connect-points")
        return BuildRecords<svtools::ConnectPointSource>(source, output, svtools::ParseConnectPointSource,
                                                         svtools::WriteConnectPoints);
    std::fprintf(stderr, "sv_datatool: unknown command \"%s\"\n", command.c_str());
    return 2;
}
