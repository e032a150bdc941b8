#pragma once
// The plug-in file reader: the data files of the render passes (shader programs and a few textures)
// are gathered once at start-up. The renderer asks the reader to Request its files until it answers
// true, then calls Update once per frame until GetState reports 1; from then on the passes Find
// the bytes by name for the whole run.
//
// The process holds one reader. The game installs its own before it creates the renderer;
// otherwise the renderer's constructor installs the back end's, and the renderer's destructor
// deletes whichever reader is installed.
#include "vorta/rs/FileFactory.h"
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
    // Clear, then the entry array goes.
    virtual ~PluginFileReader();

    // 1 when loaded, -1 otherwise.
    virtual std::int32_t GetState();
    // One step per frame: once no file of the list is busy and every read succeeded, copies them
    // all (heap 1) and releases the files. A list with a failed read never loads.
    virtual void Update();
    // The first entry whose name is the same pooled string: its bytes (null until read) and size.
    // Unknown names give null and 0. The name is consumed.
    virtual void Find(String name, const void** data, std::uint64_t* size);
    // Adds the reader's files with Add; false makes the renderer ask again next frame.
    virtual bool Request() = 0;
    // Frees every entry's bytes, releases every open file and removes every entry; the loaded word
    // stays as it is.
    virtual void Clear();
    // Appends an entry for the name with the file opened through the renderer's file access; adding
    // a name twice makes two entries.
    virtual void Add(String name);

    std::size_t GetEntryCount() const { return m_entries.size(); }

protected:
    void SetLoaded(bool loaded) { m_loaded = loaded ? 1 : 0; }
    bool IsLoaded() const { return m_loaded != 0; }

private:
    struct Entry
    {
        String name;
        zeb::SharedPtr<File> file;
        void* data = nullptr;
        std::uint32_t size = 0;
    };

    std::int32_t m_loaded = 0;
    std::vector<Entry> m_entries;
};

// The back end's reader: requests its fixed list of 70 shader programs and textures.
class Dx9PluginFileReader final : public PluginFileReader
{
public:
    // Null when heap 1 cannot give the object; deleting frees it wherever it came from.
    static Dx9PluginFileReader* Create();
    bool Request() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    // The back end's preload list, in order.
    static const char* const kFiles[];
    static const std::size_t kFileCount;
};

// The process-wide reader; the caller of SetPluginFileReader keeps ownership until a renderer's
// destructor takes it.
void SetPluginFileReader(PluginFileReader* reader);
PluginFileReader* GetPluginFileReader();
} // namespace rs
} // namespace vorta
