// The per-asset ".state" file's text: a refused text leaves the level as it was, and an accepted one
// names exactly one plain directory.
#include "zeb/fs/asset/StateFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zeb::KernelString level("unchanged");
    const zeb::ErrorCode result = zeb::fs::ParseStateText(reinterpret_cast<const char*>(data), size, level);
    const std::string_view text(level.GetText(), level.GetLength());
    if (result != zeb::kSuccess)
    {
        if (text != "unchanged")
            std::abort();
        return 0;
    }
    if (text.empty() || text == "." || text == ".." || text.find_first_of(std::string_view("/\\:\0", 4)) != text.npos)
        std::abort();
    return 0;
}
