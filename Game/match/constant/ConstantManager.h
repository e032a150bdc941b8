#pragma once
// The tuning constants of the match: a fixed table binds each of 137 files under
// "cpk_dat/common/match/constant/" to the data class that holds its values; the constant manager
// keeps one counted entry per loaded row and serves the row's data object by index for the whole
// match. The values arrive either as binary images packed into six archives, loaded at match
// set-up by the AI data manager (the normal way), or, with the start-up setting
// "Def_Game_ai_use_text_file" on, as JSON files named in text lists (the development way). Both
// end in the same state: a row entry owning one data object of the row's class.
#include "Game/match/constant/ConstantData.h"
#include "Game/seam/GameServices.h"
#include "zeb/kernel/thread/Mutex.h"

#include <cstdint>
#include <string>

namespace constant
{
constexpr std::int32_t kFileCount = 137;
constexpr std::int32_t kNoRow = 137;
constexpr const char* kConstantDirectory = "cpk_dat/common/match/constant/";
// The six archives, in the order the match set-up loads them.
extern const char* const kArchiveNames[6];
// The setting that switches to the text lists.
constexpr const char* kUseTextFileSetting = "Def_Game_ai_use_text_file";

using CreateFunction = ConstantData* (*)();

struct FileEntry
{
    const char* path;      // under "cpk_dat/common/match/constant/"
    CreateFunction create; // a zeroed object of the row's class, or null when memory is short
};

std::int32_t GetFileCount();
// The table row for 0..136, null for any other index.
const FileEntry* GetFileEntry(std::int32_t row);
// The loaded data object of a row, or null (no manager, row outside 0..136, not loaded, or still
// loading). Callers cast it to the row's class.
ConstantData* Get(std::int32_t row);

class ConstantFile;
class ArchiveFile;

// One loaded row.
struct ConstantEntry
{
    ConstantFile* loader = nullptr; // the JSON read in flight; null once loaded and for images
    ConstantData* data = nullptr;   // owned; null while the JSON file is still loading
    std::int32_t row = kNoRow;
    std::int32_t references = 0;
};

// The rows one AI data file has put into the manager.
struct RowList
{
    static constexpr std::int32_t kCapacity = 32;
    std::int32_t rows[kCapacity] = {};
    std::int32_t count = 0;

    // False when the list is full.
    bool Append(std::int32_t row);
};

// One loaded AI data file.
struct AiDataEntry
{
    static constexpr std::size_t kNameSize = 128;

    ArchiveFile* file = nullptr; // the archive read in flight; null once loaded
    RowList* rows = nullptr;     // owned; null until loaded
    char name[kNameSize] = {};
    std::int32_t kind = 0; // 0 archive, 1 text list
    std::int32_t references = 0;
};

class Manager
{
public:
    // Makes the global manager; false (and nothing made) when it exists already or memory is short.
    static bool Create();
    // Frees every entry and the manager.
    static void Destroy();
    static Manager* GetInstance();

    // The JSON way: the row whose table path equals `path` (byte for byte) gains a reference,
    // starting its file read when the row is empty. False (out row untouched) for a path outside
    // the table; false with the slot left empty when the read cannot start.
    bool LoadByPath(std::int32_t& row, const char* path);
    // The archive way: the row whose file base name equals the entry name's base name (both cut
    // before their last ".") gains a reference, its object read from the image when the row is
    // empty. False for a name that matches no row or an image the row's class refuses.
    bool RegisterImage(std::int32_t& row, const void* image, std::uint64_t size, const char* entryName);
    // Stores a finished JSON read's object as the row's data and lets its loader go. An object
    // that finds no entry waiting for it is freed.
    void Complete(std::int32_t slot, ConstantData* payload);
    // Drops one reference; the last one frees the entry. Rows outside 0..136 are ignored.
    void Release(std::int32_t row);
    // Frees every entry whatever its references.
    void ReleaseAll();
    // Takes no lock: a loaded row's data does not change until the row is released.
    ConstantData* GetData(std::int32_t row) const;

    // Through Create and Destroy only.
    Manager() = default;
    ~Manager();

private:
    static void FreeEntry(ConstantEntry* entry);
    friend class ConstantFile;

    ConstantEntry* m_entries[kFileCount] = {};
    zeb::Mutex m_lock;
};

class AiDataManager
{
public:
    static bool Create();
    // Frees every entry (releasing its rows in the constant manager), then itself.
    static void Destroy();
    static AiDataManager* GetInstance();

    // The archive, or with the text-file setting on its text list when one exists ("x.bin" ->
    // "x.lst"). False for a null name or a load that fails.
    bool LoadAiFile(const char* name);
    // Drops one reference of the file (its archive or list name); the last one releases its rows.
    void UnloadAiFile(const char* name);
    bool LoadArchive(const char* name);
    bool LoadTextList(const char* name);
    // Stores a finished archive's rows and lets its request go. A list that finds no entry
    // waiting for it has its rows released.
    void Complete(std::int32_t slot, RowList* rows);
    // Makes every loaded file afresh; false at the first that cannot be made (that one stays
    // without rows, the ones after it keep their old entries).
    bool ReloadAll();

    std::uint32_t GetSlotCount() const { return m_count; }
    const AiDataEntry* GetSlot(std::uint32_t slot) const { return slot < m_count ? m_entries[slot] : nullptr; }

    // Through Create and Destroy only.
    AiDataManager() = default;
    ~AiDataManager();

private:
    bool Load(const char* name, std::int32_t kind);
    // A new entry for the name in `slot`, its rows loaded (text list) or its read started
    // (archive, whose rows arrive through Complete). Null when it cannot be made.
    AiDataEntry* MakeEntry(const char* name, std::int32_t kind, std::uint32_t slot);
    bool PlaceEntry(std::uint32_t slot, AiDataEntry* entry);
    static void FreeEntry(AiDataEntry* entry);

    AiDataEntry** m_entries = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
    zeb::Mutex m_lock;
};

// A JSON file being read for one row.
class ConstantFile final : public sys::File
{
public:
    ConstantFile(const char* path, std::int32_t row) : sys::File(path, 0, 10), m_row(row) {}

protected:
    void OnLoaded(const void* data, std::uint64_t size) override;

private:
    std::int32_t m_row;
};

// An archive of images being read for one AI data entry.
class ArchiveFile final : public sys::File
{
public:
    ArchiveFile(const char* path, std::int32_t slot) : sys::File(path, 0, 32), m_slot(slot) {}

protected:
    void OnLoaded(const void* data, std::uint64_t size) override;

private:
    std::int32_t m_slot;
};

// A new object of the row's class filled from a JSON text; null (with the reader's messages in
// `errors`) when the text does not parse, or when the row is outside the table or memory is short.
ConstantData* ReadJsonRow(std::int32_t row, const void* text, std::uint64_t size, std::string& errors);
// Registers every image of an archive held in memory with the constant manager; the rows it
// registered, or null when any entry fails (the rows taken so far are released again). Also
// null for a truncated entry table or more entries than a row list holds.
RowList* RegisterArchive(const void* archive, std::uint64_t size);
// Loads every file a text list names; the rows, or null when the list does not parse or names a
// path outside the table (the rows taken so far are released again).
RowList* LoadTextListRows(const void* text, std::uint64_t size);
} // namespace constant
