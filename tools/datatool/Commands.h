#pragma once
// Data tool commands registered from their own files, so each area adds its commands without
// touching the others'. A command gets argv from its own name on: argv[0] is the command name.
#include <cstdint>
#include <string>
#include <vector>

namespace svtools
{
using DataCommand = int (*)(int argc, char** argv);

struct DataCommandEntry
{
    const char* name;
    const char* usage; // "<source> <out> [--option]": printed after the name
    DataCommand run;
};

// The commands registered so far, in name order.
std::vector<DataCommandEntry> DataCommands();

// The tool's file access for commands in other files: the whole file, and a write beside the
// target renamed over it.
bool ReadSourceFile(const std::string& path, std::string& out);
bool WriteDataFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Registers a command at static initialisation; the tool's files are linked into the executable
// directly, so nothing drops them.
struct DataCommandRegistrar
{
    DataCommandRegistrar(const char* name, const char* usage, DataCommand run);
};
} // namespace svtools
