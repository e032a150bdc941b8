#include "vorta/fileio/impl/JobReadDirEntry.h"

#include "vorta/system/heap/Heap.h"

#include <new>

namespace vorta
{
namespace fileio
{
namespace impl
{
using jobqueue::Status;

class JobReadDirEntry::CmdOpenDir final : public CompleteIO
{
public:
    CmdOpenDir(std::uint32_t index, const std::string* path) : CompleteIO(index), m_path(path) {}

    Result Execute(Backend& backend) override
    {
        directory = nullptr;
        RefPtr<BackendDir> opened;
        if (backend.OpenDir(&opened, *m_path) != result::kOk || !opened)
            return result::kFileIoNotFound;
        directory = std::move(opened);
        return result::kOk;
    }

    RefPtr<BackendDir> directory;

private:
    const std::string* m_path;
};

JobReadDirEntry::JobReadDirEntry(std::uint32_t queueIndex, std::string path, std::uint32_t batchCapacity)
    : m_queueIndex(queueIndex), m_path(std::move(path)), m_batchCapacity(batchCapacity),
      m_open(new CmdOpenDir(queueIndex, &m_path))
{
}

JobReadDirEntry::~JobReadDirEntry()
{
    delete m_open;
    if (m_entries != nullptr)
    {
        for (std::uint32_t i = 0; i < m_batchCapacity; ++i)
            m_entries[i].~DirEntry();
        heap::Free(heap::kDefaultHeap, m_entries);
    }
}

Status JobReadDirEntry::Execute()
{
    for (;;)
    {
        switch (m_state)
        {
        case 0:
        {
            std::uint64_t bytes = static_cast<std::uint64_t>(m_batchCapacity) * sizeof(DirEntry);
            void* block =
                bytes != 0 && bytes <= 0xFFFFFFFFull ? heap::Allocate(heap::kDefaultHeap, bytes) : nullptr;
            if (block == nullptr)
            {
                result = result::kFileIoOutOfMemory;
                return jobqueue::kStatusDone;
            }
            m_entries = static_cast<DirEntry*>(block);
            for (std::uint32_t i = 0; i < m_batchCapacity; ++i)
                new (&m_entries[i]) DirEntry();
            m_state = 1;
            break;
        }
        case 1:
        {
            if (m_open->IsFinished())
            {
                result = result::kFileIoEndOfListing;
                return jobqueue::kStatusDone;
            }
            Result r = m_open->Step();
            if (r != result::kOk)
            {
                result = m_published ? result::kFileIoEndOfListing : r;
                return jobqueue::kStatusDone;
            }
            if (!m_open->directory)
            {
                // The last back end did not have it after an earlier one did: the listing is over,
                // not broken.
                if (m_open->IsFinished())
                {
                    result = m_published ? result::kFileIoEndOfListing : result::kFileIoNotFound;
                    return jobqueue::kStatusDone;
                }
                return jobqueue::kStatusAgain;
            }
            m_state = 2;
            break;
        }
        case 2:
        {
            if (!m_open->directory)
            {
                result = result::kFileIoInvalidState;
                return jobqueue::kStatusDone;
            }
            std::uint32_t count = 0;
            bool exhausted = m_open->directory->ReadEntries(m_entries, m_batchCapacity, &count);
            if (exhausted)
            {
                m_open->directory = nullptr;
                m_count = 0;
                m_state = 1;
                return jobqueue::kStatusAgain;
            }
            m_count = count <= m_batchCapacity ? count : m_batchCapacity;
            m_published = true;
            m_state = 3;
            done.store(1, std::memory_order_release);
            doneEvent.Signal();
            return jobqueue::kStatusWaiting;
        }
        case 3:
        {
            std::int32_t command = m_command.exchange(kCommandNone, std::memory_order_acq_rel);
            if (command == kCommandNone)
                return jobqueue::kStatusWaiting;
            if (command == kCommandNext)
            {
                m_state = 2;
                return jobqueue::kStatusAgain;
            }
            if (command == kCommandStop)
            {
                m_open->directory = nullptr;
                result = result::kOk;
                return jobqueue::kStatusDone;
            }
            result = result::kFileIoInvalidState;
            return jobqueue::kStatusDone;
        }
        default:
            result = result::kFileIoInvalidState;
            return jobqueue::kStatusDone;
        }
    }
}

namespace
{
class IoHandle final : public AsyncReadDirEntryHandle
{
public:
    explicit IoHandle(JobReadDirEntry* job) : m_job(RefPtr<JobReadDirEntry>::Share(job)) {}

