#include "vorta/rd/LightCommands.h"

#include "vorta/rd/seam/RenderDriver.h"
#include "vorta/rs/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace vorta
{
namespace rd
{
namespace
{
std::vector<rs::Light*> g_lights;
std::map<std::uint32_t, rs::LightMatchKey*> g_keys;
// The holds command 3 took on sets and command 4 has not given back yet, one entry per hold.
std::vector<rs::LightSet*> g_setHolds;

rs::LightManager* Manager()
{
    rs::Renderer* renderer = rs::Renderer::GetInstance();
    return renderer != nullptr ? renderer->GetLightManager() : nullptr;
}

std::string KeyName(std::uint32_t handle)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%x", handle);
    return text;
}

// The parameter words of a packet, read in command order; false once they run out.
class Words
{
public:
    explicit Words(LightCommandPacket& packet) : m_packet(packet) {}
    bool Take(std::uint32_t& out)
    {
        if (m_next >= m_packet.words.size())
            return false;
        out = m_packet.words[m_next++];
        return true;
    }
    bool Take(float& out)
    {
        std::uint32_t bits = 0;
        if (!Take(bits))
            return false;
        std::memcpy(&out, &bits, 4);
        return true;
    }
    template <std::size_t N> bool Take(float (&out)[N])
    {
        for (float& f : out)
            if (!Take(f))
                return false;
        return true;
    }
    // The block a word names, moved out of the packet (empty for an index out of range).
    bool TakeBlock(zeb::SharedPtr<DataBlock>& out)
    {
        std::uint32_t index = 0;
        if (!Take(index))
            return false;
        if (index < m_packet.blocks.size())
            out = std::move(m_packet.blocks[index]);
        return true;
    }

private:
    LightCommandPacket& m_packet;
    std::size_t m_next = 0;
};

rs::Accessor* MainAccessor()
{
    RenderDriver* driver = RenderDriver::GetInstance();
    rs::RenderContext* main = driver != nullptr ? driver->GetContext(0) : nullptr;
    return main != nullptr ? &main->GetAccessor() : nullptr;
}

bool KindIn(const rs::Light* light, std::initializer_list<std::uint32_t> kinds)
{
    return light != nullptr && std::find(kinds.begin(), kinds.end(), light->GetKind()) != kinds.end();
}

// One command: false when the words ran out.
bool Execute(std::uint32_t opcode, Words& words)
{
    std::uint32_t a = 0, b = 0;
    float f[6] = {};
    switch (opcode)
    {
    case 0:
        if (!words.Take(a))
            return false;
        CreateLightKey(a);
        return true;
    case 1:
        if (!words.Take(a))
            return false;
        DeleteLightKey(a);
        return true;
    case 2:
        if (!words.Take(a))
            return false;
        if (a == 0)
        {
            if (RenderDriver* driver = RenderDriver::GetInstance())
                driver->ReplaceSceneKey();
            if (rs::Accessor* accessor = MainAccessor())
                accessor->ClearIndexedVectors();
        }
        else
            RenewLightKey(a);
        return true;
    case 3:
    case 4:
    {
        if (!words.Take(a) || !words.Take(b))
            return false;
        rs::LightMatchKey* key = GetLightKey(a);
        rs::LightManager* manager = Manager();
        if (key == nullptr || manager == nullptr)
            return true;
        const std::uint32_t kind = LightKindFromCode(b);
        if (opcode == 3)
        {
            if (rs::LightSet* set = manager->GetOrCreateSet(kind, &key))
                g_setHolds.push_back(set);
        }
        else if (rs::LightSet* set = manager->GetLightSet(kind, &key))
        {
            const auto held = std::find(g_setHolds.begin(), g_setHolds.end(), set);
            if (held != g_setHolds.end())
                g_setHolds.erase(held);
            set->Release();
        }
        return true;
    }
    case 5:
    {
        std::uint32_t slot = 0, id = 0;
        if (!words.Take(a) || !words.Take(b) || !words.Take(slot) || !words.Take(id))
            return false;
        rs::LightMatchKey* key = GetLightKey(a);
        rs::LightManager* manager = Manager();
        rs::Light* light = FindLight(id);
        rs::LightSet* set = manager != nullptr ? manager->GetLightSet(LightKindFromCode(b), &key) : nullptr;
        if (set != nullptr && light != nullptr)
            set->SetLight(slot, light);
        return true;
    }
    case 6:
        if (!words.Take(a) || !words.Take(b))
            return false;
        if (rs::Light* light = CreateLightOfCode(a, b))
            g_lights.push_back(light);
        return true;
    case 7:
        if (!words.Take(a))
            return false;
        if (rs::Light* light = FindLight(a))
        {
            RemoveLight(light);
            light->Release();
        }
        return true;
    case 8:
    case 9:
    case 10:
    {
        if (!words.Take(a) || !words.Take(b))
            return false;
        rs::Light* light = FindLight(a);
        if (light == nullptr)
            return true;
        const bool on = (b & 0xFFu) != 0;
        if (opcode == 8)
            on ? light->MarkDirty() : light->ClearDirty();
        else if (opcode == 9)
            on ? light->SetEnabled() : light->ClearEnabled();
        else
            on ? light->SetSwitch2() : light->ClearSwitch2();
        return true;
    }
    case 11:
    {
        float v[4];
        if (!words.Take(a) || !words.Take(v))
            return false;
        rs::Light* light = FindLight(a);
        if (KindIn(light, {0, 1, 2, 3, 5, 6}))
            light->SetP0({v[0], v[1], v[2], v[3]});
        else if (KindIn(light, {4, 9}))
            light->SetP0Uncounted({v[0], v[1], v[2], v[3]});
        return true;
    }
    case 12:
    case 13:
    case 15:
    {
        float v[3];
        if (!words.Take(a) || !words.Take(v))
            return false;
        rs::Light* light = FindLight(a);
        if (light == nullptr)
            return true;
        const std::uint32_t kind = light->GetKind();
        if (opcode == 12)
        {
            if (kind == 1 || kind == 5)
                light->SetP1Direction(v[0], v[1], v[2]);
            else if (kind == 3)
                light->SetP2Direction(v[0], v[1], v[2]);
            else if (kind == 4)
                light->SetP3XyzUncounted(v[0], v[1], v[2]);
        }
        else if (opcode == 13)
        {
            if (kind == 2 || kind == 3)
                light->SetP1Xyz(v[0], v[1], v[2]);
            else if (kind == 5)
                light->SetP2Xyz(v[0], v[1], v[2]);
            else if (kind == 7)
                light->SetP0Xyz(v[0], v[1], v[2]);
        }
        else
        {
            if (kind == 2)
                light->SetP2Xyz(v[0], v[1], v[2]);
            else if (kind == 3)
                light->SetP3Xyz(v[0], v[1], v[2]);
        }
        return true;
    }
    case 14:
        if (!words.Take(a) || !words.Take(f))
            return false;
        if (rs::Light* light = FindLight(a); KindIn(light, {4}))
            light->SetP1P2({f[0], f[1], f[2], 0.0f}, {f[3], f[4], f[5], 0.0f});
        return true;
    case 16:
    {
        float v[2];
        if (!words.Take(a) || !words.Take(v))
            return false;
        rs::Light* light = FindLight(a);
        if (KindIn(light, {3}))
            light->SetConeAngles(v[0], v[1]);
        else if (KindIn(light, {4}))
            light->SetScalarPair(v[0], v[1]);
        else if (KindIn(light, {5}))
            light->SetConeAnglesP3(v[0], v[1]);
        return true;
    }
    case 17:
        if (!words.Take(a) || !words.Take(b))
            return false;
        if (rs::Light* light = FindLight(a); KindIn(light, {7}))
        {
            zeb::SharedPtr<rs::Texture> texture;
            if (RenderDriver* driver = RenderDriver::GetInstance())
                texture = driver->GetTexture(b);
            if (texture && !texture->IsReady())
                texture.Reset(nullptr);
            static_cast<rs::CubemapLight*>(light)->SetTexture(texture);
        }
        return true;
    case 18:
    case 19:
    {
        float v = 0.0f;
        if (!words.Take(a) || !words.Take(v))
            return false;
        rs::Light* light = FindLight(a);
        if (opcode == 18 && KindIn(light, {6}))
            light->SetScalarP1xCounted(v);
        else if (opcode == 18 && KindIn(light, {7}))
            light->SetScalarP1x(v);
        else if (opcode == 19 && KindIn(light, {6}))
            light->SetScalarP1y(v);
        return true;
    }
    case 20:
    {
        float v[4];
        if (!words.Take(a) || !words.Take(v))
            return false;
        if (rs::Light* light = FindLight(a); KindIn(light, {3}))
            light->SetFalloff(v[0], v[1], v[2], v[3]);
        return true;
    }
    case 21:
    case 22:
    {
        float v[3];
        if (!words.Take(a) || !words.Take(v))
            return false;
        if (rs::Light* light = FindLight(a); KindIn(light, {3}))
            opcode == 21 ? light->SetConeA(v[0], v[1], v[2]) : light->SetConeB(v[0], v[1], v[2]);
        return true;
    }
    case 23:
    {
        zeb::SharedPtr<DataBlock> block;
        if (!words.Take(a) || !words.TakeBlock(block))
            return false;
        rs::Light* light = FindLight(a);
        if (block && light != nullptr && light->GetKind() == rs::kIrvLight)
            static_cast<rs::IrvLight*>(light)->SetCoefficients(block->GetBytes(), block->GetSize());
        else if (block && light != nullptr && light->GetKind() == rs::kSHLight)
            static_cast<rs::SHLight*>(light)->SetCoefficients(block->GetBytes(), block->GetSize());
        return true; // the block is released here in every case
    }
    case 24:
    case 25:
    {
        float v[3];
        if (!words.Take(v))
            return false;
        if (rs::Accessor* accessor = MainAccessor())
            opcode == 24 ? accessor->SetVectorA({v[0], v[1], v[2], 0.0f}) : accessor->SetVectorB({v[0], v[1], v[2], 0.0f});
        return true;
    }
    case 26:
    {
        float v[3];
        if (!words.Take(a) || !words.Take(v))
            return false;
        if (rs::Accessor* accessor = MainAccessor())
            accessor->SetIndexedVector(a, {v[0], v[1], v[2], 0.0f});
        return true;
    }
    case 27:
    case 28:
    {
        float v = 0.0f;
        if (!words.Take(v))
            return false;
        if (rs::Accessor* accessor = MainAccessor())
            opcode == 27 ? accessor->SetScale(v) : accessor->SetInverse(v);
        return true;
    }
    case 29:
    {
        zeb::SharedPtr<DataBlock> block;
        if (!words.TakeBlock(block))
            return false;
        RenderDriver* driver = RenderDriver::GetInstance();
        if (block && driver != nullptr && driver->GetLuminanceGrid() != nullptr)
            driver->GetLuminanceGrid()->Load(block->GetBytes(), block->GetSize());
        return true;
    }
    default:
        return true; // unknown opcodes take no words
    }
}
} // namespace

DataBlock::DataBlock(const void* bytes, std::uint64_t size)
    : m_bytes(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size)
{
}

void LightCommandPacket::Float(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, 4);
    words.push_back(bits);
}

