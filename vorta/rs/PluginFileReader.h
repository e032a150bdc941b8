#pragma once
// The renderer's plug-in file reader: how render passes get their data files at start-up. The
// renderer holds one process-wide reader that the game installs; a pass calls Start, then Update
// until GetState reports 1, then Find for each file it needs.
//
// Only this interface of the renderer exists so far; the renderer itself is not built yet.
#include "vorta/system/string/String.h"

#include <cstdint>
#include <vector>

namespace vorta
{
namespace rs
{
class PluginFileReader
{
public:
    PluginFileReader() = default;
    PluginFileReader(const PluginFileReader&) = delete;
    PluginFileReader& operator=(const PluginFileReader&) = delete;
    virtual ~PluginFileReader();

    // 1 when every requested file is loaded, -1 otherwise.
    virtual std::int32_t GetState();
    // Advances pending loads.
    virtual void Update();
    // Hands out a loaded file: a pointer into the reader's data, valid until Release, and its size.
    // Unknown names give null and 0. The name is consumed in every case.
    virtual void Find(String name, const void** data, std::uint64_t* size);
    // Begins loading.
    virtual bool Start();
    // Frees everything loaded.
    virtual void Release();
    // Adds one file to load.
    virtual void Request(String name);

protected:
    const std::vector<String>& GetRequested() const { return m_requested; }
    void SetLoaded(bool loaded) { m_loaded = loaded ? 1 : 0; }
    bool IsLoaded() const { return m_loaded != 0; }

private:
    std::vector<String> m_requested;
    std::uint8_t m_loaded = 0;
};

// Installs the renderer's reader (null removes it); the caller keeps ownership.
void SetPluginFileReader(PluginFileReader* reader);
PluginFileReader* GetPluginFileReader();
} // namespace rs
} // namespace vorta
