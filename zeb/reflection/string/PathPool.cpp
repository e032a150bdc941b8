#include "zeb/reflection/string/PathPool.h"

#include <algorithm>
#include <new>

namespace zeb
{
namespace
{
// The extension of a path text with its dot: from the last '.', unless a '/' follows it.
std::string ExtensionOf(const std::string& text)
{
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos || text.find('/', dot) != std::string::npos)
    {
        return {};
    }
    return text.substr(dot);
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

PathId SharedPathPool::ComputeId(const KernelString& text) const
{
    const PathId hash = HashString64(text.GetText(), text.GetLength()) & kStringIdMask;
    if (!IsReady())
    {
        return hash;
    }
    const std::string extension = ExtensionOf(text.GetString());
    if (extension.empty())
    {
        return hash;
    }
    // The tables do not change once ready, so they are read without the lock.
    for (std::uint64_t table = 0; table < 2; ++table)
    {
        const auto& names = m_tables[table];
        auto found = std::find(names.begin() + 1, names.end(), extension);
        if (found != names.end())
        {
            const auto index = static_cast<std::uint64_t>(found - names.begin());
            return hash | (table << 63) | (index << kPathExtensionIndexShift);
        }
    }
    return hash;
}

SharedPathPool::Interned SharedPathPool::Intern(const KernelString& text)
{
    if (text.IsEmpty())
    {
        return {kEmptyPathId, nullptr};
    }
    const PathId id = ComputeId(text);
    ScopedSpinLock hold(m_lock);
    impl::SharedPathEntry*& slot = m_entries[id & kStringIdMask];
    if (slot == nullptr)
    {
        slot = new impl::SharedPathEntry{text, 0};
    }
    ++slot->count;
    return {id, slot};
}

void SharedPathPool::AddReference(impl::SharedPathEntry* entry)
{
    if (entry == nullptr)
    {
        return;
    }
    ScopedSpinLock hold(m_lock);
    ++entry->count;
}

void SharedPathPool::Release(impl::SharedPathEntry* entry, PathId id)
{
    if (entry == nullptr)
    {
        return;
    }
    impl::SharedPathEntry* doomed = nullptr;
    {
        ScopedSpinLock hold(m_lock);
        auto found = m_entries.find(id & kStringIdMask);
        // An identifier that does not lead to this entry names nothing to release.
        if (found == m_entries.end() || found->second != entry)
        {
            return;
        }
        if (--entry->count <= 0)
        {
            doomed = entry;
            m_entries.erase(found);
        }
    }
    delete doomed;
}

impl::SharedPathEntry* SharedPathPool::FindById(PathId id)
{
    ScopedSpinLock hold(m_lock);
    auto found = m_entries.find(id & kStringIdMask);
    if (found == m_entries.end())
    {
        return nullptr;
    }
    ++found->second->count;
    return found->second;
}

KernelString SharedPathPool::GetText(const impl::SharedPathEntry* entry, PathId /*id*/) const
{
    if (entry == nullptr)
    {
        return KernelString();
    }
    // The entry's text never changes while a reference is held.
    return entry->text;
}

KernelString SharedPathPool::GetExtensionText(PathId id) const
{
    if (!IsReady())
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
    std::vector<Path*> early;
    EarlyPathCallback callback = nullptr;
    {
        ScopedSpinLock hold(m_lock);
        if (IsReady())
        {
            return;
        }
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
        early.swap(m_earlyPaths);
        callback = m_earlyCallback;
        m_ready.store(true, std::memory_order_release);
    }
    // Outside the lock: re-interning takes it again.
    if (callback != nullptr && !early.empty())
    {
        callback(early.data(), early.size());
    }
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
    return m_entries.size();
}
} // namespace zeb
