// "script": a plain .lua source to the stored form the engine's chunk loader reads.
#include "tools/datatool/Commands.h"
#include "tools/lib/ScriptChunks.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
int CompileScript(int argc, char** argv)
{
    if (argc < 3)
        return svtools::ReportFault("usage:", "script", "<source.lua> <out> [--compress]");
    const std::filesystem::path source = argv[1];
    const std::filesystem::path output = argv[2];
    const bool compress = argc > 3 && std::strcmp(argv[3], "--compress") == 0;
    std::string text;
    if (!svtools::ReadSourceFile(source, text))
        return svtools::ReportFault("cannot read", source.string(), std::strerror(errno));
    // The key is the name the game opens the file under: the output's file name.
    const std::vector<std::uint8_t> stored = svtools::WriteStoredScript(text, output.filename().string(), compress);
    if (stored.empty())
        return svtools::ReportFault("cannot compress", source.string(), "zlib failed");
    if (!svtools::WriteDataFile(output, stored))
        return svtools::ReportFault("cannot write", output.string(), std::strerror(errno));
    return 0;
}

const svtools::DataCommandRegistrar g_script("script", "<source.lua> <out> [--compress]", CompileScript);
} // namespace
