#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/property/PropertyInfoFactory.h"

#include <lua.hpp>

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
} // namespace

int Entity::AddPropertyScript(lua_State* state)
{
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

int Entity::GetClassNameScript(lua_State* state)
{
    const EntityInfo* info = GetClassInfo();
    const char* name = info != nullptr ? info->GetName().CStr() : "";
    lua_pushstring(state, name);
    return 1;
}
} // namespace zeb
