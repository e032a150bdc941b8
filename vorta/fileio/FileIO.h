#pragma once
// The framework's queued file access. A file is named by a path and a device; the device picks one of
// 32 job queues and an ordered list of back ends (mounted folders). Reads and writes run as jobs on
// the device's queue: the caller gets a handle at once and polls or waits on it, or hands over a
// callback object that the callback queue calls with the finished file. Stat runs on the caller's
// thread. Nothing here logs: every failure is a result code (module 0x04) or a null answer.
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vorta
{
class String;

namespace fileio
{
constexpr std::uint32_t kMaxDevices = 32;

// index 0..31; a non-zero nameHash names the device through the alias map instead.
struct DeviceId
{
    std::uint32_t index = 0;
    std::uint64_t nameHash = 0;
};

// How callers name a file: a text object, (characters, length), or a 64-bit identifier that becomes
// "#" and 14 base-36 digits. Any other kind is the empty path.
struct PathArg
{
    enum Kind : std::uint32_t
    {
        kText = 0,
        kChars = 1,
        kId = 3,
    };
    std::uint32_t kind = kChars;
    std::uintptr_t a = 0;
    std::uintptr_t b = 0;

    static PathArg FromString(const String& text);
    static PathArg FromChars(const char* text, std::uint32_t length);
    static PathArg FromChars(std::string_view text)
    {
        return FromChars(text.data(), static_cast<std::uint32_t>(text.size()));
    }
    static PathArg FromId(std::uint64_t id);
};

// The path a PathArg stands for (jobs keep their own copy).
std::string GetPathText(const PathArg& path);

// Device names hash above 31 so they never collide with direct indices.
std::uint64_t HashDeviceName(std::string_view name);
// "#" followed by 14 base-36 digits of the number, most significant first.
std::string FormatIdPath(std::uint64_t id);

// Where mode-0 reads put their data; the buffer is freed through it when the read is destroyed.
class Allocator : public I
{
public:
    virtual void* Allocate(std::size_t size, std::size_t alignment) = 0;
    virtual void Free(void* block) = 0;
};

// The common handle of a queued operation.
class IO : public I
{
public:
    // Drops the caller's reference (hides I::Release so a callback's borrowed file ignores it).
    virtual bool Release() = 0;
    // False once the operation is complete; polling never consumes the completion.
    virtual bool IsBusy() = 0;
    virtual void Wait() = 0;
    virtual Result GetResult() = 0;
    // Asks the operation to stop at its next step.
    virtual void Cancel() = 0;
    virtual std::string_view GetPath() = 0;
    virtual DeviceId GetDevice() = 0;
};

// A file being read.
class File : public IO
{
public:
    // Waits until the file is opened (or the read ended), then its decoded size.
    virtual std::uint64_t WaitSize() = 0;
    // 0 until the file is opened.
    virtual std::uint64_t GetSize() = 0;
    virtual std::uint32_t GetBytesRead() = 0;
    virtual std::uint32_t Reserved12() { return 0; }
    // The read's data: the allocator's buffer, or the cache's buffer when no allocator was given.
    virtual const void* GetData() = 0;
    virtual bool Reserved14() { return false; }
};

// Called on the callback queue's thread once the file has been read; the file is lent for the call.
class ReadCallback : public I
{
public:
    virtual void OnRead(File& file) = 0;
};

// The answer of GetStat; the caller deletes it through Delete.
class Stat
{
public:
    virtual ~Stat() = default;
    virtual void Delete() = 0;
    virtual std::uint64_t GetSize() = 0;
    virtual std::uint64_t GetStampA() = 0;
    virtual std::uint64_t GetStampB() = 0;
    virtual bool Exists() = 0;
    virtual bool IsFile() = 0;
    virtual bool IsDirectory() = 0;
};

// Flags of OpenRead: low bits 2 post the read at priority 1 (ahead of ordinary reads).
constexpr std::uint32_t kReadUrgent = 2;

// Starts reading a whole file. With an allocator the data lands in one buffer from it; without, it
// stays in the data cache. Null when anything cannot be made (nothing is left posted).
File* OpenRead(const PathArg& path, const DeviceId& device, Allocator* allocator, ReadCallback* callback,
               std::uint32_t flags);
File* OpenRead(const char* path, std::uint32_t length, std::uint32_t deviceIndex, std::uint64_t deviceName,
               Allocator* allocator, ReadCallback* callback, std::uint32_t flags);

// Reads a whole file and waits for it. The block belongs to the caller (free it through heap id 1);
// null on failure and for an empty file. `size` receives the bytes read.
void* ReadWholeFile(const PathArg& path, const DeviceId& device, std::uint64_t* size);

// Writes `size` bytes at `offset`, creating the file when missing, and waits for it.
Result WriteFile(const DeviceId& device, const PathArg& path, const void* data, std::uint32_t size,
                 std::uint64_t offset);

// Examines a path on the caller's thread; null when no back end answers.
Stat* GetStat(const PathArg& path, const DeviceId& device);
bool IsFile(const PathArg& path, const DeviceId& device);
} // namespace fileio
} // namespace vorta
