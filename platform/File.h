#pragma once
// Files and folders in the narrow form the engine's file layer needs, over POSIX descriptors.
// Failures report the errno value through `error` (which may be null); the engine maps it to its own
// result codes. Every path given here may carry backslashes from data: they are read as slashes.
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
namespace file
{
enum OpenFlags : std::uint32_t
{
    kOpenRead = 0x1,
    kOpenWrite = 0x2,
    kOpenCreate = 0x4,   // create when missing
    kOpenTruncate = 0x8, // empty the file once it is opened (and locked)
    // Take an advisory lock for the handle's lifetime: shared for read-only handles, exclusive for
    // handles that write, so that a writer excludes every other handle and readers share. A conflict
    // fails with EWOULDBLOCK before anything is truncated.
    kOpenShareLock = 0x10,
    kOpenRandomAccess = 0x20, // access pattern hints
    kOpenSequential = 0x40,
};

// The path with every backslash turned into a slash.
std::string ToSystemPath(const char* path);

// A descriptor, or -1. Directories are refused with EISDIR (they cannot be opened as files).
int Open(const char* path, std::uint32_t flags, int* error);
bool Close(int descriptor, int* error);

// Read or write up to `size` bytes at `offset`, retrying interrupted and partial transfers; `done`
// receives the bytes transferred even on failure. A read stops early only at the end of the file.
bool ReadAt(int descriptor, void* buffer, std::uint64_t size, std::uint64_t offset, std::uint64_t* done,
            int* error);
bool WriteAt(int descriptor, const void* buffer, std::uint64_t size, std::uint64_t offset,
             std::uint64_t* done, int* error);

// The current size of an open file.
bool GetSize(int descriptor, std::uint64_t* size, int* error);

struct Attributes
{
    bool isDirectory = false;
    bool isRegular = false;
    std::uint64_t size = 0;
};

// False (with the errno value) when the path cannot be examined, e.g. it does not exist.
bool GetAttributes(const char* path, Attributes* attributes, int* error);
bool Exists(const char* path);
bool IsDirectory(const char* path);
// Whether the folder that would hold the path exists ("." for a bare name).
bool ParentDirectoryExists(const char* path);

// Modification and status-change times in nanoseconds since the epoch; they change whenever the
// contents do, so callers use them to tell one version of a file from the next.
struct Times
{
    std::uint64_t modifiedNs = 0;
    std::uint64_t changedNs = 0;
};
// With `size`, the current size too, from the same look at the file.
bool GetTimes(int descriptor, Times* times, int* error, std::uint64_t* size = nullptr);
bool GetPathTimes(const char* path, Times* times, int* error);

// The entries of a folder without "." and "..", sorted by name (bytes) so that listings do not
// depend on the file system's order. False (with the errno value) when it cannot be read.
struct DirectoryEntry
{
    std::string name;
    bool isDirectory = false;
    bool isRegular = false;
};
bool ListDirectory(const char* path, std::vector<DirectoryEntry>* entries, int* error);

// The process's working folder, with a trailing slash.
bool GetCurrentDirectory(std::string& folder);
// The temporary folder ($TMPDIR when it is absolute, else /tmp), with a trailing slash.
std::string GetTemporaryDirectory();
} // namespace file
} // namespace platform
