#pragma once
// What an engine stream's open is told besides the path and the mode: the pack the file lives in
// and the 64-bit hash of its path there, and the file-system bits of the open mode.
#include <cstdint>

namespace zeb::fs
{
class PackIndex;

// File-system bits of an open mode, beside the low-level ones of zeb::fio::StreamMode.
enum FileSystemMode : std::uint32_t
{
    kModeMemory = 0x10,     // the concrete stream is a memory stream
    kModeWorkspace = 0x100, // an asset opened in the workspace level, as for writing
    kModeDecode = 0x200,    // streamed transfers pass every chunk to the decoding hook
    kModeInPack = 0x4000,   // set by the open when the parameters name a pack
};

struct OpenParameters
{
    const PackIndex* pack = nullptr; // null = none
    std::uint64_t pathHash = 0;      // 0 = none
};
} // namespace zeb::fs
