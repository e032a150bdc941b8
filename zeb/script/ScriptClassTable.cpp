#include "zeb/script/ScriptClassTable.h"

#include "zeb/kernel/string/StringId.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"

#include <lua.hpp>

#include <cstring>

namespace zeb
{
namespace
{
struct ScriptKeyNames
{
    String names[15];
};

ScriptKeyNames& KeyNames()
{
    static ScriptKeyNames names;
    return names;
}

[[maybe_unused]] const bool g_keyNamesSet = [] {
    const char* const texts[] = {"__index",  "__newindex", "__gc",       "__call",    "__mode",
                                 "__eq",     "__add",      "__sub",      "__mul",     "__div",
                                 "__len",    "__tostring", "_className", "_scriptPath", "scriptClassName"};
    for (int i = 0; i < 15; ++i)
        SetScriptKeyName(i, texts[i]);
    return true;
}();

// A class-level property that scripts may read and write through the class table: readable accessor,
// a single plain value.
PropertyInfo* FindScriptClassProperty(const EntityInfo& info, lua_State* state, int keyIndex)
{
    if (!lua_isstring(state, keyIndex))
        return nullptr;
    const LuaStringView key = LuaToStringView(state, keyIndex);
    PropertyInfo* property = info.FindClassProperty(HashString64(key.text, key.length));
    if (property == nullptr || property->GetAccessor() == nullptr ||
        (property->GetAccessor()->flags & PropertyAccessor::kReadable) == 0 ||
        property->GetContainer() != PropertyInfo::kStaticArray || property->GetArraySize() != 1)
        return nullptr;
    return property;
}

const EntityInfo* ClassOfUpvalue(lua_State* state, int upvalue)
{
    if (!lua_isstring(state, lua_upvalueindex(upvalue)))
        return nullptr;
    std::size_t length = 0;
    const char* name = lua_tolstring(state, lua_upvalueindex(upvalue), &length);
    return EntityInfo::FindClass(HashString64(name, length));
}

int RunRegistrar(lua_State* state)
{
    auto registrar = reinterpret_cast<EntityInfo::ScriptRegistrar>(lua_touserdata(state, lua_upvalueindex(1)));
    if (registrar != nullptr)
    {
        Lua lua(state);
        registrar(lua);
    }
    return 0;
}
} // namespace

const String& GetScriptKeyName(int index)
{
    return KeyNames().names[index];
}

int SetScriptKeyName(int index, const char* text)
{
    KeyNames().names[index] = String(String::Literal, text);
    return index;
}

void CreateScriptClassTable(lua_State* state, const char* className, const char* superName)
{
    lua_getfield(state, LUA_GLOBALSINDEX, className);
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushstring(state, className);
        lua_pushvalue(state, -2);
        lua_rawset(state, LUA_GLOBALSINDEX);
    }
    const int table = lua_gettop(state);
    lua_pushstring(state, className);
    lua_setfield(state, table, GetScriptKeyName(12).CStr());
    if (superName != nullptr && superName[0] != '\0')
        lua_getfield(state, LUA_GLOBALSINDEX, superName);
    else
        lua_pushnil(state);
    lua_pushstring(state, className);
    lua_pushcclosure(state, ScriptClassIndex, 2);
    lua_setfield(state, table, GetScriptKeyName(0).CStr());
    lua_pushstring(state, className);
    lua_pushcclosure(state, ScriptClassNewIndex, 1);
    lua_setfield(state, table, GetScriptKeyName(1).CStr());
    lua_pushvalue(state, table);
    lua_setmetatable(state, table);
}

EntityFunctionRecord MakeMethodNameRecord(const ConstString& name, bool member)
{
    EntityFunctionRecord record;
    record.name = name;
    record.scriptName = name;
    record.member = member;
    return record;
}

bool AddScriptMethod(EntityInfo& info, const char* name, bool member)
{
    const EntityFunctionRecord record = MakeMethodNameRecord(ConstString(name), member);
    return info.GetFunctions().Insert(record.name, record);
}

// ---- The registrar -----------------------------------------------------------------------------

ScriptClassRegistrar::ScriptClassRegistrar(Lua& lua, EntityInfo& info)
    : m_lua(lua), m_info(info), m_top(lua_gettop(lua.GetState()))
{
    const EntityInfo* super = info.FindScriptClassOwner();
    CreateScriptClassTable(lua.GetState(), info.GetName().CStr(), super != nullptr ? super->GetName().CStr() : "");
}

ScriptClassRegistrar::~ScriptClassRegistrar()
{
    lua_settop(m_lua.GetState(), m_top);
}