    bool Release() override { return I::Release(); }
    bool IsBusy() override { return m_job->IsBusy(); }
    void Wait() override { m_job->WaitDone(); }
    Result GetResult() override { return m_job->result; }
    void Cancel() override
    {
        if (m_job->RequestAbort())
            m_job->OnAbort();
    }
    void Close() override
    {
        Cancel();
        m_job->SetCommand(JobReadDirEntry::kCommandStop);
        WakeQueue();
        Release();
    }
    std::uint32_t GetCount() override { return m_job->GetCount(); }
    const DirEntry& GetEntry(std::uint32_t index) override
    {
        static const DirEntry kNone;
        if (m_job->GetEntries() == nullptr)
            return kNone;
        return m_job->GetEntries()[index < m_job->GetCount() ? index : 0];
    }
    void Next() override
    {
        // Consumes the published batch: the following Wait blocks until the job publishes again.
        m_job->doneEvent.Wait();
        m_job->done.store(0, std::memory_order_release);
        m_job->SetCommand(JobReadDirEntry::kCommandNext);
        WakeQueue();
    }

private:
    // The job is parked while it waits for a command: wake its worker rather than leave it to poll.
    void WakeQueue()
    {
        if (RefPtr<jobqueue::Queue> queue = GetQueue(m_job->GetQueueIndex()))
            queue->Wake();
    }

    RefPtr<JobReadDirEntry> m_job;
};

class DirIoHandle final : public DirIO
{
public:
    explicit DirIoHandle(AsyncReadDirEntryHandle* io) : m_io(io) {}
    ~DirIoHandle() override
    {
        m_io->Cancel();
        m_io->Close();
    }
    void Delete() override
    {
        heap::ScopedHeap scope(heap::kDefaultHeap);
        delete this;
    }
    bool Next() override
    {
        m_io->Wait();
        if (m_io->GetResult() != result::kOk)
            return false;
        for (;;)
        {
            if (m_index < m_io->GetCount())
            {
                m_entry = m_io->GetEntry(m_index);
                m_name.assign(m_entry.name != nullptr ? m_entry.name : "",
                              m_entry.name != nullptr ? m_entry.nameLength : 0);
                ++m_index;
                return true;
            }
            m_io->Next();
            m_index = 0;
            m_io->Wait();
            if (m_io->GetResult() != result::kOk)
                return false;
        }
    }
    std::string_view GetName() override { return m_name; }
    bool IsFile() override { return (m_entry.type & 3) == kTypeFile; }
    bool IsDirectory() override { return (m_entry.type & 3) == kTypeDirectory; }

private:
    AsyncReadDirEntryHandle* m_io;
    DirEntry m_entry;
    std::string m_name;
    std::uint32_t m_index = 0;
};
} // namespace

AsyncReadDirEntryHandle* StartReadDirEntry(const DeviceId& device, const PathArg& path,
                                           std::uint32_t capacity)
{
    std::uint32_t index = ResolveDevice(device);
    RefPtr<JobReadDirEntry> job(new (std::nothrow) JobReadDirEntry(index, GetPathText(path), capacity));
    if (!job)
        return nullptr;
    IoHandle* handle = new (std::nothrow) IoHandle(job.Get());
    if (handle == nullptr)
    {
        job->Cancel();
        return nullptr;
    }
    EnqueueJob(index, job.Get(), 2);
    return handle;
}
} // namespace impl

DirIO* OpenDir(const PathArg& path, const DeviceId& device)
{
    AsyncReadDirEntryHandle* io = impl::StartReadDirEntry(device, path, 32);
    if (io == nullptr)
        return nullptr;
    heap::ScopedHeap scope(heap::kDefaultHeap);
    DirIO* dir = new (std::nothrow) impl::DirIoHandle(io);
    if (dir == nullptr)
    {
        io->Cancel();
        io->Close();
    }
    return dir;
}
} // namespace fileio
} // namespace vorta
