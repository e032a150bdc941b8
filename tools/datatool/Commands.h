#pragma once
// Data tool commands registered from their own files, so each area adds its commands without
// touching the others'. A command gets argv from its own name on: argv[0] is the command name.
#include <cstdint>
#include <filesystem>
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

// Reads a source file whole; false when it cannot be read (errno says why).
bool ReadSourceFile(const std::filesystem::path& path, std::string& out);
// Writes a compiled file beside its target and renames it into place; false on failure (errno).
bool WriteDataFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// "sv_datatool: <what> <where>: <message>" on standard error; the exit code 1.
int ReportFault(const char* what, const std::string& where, const std::string& message);

// Registers a command at static initialisation; the tool's files are linked into the executable
// directly, so nothing drops them.
struct DataCommandRegistrar
{
    DataCommandRegistrar(const char* name, const char* usage, DataCommand run);
};
} // namespace svtools
