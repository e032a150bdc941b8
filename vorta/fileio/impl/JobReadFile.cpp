#include "vorta/fileio/impl/JobReadFile.h"

#include "vorta/fileio/impl/cache/Cache.h"
#include "vorta/system/heap/Heap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vorta
{
namespace fileio
{
namespace impl
{
using jobqueue::Status;

namespace
{
constexpr std::uint64_t kMaxBufferSize = 0xFFFFFFFFull; // one buffer holds below 4 GiB
constexpr std::size_t kDataAlignment = 16;
} // namespace

class JobReadFile::CmdOpenFile final : public ReadWriteIOImpl
{
public:
    CmdOpenFile(std::uint32_t index, JobReadFile* job) : ReadWriteIOImpl(index), m_job(job) {}

    Result Execute(Backend& backend) override
    {
        RefPtr<BackendFile> file;
        Result r = backend.OpenFile(&file, m_job->m_path, kOpenRead, 0);
        if (!file)
            return r == result::kFileIoBackendNotFound || r == result::kOk ? result::kFileIoNotFound : r;
        std::uint8_t encoded = 0;
        r = file->GetAttribute("ENCODED", 7, &encoded);
        if (r != result::kOk && r != result::kFileIoUnsupported)
            return r;
        StatRecord record;
        r = file->Stat(&record);
        // The open file's own record holds its size: no second look at the file for it.
        const bool sizeKnown = r == result::kOk && record.type == kTypeFile;
        if (r == result::kFileIoUnsupported)
        {
            record = StatRecord();
            r = backend.StatPath(&record, m_job->m_path);
            if (r == result::kFileIoUnsupported)
            {
                record = StatRecord();
                r = result::kOk;
            }
        }
        if (r != result::kOk)
            return r;
        std::uint64_t stored = record.size;
        if (!sizeKnown && (r = file->GetSize(&stored)) != result::kOk)
            return r;
        std::uint64_t decoded = stored;
        if (encoded != 0 && (r = file->GetDecodedSize(&decoded)) != result::kOk)
            return r;
        m_job->m_stamp = record.stampA;
        m_job->m_storedSize = stored;
        m_job->m_encoded = encoded != 0;
        m_job->m_decodedSize.store(decoded, std::memory_order_release);
        ScopedLock lock(m_job->m_lock);
        m_job->m_opened = std::move(file);
        return result::kOk;
    }

private:
    JobReadFile* m_job;
};

JobReadFile::JobReadFile(std::uint32_t queueIndex, std::string path, Allocator* allocator, std::uint32_t mode)
    : m_path(std::move(path)), m_queueIndex(queueIndex), m_mode(mode),
      m_allocator(RefPtr<Allocator>::Share(allocator))
{
    m_open = new CmdOpenFile(queueIndex, this);
}

JobReadFile::JobReadFile(std::uint32_t queueIndex, std::string path, void* buffer, std::uint32_t length,
                         std::uint64_t offset, std::uint32_t mode)
    : m_path(std::move(path)), m_wantedOffset(offset), m_callerBuffer(buffer), m_callerLength(length),
      m_queueIndex(queueIndex), m_mode(mode)
{
    m_open = new CmdOpenFile(queueIndex, this);
}

JobReadFile::~JobReadFile()
{
    ReleaseEntry();
    {
        ScopedLock lock(m_lock);
        m_opened = nullptr;
    }
    delete m_open;
    if (m_callerOwnsBuffer && m_callerBuffer != nullptr && m_allocator)
        m_allocator->Free(m_callerBuffer);
    if (m_ownsData && m_data != nullptr)
        heap::Free(heap::kDefaultHeap, m_data);
}

void JobReadFile::ReleaseEntry()
{
    if (m_entry == nullptr)
        return;
    if (m_entryLocked)
        m_entry->Unlock();
    if (m_pinned)
    {
        m_entry->Unpin();
        m_pinned = false;
    }
    if (m_reader)
    {
        m_entry->RemoveReader();
        m_reader = false;
    }
    m_entry->ReleaseUser();
    m_entry = nullptr;
    m_entryLocked = false;
}

const void* JobReadFile::GetData() const
{
    if (m_mode == kReadIntoAllocator)
        return m_callerBuffer;
    return m_data;
}

void* JobReadFile::TakeData()
{
    void* data = m_data;
    m_data = nullptr;
    m_ownsData = false;
    return data;
}

void JobReadFile::WaitOpened()
{
    m_openedEvent.Wait();
    m_openedEvent.Signal();
}

void JobReadFile::OnFinished()
{
    m_openedEvent.Signal();
    if (m_releaseFileAtEnd)
    {
        ScopedLock lock(m_lock);
        m_opened = nullptr;
    }
}

void JobReadFile::OnAbort()
{
    abortRequested.store(1, std::memory_order_release);
    ScopedLock lock(m_lock);
    if (m_opened)
        m_opened->Abort();
}

void JobReadFile::Cancel()
{
    Job::Cancel();
    // Nobody waiting for the sizes may be left hanging on a job that never opened.
    m_openedEvent.Signal();
}

Status JobReadFile::Execute()
{
    if (abortRequested.load(std::memory_order_acquire) != 0)
    {
        result = result::kFileIoCancelled;
        return jobqueue::kStatusDone;
    }
    if (!m_isOpen)
    {
        Result r = m_open->StepOpenRead();
        if (r != result::kOk)
        {
            result = r;
            return jobqueue::kStatusDone;
        }
        if (!m_open->IsFinished())
            return jobqueue::kStatusAgain;
        ScopedLock lock(m_lock);
        if (!m_opened)
        {
            result = result::kFileIoBadArgument;
            return jobqueue::kStatusDone;
        }
        m_isOpen = true;
        m_readEnd = GetDecodedSize();
        m_openedEvent.Signal();
    }
    Status status = ReadStep();
    if (m_entryLocked && !m_keepLocked)
    {
        m_entry->Unlock();
        m_entryLocked = false;
    }
    return status;
}

Status JobReadFile::ReadStep()
{
    if (m_encoded)
        return EncodedStep();
    return PlainStep();
}

Status JobReadFile::GetDestination(std::uint32_t* progress, bool* ended)
{
    *ended = false;
    std::uint64_t decoded = GetDecodedSize();
    if (m_callerBuffer != nullptr)
    {
        if (m_wantedOffset >= decoded)
        {
            *ended = true;
            result = result::kOk;
            return jobqueue::kStatusDone;
        }
        m_destination = static_cast<std::uint8_t*>(m_callerBuffer);
        m_length = std::min<std::uint64_t>(m_callerLength, decoded - m_wantedOffset);
        m_offset = m_wantedOffset;
        *progress = GetBytesRead();
        return jobqueue::kStatusAgain;
    }
    if (m_mode == kReadIntoAllocator)
    {
        if (!m_allocator)
        {
            result = result::kFileIoBadArgument;
            return jobqueue::kStatusDone;
        }
        if (decoded == 0)
        {
            *ended = true;
            result = result::kOk;
            return jobqueue::kStatusDone;
        }
        void* buffer = decoded < kMaxBufferSize ? m_allocator->Allocate(decoded, kDataAlignment) : nullptr;
        if (buffer == nullptr)
        {
            result = result::kFileIoOutOfMemory;
            return jobqueue::kStatusDone;
        }
        m_callerBuffer = buffer;
        m_callerLength = static_cast<std::uint32_t>(decoded);
        m_callerOwnsBuffer = true;
        m_destination = static_cast<std::uint8_t*>(buffer);
        m_length = decoded;
        m_offset = 0;
        *progress = 0;
        return jobqueue::kStatusAgain;
    }
    if (decoded == 0)
    {
        *ended = true;
        result = result::kOk;
        return jobqueue::kStatusDone;
    }
    if (decoded >= kMaxBufferSize)
    {
        result = result::kFileIoTooLarge;
        return jobqueue::kStatusDone;
    }
    if (cache::IsStarted() || m_entry != nullptr)
    {
        if (m_entry == nullptr)
        {
            std::uint32_t key = 0;
            {
                ScopedLock lock(m_lock);
                key = m_opened ? m_opened->GetCacheKey() : 0;
            }
            m_hasCacheKey = key != 0;
            m_entry = cache::FindOrCreate(m_path, m_hasCacheKey ? key : cache::kDefaultKey, m_stamp);
            if (m_entry == nullptr)
            {
                result = result::kFileIoOutOfMemory;
                return jobqueue::kStatusDone;
            }
        }
        if (!m_entryLocked)
        {
            if (m_entry->TryLock() != result::kOk)
                return jobqueue::kStatusCacheFull;
            m_entryLocked = true;
        }
        std::uint8_t* buffer = m_entry->GetWholeBuffer(static_cast<std::uint32_t>(decoded));
        if (buffer == nullptr)
        {
            Result r = m_entry->ReserveWholeBuffer(static_cast<std::uint32_t>(decoded), mayExceedBudget != 0);
            if (r == result::kFileIoCacheFull)
                return jobqueue::kStatusCacheFull;
            if (r != result::kOk)
            {
                result = r;
                return jobqueue::kStatusDone;
            }
            buffer = m_entry->GetWholeBuffer(static_cast<std::uint32_t>(decoded));
        }
        m_destination = buffer;
        m_length = decoded;
        m_offset = 0;
        *progress = std::min<std::uint32_t>(m_entry->GetValidBytes(), static_cast<std::uint32_t>(decoded));
        return jobqueue::kStatusAgain;
    }
    // Without a cache: a block of the job's own.
    if (m_data == nullptr)
    {
        m_data = heap::Allocate(heap::kDefaultHeap, decoded, kDataAlignment);
        if (m_data == nullptr)
        {
            result = result::kFileIoOutOfMemory;
            return jobqueue::kStatusDone;
        }
        m_ownsData = true;
    }
    m_destination = static_cast<std::uint8_t*>(m_data);
    m_length = decoded;
    m_offset = 0;
    *progress = GetBytesRead();
    return jobqueue::kStatusAgain;
}

Status JobReadFile::PlainStep()
{
    std::uint32_t progress = 0;
    bool ended = false;
    Status status = GetDestination(&progress, &ended);
    if (status != jobqueue::kStatusAgain)
        return status;
    std::uint64_t decoded = GetDecodedSize();
    std::uint32_t want = 0;
    std::uint32_t got = 0;
    if (progress < m_length)
    {
        std::uint32_t maxRead = std::max<std::uint32_t>(GetSettings().maxRead, 1);
        want = static_cast<std::uint32_t>(std::min<std::uint64_t>(maxRead, m_length - progress));
        Result r;
        {
            ScopedLock lock(m_lock);
            r = m_opened ? cache::ReadRange(*m_opened, m_destination + progress, want, m_offset + progress,
                                            m_entryLocked ? m_entry : nullptr, m_stamp, &got)
                         : result::kFileIoInvalidState;
            if (r == result::kFileIoPartialReadUnsupported && m_offset == 0 && m_length == decoded)
            {
                // The back end serves whole files only: ask once for all of it.
                want = static_cast<std::uint32_t>(m_length);
                progress = 0;
                r = m_opened->Read(m_destination, want, 0, &got);
            }
        }
        if (r != result::kOk)
        {
            result = r;
            return jobqueue::kStatusDone;
        }
        got = std::min(got, want);
        progress += got;
    }
    m_bytesRead.store(progress, std::memory_order_release);
    if (m_entryLocked)
        m_entry->SetValidBytes(progress);
    if (want != 0 && got == want && progress < m_length && m_offset + progress < decoded)
        return jobqueue::kStatusAgain;
    return FinishRead();
}

Status JobReadFile::FinishRead()
{
    if (m_entry != nullptr && m_entryLocked && m_callerBuffer == nullptr)
    {
        std::uint8_t* buffer = m_entry->GetWholeBuffer(static_cast<std::uint32_t>(GetDecodedSize()));
        if (m_mode == kReadIntoCache && m_hasCacheKey)
        {
            // The buffer stays in the cache, pinned for as long as this read lives.
            m_entry->Pin();
            m_pinned = true;
            m_entry->AddReader();
            m_reader = true;
            m_data = buffer;
            m_ownsData = false;
        }
        else
        {
            std::uint8_t* detached = nullptr;
            if (m_entry->DetachWholeBuffer(&detached) == result::kOk && detached != nullptr)
            {
                m_data = detached;
            }
            else
            {
                // Another reader has the buffer pinned: this caller gets a copy of its own.
                std::uint32_t bytes = GetBytesRead();
                m_data = heap::Allocate(heap::kDefaultHeap, bytes != 0 ? bytes : 1, kDataAlignment);
                if (m_data == nullptr)
                {
                    result = result::kFileIoOutOfMemory;
                    return jobqueue::kStatusDone;
                }
                std::memcpy(m_data, buffer, bytes);
            }
            m_ownsData = true;
            if (!m_hasCacheKey)
            {
                m_entry->Unlock();
                m_entryLocked = false;
                cache::DropEntry(m_entry);
                m_entry = nullptr;
            }
        }
    }
    result = result::kOk;
    return jobqueue::kStatusDone;
}
} // namespace impl
} // namespace fileio
} // namespace vorta
