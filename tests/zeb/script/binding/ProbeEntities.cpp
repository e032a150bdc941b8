#include "ProbeEntities.h"

#include "zeb/entity/EntityMemory.h"
#include "zeb/reflection/value/ValueType.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"
#include "zeb/script/ScriptAdditions.h"
#include "zeb/script/ScriptChunk.h"
#include "zeb/script/ScriptClassTable.h"
#include "zeb/script/Script.h"

#include <lua.hpp>

namespace zebtest
{
using namespace zeb;

void StartScriptEntityModel()
{
    static const bool started = [] {
        impl::CreateHandlerManager();
        CreateEntityKeepAliveList();
        SetLuaFileCallbacks(&GetEngineLuaFileCallbacks());
        EntityInfo::SetScriptClassBinder(&BindClassScript);
        CreateScriptStates();
        {
            ScriptScope scope(true, false);
            RegisterLightUserDataMetatable(scope.GetState());
        }
        InstallScriptGlobals();
        PendingClassSet::GetDefault().RegisterAll();
        return true;
    }();
    (void)started;
}

namespace
{
void BindProbeInState()
{
    BindScriptClassInState(&ScriptProbe::RegisterScriptFunctions);
}

const EnumItemDeclaration kModes[] = {{"Idle", 0}, {"Fast", 1}, {"Slow", 2}, {nullptr, 0}};
const EnumItemDeclaration kFlags[] = {{"A", 1}, {"B", 2}, {"C", 4}, {nullptr, 0}};
} // namespace

EntityInfo& ScriptProbe::ClassInfo()
{
    static EntityInfo info("ScriptProbe", &Entity::ClassInfo(), sizeof(ScriptProbe), 1, 1, 0,
                           new EntityLoadCreateFuncT<ScriptProbe>(), &ScriptProbe::RegisterScriptFunctions, nullptr,
                           nullptr, &BindProbeInState, 0x90001, &PendingClassSet::GetDefault());
    return info;
}
[[maybe_unused]] static const bool g_probeDeclared = (ScriptProbe::ClassInfo(), true);
[[maybe_unused]] static const bool g_modesDeclared = DeclareEnum(ScriptProbe::ClassInfo(), "ProbeMode", 0, kModes);
[[maybe_unused]] static const bool g_flagsDeclared = DeclareEnum(ScriptProbe::ClassInfo(), "ProbeFlags", 1, kFlags);

ZEB_DECLARE_PROPERTY(ScriptProbe, 0, count, kTypeInt32, 0, 1, "count", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 1, mode, kTypeUInt32, 0, 1, "mode", "rw", "ProbeMode");
ZEB_DECLARE_PROPERTY(ScriptProbe, 2, flags, kTypeUInt32, 0, 1, "flags", "rw", "ProbeFlags");
ZEB_DECLARE_PROPERTY(ScriptProbe, 3, big, kTypeInt64, 0, 1, "big", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 4, huge, kTypeUInt64, 0, 1, "huge", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 5, speed, kTypeFloat, 0, 1, "speed", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 6, precise, kTypeDouble, 0, 1, "precise", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 7, enabled, kTypeBool, 0, 1, "enabled", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 8, small, kTypeInt8, 0, 1, "small", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 9, word, kTypeUInt16, 0, 1, "word", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 10, label, kTypeString, 0, 1, "label", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 11, where, kTypePath, 0, 1, "where", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 12, target, kTypeEntityPtr, 0, 1, "target", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 13, position, kTypeVector3, 0, 1, "position", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 14, extent, kTypeVector4, 0, 1, "extent", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 15, rotation, kTypeQuat, 0, 1, "rotation", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 16, basis, kTypeMatrix3, 0, 1, "basis", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 17, world, kTypeMatrix4, 0, 1, "world", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 18, tint, kTypeColor, 0, 1, "tint", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 19, buddy, kTypeEntityHandle, 0, 1, "buddy", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 20, link, kTypeEntityLink, 0, 1, "link", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 21, wide, kTypeWideVector3, 0, 1, "wide", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 22, slots, kTypeInt32, 0, 3, "slots", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 23, values, kTypeInt32, 1, 1, "values", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 24, weights, kTypeFloat, 2, 1, "weights", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 25, queue, kTypeInt32, 3, 1, "queue", "rw", nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 26, modes, kTypeUInt32, 2, 1, "modes", "rw", "ProbeMode");
ZEB_DECLARE_PROPERTY(ScriptProbe, 27, hidden, kTypeInt32, 0, 1, nullptr, nullptr, nullptr);
ZEB_DECLARE_PROPERTY(ScriptProbe, 28, fixed, kTypeInt32, 0, 1, "fixed", "R", nullptr);

void ScriptProbe::RegisterScriptFunctions(Lua& lua)
{
    ScriptClassRegistrar registrar(lua, ClassInfo());
    registrar.RegisterMember("Double", &ScriptProbe::DoubleScript);
}

int ScriptProbe::DoubleScript(Lua& lua)
{
    lua_pushnumber(lua, luaL_checknumber(lua, 2) * 2 + count);
    return 1;
}

ZEB_DEFINE_ENTITY_CLASS(ScriptProbeChild, "ScriptProbeChild", ScriptProbe, 0, 0, 0x90001);
ZEB_DEFINE_ENTITY_CLASS(ScriptOther, "ScriptOther", zeb::Entity, 0, 0, 0x90001);
} // namespace zebtest
