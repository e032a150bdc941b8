#pragma once
// Whole-file reads and replacing writes shared by the data tool's commands.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace svtools
{
bool ReadWholeFile(const std::filesystem::path& path, std::string& out);
// Written beside the target and renamed over it, so an interrupted build never leaves half a file.
bool WriteFileReplacing(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
} // namespace svtools
