#include "zeb/script/LuaProperty.h"

#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/access/PropertyInsertion.h"
#include "zeb/entity/access/TypedPropertyAccess.h"
#include "zeb/reflection/property/EnumInfo.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/script/LuaConvert.h"

#include <lua.hpp>

#include <new>

namespace zeb
{
namespace
{
const String& MetatableName()
{
    static const String name(String::Literal, "LuaProperty");
    return name;
}

[[maybe_unused]] const bool g_nameMade = (MetatableName(), true);

// The nearest class from the entity's own (or "Entity" for none) that has a class table.
const EntityInfo* ScriptClassOf(Entity* entity)
{
    const EntityInfo* info = entity != nullptr ? entity->GetClassInfo() : &Entity::ClassInfo();
    for (const EntityInfo* c = info; c != nullptr; c = c->GetSuper())
    {
        if (c->HasScriptClass())
            return c;
    }
    return nullptr;
}

int ProxyGc(lua_State* state)
{
    auto* proxy = static_cast<impl::LuaProperty*>(luaL_checkudata(state, 1, MetatableName().CStr()));
    proxy->~LuaProperty();
    return 0;
}

void PushEnumText(lua_State* state, const String& text)
{
    if (text.IsEmpty())
        luaL_error(state, "cannot get an enum value!");
    LuaPushString(state, text);
}

// The proxy at argument 1 with its live entity, after the common checks (dead entity, missing
// descriptor, containers scripts cannot use).
struct ResolvedProxy
{
    EntityPtr entity;
    PropertyInfo* property = nullptr;
};

ResolvedProxy ResolveProxy(lua_State* state)
{
    auto* proxy = static_cast<impl::LuaProperty*>(luaL_checkudata(state, 1, MetatableName().CStr()));
    ResolvedProxy resolved;
    resolved.entity = proxy->handle.Lock();
    if (!resolved.entity)
        luaL_error(state, "entity is nil while accessing property");
    resolved.property = proxy->property;
    if (resolved.property == nullptr)
    {
        const EntityInfo* info = resolved.entity->GetClassInfo();
        luaL_error(state, "property info of entity(%s:0x%p) is NULL", info != nullptr ? info->GetName().CStr() : "",
                   static_cast<void*>(resolved.entity.Get()));
    }
    const std::uint32_t container = resolved.property->GetContainer();
    if (container > PropertyInfo::kList)
        luaL_error(state, "undefined container type %d", static_cast<int>(container));
    if (container == PropertyInfo::kList)
        luaL_error(state, "List container is not supported in lua");
    return resolved;
}

// Element i of an array property, or the value under a key of a map, as scripts see it.
void PushElement(lua_State* state, Entity& entity, PropertyInfo& property, const Value& value, bool map)
{
    const EnumInfo* enumeration = property.GetEnumInfo();
    if (enumeration == nullptr)
    {
        LuaPushValue(state, value);
        return;
    }
    if (map)
        PushEnumText(state, String(enumeration->GetName(value.GetUInt32()).CStr()));
    else
        PushEnumText(state, enumeration->ToText(value.GetUInt32()));
    (void)entity;
}

int NextOverArray(lua_State* state, ResolvedProxy& proxy)
{
    const lua_Integer previous = lua_tointeger(state, 2);
    const std::uint32_t count = proxy.entity->GetPropertyElementCount(*proxy.property);
    if (previous < 0 || static_cast<std::uint64_t>(previous) >= count)
    {
        lua_pushnil(state);
        return 1;
    }
    const auto index = static_cast<std::uint32_t>(previous);
    lua_pushinteger(state, previous + 1);
    PushElement(state, *proxy.entity, *proxy.property, proxy.entity->GetPropertyValue(*proxy.property, index),
                false);
    return 2;
}

int PairsOf(lua_State* state, lua_CFunction next, bool fromZero)
{
    auto* proxy = static_cast<impl::LuaProperty*>(luaL_checkudata(state, 1, MetatableName().CStr()));
    const EntityPtr entity = proxy->handle.Lock();
    if (!entity || proxy->property == nullptr)
        return luaL_error(state, " illegal property for 'pairs'");
    if (IsPlainProperty(*proxy->property))
        return luaL_error(state, "is not array !");
    lua_pushcfunction(state, next);
    lua_pushvalue(state, 1);
    if (fromZero)
        lua_pushinteger(state, 0);
    else
        lua_pushnil(state);
    return 3;
}
} // namespace

const String& GetLuaPropertyMetatableName()
{
    return MetatableName();
}

bool IsPlainProperty(const PropertyInfo& property)
{
    return property.GetContainer() == PropertyInfo::kStaticArray && property.GetArraySize() == 1;
}

// ---- Entities ----------------------------------------------------------------------------------

int LuaEntityIndex(lua_State* state)
{
    Entity* entity = LuaCheckEntity(state, 1);
    if (entity != nullptr && lua_isstring(state, 2))
    {
        const LuaStringView key = LuaToStringView(state, 2);
        if (PropertyInfo* property = entity->FindScriptProperty(key.GetId().value))
        {
            if (!IsPlainProperty(*property))
            {
                PushLuaProperty(state, entity, property);
                return 1;
            }
            const Value value = entity->GetPropertyValue(*property, 0);
            if (const EnumInfo* enumeration = property->GetEnumInfo())
            {
                PushEnumText(state, enumeration->ToText(value.GetUInt32()));
                return 1;
            }
            return LuaPushPropertyValue(state, value) ? 1 : 0;
        }
    }
    const EntityInfo* owner = ScriptClassOf(entity);
    if (owner == nullptr)
        return 0;
    lua_getfield(state, LUA_GLOBALSINDEX, owner->GetName().CStr());
    if (!lua_istable(state, -1))
        return 0;
    lua_pushvalue(state, 2);
    lua_gettable(state, -2);
    return 1;
}

int LuaEntityNewIndex(lua_State* state)
{
    Entity* entity = LuaCheckEntity(state, 1);
    if (entity == nullptr || !lua_isstring(state, 2))
        return 0;
    PropertyInfo* property = entity->FindScriptProperty(LuaToStringView(state, 2).GetId().value);
    if (property == nullptr)
        return 0;
    if (!IsPlainProperty(*property))
        return luaL_error(state, "cannot set array / map property");
    if (const EnumInfo* enumeration = property->GetEnumInfo())
    {
        bool notAString = false;
        const LuaStringView text = LuaToStringView(state, 3, &notAString);
        std::uint32_t number = 0;
        if (!notAString && enumeration->FromText(text.text, text.length, number) == 0)
        {
            SetPropertyValue(*entity, *property, 0, Value(static_cast<std::int32_t>(number)), true);
            return 0;
        }
    }
    const std::uint32_t type = property->GetType();
    if (type == kTypePropertyInfo || type > kTypeWideVector3)
        return 0;
    SetPropertyValue(*entity, *property, 0, LuaToTypedValue(state, 3, type), true);
    return 0;
}

// ---- Proxies -----------------------------------------------------------------------------------

void PushLuaProperty(lua_State* state, Entity* entity, PropertyInfo* property)
{
    void* block = lua_newuserdata(state, sizeof(impl::LuaProperty));
    new (block) impl::LuaProperty(entity != nullptr ? entity->GetHandle() : EntityHandle(), property);
    if (luaL_newmetatable(state, MetatableName().CStr()))
    {
        static const luaL_Reg kMethods[] = {{"__gc", ProxyGc},
                                            {"__tostring", LuaPropertyToString},
                                            {"__index", LuaPropertyIndex},
                                            {"__newindex", LuaPropertyNewIndex},
                                            {"__len", LuaPropertyLength},
                                            {nullptr, nullptr}};
        luaL_register(state, nullptr, kMethods);
    }
    lua_setmetatable(state, -2);
}

int LuaPropertyIndex(lua_State* state)
{
    ResolvedProxy proxy = ResolveProxy(state);
    if (proxy.property->GetContainer() == PropertyInfo::kStringMap)
    {
        const String key = LuaToString(state, 2);
        PushElement(state, *proxy.entity, *proxy.property, ReadPropertyMapValue(*proxy.entity, *proxy.property, key),
                    true);
        return 1;
    }
    const lua_Integer index = lua_tointeger(state, 2) - 1;
    const std::uint32_t element = index < 0 || index > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(index);
    PushElement(state, *proxy.entity, *proxy.property, proxy.entity->GetPropertyValue(*proxy.property, element),
                false);
    return 1;
}

int LuaPropertyNewIndex(lua_State* state)
{
    ResolvedProxy proxy = ResolveProxy(state);
    PropertyInfo& property = *proxy.property;
    Value value = LuaToTypedValue(state, 3, property.GetType());
    if (const EnumInfo* enumeration = property.GetEnumInfo())
    {
        const LuaStringView text = LuaToStringView(state, 3);
        std::uint32_t number = 0;
        if (enumeration->FromText(text.text, text.length, number) != 0)
            return luaL_error(state, "value(%s) cannot convert to an enum Value", text.text);
        value = Value(number);
    }
    switch (property.GetContainer())
    {
    case PropertyInfo::kStaticArray: {
        const lua_Integer index = lua_tointeger(state, 2) - 1;
        if (index >= 0 && index <= 0xFFFFFFFF)
            SetPropertyValue(*proxy.entity, property, static_cast<std::uint32_t>(index), value, true);
        return 0;
    }
    case PropertyInfo::kDynamicArray: {
        const lua_Integer position = lua_tointeger(state, 2);
        if (position <= 0)
            return luaL_error(state, "index must be greater than 1");
        if (position - 1 > 0xFFFFFFFF)
            return 0;
        const auto index = static_cast<std::uint32_t>(position - 1);
        if (index < proxy.entity->GetPropertyElementCount(property))
            SetPropertyValue(*proxy.entity, property, index, value, true);
        else
            InsertPropertyValue(*proxy.entity, property, index, value);
        return 0;
    }
    default: {
        const String key = LuaToString(state, 2);
        SetPropertyMapValue(*proxy.entity, property, key, value, true);
        return 0;
    }
    }
}

int LuaPropertyLength(lua_State* state)
{
    ResolvedProxy proxy = ResolveProxy(state);
    lua_pushnumber(state, static_cast<double>(proxy.entity->GetPropertyElementCount(*proxy.property)));
    return 1;
}

int LuaPropertyToString(lua_State* state)
{
    auto* proxy = static_cast<impl::LuaProperty*>(luaL_checkudata(state, 1, MetatableName().CStr()));
    const EntityPtr entity = proxy->handle.Lock();
    if (!entity || proxy->property == nullptr)
    {
        lua_pushstring(state, "Property: NULL");
        return 1;
    }
    const EntityInfo* info = entity->GetClassInfo();
    lua_pushfstring(state, "Property: %s(0x%p).%s", info != nullptr ? info->GetName().CStr() : "",
                    static_cast<void*>(entity.Get()), proxy->property->GetName().CStr());
    return 1;
}

int LuaPropertyPairs(lua_State* state)
{
    return PairsOf(state, LuaPropertyNext, false);
}

int LuaPropertyIPairs(lua_State* state)
{
    return PairsOf(state, LuaPropertyINext, true);
}

int LuaPropertyNext(lua_State* state)
{
    ResolvedProxy proxy = ResolveProxy(state);
    if (proxy.property->GetContainer() != PropertyInfo::kStringMap)
        return NextOverArray(state, proxy);
    const String previous = lua_isnil(state, 2) ? String() : LuaToString(state, 2);
    const String key = GetNextPropertyMapKey(*proxy.entity, *proxy.property, previous);
    if (key.IsEmpty())
    {
        lua_pushnil(state);
        return 1;
    }
    LuaPushString(state, key);
    PushElement(state, *proxy.entity, *proxy.property, ReadPropertyMapValue(*proxy.entity, *proxy.property, key),
                true);
    return 2;
}

int LuaPropertyINext(lua_State* state)
{
    ResolvedProxy proxy = ResolveProxy(state);
    if (proxy.property->GetContainer() == PropertyInfo::kStringMap)
        return 0;
    return NextOverArray(state, proxy);
}
} // namespace zeb
