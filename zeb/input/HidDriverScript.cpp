#include "zeb/input/HidDriverScript.h"

#include "zeb/input/HidDriver.h"
#include "zeb/script/LuaState.h"

#include <lua.hpp>

#include <string>
#include <vector>

namespace zeb
{
namespace
{
int CallDriverFunction(lua_State* state)
{
    const std::string function = lua_tostring(state, lua_upvalueindex(1));
    std::vector<ScriptValue> arguments;
    const int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i)
    {
        switch (lua_type(state, i))
        {
        case LUA_TNUMBER:
            arguments.push_back(ScriptValue::Of(lua_tonumber(state, i)));
            break;
        case LUA_TSTRING:
            arguments.push_back(ScriptValue::Of(lua_tostring(state, i)));
            break;
        default:
            arguments.push_back(ScriptValue());
            break;
        }
    }
    CallHidDriverLibrary(function, arguments);
    return 0;
}
} // namespace

void RegisterHidDriverScriptLibrary()
{
    CreateHidDriver();
    ScriptScope scope(true, false);
    lua_State* state = scope.GetState();
    if (state == nullptr)
        return;
    ExtensionDebugScope off(state, false);
    lua_newtable(state);
    for (const std::string& name : GetHidDriverLibraryFunctions())
    {
        lua_pushstring(state, name.c_str());
        lua_pushcclosure(state, CallDriverFunction, 1);
        lua_setfield(state, -2, name.c_str());
    }
    lua_setfield(state, LUA_GLOBALSINDEX, kHidDriverLibraryName);
}
} // namespace zeb
