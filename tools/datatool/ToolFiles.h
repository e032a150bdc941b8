#pragma once
// Reading a source and writing an output for the data tool's commands.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace svtools
{
bool ReadFile(const std::filesystem::path& path, std::string& out);
// Written beside the target and renamed over it, so an interrupted build never leaves half a file.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// Prints "sv_datatool: <what> <where>: <message>"; returns the failing exit code 1.
int Report(const char* what, const std::string& where, const std::string& message);
} // namespace svtools
