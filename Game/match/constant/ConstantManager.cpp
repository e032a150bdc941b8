#include "Game/match/constant/ConstantManager.h"

#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/system/base/Info.h"
#include "vorta/system/heap/Heap.h"

#include <json/reader.h>

#include <atomic>
#include <chrono>
#include <exception>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace constant
{
namespace
{
constexpr vorta::heap::HeapId kConstantHeap{32};
std::atomic<Manager*> g_manager{nullptr};
std::atomic<AiDataManager*> g_aiDataManager{nullptr};

// One line per refused file; the loaders' results say the rest.
void Log(const char* what, const char* name, std::string detail = std::string())
{
    // The JSON reader's messages span lines.
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == ' '))
        detail.pop_back();
    for (char& c : detail)
        if (c == '\n')
            c = ' ';
    std::string line = std::string("constant: ") + what;
    if (name != nullptr && *name != '\0')
        line += std::string(" \"") + name + "\"";
    if (!detail.empty())
        line += ": " + detail;
    std::fprintf(stderr, "%s\n", line.c_str());
}

template <class T> T* New()
{
    return vorta::game::impl::NewOnHeap<T>(kConstantHeap);
}

template <class T> void Free(T* object)
{
    vorta::game::impl::DeleteAnyHeap(object);
}

