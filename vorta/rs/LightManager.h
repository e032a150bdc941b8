#pragma once
// The light manager and light-match keys. A key is a named board of ten light sets, one per light
// kind; a render context holds a key for its scene, and the light commands create further keys. The
// manager owns every key and every set, creates a set of the right class for a key and kind on
// demand and finds keys by name. Matching is explicit: the game's light commands put lights into
// the slots of sets under keys.
#include "vorta/rs/Light.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorta
{
namespace rs
{
class AmbientLightSet final : public LightSet {};
class ParallelLightSet final : public LightSet {};
class PointLightSet final : public LightSet {};
class SpotLightSet final : public LightSet {};
class LineLightSet final : public LightSet {};
class HalfLambertLightSet final : public LightSet {};
class ExponentialFogSet final : public LightSet {};
class CubemapLightSet final : public LightSet {};
class IrvLightSet final : public LightSet {};
class SHLightSet final : public LightSet {};

class LightMatchKey : public RenderAllocated
{
public:
    explicit LightMatchKey(std::string name) : m_name(std::move(name)) {}
    // Releases each of the ten sets it holds.
    virtual ~LightMatchKey();

    void AddRef() { ++m_count; }
    // The release that finds 1 deletes the key with heap 1 current.
    void Release();
    std::int32_t GetCount() const { return m_count; }
    bool HasName(const char* text) const { return text != nullptr && m_name == text; }
    const std::string& GetName() const { return m_name; }
    LightSet* GetSet(std::uint32_t kind) const { return kind < kLightKindCount ? m_sets[kind] : nullptr; }

private:
    friend class LightManager;
    std::int32_t m_count = 1;
    std::uint32_t m_word = 0;
    std::string m_name;
    LightSet* m_sets[kLightKindCount] = {};
};

LightMatchKey* CreateLightMatchKey(const char* name);

class LightManager : public RenderAllocated
{
public:
    explicit LightManager(const std::uint32_t capacities[kLightKindCount]);
    virtual ~LightManager();

    // Releases one count of every key and one reference of every set, and empties both lists.
    void Clear();
    // The first key of that exact name, else a new one appended; null for a null name. No reference is
    // added: the manager's list holds the key.
    LightMatchKey* FindOrCreateKey(const char* name);
    // Takes the key out of the list, releases the list's count and clears the caller's pointer.
    void RemoveKey(LightMatchKey** key);
    // The key's enabled set at kind & 0xFFFF, or null; no reference added.
    LightSet* GetLightSet(std::uint32_t kind, LightMatchKey* const* key) const;
    // The key's enabled set of the kind with one reference added for the caller, creating it (plain
    // kinds 0 to 9 only) when the slot is empty or holds a disabled set.
    LightSet* GetOrCreateSet(std::uint32_t kind, LightMatchKey* const* key);
    // From a set's destructor: its list entry becomes free and every key forgets it.
    void OnLightSetDestroyed(LightSet* set);

    std::uint32_t GetCapacity(std::uint32_t kind) const { return kind < kLightKindCount ? m_capacities[kind] : 0; }
    const std::vector<LightMatchKey*>& GetKeys() const { return m_keys; }
    const std::vector<LightSet*>& GetSets() const { return m_sets; }

private:
    LightSet* MakeSet(std::uint32_t kind);

    std::uint32_t m_capacities[kLightKindCount];
    std::vector<LightMatchKey*> m_keys;
    std::vector<LightSet*> m_sets;
};

LightManager* CreateLightManager(const std::uint32_t capacities[kLightKindCount]);
void DestroyLightManager(LightManager* manager);
} // namespace rs
} // namespace vorta
