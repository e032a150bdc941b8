// Scrambled blocks as the script loader's filter and streamed transfers see them: a block without the
// marker passes unchanged, and a scrambled one, scrambled again with its own key, gives back exactly
// the bytes that came in.
#include "zeb/fs/file/DecodeBlock.h"
#include "zeb/fs/script/ScriptFileCallbacks.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    std::vector<std::uint8_t> block(data, data + size);
    const std::uint32_t length = zeb::fs::ScriptFilter(block.data(), static_cast<std::uint32_t>(size));
    const bool scrambled = size >= zeb::fs::kScrambledBlockHeader && data[0] == 0xE6 && data[1] == 0xEF &&
                           data[2] == 0xF8 && data[3] == 0xA0;
    if (!scrambled)
    {
        if (length != size || (size != 0 && std::memcmp(block.data(), data, size) != 0))
            std::abort();
        return 0;
    }
    if (length != size - zeb::fs::kScrambledBlockHeader)
        std::abort();
    const std::uint32_t key = std::uint32_t{data[4]} | std::uint32_t{data[5]} << 8 | std::uint32_t{data[6]} << 16 |
                              std::uint32_t{data[7]} << 24;
    std::vector<std::uint8_t> again(size);
    zeb::fs::EncodeBlock(block.data(), length, key, again.data());
    if (std::memcmp(again.data(), data, size) != 0)
        std::abort();
    return 0;
}
