#include "zeb/script/LuaExtBind.h"

#include "zeb/kernel/string/StringId.h"

#include <lua.hpp>

#include <initializer_list>

namespace zeb::LuaExtBind
{
namespace
{
// Namespaces are made one at a time: the root builder (the globals table) and the one being filled.
Namespace* g_root = nullptr;
Namespace* g_current = nullptr;

int AbsoluteIndex(lua_State* state, int index)
{
    return index < 0 && index > LUA_REGISTRYINDEX ? lua_gettop(state) + index + 1 : index;
}

// The key's text for messages: strings and numbers as they are, anything else by its type name.
const char* KeyText(lua_State* state, int index)
{
    if (lua_type(state, index) == LUA_TSTRING || lua_type(state, index) == LUA_TNUMBER)
    {
        lua_pushvalue(state, index); // never convert the caller's key in place
        const char* text = lua_tostring(state, -1);
        lua_replace(state, index);
        return text;
    }
    return luaL_typename(state, index);
}

void DoNothing(Context*) {}

// Whether the table at `index` has a metatable that carries both flag entries.
bool HasLockableMetatable(lua_State* state, int index)
{
    if (!lua_getmetatable(state, index))
        return false;
    lua_rawgeti(state, -1, kReadOnlyKey);
    lua_rawgeti(state, -2, kModifiedKey);
    const bool lockable = !lua_isnil(state, -1) && !lua_isnil(state, -2);
    lua_pop(state, 3);
    return lockable;
}

bool GlobalIsTable(lua_State* state, const char* name)
{
    lua_getfield(state, LUA_GLOBALSINDEX, name);
    const bool isTable = lua_istable(state, -1);
    lua_pop(state, 1);
    return isTable;
}
} // namespace

// ---- Context -----------------------------------------------------------------------------------

const char* Context::GetString(int index, std::uint64_t* hash) const
{
    std::size_t length = 0;
    const char* text = lua_isstring(state, index) ? lua_tolstring(state, index, &length) : nullptr;
    if (hash != nullptr)
        *hash = text != nullptr ? HashString64(text, length) : 0;
    return text;
}

double Context::GetNumber(int index) const
{
    return lua_tonumber(state, index);
}

void Context::PushBoolean(bool value)
{
    lua_pushboolean(state, value ? 1 : 0);
    ++results;
}

bool Context::CheckArgTypes(int count, const int* types) const
{
    for (int i = 1; i < count; ++i)
    {
        if (lua_type(state, i) != types[i])
            return false;
    }
    return true;
}

// ---- Namespaces --------------------------------------------------------------------------------

Namespace* OpenNamespace(lua_State* state, const char* name)
{
    if (state == nullptr || name == nullptr)
        return nullptr;
    CloseAll();
    g_root = new Namespace{state, nullptr, 0, lua_gettop(state), "_G"};
    lua_getfield(state, LUA_GLOBALSINDEX, "_G");
    if (!lua_istable(state, -1))
    {
        lua_pop(state, 1);
        lua_pushvalue(state, LUA_GLOBALSINDEX);
    }
    auto* builder = new Namespace{state, g_root, 0, lua_gettop(state), name};
    g_current = builder;

    const int parent = lua_gettop(state);
    lua_pushstring(state, name);
    lua_rawget(state, parent);
    const bool taken = !lua_isnil(state, -1);
    lua_pop(state, 1);
    if (taken)
    {
        CloseNamespace(builder);
        return nullptr;
    }

    builder->depth = g_root->depth + 1;
    lua_createtable(state, 0, 4);
    const int table = lua_gettop(state);
    lua_pushvalue(state, table);
    lua_setmetatable(state, table);
    lua_pushstring(state, "__index");
    lua_pushcfunction(state, Index);
    lua_rawset(state, table);
    lua_pushstring(state, "__newindex");
    lua_pushcfunction(state, NewIndex);
    lua_rawset(state, table);
    lua_newtable(state);
    lua_rawseti(state, table, kGettersKey);
    lua_newtable(state);
    lua_rawseti(state, table, kSettersKey);
    lua_pushstring(state, name);
    lua_pushvalue(state, table);
    lua_rawset(state, parent);
    return builder;
}

void CloseNamespace(Namespace* builder)
{
    if (builder == nullptr)
        return;
    if (g_current == builder)
        g_current = builder->parent;
    lua_settop(builder->state, builder->savedTop);
    if (builder == g_root)
        g_root = nullptr;
    delete builder;
    if (g_current != nullptr && g_current == g_root)
    {
        Namespace* root = g_root;
        g_current = nullptr;
        g_root = nullptr;
        lua_settop(root->state, root->savedTop);
        delete root;
    }
}

void CloseAll()
{
    // Every open builder, innermost first: a namespace left open must not keep the stack or leak.
    while (g_current != nullptr && g_current != g_root)
        CloseNamespace(g_current);
    if (g_root != nullptr)
    {
        lua_settop(g_root->state, g_root->savedTop);
        delete g_root;
    }
    g_root = nullptr;
    g_current = nullptr;
}

bool AddFunction(Namespace* builder, const char* name, Function function)
{
    if (builder == nullptr || name == nullptr || function == nullptr)
        return false;
    lua_State* state = builder->state;
    const int table = builder->savedTop + 1;
    lua_pushstring(state, name);
    lua_pushlightuserdata(state, reinterpret_cast<void*>(function));
    lua_pushcclosure(state, CallFunction, 1);
    lua_rawset(state, table);
    return true;
}

void AddConstant(Namespace* builder, const char* name, double number)
{
    if (builder == nullptr || name == nullptr)
        return;
    lua_State* state = builder->state;
    const int table = builder->savedTop + 1;
    lua_rawgeti(state, table, kGettersKey);
    lua_pushstring(state, name);
    lua_pushnumber(state, number);
    lua_pushcclosure(state, ConstantGetter, 1);
    lua_rawset(state, -3);
    lua_pop(state, 1);
    lua_rawgeti(state, table, kSettersKey);
    lua_pushstring(state, name);
    lua_pushstring(state, name);
    lua_pushcclosure(state, ConstantSetter, 1);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

// ---- Lockable tables ---------------------------------------------------------------------------

bool MakeLockable(lua_State* state, int index)
{
    index = AbsoluteIndex(state, index);
    const int top = lua_gettop(state);
    bool result = true;
    if (lua_getmetatable(state, index))
    {
        lua_pop(state, 1);
        result = HasLockableMetatable(state, index);
    }
    else
    {
        lua_createtable(state, 0, 1);
        lua_pushstring(state, "__newindex");
        lua_pushcfunction(state, LockedNewIndex);
        lua_rawset(state, -3);
        lua_pushboolean(state, 0);
        lua_rawseti(state, -2, kReadOnlyKey);
        lua_pushboolean(state, 0);
        lua_rawseti(state, -2, kModifiedKey);
        lua_setmetatable(state, index);
    }
    lua_settop(state, top);
    return result;
}

bool SetTableFlag(lua_State* state, int index, std::int32_t flagKey, bool value)
{
    index = AbsoluteIndex(state, index);
    const int top = lua_gettop(state);
    if (!lua_istable(state, index) || !MakeLockable(state, index))
    {
        lua_settop(state, top);
        return false;
    }
    lua_getmetatable(state, index);
    lua_pushboolean(state, value ? 1 : 0);
    lua_rawseti(state, -2, flagKey);
    lua_settop(state, top);
    return true;
}

namespace
{
bool ReadFlag(lua_State* state, int index, std::int32_t flagKey)
{
    index = AbsoluteIndex(state, index);
    if (!lua_istable(state, index) || !lua_getmetatable(state, index))
        return false;
    lua_rawgeti(state, -1, flagKey);
    const bool value = lua_isboolean(state, -1) && lua_toboolean(state, -1) != 0;
    lua_pop(state, 2);
    return value;
}
} // namespace

bool IsReadOnly(lua_State* state, int index)
{
    return ReadFlag(state, index, kReadOnlyKey);
}

bool IsModified(lua_State* state, int index)
{
    return ReadFlag(state, index, kModifiedKey);
}

void SetDebugSupport(lua_State* state, bool on)
{
    SetTableFlag(state, LUA_GLOBALSINDEX, kReadOnlyKey, on);
}

bool GetDebugSupport(lua_State* state)
{
    return IsReadOnly(state, LUA_GLOBALSINDEX);
}

// ---- Set-up ------------------------------------------------------------------------------------

void SetUp(lua_State* state, bool debugSupport)
{
    const int top = lua_gettop(state);
    if (!GlobalIsTable(state, "___lmt") && debugSupport)
        SetDebugSupport(state, true);
    for (const char* empty : {"___lfunc", "___lvar"})
    {
        if (!GlobalIsTable(state, empty))
        {
            OpenNamespace(state, empty);
            CloseAll();
        }
    }
    if (!GlobalIsTable(state, "LUA_EXT_BIND_DEBUG_SUPPORT"))
    {
        if (Namespace* builder = OpenNamespace(state, "LUA_EXT_BIND_DEBUG_SUPPORT"))
        {
            lua_pushstring(state, "dump");
            lua_pushcfunction(state, Dump);
            lua_rawset(state, builder->savedTop + 1);
        }
        CloseAll();
    }
    if (!GlobalIsTable(state, "zebde"))
    {
        if (Namespace* builder = OpenNamespace(state, "zebde"))
        {
            AddFunction(builder, "Print", DoNothing);
            AddFunction(builder, "Assert", DoNothing);
        }
        CloseAll();
    }
    lua_settop(state, top);
}

// ---- Lua C functions ---------------------------------------------------------------------------

int Index(lua_State* state)
{
    if (!lua_getmetatable(state, 1))
        return 0;
    for (int depth = 0; depth < 64; ++depth) // parent chains never loop in practice; stay bounded
    {
        const int m = lua_gettop(state);
        lua_pushvalue(state, 2);
        lua_rawget(state, m);
        if (!lua_isnil(state, -1))
            return 1;
        lua_pop(state, 1);
        lua_rawgeti(state, m, kGettersKey);
        if (lua_istable(state, -1))
        {
            lua_pushvalue(state, 2);
            lua_rawget(state, -2);
            if (lua_iscfunction(state, -1))
            {
                lua_pushvalue(state, 1);
                lua_call(state, 1, 1);
                return 1;
            }
            lua_pop(state, 1);
        }
        lua_pop(state, 1);
        lua_rawgeti(state, m, kParentKey);
        if (!lua_istable(state, -1))
            return 1;
        lua_replace(state, m);
        lua_settop(state, m);
    }
    lua_pushnil(state);
    return 1;
}

int NewIndex(lua_State* state)
{
    if (lua_getmetatable(state, 1))
    {
        for (int depth = 0; depth < 64; ++depth)
        {
            const int m = lua_gettop(state);
            lua_rawgeti(state, m, kSettersKey);
            if (lua_istable(state, -1))
            {
                lua_pushvalue(state, 2);
                lua_rawget(state, -2);
                if (lua_iscfunction(state, -1))
                {
                    lua_pushvalue(state, 3);
                    lua_call(state, 1, 0);
                    return 0;
                }
                lua_pop(state, 1);
            }
            lua_pop(state, 1);
            lua_rawgeti(state, m, kParentKey);
            if (!lua_istable(state, -1))
                break;
            lua_replace(state, m);
            lua_settop(state, m);
        }
    }
    return luaL_error(state, "'%s' is read only.", KeyText(state, 2));
}

int LockedNewIndex(lua_State* state)
{
    lua_settop(state, 3);
    if (!lua_getmetatable(state, 1))
    {
        lua_settop(state, 3);
        lua_rawset(state, 1);
        return 0;
    }
    lua_rawgeti(state, 4, kReadOnlyKey);
    const bool readOnly = lua_toboolean(state, -1) != 0;
    lua_pop(state, 1);
    if (readOnly)
    {
        lua_settop(state, 3);
        return luaL_error(state, "'%s' is read only.", KeyText(state, 2));
    }
    lua_pushboolean(state, 1);
    lua_rawseti(state, 4, kModifiedKey);
    lua_settop(state, 3);
    lua_rawset(state, 1);
    return 0;
}

int CallFunction(lua_State* state)
{
    auto function = reinterpret_cast<Function>(lua_touserdata(state, lua_upvalueindex(1)));
    Context context{state, 0};
    if (function != nullptr)
        function(&context);
    return context.results;
}

int ConstantGetter(lua_State* state)
{
    lua_pushnumber(state, lua_tonumber(state, lua_upvalueindex(1)));
    return 1;
}

int ConstantSetter(lua_State*)
{
    // The diagnostic "'%s' is constant or read only, setter failed." goes to an output that is off.
    return 0;
}

int Dump(lua_State* state)
{
    (void)lua_tostring(state, 1);
    return 0;
}
} // namespace zeb::LuaExtBind
