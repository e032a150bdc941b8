#include "zeb/fs/stream/PackIndex.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace zeb::fs
{
namespace
{
struct Registry
{
    std::mutex lock;
    std::map<std::string, std::unique_ptr<PackIndex>> packs;
};

Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}
} // namespace

PackIndex::PackIndex(const char* name, const char* path, std::vector<PackEntry> entries)
    : m_name(name), m_path(path), m_entries(std::move(entries))
{
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const PackEntry& a, const PackEntry& b) { return a.hash < b.hash; });
}

const PackEntry* PackIndex::Find(std::uint64_t hash) const
{
    const auto found =
        std::lower_bound(m_entries.begin(), m_entries.end(), hash,
                         [](const PackEntry& entry, std::uint64_t value) { return entry.hash < value; });
    return found != m_entries.end() && found->hash == hash ? &*found : nullptr;
}

const PackIndex* RegisterPack(std::unique_ptr<PackIndex> pack)
{
    if (pack == nullptr || pack->GetName().IsEmpty())
        return nullptr;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    // Streams may hold a pack, so one is never replaced while registered.
    const auto [slot, added] = registry.packs.try_emplace(pack->GetName().GetString(), nullptr);
    if (!added)
        return nullptr;
    slot->second = std::move(pack);
    return slot->second.get();
}

const PackIndex* FindPack(const char* name)
{
    if (name == nullptr)
        return nullptr;
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    const auto found = registry.packs.find(name);
    return found != registry.packs.end() ? found->second.get() : nullptr;
}

bool FindInPacks(std::uint64_t hash, KernelString& packPath, std::uint64_t& offset, std::uint64_t& size)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    for (const auto& [name, pack] : registry.packs)
    {
        const PackEntry* entry = pack->Find(hash);
        if (entry != nullptr)
        {
            packPath = pack->GetPath();
            offset = static_cast<std::uint64_t>(entry->offset) * 16;
            size = entry->size;
            return true;
        }
    }
    return false;
}

void ClearPacks()
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.packs.clear();
}
} // namespace zeb::fs
