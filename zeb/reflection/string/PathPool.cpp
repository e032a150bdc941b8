#include "zeb/reflection/string/PathPool.h"

#include "zeb/fio/PathString.h"
#include "zeb/fs/path/PathIdText.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zeb
{
namespace
{
char* CopyText(const KernelString& text)
{
    char* copy = new char[text.GetLength() + 1];
    std::memcpy(copy, text.GetText(), text.GetLength() + 1);
    return copy;
}

// The directory a dictionary entry stores: a path whose only separator leads it keeps "/" (the bare
// file name would name another file).
KernelString DirectoryOf(const KernelString& text)
{
    KernelString directory = fio::GetDirectory(text.GetText());
    if (directory.IsEmpty() && !text.IsEmpty() && text.At(0) == '/')
        directory = "/";
    return directory;
}
} // namespace

ErrorCode PathTextRecord::Resolve()
{
    PathTextRecord working(source);
    const ErrorCode result = SharedPathPool::GetInstance().Resolve(working);
    if (working.isResolved)
    {
        resolved = working.resolved;
    }
    else
    {
        resolved.Clear();
    }
    isResolved = true;
    return result;
}

SharedPathPool& SharedPathPool::GetInstance()
{
    alignas(SharedPathPool) static unsigned char storage[sizeof(SharedPathPool)];
    static SharedPathPool* instance = new (storage) SharedPathPool();
    return *instance;
}

PathId SharedPathPool::ComputePathId(const KernelString& text) const
{
    ScopedSpinLock hold(m_lock);
    return ComputeIdHeld(text);
}

PathId SharedPathPool::ComputeIdHeld(const KernelString& text) const
{
    if (text.IsEmpty())
        return kEmptyPathId;
    return IdOf(fs::MakePathIdText(text.GetText()));
}

PathId SharedPathPool::IdOf(const fs::PathIdText& idText) const
{
    if (m_listsBuilt && !idText.fullExtension.IsEmpty())
    {
        for (std::uint64_t list = 0; list < 2; ++list)
        {
            const auto& names = m_tables[list];
            auto found = std::find(names.begin() + 1, names.end(), idText.fullExtension.GetString());
            if (found != names.end())
            {
                const auto index = static_cast<std::uint64_t>(found - names.begin());
                const PathId hash = HashString64(idText.stemmed.GetText(), idText.stemmed.GetLength());
                return hash | (list << 63) | (index << kPathExtensionIndexShift);
            }
        }
    }
    return HashString64(idText.hashed.GetText(), idText.hashed.GetLength());
}

void SharedPathPool::EnsureMaps()
{
    // The smallest bucket count; both maps recycle their nodes through their free lists.
    if (m_entries == nullptr)
        m_entries = new EntryMap(0, 0, 1);
    if (m_directories == nullptr)
        m_directories = new DirectoryMap(0, 0, 1);
}

SharedPathPool::Interned SharedPathPool::Intern(const KernelString& text)
{
    if (text.IsEmpty())
    {
        return {kEmptyPathId, nullptr};
    }
    ScopedSpinLock hold(m_lock);
    return InternHeld(text);
}

void SharedPathPool::InternEarly(const KernelString& text, Path* path, PathId& id, fs::PathData*& entry,
                                 EarlyPathCallback callback)
{
    if (text.IsEmpty())
    {
        id = kEmptyPathId;
        entry = nullptr;
        return;
    }
    ScopedSpinLock hold(m_lock);
    const Interned interned = InternHeld(text);
    id = interned.id;
    entry = interned.entry;
    if (entry != nullptr && !m_ready.load(std::memory_order_relaxed))
    {
        m_earlyPaths.push_back(path);
        m_earlyCallback = callback;
    }
}

SharedPathPool::Interned SharedPathPool::InternHeld(const KernelString& text)
{
    const fs::PathIdText idText = fs::MakePathIdText(text.GetText());
    // A text that folds away ("/..", ".") is the empty path.
    if (idText.hashed.IsEmpty())
        return {kEmptyPathId, nullptr};
    const PathId id = IdOf(idText);
    EnsureMaps();
    if (fs::PathData** found = m_entries->FindValue(id))
    {
        // Two texts with one identifier share the entry; no text is compared.
        (*found)->references.fetch_add(1, std::memory_order_relaxed);
        return {id, *found};
    }

    const KernelString directory = DirectoryOf(idText.hashed);
    const bool stemOnly = (id >> 48) != 0;
    const KernelString name = stemOnly ? fio::GetStem(idText.hashed.GetText()) : fio::GetFileName(idText.hashed.GetText());

    // Directories are keyed by the low 32 bits of their name hash. Two directory texts meeting on
    // one key must not share a text, so a key held by another text moves on to the next free one.
    std::uint32_t key = static_cast<std::uint32_t>(HashString64(directory.GetText(), directory.GetLength()));
    fs::impl::PathCString* directoryEntry = nullptr;
    for (;;)
    {
        fs::impl::PathCString** held = m_directories->FindValue(key);
        if (held == nullptr)
            break;
        if (std::strcmp((*held)->text, directory.GetText()) == 0)
        {
            directoryEntry = *held;
            break;
        }
        ++key;
    }

    auto* entry = new fs::PathData;
    entry->name = CopyText(name);
    entry->directoryKey = key;
    entry->references.store(1, std::memory_order_relaxed);
    fs::PathData* const entryValue = entry;
    m_entries->Insert(id, entryValue);

    if (directoryEntry != nullptr)
    {
        directoryEntry->references.fetch_add(1, std::memory_order_relaxed);
    }
    else
    {
        auto* made = new fs::impl::PathCString;
        made->text = CopyText(directory);
        made->references.store(1, std::memory_order_relaxed);
        fs::impl::PathCString* const madeValue = made;
        m_directories->Insert(key, madeValue);
    }
    return {id, entry};
}

void SharedPathPool::AddReference(fs::PathData* entry)
{
    if (entry == nullptr)
    {
        return;
    }
    ScopedSpinLock hold(m_lock);
    entry->references.fetch_add(1, std::memory_order_relaxed);
}

void SharedPathPool::Release(fs::PathData* entry, PathId id)
{
    if (entry == nullptr)
    {
        return;
    }
    ScopedSpinLock hold(m_lock);
    ReleaseHeld(entry, id);
}

void SharedPathPool::ReleaseHeld(fs::PathData* entry, PathId id)
{
    if (m_entries == nullptr)
        return;
    fs::PathData** found = m_entries->FindValue(id);
    // An identifier that does not lead to this entry names nothing to release.
    if (found == nullptr || *found != entry)
        return;
    if (entry->references.fetch_sub(1, std::memory_order_acq_rel) > 1)
        return;

    if (fs::impl::PathCString** directory = m_directories->FindValue(entry->directoryKey))
    {
        fs::impl::PathCString* held = *directory;
        if (held->references.fetch_sub(1, std::memory_order_acq_rel) <= 1)
        {
            m_directories->Erase(entry->directoryKey);
            delete[] held->text;
            delete held;
        }
    }
    m_entries->Erase(id);
    delete[] entry->name;
    delete entry;
}

fs::PathData* SharedPathPool::Find(PathId id)
{
    ScopedSpinLock hold(m_lock);
    if (m_entries == nullptr)
        return nullptr;
    fs::PathData** found = m_entries->FindValue(id);
    if (found == nullptr)
    {
        return nullptr;
    }
    (*found)->references.fetch_add(1, std::memory_order_relaxed);
    return *found;
}

KernelString SharedPathPool::GetText(const fs::PathData* entry, PathId id) const
{
    if (entry == nullptr)
    {
        return KernelString();
    }
    ScopedSpinLock hold(m_lock);
    return GetTextHeld(entry, id);
}

KernelString SharedPathPool::GetTextHeld(const fs::PathData* entry, PathId id) const
{
    if (entry == nullptr)
        return KernelString();
    KernelString text;
    if (m_directories != nullptr)
    {
        if (fs::impl::PathCString** directory = m_directories->FindValue(entry->directoryKey))
        {
            text = (*directory)->text;
            if (!text.IsEmpty() && text.At(text.GetLength() - 1) != '/')
                text += '/';
        }
    }
    text += entry->name;
    text += GetExtensionHeld(id);
    return text;
}

KernelString SharedPathPool::GetExtension(PathId id) const
{
    ScopedSpinLock hold(m_lock);
    return GetExtensionHeld(id);
}

KernelString SharedPathPool::GetExtensionHeld(PathId id) const
{
    if (!m_listsBuilt)
    {
        return KernelString();
    }
    const auto& table = m_tables[(id & kPathExtensionTableBit) != 0 ? 1 : 0];
    const std::size_t index =
        static_cast<std::size_t>((id & kPathExtensionIndexMask) >> kPathExtensionIndexShift);
    if (index == 0 || index >= table.size())
    {
        return KernelString();
    }
    return KernelString(table[index]);
}

bool SharedPathPool::RegisterEarlyPath(Path* path, EarlyPathCallback callback)
{
    if (IsReady())
    {
        return false;
    }
    ScopedSpinLock hold(m_lock);
    if (IsReady())
    {
        return false;
    }
    m_earlyPaths.push_back(path);
    m_earlyCallback = callback;
    return true;
}

void SharedPathPool::UnregisterEarlyPath(Path* path)
{
    // The flag is published only after the early paths were re-interned and the list emptied, so a
    // path that sees it set is off the list and its fields are final.
    if (IsReady())
    {
        return;
    }
    ScopedSpinLock hold(m_lock);
    auto found = std::find(m_earlyPaths.rbegin(), m_earlyPaths.rend(), path);
    if (found != m_earlyPaths.rend())
    {
        m_earlyPaths.erase(std::next(found).base());
    }
}

void SharedPathPool::BuildExtensionTables(const std::vector<std::string>& first,
                                          const std::vector<std::string>& second)
{
    ScopedSpinLock hold(m_lock);
    if (IsReady())
    {
        return;
    }
    // The lists are fixed by the first build: identifiers already handed out carry their positions.
    if (!m_listsBuilt)
    {
        const std::vector<std::string>* sources[2] = {&first, &second};
        for (int t = 0; t < 2; ++t)
        {
            m_tables[t].assign(1, std::string());
            for (const std::string& name : *sources[t])
            {
                if (m_tables[t].size() == kPathExtensionTableCapacity)
                {
                    break;
                }
                m_tables[t].push_back(name);
            }
        }
        m_listsBuilt = true;
    }
    // Under the lock, so that no early path can be destroyed or registered while it runs.
    std::vector<Path*> early;
    early.swap(m_earlyPaths);
    if (m_earlyCallback != nullptr && !early.empty())
    {
        m_earlyCallback(early.data(), early.size());
    }
    m_ready.store(true, std::memory_order_release);
}

SharedPathPool::Interned SharedPathPool::ReinternHeld(fs::PathData* entry, PathId id)
{
    const KernelString text = GetTextHeld(entry, id);
    ReleaseHeld(entry, id);
    if (text.IsEmpty())
        return {kEmptyPathId, nullptr};
    return InternHeld(text);
}

std::size_t SharedPathPool::Shutdown()
{
    ScopedSpinLock hold(m_lock);
    m_ready.store(false, std::memory_order_release);
    const std::size_t held = m_entries != nullptr ? m_entries->Size() : 0;
    if (held == 0)
    {
        delete m_entries;
        delete m_directories;
        m_entries = nullptr;
        m_directories = nullptr;
    }
    return held;
}

void SharedPathPool::SetResolver(Resolver resolver)
{
    ScopedSpinLock hold(m_lock);
    m_resolver = resolver;
}

ErrorCode SharedPathPool::Resolve(PathTextRecord& record) const
{
    Resolver resolver;
    {
        ScopedSpinLock hold(m_lock);
        resolver = m_resolver;
    }
    ErrorCode result = kSuccess;
    if (resolver != nullptr)
    {
        result = resolver(record.source, record.resolved);
    }
    else
    {
        // Without the file layer's rules a text stands for itself.
        record.resolved = record.source;
    }
    record.isResolved = result == kSuccess;
    return result;
}

std::size_t SharedPathPool::Size() const
{
    ScopedSpinLock hold(m_lock);
    return m_entries != nullptr ? m_entries->Size() : 0;
}

std::size_t SharedPathPool::DirectoryCount() const
{
    ScopedSpinLock hold(m_lock);
    return m_directories != nullptr ? m_directories->Size() : 0;
}

bool SharedPathPool::HasMaps() const
{
    ScopedSpinLock hold(m_lock);
    return m_entries != nullptr;
}
} // namespace zeb
