#pragma once
// Pack indexes: a pack file holds many files, found by the 64-bit hash of their paths. The registry
// maps pack names to their indexes; the file system empties it when it stops. Nothing in the game
// builds packs yet (its archives are folders), so the registry is filled only by RegisterPack.
#include "zeb/kernel/text/KernelString.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zeb::fs
{
struct PackEntry
{
    std::uint64_t hash = 0;
    std::uint32_t offset = 0; // in 16-byte units
    std::uint32_t size = 0;   // in bytes
};

class PackIndex
{
public:
    // The entries are sorted by hash here.
    PackIndex(const char* name, const char* path, std::vector<PackEntry> entries);

    const KernelString& GetName() const { return m_name; }
    const KernelString& GetPath() const { return m_path; }
    const std::vector<PackEntry>& GetEntries() const { return m_entries; }
    // Null when the hash has no entry.
    const PackEntry* Find(std::uint64_t hash) const;

private:
    KernelString m_name;
    KernelString m_path;
    std::vector<PackEntry> m_entries;
};

// Adds the pack; the registry owns it until ClearPacks. Null, an empty name or a name already
// registered is refused (null).
const PackIndex* RegisterPack(std::unique_ptr<PackIndex> pack);
// The pack of that name, or null.
const PackIndex* FindPack(const char* name);
// The first pack, in name order, that holds the hash: its path, the byte offset and the size.
bool FindInPacks(std::uint64_t hash, KernelString& packPath, std::uint64_t& offset, std::uint64_t& size);
void ClearPacks();
} // namespace zeb::fs
