#include "vorta/rs/ShaderGenerator.h"

#include "vorta/rs/FileFactory.h"
#include "vorta/rs/Log.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace vorta
{
namespace rs
{
namespace
{
const StringPoolGuard g_shaderGeneratorStrings;

struct CacheEntry
{
    ShaderObject* program = nullptr;
    ShaderObject* shader = nullptr;
};
using Cache = std::map<ShaderGenerator::Parameter, CacheEntry, ShaderGenerator::Less>;

struct GeneratorState
{
    std::unique_ptr<Cache> caches[ShaderGenerator::kCacheCount];
    std::unique_ptr<ShaderPack> pack;
    bool loaded = false;
    std::uint32_t loadMode = 0;
};
GeneratorState g_state;

ParameterId g_parameterIds[ShaderGenerator::kParameterCount];
ParameterValueId g_valueIds[ShaderGenerator::kValueIdCount];

const char* const kParameterNames[ShaderGenerator::kParameterCount] = {
    "PASS",          "QUALITY",   "MOTIONBLUR", "INSTANCING",         "WEIGHT",
    "SHADOW",        "AMBIENT_LIGHT", "PARALLEL_LIGHT", "ENV_LIGHT", "SPOT_LIGHT",
    "LINE_LIGHT",    "HALF_LAMBERT_LIGHT", "RAMP_LIGHT", "MORPH", "DEPTH"};

struct ValueName
{
    const char* parameter;
    const char* value;
};
const ValueName kValueNames[ShaderGenerator::kValueIdCount] = {
    {"PASS", "default"},        {"PASS", "zprepass"},     {"PASS", "normal"},
    {"WEIGHT", "rigid"},        {"WEIGHT", "stitching"},  {"WEIGHT", "skin_2weight"},
    {"WEIGHT", "skin_3weight"}, {"WEIGHT", "skin_4weight"}};

ShaderObject* Lookup(const ShaderGenerator::Parameter& key)
{
    if (!g_state.caches[0])
        return nullptr;
    const auto it = g_state.caches[0]->find(key);
    return it != g_state.caches[0]->end() ? it->second.shader : nullptr;
}

void ReleaseEntry(CacheEntry& entry)
{
    if (entry.program != nullptr)
        entry.program->Release();
    if (entry.shader != nullptr)
        entry.shader->Release();
    entry = CacheEntry();
}
} // namespace

bool ParameterId::Resolve(const char* name)
{
    index = -1;
    const ShaderPack* pack = g_state.pack.get();
    if (pack == nullptr || name == nullptr)
        return false;
    const std::vector<std::string>& names = pack->GetParameterNames();
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        if (names[i] == name)
        {
            index = static_cast<std::int32_t>(i);
            return true;
        }
    }
    return false;
}

bool ParameterValueId::Resolve(const char* parameterName, const char* valueName)
{
    value = -1;
    const ShaderPack* pack = g_state.pack.get();
    if (pack == nullptr || parameterName == nullptr || valueName == nullptr)
        return false;
    const std::vector<ShaderPack::Group>& groups = pack->GetGroups();
    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        for (std::size_t e = 0; e < groups[g].entries.size(); ++e)
        {
            const ShaderPack::ParameterEntry& entry = groups[g].entries[e];
            if (entry.parameterIndex < 0 || entry.parameterName != parameterName)
                continue;
            std::int32_t position = 0;
            auto matches = [&](std::size_t v) { return v < entry.values.size() && entry.values[v] == valueName; };
            bool found = false;
            if (entry.subset)
            {
                for (std::int32_t selected : entry.selected)
                {
                    if (selected < 0)
                        continue;
                    if (matches(static_cast<std::size_t>(selected)))
                    {
                        found = true;
                        break;
                    }
                    ++position;
                }
            }
            else
            {
                for (std::size_t v = 0; v < entry.values.size() && !found; ++v)
                {
                    if (matches(v))
                        found = true;
                    else
                        ++position;
                }
            }
            if (found)
            {
                value = position;
                group = static_cast<std::uint32_t>(g);
                this->entry = static_cast<std::uint32_t>(e);
                return true;
            }
        }
    }
    return false;
}

ShaderGenerator::Parameter::Parameter(const Parameter& other) : count(other.count)
{
    const std::uint32_t n = count < kParameterCount ? count : kParameterCount;
    for (std::uint32_t i = 0; i < n; ++i)
        values[i] = other.values[i];
}

ShaderGenerator::Parameter& ShaderGenerator::Parameter::operator=(const Parameter& other)
{
    count = other.count;
    const std::uint32_t n = count < kParameterCount ? count : kParameterCount;
    for (std::uint32_t i = 0; i < n; ++i)
        values[i] = other.values[i];
    return *this;
}

void ShaderGenerator::Parameter::Set(std::uint32_t index, std::uint32_t value)
{
    if (index < count && index < kParameterCount)
        values[index] = value;
}

void ShaderGenerator::Parameter::SetById(std::uint32_t id, std::uint32_t value)
{
    if (id >= kParameterCount)
        return;
    const std::int32_t index = g_parameterIds[id].index;
    if (index >= 0 && static_cast<std::uint32_t>(index) < count && index < static_cast<std::int32_t>(kParameterCount))
        values[index] = value;
}

std::uint32_t ShaderGenerator::Parameter::GetById(std::uint32_t id) const
{
    if (id >= kParameterCount)
        return 0;
    const std::int32_t index = g_parameterIds[id].index;
    if (index < 0 || static_cast<std::uint32_t>(index) >= count || index >= static_cast<std::int32_t>(kParameterCount))
        return 0;
    return values[index];
}