void LightCommandPacket::Block(const void* bytes, std::uint64_t size)
{
    words.push_back(static_cast<std::uint32_t>(blocks.size()));
    blocks.emplace_back(new DataBlock(bytes, size));
}

void ExecuteLightCommands(LightCommandPacket& packet)
{
    if (packet.skip != 0)
        return;
    Words words(packet);
    for (std::uint32_t opcode : packet.opcodes)
        if (!Execute(opcode, words))
            break;
    // Blocks no command took are released with the packet's holders.
    packet.blocks.clear();
}

rs::Light* FindLight(std::uint32_t id)
{
    for (rs::Light* light : g_lights)
        if (light->GetCreationValue() == id)
            return light;
    return nullptr;
}

void RemoveLight(rs::Light* light)
{
    const auto it = std::find(g_lights.begin(), g_lights.end(), light);
    if (it != g_lights.end())
        g_lights.erase(it);
}

void ReleaseAllLights()
{
    std::vector<rs::Light*> lights;
    lights.swap(g_lights);
    for (rs::Light* light : lights)
        light->Release();
    // Holds the game side took and never gave back would keep their sets for ever.
    std::vector<rs::LightSet*> holds;
    holds.swap(g_setHolds);
    for (rs::LightSet* set : holds)
        set->Release();
}

