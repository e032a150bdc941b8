#pragma once
// Reads one whole file of a device into memory, one bounded step per Execute call so that a queue
// worker never blocks for long.
#include "vorta/fileio/Backend.h"
#include "vorta/fileio/FileIO.h"
#include "vorta/fileio/impl/Device.h"
#include "vorta/fileio/impl/jobqueue/Queue.h"
#include "vorta/fileio/read/EncodedFile.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace vorta
{
namespace fileio
{
namespace impl
{
namespace cache
{
class CacheEntry;
}

// Where the data goes.
enum ReadMode : std::uint32_t
{
    kReadIntoAllocator = 0, // one buffer from the caller's allocator
    kReadIntoCache = 2,     // the cache's whole-file buffer, pinned while the job lives
    kReadHandOver = 3,      // a block handed to the caller (heap id 1)
};

class JobReadFile : public jobqueue::Job
{
public:
    // For OpenRead (modes 0 and 2).
    JobReadFile(std::uint32_t queueIndex, std::string path, Allocator* allocator, std::uint32_t mode);
    // For ReadWholeFile (mode 3); a caller buffer, when given, receives the bytes from `offset` on.
    JobReadFile(std::uint32_t queueIndex, std::string path, void* buffer, std::uint32_t length,
                std::uint64_t offset, std::uint32_t mode);
    ~JobReadFile() override;

    jobqueue::Status Execute() override;
    void OnFinished() override;
    void OnAbort() override;
    void Cancel() override;

    std::string_view GetPath() const { return m_path; }
    std::uint32_t GetMode() const { return m_mode; }
    std::uint64_t GetDecodedSize() const { return m_decodedSize.load(std::memory_order_acquire); }
    std::uint32_t GetBytesRead() const { return m_bytesRead.load(std::memory_order_acquire); }
    // Mode 0: the caller buffer; modes 2 and 3: the data block (once complete).
    const void* GetData() const;
    // Mode 3: hands the block to the caller (heap id 1).
    void* TakeData();
    // Signalled once the sizes are known, and when the job ends.
    Event& GetOpenedEvent() { return m_openedEvent; }
    // Waits until opened (re-signalling for later waiters).
    void WaitOpened();

private:
    class CmdOpenFile;

    jobqueue::Status ReadStep();
    jobqueue::Status PlainStep();
    jobqueue::Status EncodedStep();
    // Sets m_destination, m_length, m_offset; kStatusDone with m_destination null ends the read.
    jobqueue::Status GetDestination(std::uint32_t* progress, bool* ended);
    jobqueue::Status FinishRead();
    void ReleaseEntry();

    std::string m_path;
    std::uint64_t m_wantedOffset = 0;
    void* m_callerBuffer = nullptr;
    std::uint32_t m_callerLength = 0;
    bool m_callerOwnsBuffer = false;
    std::uint32_t m_queueIndex = 0;
    std::uint32_t m_mode = 0;
    RefPtr<Allocator> m_allocator;

    CmdOpenFile* m_open = nullptr;
    CriticalSection m_lock;
    RefPtr<BackendFile> m_opened;
    std::atomic<std::uint64_t> m_decodedSize{0};
    std::uint64_t m_storedSize = 0;
    std::uint64_t m_stamp = 1;
    bool m_releaseFileAtEnd = true;
    bool m_encoded = false;
    bool m_isOpen = false;

    cache::CacheEntry* m_entry = nullptr;
    bool m_entryLocked = false;
    bool m_keepLocked = false;
    bool m_pinned = false;
    bool m_reader = false;
    bool m_hasCacheKey = false;
    void* m_data = nullptr;
    bool m_ownsData = false; // m_data is a block of ours (heap id 1)
    std::atomic<std::uint32_t> m_bytesRead{0};
    Event m_openedEvent;
    std::uint64_t m_readEnd = 0;

    // The current destination of a step.
    std::uint8_t* m_destination = nullptr;
    std::uint64_t m_length = 0;
    std::uint64_t m_offset = 0;

    EncodedReader m_decoder;
};
} // namespace impl
} // namespace fileio
} // namespace vorta