class MutexLock
{
public:
    explicit MutexLock(zeb::Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~MutexLock() { m_mutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

private:
    zeb::Mutex& m_mutex;
};

bool UseTextFiles()
{
    return vorta::info::GetInteger(kUseTextFileSetting, 0) != 0;
}

// "x.bin" -> "x.lst": the three characters after the "." of the last ".bin". A name without
// ".bin" stays as it is.
std::string ListName(const char* name)
{
    std::string list(name);
    const std::size_t at = list.rfind(".bin");
    if (at != std::string::npos)
        list.replace(at + 1, 3, "lst");
    return list;
}

// The text cut before its last "." (the whole text when it has none).
std::string_view CutExtension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos ? name.substr(0, dot) : name;
}

// A table path's file name without its extension.
std::string_view RowBaseName(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    return CutExtension(path);
}

bool ParseJson(const void* text, std::uint64_t size, Json::Value& root, std::string& errors)
{
    if (text == nullptr)
    {
        errors = "no data";
        return false;
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char* begin = static_cast<const char*>(text);
    try
    {
        return reader->parse(begin, begin + size, &root, &errors);
    }
    catch (const std::exception& e)
    {
        // The reader throws rather than answers for documents nested beyond its stack limit.
        errors = e.what();
        return false;
    }
}

void ReleaseRows(const RowList* rows)
{
    if (rows == nullptr)
        return;
    if (Manager* manager = Manager::GetInstance())
        for (std::int32_t i = 0; i < rows->count; ++i)
            manager->Release(rows->rows[i]);
}

void FreeRows(RowList* rows)
{
    ReleaseRows(rows);
    Free(rows);
}
} // namespace

const char* const kArchiveNames[6] = {
    "cpk_dat/common/match/constant/constant_match.bin",          "cpk_dat/common/match/constant/constant_player.bin",
    "cpk_dat/common/match/constant/constant_stadium.bin",        "cpk_dat/common/match/constant/constant_stadiumReserve.bin",
    "cpk_dat/common/match/constant/constant_team.bin",           "cpk_dat/common/match/constant/constant_tutorial.bin"};

ConstantData* Get(std::int32_t row)
{
    Manager* manager = Manager::GetInstance();
    return manager != nullptr ? manager->GetData(row) : nullptr;
}

bool RowList::Append(std::int32_t row)
{
    if (count >= kCapacity)
        return false;
    rows[count++] = row;
    return true;
}

// ---- the constant manager --------------------------------------------------------------------

bool Manager::Create()
{
    if (g_manager.load(std::memory_order_acquire) != nullptr)
        return false;
    Manager* manager = New<Manager>();
    if (manager == nullptr)
        return false;
    Manager* expected = nullptr;
    if (!g_manager.compare_exchange_strong(expected, manager, std::memory_order_acq_rel))
    {
        Free(manager);
        return false;
    }
    return true;
}

void Manager::Destroy()
{
    Manager* manager = g_manager.load(std::memory_order_acquire);
    if (manager == nullptr)
        return;
    manager->ReleaseAll();
    g_manager.store(nullptr, std::memory_order_release);
    Free(manager);
}

Manager* Manager::GetInstance()
{
    return g_manager.load(std::memory_order_acquire);
}

Manager::~Manager()
{
    for (ConstantEntry*& entry : m_entries)
        FreeEntry(std::exchange(entry, nullptr));
}

void Manager::FreeEntry(ConstantEntry* entry)
{
    if (entry == nullptr)
        return;
    Free(entry->data);
    if (entry->loader != nullptr)
        entry->loader->Release();
    Free(entry);
}

bool Manager::LoadByPath(std::int32_t& row, const char* path)
{
    if (path == nullptr)
        return false;
    std::int32_t found = kNoRow;
    for (std::int32_t r = 0; r < kFileCount; ++r)
        if (std::strcmp(GetFileEntry(r)->path, path) == 0)
        {
            found = r;
            break;
        }
    if (found == kNoRow)
        return false;
    row = found;

    MutexLock lock(m_lock);
    if (m_entries[found] == nullptr)
    {
        ConstantEntry* entry = New<ConstantEntry>();
        if (entry == nullptr)
            return false;
        entry->row = found;
        auto* file = new (std::nothrow) ConstantFile(path, found);
        if (file == nullptr)
        {
            Free(entry);
            return false;
        }
        // In place before the read starts: a read that completes at once finds its entry.
        entry->loader = file;
        m_entries[found] = entry;
        if (!file->StartRead())
        {
            m_entries[found] = nullptr;
            FreeEntry(entry);
            return false;
        }
    }
    ++m_entries[found]->references;
    return true;
}

bool Manager::RegisterImage(std::int32_t& row, const void* image, std::uint64_t size, const char* entryName)
{
    if (entryName == nullptr)
        return false;
    const std::string_view base = CutExtension(entryName);
    std::int32_t found = kNoRow;
    for (std::int32_t r = 0; r < kFileCount; ++r)
        if (RowBaseName(GetFileEntry(r)->path) == base)
        {
            found = r;
            break;
        }
    if (found == kNoRow)
    {
        Log("no constant row is named after archive entry", entryName);
        return false;
    }

    MutexLock lock(m_lock);
    if (m_entries[found] == nullptr)
    {
        ConstantData* data = GetFileEntry(found)->create();
        if (data == nullptr || !data->ReadBinary(image, static_cast<std::size_t>(size)))
        {
            if (data != nullptr)
                Log("image does not fit its class", entryName);
            Free(data);
            return false;
        }
        ConstantEntry* entry = New<ConstantEntry>();
        if (entry == nullptr)
        {
            Free(data);
            return false;
        }
        entry->row = found;
        entry->data = data;
        m_entries[found] = entry;
    }
    ++m_entries[found]->references;
    row = found;
    return true;
}

void Manager::Complete(std::int32_t slot, ConstantData* payload)
{
    MutexLock lock(m_lock);
    ConstantEntry* entry = slot >= 0 && slot < kFileCount ? m_entries[slot] : nullptr;
    if (entry == nullptr || entry->data != nullptr)
    {
        Free(payload);
        return;
    }
    entry->data = payload;
    if (ConstantFile* loader = std::exchange(entry->loader, nullptr))
        loader->Release();
}

void Manager::Release(std::int32_t row)
{
    if (row < 0 || row >= kFileCount)
        return;
    MutexLock lock(m_lock);
    ConstantEntry* entry = m_entries[row];
    if (entry == nullptr)
        return;
    if (entry->references-- <= 1)
    {
        m_entries[row] = nullptr;
        FreeEntry(entry);
    }
}

void Manager::ReleaseAll()
{
    MutexLock lock(m_lock);
    for (ConstantEntry*& entry : m_entries)
        FreeEntry(std::exchange(entry, nullptr));
}

ConstantData* Manager::GetData(std::int32_t row) const
{
    if (row < 0 || row >= kFileCount)
        return nullptr;
    const ConstantEntry* entry = m_entries[row];
    return entry != nullptr ? entry->data : nullptr;
}

ConstantData* ReadJsonRow(std::int32_t row, const void* text, std::uint64_t size, std::string& errors)
{
    const FileEntry* file = GetFileEntry(row);
    Json::Value root;
    if (file == nullptr || !ParseJson(text, size, root, errors))
        return nullptr;
    ConstantData* object = file->create();
    if (object != nullptr && !object->Read(root))
    {
        Free(object);
        return nullptr;
    }
    return object;
}

void ConstantFile::OnLoaded(const void* data, std::uint64_t size)
{
    std::string errors;
    ConstantData* object = ReadJsonRow(m_row, data, size, errors);
    if (object == nullptr)
    {
        // The row keeps its loader and no data until it is released.
        if (!errors.empty())
            Log("cannot parse", GetPath().c_str(), errors);
        return;
    }
    if (Manager* manager = Manager::GetInstance())
        manager->Complete(m_row, object);
    else
        Free(object);
}

// ---- archives and text lists -----------------------------------------------------------------

RowList* RegisterArchive(const void* archive, std::uint64_t size)
{
    Manager* manager = Manager::GetInstance();
    if (manager == nullptr)
        return nullptr;
    if (archive == nullptr || size < 8)
    {
        Log("archive is shorter than its header", nullptr, std::to_string(size) + " bytes");
        return nullptr;
    }
    const sys::LinkData link(archive, size);
    if (link.GetCount() != link.GetDeclaredCount())
    {
        Log("archive entry table is cut short", nullptr,
            std::to_string(link.GetCount()) + " of " + std::to_string(link.GetDeclaredCount()) + " rows");
        return nullptr;
    }
    RowList* rows = New<RowList>();
    if (rows == nullptr)
        return nullptr;
    for (std::uint32_t i = 0; i < link.GetCount(); ++i)
    {
        std::int32_t row = kNoRow;
        const void* data = link.GetEntryData(i);
        const bool registered = data != nullptr &&
                                manager->RegisterImage(row, data, link.GetEntrySize(i), link.GetEntryName(i));
        if (!registered || !rows->Append(row))
        {
            if (registered)
            {
                manager->Release(row);
                Log("archive holds more entries than a row list", nullptr, std::to_string(link.GetCount()));
            }
            else if (data == nullptr)
                Log("archive entry lies outside the archive", link.GetEntryName(i));
            else if (link.GetEntryName(i) == nullptr)
                Log("archive entry has no readable name", nullptr, "entry " + std::to_string(i));
            FreeRows(rows);
            return nullptr;
        }
    }
    return rows;
}

RowList* LoadTextListRows(const void* text, std::uint64_t size)
{
    Manager* manager = Manager::GetInstance();
    if (manager == nullptr)
        return nullptr;
    Json::Value root;
    std::string errors;
    if (!ParseJson(text, size, root, errors))
    {
        Log("cannot parse text list", nullptr, errors);
        return nullptr;
    }
    RowList* rows = New<RowList>();
    if (rows == nullptr)
        return nullptr;
    const Json::Value* files = json::Member(&root, "files");
    const Json::ArrayIndex count = files != nullptr && files->isArray() ? files->size() : 0;
    for (Json::ArrayIndex i = 0; i < count; ++i)
    {
        const std::string path = json::ToString(&(*files)[i]);
        std::int32_t row = kNoRow;
        if (!manager->LoadByPath(row, path.c_str()))
        {
            Log("text list names a file that cannot be loaded", path.c_str());
            FreeRows(rows);
            return nullptr;
        }
        if (!rows->Append(row))
        {
            Log("text list names more files than a row list holds", path.c_str());
            manager->Release(row);
            FreeRows(rows);
            return nullptr;
        }
    }
    return rows;
}

void ArchiveFile::OnLoaded(const void* data, std::uint64_t size)
{
    AiDataManager* aiData = AiDataManager::GetInstance();
    if (aiData == nullptr || Manager::GetInstance() == nullptr)
        return;
    RowList* rows = RegisterArchive(data, size);
    if (rows == nullptr)
    {
        // The archive's entry stays without rows.
        Log("archive registered nothing", GetPath().c_str());
        return;
    }
    aiData->Complete(m_slot, rows);
}

// ---- the AI data manager ---------------------------------------------------------------------

bool AiDataManager::Create()
{
    if (g_aiDataManager.load(std::memory_order_acquire) != nullptr)
        return false;
    AiDataManager* manager = New<AiDataManager>();
    if (manager == nullptr)
        return false;
    manager->m_entries = static_cast<AiDataEntry**>(
        vorta::heap::Allocate(kConstantHeap, sizeof(AiDataEntry*) * kFileCount, alignof(AiDataEntry*)));
    if (manager->m_entries == nullptr)
    {
        Free(manager);
        return false;
    }
    manager->m_capacity = kFileCount;
    AiDataManager* expected = nullptr;
    if (!g_aiDataManager.compare_exchange_strong(expected, manager, std::memory_order_acq_rel))
    {
        Free(manager);
        return false;
    }
    return true;
}

void AiDataManager::Destroy()
{
    AiDataManager* manager = g_aiDataManager.exchange(nullptr, std::memory_order_acq_rel);
    Free(manager);
}

AiDataManager* AiDataManager::GetInstance()
{
    return g_aiDataManager.load(std::memory_order_acquire);
}

AiDataManager::~AiDataManager()
{
    {
        MutexLock lock(m_lock);
        for (std::uint32_t i = 0; i < m_count; ++i)
            FreeEntry(std::exchange(m_entries[i], nullptr));
        m_count = 0;
    }
    if (m_entries != nullptr)
        vorta::heap::Free(vorta::heap::kAnyHeap, m_entries);
}

void AiDataManager::FreeEntry(AiDataEntry* entry)
{
    if (entry == nullptr)
        return;
    FreeRows(entry->rows);
    if (entry->file != nullptr)
        entry->file->Release();
    Free(entry);
}

bool AiDataManager::LoadAiFile(const char* name)
{
    if (name == nullptr)
        return false;
    if (!UseTextFiles())
        return LoadArchive(name);
    const std::string list = ListName(name);
    if (sys::FileExists(list.c_str()))
        return LoadTextList(list.c_str());
    return LoadArchive(name);
}

bool AiDataManager::LoadArchive(const char* name)
{
    return Load(name, 0);
}

bool AiDataManager::LoadTextList(const char* name)
{
    return Load(name, 1);
}

bool AiDataManager::PlaceEntry(std::uint32_t slot, AiDataEntry* entry)
{
    if (slot < m_count)
    {
        m_entries[slot] = entry;
        return true;
    }
    if (m_count == m_capacity)
    {
        const std::uint32_t capacity = m_capacity * 2;
        void* grown = vorta::heap::Reallocate(kConstantHeap, m_entries, sizeof(AiDataEntry*) * capacity);
        if (grown == nullptr)
            return false;
        m_entries = static_cast<AiDataEntry**>(grown);
        m_capacity = capacity;
    }
    m_entries[m_count++] = entry;
    return true;
}

AiDataEntry* AiDataManager::MakeEntry(const char* name, std::int32_t kind, std::uint32_t slot)
{
    const std::size_t length = std::strlen(name);
    if (length >= AiDataEntry::kNameSize)
    {
        Log("AI data file name is too long", name);
        return nullptr;
    }
    AiDataEntry* entry = New<AiDataEntry>();
    if (entry == nullptr)
        return nullptr;
    std::memcpy(entry->name, name, length + 1);
    entry->kind = kind;
    if (kind == 1)
    {
        if (Manager::GetInstance() == nullptr)
        {
            Free(entry);
            return nullptr;
        }
        sys::File* file = sys::File::Create(name, 0);
        if (file == nullptr || !file->StartRead())
        {
            if (file != nullptr)
                file->Release();
            Free(entry);
            return nullptr;
        }
        while (file->IsBusy())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        entry->rows = LoadTextListRows(file->GetData(), file->GetSize());
        file->Release();
        if (entry->rows == nullptr)
        {
            Free(entry);
            return nullptr;
        }
        return entry;
    }
    auto* file = new (std::nothrow) ArchiveFile(name, static_cast<std::int32_t>(slot));
    if (file == nullptr)
    {
        Free(entry);
        return nullptr;
    }
    entry->file = file;
    return entry;
}

bool AiDataManager::Load(const char* name, std::int32_t kind)
{
    if (name == nullptr)
        return false;
    MutexLock lock(m_lock);
    std::uint32_t empty = m_count;
    for (std::uint32_t i = 0; i < m_count; ++i)
    {
        AiDataEntry* entry = m_entries[i];
        if (entry == nullptr)
        {
            if (empty == m_count)
                empty = i;
            continue;
        }
        if (std::strcmp(entry->name, name) == 0)
        {
            ++entry->references;
            return true;
        }
    }
    AiDataEntry* entry = MakeEntry(name, kind, empty);
    if (entry == nullptr)
        return false;
    entry->references = 1;
    if (!PlaceEntry(empty, entry))
    {
        FreeEntry(entry);
        return false;
    }
    // An archive's read starts once its entry is in place, so a read that completes at once
    // finds it.
    if (ArchiveFile* file = entry->file; file != nullptr && !file->StartRead())
    {
        m_entries[empty] = nullptr;
        FreeEntry(entry);
        return false;
    }
    return true;
}

void AiDataManager::UnloadAiFile(const char* name)
{
    if (name == nullptr)
        return;
    MutexLock lock(m_lock);
    const std::string list = UseTextFiles() ? ListName(name) : std::string(name);
    for (std::uint32_t i = 0; i < m_count; ++i)
    {
        AiDataEntry* entry = m_entries[i];
        if (entry == nullptr || (std::strcmp(entry->name, name) != 0 && list != entry->name))
            continue;
        if (entry->references-- <= 1)
        {
            m_entries[i] = nullptr;
            FreeEntry(entry);
        }
        return;
    }
}

void AiDataManager::Complete(std::int32_t slot, RowList* rows)
{
    MutexLock lock(m_lock);
    AiDataEntry* entry = slot >= 0 && static_cast<std::uint32_t>(slot) < m_count ? m_entries[slot] : nullptr;
    if (entry == nullptr || entry->rows != nullptr)
    {
        FreeRows(rows);
        return;
    }
    entry->rows = rows;
    if (ArchiveFile* file = std::exchange(entry->file, nullptr))
        file->Release();
}

bool AiDataManager::ReloadAll()
{
    MutexLock lock(m_lock);
    for (std::uint32_t i = 0; i < m_count; ++i)
    {
        AiDataEntry* old = m_entries[i];
        if (old == nullptr)
            continue;
        FreeRows(std::exchange(old->rows, nullptr));
        AiDataEntry* fresh = MakeEntry(old->name, old->kind, i);
        if (fresh == nullptr)
            return false;
        fresh->references = old->references;
        m_entries[i] = fresh;
        FreeEntry(old);
        if (ArchiveFile* file = fresh->file; file != nullptr && !file->StartRead())
            return false;
    }
    return true;
}
} // namespace constant