std::size_t GetLightCount()
{
    return g_lights.size();
}

rs::LightMatchKey* GetLightKey(std::uint32_t handle)
{
    if (handle == 0)
    {
        RenderDriver* driver = RenderDriver::GetInstance();
        return driver != nullptr ? driver->GetSceneKey() : nullptr;
    }
    const auto it = g_keys.find(handle);
    return it != g_keys.end() ? it->second : nullptr;
}

void CreateLightKey(std::uint32_t handle)
{
    rs::LightManager* manager = Manager();
    if (handle == 0 || manager == nullptr || g_keys.count(handle) != 0)
        return;
    if (rs::LightMatchKey* key = manager->FindOrCreateKey(KeyName(handle).c_str()))
        g_keys[handle] = key;
}

void DeleteLightKey(std::uint32_t handle)
{
    rs::LightManager* manager = Manager();
    const auto it = g_keys.find(handle);
    if (handle == 0 || manager == nullptr || it == g_keys.end())
        return;
    rs::LightMatchKey* key = it->second;
    manager->RemoveKey(&key);
    g_keys.erase(it);
}

void RenewLightKey(std::uint32_t handle)
{
    rs::LightManager* manager = Manager();
    const auto it = g_keys.find(handle);
    if (manager == nullptr || it == g_keys.end())
        return;
    rs::LightMatchKey* key = it->second;
    manager->RemoveKey(&key);
    it->second = manager->FindOrCreateKey(KeyName(handle).c_str());
}

