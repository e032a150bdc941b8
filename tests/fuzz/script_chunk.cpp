// Script chunks as the engine's script entities load them from a buffer: a scrambled data block of
// the file layer (marker 0xA0F8EFE6) is transformed first, then the stored chunk forms (0x1B, 0x1C)
// are decoded and the text is loaded (never run). Any bytes give a loaded chunk or an error message.
#include "zeb/fs/file/DecodeBlock.h"
#include "zeb/script/ScriptChunk.h"

#include <lua.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> buffer(data, data + size);
    std::size_t length = zeb::fs::DecodeBlock(buffer.data(), buffer.size());
    if (length > size)
        std::abort();

    std::string text;
    const std::int64_t decoded = zeb::DecodeScriptBlob(buffer.data(), length, zeb::MakeScriptKey("Fuzz.lua"), text);
    if (decoded < -1 || decoded > static_cast<std::int64_t>(zeb::kMaxDecodedScriptSize))
        std::abort();

    static lua_State* state = [] {
        lua_State* s = luaL_newstate();
        luaL_openlibs(s);
        return s;
    }();
    const int status = zeb::LoadScriptChunk(state, buffer.data(), length, "Scripts/Fuzz.lua", "@Scripts/Fuzz.lua");
    if (status != 0 && !lua_isstring(state, -1))
        std::abort();
    lua_settop(state, 0);
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}
