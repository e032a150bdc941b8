#pragma once
// What the game's data readers need of the game services, and no more: the data root, file
// requests that hand their bytes to an OnLoaded callback, an existence test and the read-only view
// of a linked archive. The game services are not built yet; until they are, a request reads its
// file straight from the data root when its read starts and calls OnLoaded at once, on the caller's
// thread, and the first file says so once in the log. This moves to the game services, under the
// same names, when they are written.
#include <cstdint>
#include <string>

namespace sys
{
// Data root prefixed to every relative file path; "./Data/" until set.
void SetDataRoot(const char* path);
void GetDataRootPath(std::string& out);

class File
{
public:
    // A plain request for a file of the data root; null for a null or empty path. Flags are kept
    // for the file service.
    static File* Create(const char* path, std::uint32_t flags);

    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Reads the whole file; false when it cannot be read (data null, size 0, no OnLoaded). On
    // success OnLoaded runs once with the bytes before this returns.
    bool StartRead();
    // True while the request's OnLoaded runs.
    bool IsBusy() const { return m_busy; }
    std::uint64_t GetSize() const { return m_size; }
    // Null when nothing has been read.
    const void* GetData() const { return m_data; }
    const std::string& GetPath() const { return m_path; }
    // Frees the data and the request. Called from inside the request's own OnLoaded, it takes
    // effect when OnLoaded returns.
    void Release();

protected:
    // A request whose data lives on the given heap id (0: heap 1).
    File(const char* path, std::uint32_t flags, std::uint32_t heapId);
    virtual ~File();
    // Called once when the file's bytes are in memory.
    virtual void OnLoaded(const void* /*data*/, std::uint64_t /*size*/) {}

private:
    void FreeData();

    std::string m_path;
    std::uint32_t m_flags;
    std::uint32_t m_heap;
    void* m_data = nullptr;
    std::uint64_t m_size = 0;
    bool m_busy = false;
    bool m_releaseRequested = false;
};

// Whether a file of that name (relative to the data root) exists.
bool FileExists(const char* path);

// A read-only view of a linked archive in memory: a 32-bit entry count, the offset of an entry
// table, and per entry {data offset, size, name offset}, offsets from the archive start, 0 meaning
// none. A count above 0xFFFF marks a byte-swapped (big-endian) archive. The view knows the size of
// the loaded bytes and answers nothing that lies outside them: a table that does not fit leaves
// only its rows that do; an entry whose data or name does not fit answers null.
class LinkData
{
public:
    LinkData(const void* archive, std::uint64_t size);

    // Entries whose table rows lie inside the bytes.
    std::uint32_t GetCount() const { return m_readable; }
    // Entries the archive's header announces.
    std::uint32_t GetDeclaredCount() const { return m_declared; }
    const void* GetEntryData(std::uint32_t index) const;
    std::uint32_t GetEntrySize(std::uint32_t index) const;
    // Zero-terminated, or null.
    const char* GetEntryName(std::uint32_t index) const;
    bool IsSwapped() const { return m_swapped; }

private:
    std::uint32_t Word(std::uint64_t offset) const;
    bool Row(std::uint32_t index, std::uint32_t& data, std::uint32_t& size, std::uint32_t& name) const;

    const std::uint8_t* m_bytes;
    std::uint64_t m_size;
    std::uint32_t m_table = 0;
    std::uint32_t m_readable = 0;
    std::uint32_t m_declared = 0;
    bool m_swapped = false;
};

// What the match reads of the process status record, which the spine keeps above this library: the
// frame rate, the current game mode id (0 to 70) and the category of that mode. The spine hands
// over its reader when it creates the record; without one (before boot, in tests that set none)
// there is no record.
struct GameStatusView
{
    float frameRate = 0.0f;
    std::uint32_t gameModeId = 0;
    std::uint32_t modeCategory = 0;
};
using GameStatusReader = bool (*)(GameStatusView& out);
void SetGameStatusReader(GameStatusReader reader);
// False when there is no record to read.
bool ReadGameStatus(GameStatusView& out);

// The game services' two selections of a 32-bit id from the current settings; 0 when no id is
// available, which is the answer until the game services exist.
std::int32_t PreferredSelectionA();
std::int32_t PreferredSelectionB();
} // namespace sys
