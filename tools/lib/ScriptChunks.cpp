#include "tools/lib/ScriptChunks.h"

#include "zeb/script/ScriptChunk.h"

#include <zlib.h>

namespace svtools
{
std::vector<std::uint8_t> WriteStoredScript(const std::string& text, const std::string& fileName, bool compress)
{
    std::vector<std::uint8_t> plain(text.begin(), text.end());
    plain.push_back(0);
    std::vector<std::uint8_t> payload;
    if (compress)
    {
        uLongf size = compressBound(static_cast<uLong>(plain.size()));
        payload.resize(size);
        if (compress2(payload.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_BEST_COMPRESSION) !=
            Z_OK)
            return {};
        payload.resize(size);
    }
    else
    {
        payload = std::move(plain);
    }
    zeb::ScrambleScriptBytes(payload.data(), payload.size(), zeb::MakeScriptKey(fileName.c_str()));
    std::vector<std::uint8_t> stored;
    stored.reserve(payload.size() + 1);
    stored.push_back(compress ? zeb::kScriptMarkerCompressed : zeb::kScriptMarkerScrambled);
    stored.insert(stored.end(), payload.begin(), payload.end());
    return stored;
}
} // namespace svtools
