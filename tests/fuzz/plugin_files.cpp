// The renderer plug-ins' file archive: any bytes are parsed, and every entry handed out lies inside
// them.
#include "main/render/PluginArchive.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    main::render::PluginArchive archive;
    archive.Parse(data, size);
    const std::uint8_t* end = data + size;
    for (std::uint32_t i = 0; i < archive.GetReadableCount() && i < 4096; ++i)
    {
        main::render::PluginArchiveEntry entry;
        if (!archive.GetEntry(i, entry))
            continue;
        if (entry.data != nullptr && (entry.data < data || entry.data + entry.size > end))
            std::abort();
    }
    for (const char* name : {"shader_bin/Simple.vso", "texture/light_factor.dds", "x"})
    {
        const void* found = nullptr;
        std::uint64_t length = 0;
        if (archive.Find(name, found, length) && found != nullptr &&
            (static_cast<const std::uint8_t*>(found) < data || static_cast<const std::uint8_t*>(found) + length > end))
            std::abort();
    }
    return 0;
}
