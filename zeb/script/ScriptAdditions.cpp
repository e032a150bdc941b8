#include "zeb/script/ScriptAdditions.h"

#include "zeb/script/LuaState.h"

#include <lua.hpp>

namespace zeb
{
namespace
{
const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};
} // namespace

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
