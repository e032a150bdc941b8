#pragma once
// Stored script chunks (docs/ScriptChunks.md): the writer of the two stored forms the engine's chunk
// loader reads, 0x1B (scrambled) and 0x1C (scrambled after zlib compression), from plain script text.
#include <cstdint>
#include <string>
#include <vector>

namespace svtools
{
// The stored form of `text` for the script whose file name is `fileName` (the key comes from it,
// case folded; folders are ignored). The text is stored with one terminating zero byte.
std::vector<std::uint8_t> WriteStoredScript(const std::string& text, const std::string& fileName, bool compress);
} // namespace svtools
