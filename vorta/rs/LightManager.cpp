#include "vorta/rs/LightManager.h"

#include <algorithm>
#include <cstring>

namespace vorta
{
namespace rs
{
LightMatchKey::~LightMatchKey()
{
    for (LightSet*& set : m_sets)
    {
        if (set != nullptr)
        {
            LightSet* held = set;
            set = nullptr;
            held->Release();
        }
    }
}

void LightMatchKey::Release()
{
    if (--m_count == 0)
        DeleteRender(this);
}

LightMatchKey* CreateLightMatchKey(const char* name)
{
    return new LightMatchKey(name != nullptr ? name : "");
}

LightManager::LightManager(const std::uint32_t capacities[kLightKindCount])
{
    std::memcpy(m_capacities, capacities, sizeof(m_capacities));
}

LightManager::~LightManager()
{
    Clear();
}

LightManager* CreateLightManager(const std::uint32_t capacities[kLightKindCount])
{
    return new LightManager(capacities);
}

void DestroyLightManager(LightManager* manager)
{
    if (manager == nullptr)
        return;
    manager->Clear();
    DeleteRender(manager);
}

void LightManager::Clear()
{
    std::vector<LightMatchKey*> keys;
    keys.swap(m_keys);
    for (LightMatchKey* key : keys)
        key->Release();
    // A set's destructor clears its own entry, so the list is walked by position.
    for (std::size_t i = 0; i < m_sets.size(); ++i)
    {
        if (LightSet* set = m_sets[i])
            set->Release();
    }
    for (LightSet* set : m_sets)
        if (set != nullptr)
            set->m_owner = nullptr;
    m_sets.clear();
}

LightMatchKey* LightManager::FindOrCreateKey(const char* name)
{
    if (name == nullptr)
        return nullptr;
    for (LightMatchKey* key : m_keys)
        if (key->HasName(name))
            return key;
    LightMatchKey* key = CreateLightMatchKey(name);
    if (key != nullptr)
        m_keys.push_back(key);
    return key;
}

void LightManager::RemoveKey(LightMatchKey** key)
{
    if (key == nullptr || *key == nullptr)
        return;
    const auto it = std::find(m_keys.begin(), m_keys.end(), *key);
    if (it != m_keys.end())
    {
        m_keys.erase(it);
        (*key)->Release();
    }
    *key = nullptr;
}

LightSet* LightManager::GetLightSet(std::uint32_t kind, LightMatchKey* const* key) const
{
    if (key == nullptr || *key == nullptr)
        return nullptr;
    const std::uint32_t i = kind & 0xFFFFu;
    if (i >= kLightKindCount)
        return nullptr;
    LightSet* set = (*key)->m_sets[i];
    return set != nullptr && set->IsEnabled() ? set : nullptr;
}

LightSet* LightManager::MakeSet(std::uint32_t kind)
{
    LightSet* set = nullptr;
    switch (kind)
    {
    case kAmbientLight: set = new AmbientLightSet(); break;
    case kParallelLight: set = new ParallelLightSet(); break;
    case kPointLight: set = new PointLightSet(); break;
    case kSpotLight: set = new SpotLightSet(); break;
    case kLineLight: set = new LineLightSet(); break;
    case kHalfLambertLight: set = new HalfLambertLightSet(); break;
    case kExponentialFog: set = new ExponentialFogSet(); break;
    case kCubemapLight: set = new CubemapLightSet(); break;
    case kIrvLight: set = new IrvLightSet(); break;
    case kSHLight: set = new SHLightSet(); break;
    default: return nullptr;
    }
    if (set == nullptr)
        return nullptr;
    set->m_flagsWord = kind;
    set->m_owner = this;
    const std::uint32_t capacity = m_capacities[kind];
    if (capacity != 0)
    {
        const std::size_t bytes = static_cast<std::size_t>(capacity) * sizeof(void*);
        set->m_lights = static_cast<Light**>(AllocateRender(bytes));
        set->m_slotFlags = static_cast<std::uint32_t*>(AllocateRender(capacity * sizeof(std::uint32_t)));
        set->m_marks = static_cast<std::uint32_t*>(AllocateRender(capacity * sizeof(std::uint32_t)));
        if (set->m_lights == nullptr || set->m_slotFlags == nullptr || set->m_marks == nullptr)
        {
            set->m_owner = nullptr;
            DeleteRender(set);
            return nullptr;
        }
        std::memset(set->m_lights, 0, bytes);
        std::memset(set->m_slotFlags, 0, capacity * sizeof(std::uint32_t));
        std::memset(set->m_marks, 0, capacity * sizeof(std::uint32_t));
        set->m_capacity = capacity;
    }
    return set;
}

LightSet* LightManager::GetOrCreateSet(std::uint32_t kind, LightMatchKey* const* key)
{
    if (key == nullptr || *key == nullptr)
        return nullptr;
    const std::uint32_t i = kind & 0xFFFFu;
    if (i >= kLightKindCount)
        return nullptr;
    LightSet*& slot = (*key)->m_sets[i];
    if (slot != nullptr && slot->IsEnabled())
    {
        slot->AddRef();
        return slot;
    }
    if (kind >= kLightKindCount)
        return nullptr;
    LightSet* set = MakeSet(kind);
    if (set == nullptr)
        return nullptr;
    const auto free = std::find(m_sets.begin(), m_sets.end(), nullptr);
    if (free != m_sets.end())
        *free = set;
    else
        m_sets.push_back(set);
    if (slot != nullptr)
    {
        LightSet* old = slot;
        slot = nullptr;
        old->Release();
    }
    set->AddRef(); // the key's
    slot = set;
    set->AddRef(); // the caller's
    return set;
}

void LightManager::OnLightSetDestroyed(LightSet* set)
{
    const auto it = std::find(m_sets.begin(), m_sets.end(), set);
    if (it != m_sets.end())
        *it = nullptr;
    for (LightMatchKey* key : m_keys)
        for (LightSet*& held : key->m_sets)
            if (held == set)
                held = nullptr;
}
} // namespace rs
} // namespace vorta
