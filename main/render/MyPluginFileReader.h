#pragma once
// The game's plug-in file reader: reads the whole plug-in file archive in one request and hands out
// its files by name as pointers into the loaded archive. Individual requests are ignored: every
// file the passes need is in the archive. It does nothing until enabled, which the render stage
// does once the shader pack is in the renderer.
#include "main/render/PluginArchive.h"
#include "vorta/rs/PluginFileReader.h"

#include <cstdint>

namespace sys
{
class File;
}

namespace main
{
namespace render
{
constexpr const char* kPluginFilesPath = "cpk_dat/common/render/PluginFiles.bin";
constexpr std::uint32_t kPluginFilesFlags = 10;

class MyPluginFileReader : public vorta::rs::PluginFileReader
{
public:
    MyPluginFileReader() = default;
    ~MyPluginFileReader() override;

    void Update() override;
    void Find(vorta::String name, const void** data, std::uint64_t* size) override;
    // Starts reading the archive once enabled; false before.
    bool Request() override;
    // Releases the archive.
    void Clear() override;
    // Individual files are ignored: the archive holds them all.
    void Add(vorta::String name) override;

    void SetEnabled(bool enabled) { m_enabled = enabled ? 1 : 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    // The header check of the loaded archive (kNoData before loading).
    PluginArchiveStatus GetArchiveStatus() const { return m_status; }

private:
    void ReleaseFile();

    sys::File* m_file = nullptr;
    std::uint8_t m_enabled = 0;
    PluginArchive m_archive;
    PluginArchiveStatus m_status = PluginArchiveStatus::kNoData;
};
} // namespace render
} // namespace main
