#pragma once
// Script file access and chunk loading. The interpreter never opens files itself: "io.open",
// "io.lines", "loadfile" and "dofile" are replaced by functions that go through the engine's table of
// eight file callbacks, so paths resolve the engine's way. Chunks the engine runs load through a
// loader that recognises the stored script form (docs/ScriptChunks.md):
//
//   byte 0     0x1B  scrambled payload, or 0x1C  scrambled and zlib-compressed payload
//   bytes 1..  the payload, scrambled with a key made from the script's file name
//
// Unscrambled (and inflated), the payload is the script text, optionally after a UTF-8 byte-order
// mark, followed by one terminating byte that is not part of the text.
//
// Precompiled (binary) chunks are refused everywhere scripts are loaded: Lua 5.1 does not verify
// bytecode, so a damaged or hostile one could crash the process.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct lua_State;

namespace zeb
{
// The file-access table, entries in this order, each with the contract of the C library function
// it replaces. The eighth entry must be present; no call goes through it.
struct LuaFileCallbacks
{
    std::FILE* (*open)(const char* path, const char* mode);
    std::FILE* (*reopen)(const char* path, const char* mode, std::FILE* file);
    int (*close)(std::FILE* file);
    std::size_t (*read)(void* buffer, std::size_t size, std::size_t count, std::FILE* file);
    std::size_t (*write)(const void* buffer, std::size_t size, std::size_t count, std::FILE* file);
    int (*seek)(std::FILE* file, std::int32_t offset, int origin);
    std::int32_t (*tell)(std::FILE* file);
    std::uint32_t (*eighth)(void* buffer, std::uint32_t length);
};

// -1 (nothing changes) for a null table or a table with a null entry; else 0.
int SetLuaFileCallbacks(const LuaFileCallbacks* callbacks);
// The engine's own table: the script file callbacks of the file layer.
const LuaFileCallbacks& GetEngineLuaFileCallbacks();
// Empties the process-wide table (tests).
void ClearLuaFileCallbacks();

// Calls through the table; an entry that is not set gives null, -1 or 0 instead.
std::FILE* LuaFileOpen(const char* path, const char* mode);
std::FILE* LuaFileReopen(const char* path, const char* mode, std::FILE* file);
int LuaFileClose(std::FILE* file);
std::size_t LuaFileRead(void* buffer, std::size_t size, std::size_t count, std::FILE* file);
std::size_t LuaFileWrite(const void* buffer, std::size_t size, std::size_t count, std::FILE* file);
int LuaFileSeek(std::FILE* file, std::int32_t offset, int origin);
std::int32_t LuaFileTell(std::FILE* file);

constexpr std::uint8_t kScriptMarkerScrambled = 0x1B;
constexpr std::uint8_t kScriptMarkerCompressed = 0x1C;
// Inflated scripts larger than this are refused (a small damaged or hostile payload could otherwise
// ask for any amount of memory).
constexpr std::size_t kMaxDecodedScriptSize = 64u << 20;

// The key of a script path: the part after the last "/" (else after the last "\"), lower-cased,
// hashed with the engine's 64-bit name hash.
std::uint64_t MakeScriptKey(const char* path);
// The keyed reversible transform of the stored form (its own inverse).
void ScrambleScriptBytes(std::uint8_t* bytes, std::size_t size, std::uint64_t key);
// 0 when the buffer is not in the stored form (or is the marker alone), -1 for a payload that does
// not inflate, else the length of the decoded text in `text`.
std::int64_t DecodeScriptBlob(const void* buffer, std::size_t size, std::uint64_t key, std::string& text);

// Decodes a stored buffer and loads the text (or the buffer as it is) with luaL_loadbuffer; the
// luaL_loadbuffer status, the message on the stack on failure. A null chunk name is "".
int LoadScriptChunk(lua_State* state, const void* buffer, std::size_t size, const char* path,
                    const char* chunkName);
// LoadScriptChunk, then a protected call with no arguments and all results: 0, or 1 with the error
// message on the stack.
int RunScriptChunk(lua_State* state, const void* buffer, std::size_t size, const char* path,
                   const char* chunkName);
// Reads a whole file through the callback table; false when it cannot be opened or read.
bool ReadScriptFile(const char* path, std::string& contents);

// Replaces "io.open", "io.lines", "loadfile", "dofile", "loadstring" and "load" on a new state.
void InstallScriptFileFunctions(lua_State* state);
} // namespace zeb
