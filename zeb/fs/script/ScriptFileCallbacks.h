#pragma once
// The file callbacks through which the script interpreter reads script files and chunks. Paths are
// engine paths: they go through path resolution (so "/Assets" paths open the resolved native file and
// paths that would climb out of their root are refused), and every loaded chunk is passed through the
// filter, which turns a scrambled block back into its plain bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace zeb::fs
{
// The table the core module hands to the script host at start; entries in this order.
struct ScriptFileCallbacks
{
    std::FILE* (*open)(const char* path, const char* mode);
    std::FILE* (*reopen)(const char* path, const char* mode, std::FILE* file);
    int (*close)(std::FILE* file);
    std::size_t (*read)(void* buffer, std::size_t elementSize, std::size_t count, std::FILE* file);
    std::size_t (*write)(const void* buffer, std::size_t elementSize, std::size_t count, std::FILE* file);
    int (*seek)(std::FILE* file, std::int32_t offset, int origin);
    std::int32_t (*tell)(std::FILE* file);
    std::uint32_t (*filter)(void* buffer, std::uint32_t length);
};

// The process-wide table; it lives as long as the process.
const ScriptFileCallbacks& GetScriptFileCallbacks();

// Whether the text is one of the C library's file modes: "r", "w" or "a", then at most one '+' and
// one 'b' in either order, and for "w" an 'x' at the end.
bool IsValidFileMode(const char* mode);

// The callbacks themselves. A refused or failed open gives null with errno set (EINVAL for a bad
// mode or argument, EACCES for a path refused by resolution, EISDIR for a folder).
std::FILE* ScriptOpen(const char* path, const char* mode);
// As the C library's reopen, a failure (a refused path or mode included) closes the stream given, so
// a null result never leaves it open.
std::FILE* ScriptReopen(const char* path, const char* mode, std::FILE* file);
// A null handle gives EOF, 0 elements or -1 instead of reaching the C library.
int ScriptClose(std::FILE* file);
std::size_t ScriptRead(void* buffer, std::size_t elementSize, std::size_t count, std::FILE* file);
std::size_t ScriptWrite(const void* buffer, std::size_t elementSize, std::size_t count, std::FILE* file);
int ScriptSeek(std::FILE* file, std::int32_t offset, int origin);
// -1 (errno EOVERFLOW) for a position a 32-bit value cannot hold.
std::int32_t ScriptTell(std::FILE* file);
// A scrambled block is descrambled in place and its length shrinks by 8; any other block, and one
// too short for the header, is passed on unchanged.
std::uint32_t ScriptFilter(void* buffer, std::uint32_t length);
} // namespace zeb::fs