ScriptClassRegistrar& ScriptClassRegistrar::RegisterStaticFunction(const char* name, StaticScriptFunction function)
{
    lua_State* state = m_lua.GetState();
    auto* slot = static_cast<StaticScriptFunction*>(lua_newuserdata(state, sizeof(StaticScriptFunction)));
    *slot = function;
    lua_pushcclosure(state, CallStaticScriptFunction, 1);
    lua_setfield(state, m_top + 1, name);
    AddScriptMethod(m_info, name, false);
    return *this;
}

ScriptClassRegistrar& ScriptClassRegistrar::RegisterCallOperator(StaticScriptFunction function)
{
    return RegisterStaticFunction(GetScriptKeyName(3).CStr(), function);
}

ScriptClassRegistrar& ScriptClassRegistrar::RegisterMemberFunction(const char* name, ScriptMethod method,
                                                                   std::int32_t adjustment)
{
    lua_State* state = m_lua.GetState();
    auto* binding = static_cast<ScriptMethodBinding*>(lua_newuserdata(state, sizeof(ScriptMethodBinding)));
    *binding = ScriptMethodBinding{method, adjustment, &m_info};
    lua_pushcclosure(state, CallEntityMemberFunction, 1);
    lua_setfield(state, m_top + 1, name);
    AddScriptMethod(m_info, name, true);
    return *this;
}

// ---- Trampolines -------------------------------------------------------------------------------

int CallStaticScriptFunction(lua_State* state)
{
    auto* slot = static_cast<StaticScriptFunction*>(lua_touserdata(state, lua_upvalueindex(1)));
    Lua lua(state);
    return slot != nullptr && *slot != nullptr ? (*slot)(lua) : 0;
}

int CallEntityMemberFunction(lua_State* state)
{
    const auto* binding = static_cast<const ScriptMethodBinding*>(lua_touserdata(state, lua_upvalueindex(1)));
    Entity* entity = LuaCheckEntity(state, 1);
    if (entity == nullptr)
        return luaL_error(state, "entity is null");
    if (binding == nullptr || !entity->IsKindOf(*binding->boundClass))
        return luaL_typerror(state, 1, binding != nullptr ? binding->boundClass->GetName().CStr() : "Entity");
    Entity* target = reinterpret_cast<Entity*>(reinterpret_cast<char*>(entity) + binding->adjustment);
    Lua lua(state);
    return (target->*(binding->method))(lua);
}

int ScriptClassIndex(lua_State* state)
{
    if (const EntityInfo* info = ClassOfUpvalue(state, 2))
    {
        if (PropertyInfo* property = FindScriptClassProperty(*info, state, 2))
        {
            const Value value = info->GetClassPropertyValue(*property);
            if (const EnumInfo* enumeration = property->GetEnumInfo())
            {
                const String text = enumeration->ToText(value.GetUInt32());
                if (text.IsEmpty())
                    return luaL_error(state, "cannot get an enum value!");
                LuaPushString(state, text);
                return 1;
            }
            return LuaPushPropertyValue(state, value) ? 1 : 0;
        }
    }
    lua_pushvalue(state, lua_upvalueindex(1));
    if (lua_isnil(state, -1))
        return 0;
    lua_pushvalue(state, 2);
    lua_gettable(state, -2);
    return 1;
}

int ScriptClassNewIndex(lua_State* state)
{
    if (const EntityInfo* info = ClassOfUpvalue(state, 1))
    {
        if (PropertyInfo* property = FindScriptClassProperty(*info, state, 2))
        {
            Value value = LuaToValue(state, 3);
            if (const EnumInfo* enumeration = property->GetEnumInfo())
            {
                const LuaStringView text = LuaToStringView(state, 3);
                std::uint32_t number = 0;
                if (enumeration->FromText(text.text, text.length, number) != 0)
                    return luaL_error(state, "value \"%s\" cannot be converted to enum \"%s\".", text.text,
                                      enumeration->GetEnumName().CStr());
                value = Value(number);
            }
            info->SetClassPropertyValue(*property, value);
            return 0;
        }
    }
    lua_settop(state, 3);
    lua_rawset(state, 1);
    return 0;
}

void BindScriptClassInState(EntityInfo::ScriptRegistrar registrar)
{
    ScriptScope scope(true, false);
    lua_State* state = scope.GetState();
    if (state == nullptr || registrar == nullptr)
        return;
    lua_pushlightuserdata(state, reinterpret_cast<void*>(registrar));
    lua_pushcclosure(state, RunRegistrar, 1);
    (void)lua_pcall(state, 0, 0, 0); // an error leaves the table as far as it was filled
}
} // namespace zeb
