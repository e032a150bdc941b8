// The data tool's commands (the process entry is apart from them: the game's namespace "main"
// cannot share a unit with the function main).
#include "tools/datatool/DataTool.h"
#include "tools/datatool/Commands.h"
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

int BuildPluginArchive(const fs::path& manifest, const fs::path& output, bool bigEndian)
{
    std::string text;
    if (!svtools::ReadSourceFile(manifest, text))
        return svtools::ReportFault("cannot read", manifest.string(), std::strerror(errno));
    std::vector<svtools::ManifestLine> lines;
    std::string error;
    if (!svtools::ParsePluginManifest(text, lines, error))
        return svtools::ReportFault("bad manifest", manifest.string(), error);
    std::vector<svtools::PluginFileEntry> entries;
    for (const svtools::ManifestLine& line : lines)
    {
        const fs::path source = manifest.parent_path() / line.source;
        std::string data;
        if (!svtools::ReadSourceFile(source, data))
            return svtools::ReportFault("cannot read", source.string(), std::strerror(errno));
        entries.push_back({line.name, svtools::Bytes(data.begin(), data.end())});
    }
    if (!svtools::WriteDataFile(output, svtools::WritePluginArchive(entries, bigEndian)))
        return svtools::ReportFault("cannot write", output.string(), std::strerror(errno));
    return 0;
}

template <typename Record, typename Parse, typename Write>
int BuildRecords(const fs::path& source, const fs::path& output, Parse parse, Write write)
{
    std::string text;
    if (!svtools::ReadSourceFile(source, text))
        return svtools::ReportFault("cannot read", source.string(), std::strerror(errno));
    std::vector<Record> records;
    std::string error;
    if (!parse(text, records, error))
        return svtools::ReportFault("bad source", source.string(), error);
    if (!svtools::WriteDataFile(output, write(records)))
        return svtools::ReportFault("cannot write", output.string(), std::strerror(errno));
    return 0;
}

std::vector<svtools::DataCommandEntry>& Registry()
{
    static std::vector<svtools::DataCommandEntry> commands;
    return commands;
}
} // namespace

bool svtools::ReadSourceFile(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written beside the target and renamed over it, so an interrupted build never leaves half a file.
bool svtools::WriteDataFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::error_code ec;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ec);
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return false;
    }
    fs::rename(temporary, path, ec);
    return !ec;
}

int svtools::ReportFault(const char* what, const std::string& where, const std::string& message)
{
    std::fprintf(stderr, "sv_datatool: %s %s: %s\n", what, where.c_str(), message.c_str());
    return 1;
}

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
