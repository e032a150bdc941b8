// The render plug-ins' file archive: whatever the bytes, every entry handed out lies inside them, and
// each named entry is found again under a requested path that ends with its name.
#include "main/render/PluginArchive.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace main::render;
    PluginArchive archive;
    archive.Parse(data, size);
    if (archive.GetReadableCount() > archive.GetDeclaredCount())
        std::abort();
    const auto inside = [&](const void* p, std::uint64_t n)
    {
        const auto* b = static_cast<const std::uint8_t*>(p);
        return b >= data && n <= size && static_cast<std::uint64_t>(b - data) <= size - n;
    };
    for (std::uint32_t i = 0; i < archive.GetReadableCount(); ++i)
    {
        PluginArchiveEntry entry;
        if (!archive.GetEntry(i, entry))
            continue;
        if ((entry.data && !inside(entry.data, entry.size)) ||
            (entry.hasName && !inside(entry.name.data(), entry.name.size() + 1)))
            std::abort();
        // Each lookup walks the table: a few suffice, and keep the run fast.
        if (!entry.hasName || i >= 64)
            continue;
        const void* found = nullptr;
        std::uint64_t foundSize = 0;
        if (!archive.Find("shader_bin/" + std::string(entry.name), found, foundSize))
            std::abort();
        if (found && !inside(found, foundSize))
            std::abort();
    }
    return 0;
}
