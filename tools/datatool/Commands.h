#pragma once
// Data tool commands registered from their own files, so each area adds its commands without
// touching the others'. A command gets argv from its own name on: argv[0] is the command name.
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

// Whole-file reading and the atomic write every command uses (written beside the target and
// renamed over it).
bool ReadSourceFile(const std::string& path, std::string& out);
bool WriteDataFile(const std::string& path, const std::vector<unsigned char>& bytes);
// "sv_datatool: <what> <where>: <message>" on the error stream; 1.
int ReportFault(const char* what, const std::string& where, const std::string& message);

// The commands registered so far, in name order.
std::vector<DataCommandEntry> DataCommands();

// Registers a command at static initialisation; the tool's files are linked into the executable
// directly, so nothing drops them.
struct DataCommandRegistrar
{
    DataCommandRegistrar(const char* name, const char* usage, DataCommand run);
};
} // namespace svtools
