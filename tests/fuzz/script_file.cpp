// Script files as scripts load them: "loadfile" and "dofile" read the file through the engine's
// callback table (here a table serving the input from memory) and load it with the chunk loader.
// Loading never runs the chunk; any bytes give a function or nil and a message.
#include "zeb/script/ScriptChunk.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
const std::uint8_t* g_data = nullptr;
std::size_t g_size = 0;

std::FILE* OpenInput(const char*, const char* mode)
{
    if (mode == nullptr || mode[0] != 'r')
        return nullptr;
    // fmemopen refuses an empty buffer; an empty file is a file with nothing in it.
    static const char kNothing[1] = {0};
    return g_size != 0 ? fmemopen(const_cast<std::uint8_t*>(g_data), g_size, "rb")
                       : fmemopen(const_cast<char*>(kNothing), 1, "rb");
}

std::FILE* Reopen(const char*, const char*, std::FILE*)
{
    return nullptr;
}

std::uint32_t Filter(void*, std::uint32_t length)
{
    return length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_data = data;
    g_size = size;
    static lua_State* state = [] {
        const zeb::LuaFileCallbacks table = {
            OpenInput,
            Reopen,
            std::fclose,
            std::fread,
            std::fwrite,
            [](std::FILE* f, std::int32_t offset, int origin) { return std::fseek(f, offset, origin); },
            [](std::FILE* f) { return static_cast<std::int32_t>(std::ftell(f)); },
            Filter};
        if (zeb::SetLuaFileCallbacks(&table) != 0)
            std::abort();
        lua_State* s = luaL_newstate();
        luaL_openlibs(s);
        zeb::InstallScriptFileFunctions(s);
        return s;
    }();
    lua_getglobal(state, "loadfile");
    lua_pushstring(state, "Scripts/Fuzz.lua");
    if (lua_pcall(state, 1, 2, 0) != 0)
        std::abort(); // loadfile reports failures as results, never as errors
    const bool loaded = lua_isfunction(state, -2);
    if (!loaded && !lua_isstring(state, -1))
        std::abort();
    lua_settop(state, 0);
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}
