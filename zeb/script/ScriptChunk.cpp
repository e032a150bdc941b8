#include "zeb/script/ScriptChunk.h"

#include "zeb/fs/script/ScriptFileCallbacks.h"
#include "zeb/kernel/string/StringId.h"

#include <lua.hpp>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

namespace zeb
{
namespace
{
constexpr std::size_t kStackPayload = 1024;
constexpr std::uint64_t kScrambleSalt = 0x5C21D7B3A97E4F11ull;

std::mutex& CallbackLock()
{
    static std::mutex lock;
    return lock;
}

LuaFileCallbacks& Callbacks()
{
    static LuaFileCallbacks table = {};
    return table;
}

LuaFileCallbacks Snapshot()
{
    std::lock_guard<std::mutex> hold(CallbackLock());
    return Callbacks();
}

bool IsBinaryChunk(const void* data, std::size_t size)
{
    return size > 0 && static_cast<const std::uint8_t*>(data)[0] == LUA_SIGNATURE[0];
}

// luaL_loadbuffer for text only: a precompiled chunk is refused with a syntax error of its own.
int LoadTextBuffer(lua_State* state, const char* data, std::size_t size, const char* name)
{
    if (IsBinaryChunk(data, size))
    {
        (void)name;
        lua_pushstring(state, "binary chunks are refused");
        return LUA_ERRSYNTAX;
    }
    return luaL_loadbuffer(state, data, size, name);
}
} // namespace

// ---- The callback table ------------------------------------------------------------------------

int SetLuaFileCallbacks(const LuaFileCallbacks* callbacks)
{
    if (callbacks == nullptr || callbacks->open == nullptr || callbacks->reopen == nullptr ||
        callbacks->close == nullptr || callbacks->read == nullptr || callbacks->write == nullptr ||
        callbacks->seek == nullptr || callbacks->tell == nullptr || callbacks->eighth == nullptr)
        return -1;
    std::lock_guard<std::mutex> hold(CallbackLock());
    Callbacks() = *callbacks;
    return 0;
}

const LuaFileCallbacks& GetEngineLuaFileCallbacks()
{
    static const LuaFileCallbacks table = [] {
        const fs::ScriptFileCallbacks& engine = fs::GetScriptFileCallbacks();
        return LuaFileCallbacks{engine.open,  engine.reopen, engine.close, engine.read,
                                engine.write, engine.seek,   engine.tell,  engine.filter};
    }();
    return table;
}

void ClearLuaFileCallbacks()
{
    std::lock_guard<std::mutex> hold(CallbackLock());
    Callbacks() = LuaFileCallbacks{};
}

std::FILE* LuaFileOpen(const char* path, const char* mode)
{
    const LuaFileCallbacks table = Snapshot();
    return table.open != nullptr ? table.open(path, mode) : nullptr;
}

std::FILE* LuaFileReopen(const char* path, const char* mode, std::FILE* file)
{
    const LuaFileCallbacks table = Snapshot();
    return table.reopen != nullptr ? table.reopen(path, mode, file) : nullptr;
}

int LuaFileClose(std::FILE* file)
{
    const LuaFileCallbacks table = Snapshot();
    return table.close != nullptr ? table.close(file) : -1;
}

std::size_t LuaFileRead(void* buffer, std::size_t size, std::size_t count, std::FILE* file)
{
    const LuaFileCallbacks table = Snapshot();
    return table.read != nullptr ? table.read(buffer, size, count, file) : 0;
}

std::size_t LuaFileWrite(const void* buffer, std::size_t size, std::size_t count, std::FILE* file)
{
    const LuaFileCallbacks table = Snapshot();
    return table.write != nullptr ? table.write(buffer, size, count, file) : 0;
}

int LuaFileSeek(std::FILE* file, std::int32_t offset, int origin)
{
    const LuaFileCallbacks table = Snapshot();
    return table.seek != nullptr ? table.seek(file, offset, origin) : 0;
}

std::int32_t LuaFileTell(std::FILE* file)
{
    const LuaFileCallbacks table = Snapshot();
    return table.tell != nullptr ? table.tell(file) : 0;
}

// ---- The stored form ---------------------------------------------------------------------------

std::uint64_t MakeScriptKey(const char* path)
{
    if (path == nullptr)
        path = "";
    const char* name = std::strrchr(path, '/');
    if (name == nullptr)
        name = std::strrchr(path, '\\');
    name = name != nullptr ? name + 1 : path;
    std::string lower(name);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return HashString64(lower.c_str(), lower.size());
}

void ScrambleScriptBytes(std::uint8_t* bytes, std::size_t size, std::uint64_t key)
{
    // A SplitMix64 keystream, eight bytes a step, least significant byte first.
    std::uint64_t state = key ^ kScrambleSalt;
    for (std::size_t i = 0; i < size; i += 8)
    {
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        for (std::size_t j = 0; j < 8 && i + j < size; ++j)
            bytes[i + j] ^= static_cast<std::uint8_t>(z >> (8 * j));
    }
}

std::int64_t DecodeScriptBlob(const void* buffer, std::size_t size, std::uint64_t key, std::string& text)
{
    if (buffer == nullptr || size <= 1)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    const std::uint8_t marker = bytes[0];
    if (marker != kScriptMarkerScrambled && marker != kScriptMarkerCompressed)
        return 0;

    const std::size_t payloadSize = size - 1;
    std::uint8_t stackPayload[kStackPayload];
    std::vector<std::uint8_t> heapPayload;
    std::uint8_t* payload = stackPayload;
    if (payloadSize > kStackPayload)
    {
        heapPayload.resize(payloadSize);
        payload = heapPayload.data();
    }
    std::memcpy(payload, bytes + 1, payloadSize);
    ScrambleScriptBytes(payload, payloadSize, key);
    text.clear();

    const char* decoded = reinterpret_cast<const char*>(payload);
    std::size_t decodedSize = payloadSize;
    std::vector<std::uint8_t> inflated;
    if (marker == kScriptMarkerCompressed)
    {
        uLongf capacity = static_cast<uLongf>(payloadSize) * 4;
        for (;;)
        {
            if (capacity > kMaxDecodedScriptSize)
                capacity = kMaxDecodedScriptSize;
            inflated.resize(capacity);
            uLongf produced = capacity;
            const int result = uncompress(inflated.data(), &produced, payload, static_cast<uLong>(payloadSize));
            if (result == Z_OK)
            {
                decodedSize = produced;
                break;
            }
            if (result != Z_BUF_ERROR || capacity >= kMaxDecodedScriptSize)
                return -1;
            capacity = produced * 2;
        }
        decoded = reinterpret_cast<const char*>(inflated.data());
    }
    if (decodedSize == 0)
        return 0;
    std::size_t textSize = decodedSize - 1; // the terminating byte is not text
    if (textSize > 2 && static_cast<std::uint8_t>(decoded[0]) == 0xEF &&
        static_cast<std::uint8_t>(decoded[1]) == 0xBB && static_cast<std::uint8_t>(decoded[2]) == 0xBF)
    {
        decoded += 3;
        textSize -= 3;
    }
    text.assign(decoded, textSize);
    return static_cast<std::int64_t>(text.size());
}

int LoadScriptChunk(lua_State* state, const void* buffer, std::size_t size, const char* path,
                    const char* chunkName)
{
    const char* name = chunkName != nullptr ? chunkName : "";
    std::string text;
    if (DecodeScriptBlob(buffer, size, MakeScriptKey(path), text) > 0)
        return LoadTextBuffer(state, text.data(), text.size(), name);
    return LoadTextBuffer(state, static_cast<const char*>(buffer), buffer != nullptr ? size : 0, name);
}

int RunScriptChunk(lua_State* state, const void* buffer, std::size_t size, const char* path,
                   const char* chunkName)
{
    if (LoadScriptChunk(state, buffer, size, path, chunkName) != 0)
        return 1;
    return lua_pcall(state, 0, LUA_MULTRET, 0) != 0 ? 1 : 0;
}

bool ReadScriptFile(const char* path, std::string& contents)
{
    contents.clear();
    std::FILE* file = LuaFileOpen(path, "rb");
    if (file == nullptr)
        return false;
    char block[4096];
    for (;;)
    {
        const std::size_t n = LuaFileRead(block, 1, sizeof(block), file);
        contents.append(block, n);
        if (n < sizeof(block))
            break;
    }
    const bool failed = std::ferror(file) != 0;
    LuaFileClose(file);
    return !failed;
}

// ---- The replaced library functions ------------------------------------------------------------

namespace
{
int PushFileError(lua_State* state, const char* path)
{
    const int error = errno;
    lua_pushnil(state);
    lua_pushfstring(state, "%s: %s", path, std::strerror(error != 0 ? error : ENOENT));
    lua_pushinteger(state, error);
    return 3;
}

// A file object of the io library around an open stream (its environment, and so its "__close",
// is the io library's: this function's own, copied from the original io.open).
void PushFileObject(lua_State* state, std::FILE* stream)
{
    auto** slot = static_cast<std::FILE**>(lua_newuserdata(state, sizeof(std::FILE*)));
    *slot = stream;
    luaL_getmetatable(state, LUA_FILEHANDLE);
    lua_setmetatable(state, -2);
}

int IoOpen(lua_State* state)
{
    const char* path = luaL_checkstring(state, 1);
    const char* mode = luaL_optstring(state, 2, "r");
    errno = 0;
    std::FILE* stream = LuaFileOpen(path, mode);
    if (stream == nullptr)
        return PushFileError(state, path);
    PushFileObject(state, stream);
    return 1;
}

int LinesStep(lua_State* state)
{
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_getfield(state, -1, "read");
    lua_pushvalue(state, -2);
    lua_pushstring(state, "*l");
    lua_call(state, 2, 1);
    if (!lua_isnil(state, -1))
        return 1;
    // The end of the file closes it, as the library's own lines iterator does.
    lua_getfield(state, -2, "close");
    lua_pushvalue(state, -3);
    lua_call(state, 1, 0);
    lua_pushnil(state);
    return 1;
}

int IoLines(lua_State* state)
{
    if (lua_isnoneornil(state, 1))
    {
        lua_pushvalue(state, lua_upvalueindex(1)); // the library's own, for the default input
        lua_call(state, 0, 1);
        return 1;
    }
    const char* path = luaL_checkstring(state, 1);
    errno = 0;
    std::FILE* stream = LuaFileOpen(path, "r");
    if (stream == nullptr)
    {
        const int error = errno;
        return luaL_argerror(state, 1, lua_pushfstring(state, "%s: %s", path, std::strerror(error != 0 ? error : ENOENT)));
    }
    PushFileObject(state, stream);
    lua_pushcclosure(state, LinesStep, 1);
    return 1;
}

int LoadFile(lua_State* state)
{
    const char* path = luaL_optstring(state, 1, nullptr);
    if (path == nullptr)
    {
        lua_pushnil(state);
        lua_pushstring(state, "loadfile needs a file name");
        return 2;
    }
    std::string contents;
    errno = 0;
    if (!ReadScriptFile(path, contents))
    {
        const int error = errno;
        lua_pushnil(state);
        lua_pushfstring(state, "cannot open %s: %s", path, std::strerror(error != 0 ? error : ENOENT));
        return 2;
    }
    lua_pushfstring(state, "@%s", path);
    const std::string name = lua_tostring(state, -1);
    lua_pop(state, 1);
    if (LoadScriptChunk(state, contents.data(), contents.size(), path, name.c_str()) != 0)
    {
        lua_pushnil(state);
        lua_insert(state, -2);
        return 2;
    }
    return 1;
}

int DoFile(lua_State* state)
{
    const int base = lua_gettop(state);
    lua_pushcfunction(state, LoadFile);
    lua_pushvalue(state, 1);
    lua_call(state, 1, 2);
    if (lua_isnil(state, -2))
        return lua_error(state); // the message is on top
    lua_pop(state, 1);
    lua_call(state, 0, LUA_MULTRET);
    return lua_gettop(state) - base;
}

int LoadString(lua_State* state)
{
    std::size_t size = 0;
    const char* text = luaL_checklstring(state, 1, &size);
    const char* name = luaL_optstring(state, 2, text);
    if (LoadTextBuffer(state, text, size, name) == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

int Load(lua_State* state)
{
    // The pieces are gathered first so that a binary chunk is refused before anything is loaded.
    luaL_checktype(state, 1, LUA_TFUNCTION);
    const char* name = luaL_optstring(state, 2, "=(load)");
    std::string text;
    for (;;)
    {
        lua_pushvalue(state, 1);
        lua_call(state, 0, 1);
        if (lua_isnil(state, -1))
        {
            lua_pop(state, 1);
            break;
        }
        if (!lua_isstring(state, -1))
            return luaL_error(state, "reader function must return a string");
        std::size_t n = 0;
        const char* piece = lua_tolstring(state, -1, &n);
        if (n == 0)
        {
            lua_pop(state, 1);
            break;
        }
        text.append(piece, n);
        lua_pop(state, 1);
    }
    if (LoadTextBuffer(state, text.data(), text.size(), name) == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

// Replaces a field of a table with a C function whose environment is the original's.
void Replace(lua_State* state, int table, const char* name, lua_CFunction function, bool originalAsUpvalue)
{
    lua_getfield(state, table, name);
    const int original = lua_gettop(state);
    if (originalAsUpvalue)
    {
        lua_pushvalue(state, original);
        lua_pushcclosure(state, function, 1);
    }
    else
    {
        lua_pushcfunction(state, function);
    }
    if (lua_isfunction(state, original))
    {
        lua_getfenv(state, original);
        lua_setfenv(state, -2);
    }
    lua_setfield(state, table, name);
    lua_settop(state, original - 1);
}
} // namespace

void InstallScriptFileFunctions(lua_State* state)
{
    const int top = lua_gettop(state);
    lua_getfield(state, LUA_GLOBALSINDEX, "io");
    if (lua_istable(state, -1))
    {
        const int io = lua_gettop(state);
        Replace(state, io, "open", IoOpen, false);
        Replace(state, io, "lines", IoLines, true);
    }
    lua_settop(state, top);
    Replace(state, LUA_GLOBALSINDEX, "loadfile", LoadFile, false);
    Replace(state, LUA_GLOBALSINDEX, "dofile", DoFile, false);
    Replace(state, LUA_GLOBALSINDEX, "loadstring", LoadString, false);
    Replace(state, LUA_GLOBALSINDEX, "load", Load, false);
    lua_settop(state, top);
}
} // namespace zeb
