// The script interface of zeb::Entity, the root of every scripted class: its methods in the class
// table "Entity", the class tests, and the information dump.
#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/entity/access/PropertyIteration.h"
#include "zeb/entity/access/TypedPropertyAccess.h"
#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/reflection/property/PropertyAccessor.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/property/PropertyInfoFactory.h"
#include "zeb/reflection/value/Value.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"
#include "zeb/script/ScriptClassTable.h"

#include <lua.hpp>

#include <vector>

namespace zeb
{
namespace
{
// Scripts test the result against -1 rather than catching an error.
int PushFailure(lua_State* state)
{
    lua_pushnumber(state, -1);
    return 1;
}

// The class a script names: a class table's "_className" (a checked string) or a class name.
const EntityInfo* NamedClass(lua_State* state, bool tableOnly)
{
    const char* name = nullptr;
    std::size_t length = 0;
    if (lua_istable(state, 2))
    {
        lua_getfield(state, 2, GetScriptKeyName(12).CStr());
        name = luaL_checklstring(state, -1, &length);
    }
    else if (!tableOnly && lua_isstring(state, 2))
    {
        name = lua_tolstring(state, 2, &length);
    }
    else
    {
        luaL_error(state, tableOnly ? "arg2 must be a class table" : "arg2 must be a class table or class name");
        return nullptr;
    }
    const EntityInfo* info = EntityInfo::FindClass(HashString64(name, length));
    if (info == nullptr)
        luaL_error(state, "cannot find class \"%s\".", name);
    return info;
}
} // namespace

int Entity::AddPropertyScript(Lua& lua)
{
    lua_State* state = lua.GetState();
    // lua_tostring would turn numbers into strings in place; only real strings are names here.
    if (lua_type(state, 2) != LUA_TSTRING || lua_type(state, 3) != LUA_TSTRING)
        return PushFailure(state);
    std::size_t typeLength = 0;
    std::size_t nameLength = 0;
    const char* typeText = lua_tolstring(state, 2, &typeLength);
    const char* nameText = lua_tolstring(state, 3, &nameLength);

    std::uint32_t arraySize = 1;
    if (!lua_isnoneornil(state, 4))
    {
        if (lua_type(state, 4) != LUA_TNUMBER)
            return PushFailure(state);
        const lua_Number size = lua_tonumber(state, 4);
        // A size that is not a whole count that fits would wrap into a huge allocation.
        if (!(size >= 0 && size <= 0xFFFFFFFF) ||
            size != static_cast<lua_Number>(static_cast<std::uint32_t>(size)))
            return PushFailure(state);
        arraySize = static_cast<std::uint32_t>(size);
    }

    ErrorCode parsed = kSuccess;
    std::uint32_t type = 0;
    ParsePropertyType(parsed, type, String(typeText, typeLength));
    if (parsed != kSuccess)
        return PushFailure(state);
    if (AddDynamicProperty(type, String(nameText, nameLength), arraySize, PropertyInfo::kStaticArray) !=
        kSuccess)
        return PushFailure(state);
    return 0;
}

String Entity::GetClassNameString() const
{
    const EntityInfo* info = GetClassInfo();
    return info != nullptr ? info->GetNameString() : String();
}

int Entity::GetClassNameScript(Lua& lua)
{
    const EntityInfo* info = GetClassInfo();
    lua_pushstring(lua.GetState(), info != nullptr ? info->GetName().CStr() : "");
    return 1;
}

int Entity::IsKindOfScript(Lua& lua)
{
    const EntityInfo* info = NamedClass(lua.GetState(), false);
    lua_pushboolean(lua.GetState(), info != nullptr && IsKindOf(*info));
    return 1;
}

int Entity::IsMemberOfScript(Lua& lua)
{
    const EntityInfo* info = NamedClass(lua.GetState(), true);
    lua_pushboolean(lua.GetState(), info != nullptr && GetClassInfo() == info);
    return 1;
}

int Entity::DebugGetEntityCount(Lua& lua)
{
    lua_pushinteger(lua.GetState(), 0);
    return 1;
}

void Entity::RegisterScriptFunctions(Lua& lua)
{
    ScriptClassRegistrar registrar(lua, ClassInfo());
    registrar.RegisterMember("AddProperty", &Entity::AddPropertyScript)
        .RegisterMember("GetClassName", &Entity::GetClassNameScript)
        .RegisterMember("IsKindOf", &Entity::IsKindOfScript)
        .RegisterMember("IsMemberOf", &Entity::IsMemberOfScript)
        .RegisterStaticFunction("DebugGetEntityCount", &Entity::DebugGetEntityCount);
}

int Entity::BindScriptClass(lua_State* state)
{
    Lua lua(state);
    RegisterScriptFunctions(lua);
    return 0;
}

void Entity::BindScriptClassInState()
{
    zeb::BindScriptClassInState(&Entity::RegisterScriptFunctions);
}

// ---- Information dump --------------------------------------------------------------------------

namespace
{
const char* StorageFlag(const Entity& entity, const PropertyInfo& property)
{
    if (entity.IsDeclaredProperty(property))
        return "S";
    if (entity.GetDynamicProperties() != nullptr && entity.IsOwnDynamicProperty(&property))
        return "D";
    return " ";
}

const char* ReadFlag(const PropertyInfo& property)
{
    const PropertyAccessor* accessor = property.GetAccessor();
    if (accessor == nullptr || !accessor->IsReadable())
        return " ";
    return (accessor->flags & PropertyAccessor::kEditorReadable) != 0 ? "R" : "r";
}

const char* WriteFlag(const PropertyInfo& property)
{
    const PropertyAccessor* accessor = property.GetAccessor();
    if (accessor == nullptr || !accessor->IsWritable())
        return " ";
    return (accessor->flags & PropertyAccessor::kEditorWritable) != 0 ? "W" : "w";
}
} // namespace

void Entity::DumpInfo()
{
    const EntityInfo* info = GetClassInfo();
    DebugTrace("= Entity Info =\n");
    DebugTrace("address: 0x%p\n", static_cast<void*>(this));
    DebugTrace("class  : %s\n", info != nullptr ? info->GetName().CStr() : "");
    DebugTrace("functions:\n");
    for (const EntityInfo* c = info; c != nullptr; c = c->GetSuper())
    {
        for (const auto& entry : const_cast<EntityInfo*>(c)->GetFunctions())
        {
            DebugTrace("    [%s] %-15s @ %-15s\n", entry.value.member ? "m" : "c", entry.value.scriptName.CStr(),
                       c->GetName().CStr());
        }
    }
    DebugTrace("properties:\n");
    // The walk is taken first: reading values may run handlers that change the entity's properties.
    std::vector<PropertyInfo*> properties;
    PropertyIterator iterator;
    for (PropertyInfo* p = BeginProperties(*this, iterator).current; p != nullptr; p = NextProperty(iterator))
        properties.push_back(p);
    for (PropertyInfo* property : properties)
    {
        const char* storage = StorageFlag(*this, *property);
        const char* read = ReadFlag(*property);
        const char* write = WriteFlag(*property);
        const char* type = property->GetTypeName().CStr();
        const char* name = property->GetName().CStr();
        switch (property->GetContainer())
        {
        case PropertyInfo::kStaticArray:
        case PropertyInfo::kDynamicArray: {
            const std::uint32_t count = GetPropertyElementCount(*property);
            for (std::uint32_t i = 0; i < count; ++i)
            {
                const String text = GetPropertyValue(*property, i).ToString();
                DebugTrace("    %s:%s%s:%-12s:%-15s[%d] = %s\n", storage, read, write, type, name, static_cast<int>(i),
                           text.CStr());
            }
            break;
        }
        case PropertyInfo::kStringMap: {
            if (storage[0] == ' ')
                break;
            for (String key = GetNextPropertyMapKey(*this, *property, String()); !key.IsEmpty();
                 key = GetNextPropertyMapKey(*this, *property, key))
            {
                const String text = ReadPropertyMapValue(*this, *property, key).ToString();
                DebugTrace("    %s:%s%s:%-12s:%-15s[%s] = %s\n", storage, read, write, type, name, key.CStr(),
                           text.CStr());
            }
            break;
        }
        case PropertyInfo::kList:
            DebugTrace("    [%-7s] %s : LIST\n", storage, name);
            break;
        default:
            break;
        }
    }
}
} // namespace zeb
