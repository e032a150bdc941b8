#pragma once
// Listing a directory of a device: a job on the device's queue hands the entries over in batches; the
// caller walks them through DirIO, whose Next blocks until the next batch is ready. A device with
// several back ends lists the directory of each that has it, in back-end order, without removing
// duplicates.
#include "vorta/fileio/Backend.h"
#include "vorta/fileio/FileIO.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vorta
{
namespace fileio
{
class AsyncIoHandle : public I
{
public:
    virtual bool Release() = 0;
    virtual bool IsBusy() = 0;
    virtual void Wait() = 0;
    virtual Result GetResult() = 0;
    virtual void Cancel() = 0;
    // Cancels, stops the job and drops the caller's reference.
    virtual void Close() = 0;
};

class AsyncReadDirEntryHandle : public AsyncIoHandle
{
public:
    virtual std::uint32_t GetCount() = 0;
    // The entry at `index` of the current batch, or the first one when `index` is past the batch.
    virtual const DirEntry& GetEntry(std::uint32_t index) = 0;
    // Consumes the current batch and asks for the next.
    virtual void Next() = 0;
};

class DirIO
{
public:
    virtual ~DirIO() = default;
    virtual void Delete() = 0;
    // Moves to the next entry; false at the end or on an error.
    virtual bool Next() = 0;
    virtual std::string_view GetName() = 0;
    virtual bool IsFile() = 0;
    virtual bool IsDirectory() = 0;
};

// Null when the listing cannot be started. Delete the answer through Delete.
DirIO* OpenDir(const PathArg& path, const DeviceId& device);

namespace impl
{
// The batch handle of a listing with `capacity` entries per batch, or null.
AsyncReadDirEntryHandle* StartReadDirEntry(const DeviceId& device, const PathArg& path,
                                           std::uint32_t capacity);
} // namespace impl
} // namespace fileio
} // namespace vorta
