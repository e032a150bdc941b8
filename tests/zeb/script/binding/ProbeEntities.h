#pragma once
// The entity classes the binding tests reach from scripts: one property of every value type and
// container kind, enumerations, and a script registrar with a member method of its own.
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/reflection/container/Array.h"
#include "zeb/reflection/container/List.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/EntityModel.h"
#include "zeb/reflection/value/MathTypes.h"

#include <cstdint>

namespace zebtest
{
// Starts what the core module starts for scripts (handle list, keep-alive list, script state, the
// light-userdata metatable, the script globals) and registers the declared classes; once per process.
void StartScriptEntityModel();

class ScriptProbe : public zeb::Entity
{
    ZEB_ENTITY_CLASS(ScriptProbe)
public:
    explicit ScriptProbe(zeb::EntityLoadContext* context) : zeb::Entity(context) {}

    static void RegisterScriptFunctions(zeb::Lua& lua);
    // "Double" (number): twice the number plus the entity's count.
    int DoubleScript(zeb::Lua& lua);

    std::int32_t count = 0;
    std::uint32_t mode = 0;  // "ProbeMode"
    std::uint32_t flags = 0; // "ProbeFlags"
    std::int64_t big = 0;
    std::uint64_t huge = 0;
    float speed = 0.0f;
    double precise = 0.0;
    bool enabled = false;
    std::int8_t small = 0;
    std::uint16_t word = 0;
    zeb::String label;
    zeb::Path where;
    zeb::EntityPtr target;
    Vectormath::Aos::Vector3 position;
    Vectormath::Aos::Vector4 extent;
    Vectormath::Aos::Quat rotation;
    Vectormath::Aos::Matrix3 basis = Vectormath::Aos::Matrix3::Identity();
    Vectormath::Aos::Matrix4 world = Vectormath::Aos::Matrix4::Identity();
    zeb::Color tint;
    zeb::EntityHandle buddy;
    zeb::EntityLink link;
    zeb::math::WideVector3 wide;
    std::int32_t slots[3] = {0, 0, 0};
    zeb::Array<std::int32_t> values;
    zeb::StringMap<float> weights;
    zeb::List<std::int32_t> queue;
    zeb::StringMap<std::uint32_t> modes; // "ProbeMode"
    std::int32_t hidden = 0;             // no accessor
    std::int32_t fixed = 9;              // read only
};

// A derived class with no script table of its own: it reaches ScriptProbe's through the chain.
class ScriptProbeChild : public ScriptProbe
{
    ZEB_ENTITY_CLASS(ScriptProbeChild)
public:
    explicit ScriptProbeChild(zeb::EntityLoadContext* context) : ScriptProbe(context) {}
};

// An unrelated scripted class.
class ScriptOther : public zeb::Entity
{
    ZEB_ENTITY_CLASS(ScriptOther)
public:
    explicit ScriptOther(zeb::EntityLoadContext* context) : zeb::Entity(context) {}
};
} // namespace zebtest
