#pragma once
// What a device is made of: back ends (mounted folders) that really open, read, write, list and stat
// files, tried in order until one has the file.
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vorta
{
namespace fileio
{
// Low two bits of a stat or directory entry type.
constexpr std::uint64_t kTypeFile = 1;
constexpr std::uint64_t kTypeDirectory = 2;

// Filled by a back end. The stamps tell one version of a file from the next; the cache keys on the
// last one.
struct StatRecord
{
    std::uint64_t type = 0;
    std::uint64_t size = 0;
    std::uint64_t reserved = 0;
    std::uint64_t stampB = 0;
    std::uint64_t stampA = 0;
};

struct DirEntry
{
    const char* name = nullptr;
    std::uint32_t nameLength = 0;
    std::uint64_t type = 0;
    std::uint64_t extra = 0;
};

// Open modes.
constexpr std::uint32_t kOpenRead = 1;
constexpr std::uint32_t kOpenWrite = 2;
constexpr std::uint32_t kOpenWriteCreate = 6;

class BackendFile : public I
{
public:
    virtual Result Write(const void* data, std::uint32_t size, std::uint64_t offset,
                         std::uint32_t* written) = 0;
    // The size once decoded; plain files answer their stored size.
    virtual Result GetDecodedSize(std::uint64_t* size) { return GetSize(size); }
    // 0x4000019 for an attribute the back end does not know.
    virtual Result GetAttribute(const char* name, std::uint32_t length, std::uint8_t* value)
    {
        (void)name;
        (void)length;
        (void)value;
        return result::kFileIoUnsupported;
    }
    // Asks a transfer in progress to stop early.
    virtual void Abort() {}
    virtual std::string_view GetPath() = 0;
    // Names the file in the data cache; 0 keeps it out of the cache.
    virtual std::uint32_t GetCacheKey() = 0;
    virtual Result GetSize(std::uint64_t* size) = 0;
    // Reads up to `size` bytes at `offset`; fewer only at the end of the file.
    virtual Result Read(void* destination, std::uint32_t size, std::uint64_t offset, std::uint32_t* read) = 0;
    virtual Result Stat(StatRecord* record)
    {
        (void)record;
        return result::kFileIoUnsupported;
    }
};

class BackendDir : public I
{
public:
    // False when a batch was filled (count entries, possibly 0); true when nothing is left. The
    // entries' names stay valid until the next call.
    virtual bool ReadEntries(DirEntry* entries, std::uint32_t capacity, std::uint32_t* count) = 0;
};

class Backend : public I
{
public:
    // 0x400000d when the file is not here, 0x400000e when this back end does not serve the request.
    virtual Result OpenFile(RefPtr<BackendFile>* file, std::string_view path, std::uint32_t mode,
                            std::uint32_t reserved) = 0;
    // Non-zero when the directory cannot be opened here.
    virtual Result OpenDir(RefPtr<BackendDir>* directory, std::string_view path) = 0;
    // 0x4000019 when the back end cannot answer.
    virtual Result StatPath(StatRecord* record, std::string_view path) = 0;
};

// A device: its back ends in the order they are tried.
class DeviceContext : public I
{
public:
    std::vector<RefPtr<Backend>> backends;
};
} // namespace fileio
} // namespace vorta