bool ShaderGenerator::ParameterLess(const Parameter& a, const Parameter& b)
{
    const std::uint32_t n = a.count < kParameterCount ? a.count : kParameterCount;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (a.values[i] != b.values[i])
            return a.values[i] < b.values[i];
    }
    return false;
}

bool ShaderGenerator::Load(const char* path, const void* data, std::uint64_t size)
{
    g_state.loadMode = 2;
    for (std::unique_ptr<Cache>& cache : g_state.caches)
        if (!cache)
            cache.reset(new Cache());
    if (!g_state.pack)
        g_state.pack.reset(new ShaderPack());
    zeb::SharedPtr<File> file;
    if (data == nullptr)
    {
        if (path == nullptr)
            return false;
        vorta::OpenFile(file, std::string_view(path));
        if (!file)
            return false;
        file->Wait();
        if (file->GetResult() != 0)
        {
            Log("shader pack \"%s\" cannot be read", path);
            return false;
        }
        data = file->GetData();
        size = file->GetSize();
    }
    ShaderPack parsed;
    if (!parsed.Parse(data, size))
    {
        Log("shader pack%s%s refused: %s", path != nullptr ? " " : "", path != nullptr ? path : "",
            parsed.GetError().c_str());
        return false;
    }
    *g_state.pack = std::move(parsed);
    g_state.loaded = true;
    ResolveIds();
    return true;
}

void ShaderGenerator::Release()
{
    if (!g_state.loaded)
        return;
    for (std::unique_ptr<Cache>& cache : g_state.caches)
    {
        if (!cache)
            continue;
        for (auto& [key, entry] : *cache)
            ReleaseEntry(entry);
        cache.reset();
    }
    g_state.pack.reset();
    g_state.loaded = false;
}

bool ShaderGenerator::IsLoaded()
{
    return g_state.loaded;
}

std::uint32_t ShaderGenerator::GetLoadMode()
{
    return g_state.loadMode;
}

const ShaderPack* ShaderGenerator::GetPack()
{
    return g_state.loaded ? g_state.pack.get() : nullptr;
}

void ShaderGenerator::ResolveIds()
{
    for (std::uint32_t i = 0; i < kParameterCount; ++i)
        g_parameterIds[i].Resolve(kParameterNames[i]);
    for (std::uint32_t i = 0; i < kValueIdCount; ++i)
        g_valueIds[i].Resolve(kValueNames[i].parameter, kValueNames[i].value);
}

const ParameterId& ShaderGenerator::GetParameterId(std::uint32_t id)
{
    return g_parameterIds[id < kParameterCount ? id : 0];
}

const ParameterValueId& ShaderGenerator::GetValueId(std::uint32_t id)
{
    return g_valueIds[id < kValueIdCount ? id : 0];
}

ShaderObject* ShaderGenerator::FindShader(const Parameter& key)
{
    Parameter copy(key);
    const ShaderPack* pack = g_state.pack.get();
    if (pack != nullptr && copy.count > 0 && copy.values[0] < pack->GetPasses().size())
    {
        const std::uint32_t ignored = pack->GetPasses()[copy.values[0]].ignoreMask;
        const std::uint32_t n = copy.count < kParameterCount ? copy.count : kParameterCount;
        for (std::uint32_t i = 1; i < n; ++i)
            if ((ignored & (1u << i)) != 0)
                copy.values[i] = 0;
    }
    if (ShaderObject* found = Lookup(copy))
        return found;
    if (copy.count > 0)
    {
        Parameter passless(copy);
        passless.values[0] = 0;
        if (ShaderObject* found = Lookup(passless))
            return found;
    }
    Parameter weighted;
    const std::int32_t weight = g_parameterIds[kWeight].index;
    if (weight >= 0 && static_cast<std::uint32_t>(weight) < copy.count &&
        static_cast<std::uint32_t>(weight) < weighted.count && weight < static_cast<std::int32_t>(kParameterCount))
        weighted.values[weight] = copy.values[weight];
    if (ShaderObject* found = Lookup(weighted))
        return found;
    return Lookup(Parameter());
}

bool ShaderGenerator::AddShader(std::uint32_t cache, const Parameter& key, ShaderObject* program, ShaderObject* shader)
{
    if (cache >= kCacheCount || !g_state.caches[cache])
    {
        CacheEntry dropped{program, shader};
        ReleaseEntry(dropped);
        return false;
    }
    const bool inserted = g_state.caches[cache]->emplace(key, CacheEntry{program, shader}).second;
    if (!inserted)
    {
        CacheEntry dropped{program, shader};
        ReleaseEntry(dropped);
    }
    return inserted;
}

std::size_t ShaderGenerator::GetCacheSize(std::uint32_t cache)
{
    return cache < kCacheCount && g_state.caches[cache] ? g_state.caches[cache]->size() : 0;
}

std::uint32_t ShaderGenerator::GetPassCount()
{
    const ShaderPack* pack = GetPack();
    return pack != nullptr ? static_cast<std::uint32_t>(pack->GetPasses().size()) : 0;
}

const char* ShaderGenerator::GetPassName(std::uint32_t index)
{
    const ShaderPack* pack = GetPack();
    if (pack == nullptr || index >= pack->GetPasses().size())
        return nullptr;
    return pack->GetPasses()[index].name.c_str();
}

const char* ShaderGenerator::DefaultParameterName(std::uint32_t n)
{
    static char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "_Parameter%u", n);
    return buffer;
}

const char* ShaderGenerator::DefaultGroupName(std::uint32_t n)
{
    static char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "_Group%u", n);
    return buffer;
}
} // namespace rs
} // namespace vorta
