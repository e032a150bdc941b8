#include "zeb/script/ScriptAdditions.h"

#include "zeb/entity/EntityInfo.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaProperty.h"
#include "zeb/script/LuaState.h"

#include <lua.hpp>

namespace zeb
{
namespace
{
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};

// A userdata argument is a property proxy: the proxy metatable must exist.
bool IsProxyArgument(lua_State* state)
{
    if (!lua_isuserdata(state, 1) || lua_islightuserdata(state, 1))
        return false;
    LuaGetRegistryField(state, GetLuaPropertyMetatableName());
    if (lua_isnil(state, -1))
        luaL_error(state, "unrecognized type.");
    lua_pop(state, 1);
    return true;
}

int InstallPairs(lua_State* state)
{
    lua_pushcfunction(state, LuaPairs);
    lua_setfield(state, LUA_GLOBALSINDEX, "pairs");
    lua_pushcfunction(state, LuaIPairs);
    lua_setfield(state, LUA_GLOBALSINDEX, "ipairs");
    return 0;
}

int InstallNull(lua_State* state)
{
    lua_pushstring(state, "NULL");
    lua_pushlightuserdata(state, nullptr);
    lua_rawset(state, LUA_GLOBALSINDEX);
    return 0;
}

int IPairsStep(lua_State* state)
{
    const lua_Integer i = luaL_checkinteger(state, 2) + 1;
    lua_pushinteger(state, i);
    lua_rawgeti(state, 1, static_cast<int>(i));
    return lua_isnil(state, -1) ? 0 : 2;
}
} // namespace

int LuaPairs(lua_State* state)
{
    if (IsProxyArgument(state))
        return LuaPropertyPairs(state);
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_getfield(state, LUA_GLOBALSINDEX, "next");
    lua_pushvalue(state, 1);
    lua_pushnil(state);
    return 3;
}

int LuaIPairs(lua_State* state)
{
    if (IsProxyArgument(state))
        return LuaPropertyIPairs(state);
    luaL_checktype(state, 1, LUA_TTABLE);
    lua_pushcfunction(state, IPairsStep);
    lua_pushvalue(state, 1);
    lua_pushinteger(state, 0);
    return 3;
}

void InstallScriptGlobals()
{
    ScriptScope scope(true, false);
    lua_State* state = scope.GetState();
    if (state == nullptr)
        return;
    ExtensionDebugScope off(state, false);
    if (lua_cpcall(state, InstallPairs, nullptr) != 0)
        lua_pop(state, 1);
    if (lua_cpcall(state, InstallNull, nullptr) != 0)
        lua_pop(state, 1);
}

void LuaPushFile(lua_State* state, File* file)
{
    LuaPushEntity(state, file);
}

FilePtr<File> LuaToFile(lua_State* state, int index)
{
    if (LuaIsEntity(state, index))
    {
        Entity* entity = LuaToEntity(state, index);
        if (entity != nullptr && entity->IsKindOf(File::ClassInfo()))
            return FilePtr<File>(static_cast<File*>(entity));
        return FilePtr<File>();
    }
    if (lua_isstring(state, index))
        return File::GetOrCreate(LuaToPath(state, index));
    return FilePtr<File>();
}

int OpenFileType(lua_State* state)
{
    luaL_newmetatable(state, "zeb.File");
    lua_pushvalue(state, -1);
    lua_setfield(state, -2, "__index");
    RegisterScriptLibrary(state, nullptr, kNoFunctions);
    lua_pop(state, 1);
    RegisterScriptLibrary(state, "File", kNoFunctions);
    lua_pushvalue(state, -1);
    lua_setmetatable(state, -2);
    return 1;
}
} // namespace zeb
