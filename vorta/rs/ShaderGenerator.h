#pragma once
// The shader generator: every shader of the pack is identified by a parameter key, one value per
// parameter (pass, quality, motion blur, instancing, skinning weights, shadows, light kinds, ...).
// The back end builds keys through fifteen well-known parameter identifiers and eight well-known
// value identifiers, resolved by name when the pack loads, and selects a shader for a key with the
// fallbacks of FindShader. The back end fills the shader caches from the pack's entries.
#include "vorta/rs/ShaderPack.h"
#include "vorta/system/string/String.h"

#include <cstdint>

namespace vorta
{
namespace rs
{
// A back-end object held by a shader cache entry (a program or a device shader).
class ShaderObject
{
public:
    virtual ~ShaderObject() = default;
    // Gives the cache's hold back.
    virtual void Release() = 0;
};

class ParameterId
{
public:
    virtual ~ParameterId() = default;
    // The position of an exact, case-sensitive match among the pack's parameter names; -1 when none.
    bool Resolve(const char* name);
    std::int32_t index = -1;
};

class ParameterValueId
{
public:
    virtual ~ParameterValueId() = default;
    // The first used entry of any group for the parameter that lists the value: its position among the
    // entry's candidate values (all of them, or the selected ones), with the group and entry indexes.
    bool Resolve(const char* parameterName, const char* valueName);
    std::int32_t value = -1;
    std::uint32_t group = 0;
    std::uint32_t entry = 0;
};

class ShaderGenerator
{
public:
    static constexpr std::uint32_t kParameterCount = 15;
    static constexpr std::uint32_t kValueIdCount = 8;
    static constexpr std::uint32_t kCacheCount = 3;

    // Well-known parameter identifiers.
    enum Id : std::uint32_t
    {
        kPass = 0,
        kQuality,
        kMotionBlur,
        kInstancing,
        kWeight,
        kShadow,
        kAmbientLight,
        kParallelLight,
        kEnvLight,
        kSpotLight,
        kLineLight,
        kHalfLambertLight,
        kRampLight,
        kMorph,
        kDepth,
    };
    // Well-known value identifiers.
    enum ValueId : std::uint32_t
    {
        kPassDefault = 0,
        kPassZPrepass,
        kPassNormal,
        kWeightRigid,
        kWeightStitching,
        kWeightSkin2,
        kWeightSkin3,
        kWeightSkin4,
    };

    // A parameter key: count values in use, each the index of the parameter's chosen value.
    class Parameter
    {
    public:
        Parameter() = default;
        Parameter(const Parameter& other);
        Parameter& operator=(const Parameter& other);
        virtual ~Parameter() = default;

        // Ignored outside 0 .. count - 1.
        void Set(std::uint32_t index, std::uint32_t value);
        // Ignored for ids of 15 and above and for ids not resolved within the count.
        void SetById(std::uint32_t id, std::uint32_t value);
        // 0 in the same cases.
        std::uint32_t GetById(std::uint32_t id) const;
        std::uint32_t Get(std::uint32_t index) const { return index < count ? values[index] : 0; }

        std::uint32_t count = kParameterCount;
        std::uint32_t values[kParameterCount] = {};
    };
    // Compares values 0 .. a.count - 1 as unsigned numbers: the caches' order.
    static bool ParameterLess(const Parameter& a, const Parameter& b);
    struct Less
    {
        bool operator()(const Parameter& a, const Parameter& b) const { return ParameterLess(a, b); }
    };

    // Parses the pack from the bytes, or without bytes from the path (read through the renderer's
    // file access), then resolves the identifiers. False when the pack cannot be read or parsed.
    static bool Load(const char* path, const void* data, std::uint64_t size);
    // Releases every cache entry's objects, the caches and the pack.
    static void Release();
    static bool IsLoaded();
    static std::uint32_t GetLoadMode();
    static const ShaderPack* GetPack();
    static void ResolveIds();
    static const ParameterId& GetParameterId(std::uint32_t id);
    static const ParameterValueId& GetValueId(std::uint32_t id);

    // The back end's shader of a key (cache 0), with the pass's ignored parameters cleared first and
    // three fallbacks: pass 0; the default key keeping only the weight; the default key. Null when
    // not even the default key has a shader.
    static ShaderObject* FindShader(const Parameter& key);
    // Fills a cache (0 to 2) for the back end; a key already present keeps its first entry and the
    // new objects are released. False without caches or for a cache beyond 2.
    static bool AddShader(std::uint32_t cache, const Parameter& key, ShaderObject* program, ShaderObject* shader);
    static std::size_t GetCacheSize(std::uint32_t cache);

    static std::uint32_t GetPassCount();
    // Null out of range.
    static const char* GetPassName(std::uint32_t index);

    // "_Parameter" or "_Group" and the number, in a static 16-byte buffer (at most 15 characters) that
    // the next call overwrites.
    static const char* DefaultParameterName(std::uint32_t n);
    static const char* DefaultGroupName(std::uint32_t n);
};
} // namespace rs
} // namespace vorta