void ClearLightKeys()
{
    g_keys.clear();
}

std::uint32_t LightKindFromCode(std::uint32_t code)
{
    switch (code)
    {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
        return code;
    case 6:
        return rs::kCubemapLight;
    case 7:
        return rs::kExponentialFog;
    default:
        return 0;
    }
}

rs::Light* CreateLightOfCode(std::uint32_t code, std::uint32_t id)
{
    if (code > 9)
        return nullptr;
    switch (LightKindFromCode(code))
    {
    case rs::kAmbientLight: return rs::AmbientLight::Create(id);
    case rs::kParallelLight: return rs::ParallelLight::Create(id);
    case rs::kPointLight: return rs::PointLight::Create(id);
    case rs::kSpotLight: return rs::SpotLight::Create(id);
    case rs::kLineLight: return rs::LineLight::Create(id);
    case rs::kHalfLambertLight: return rs::HalfLambertLight::Create(id);
    case rs::kExponentialFog: return rs::ExponentialFog::Create(id);
    case rs::kCubemapLight: return rs::CubemapLight::Create(id);
    case rs::kIrvLight: return rs::IrvLight::Create(id);
    case rs::kSHLight: return rs::SHLight::Create(id);
    default: return nullptr;
    }
}
} // namespace rd
} // namespace vorta
