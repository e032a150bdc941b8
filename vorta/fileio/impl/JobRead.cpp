#include "vorta/fileio/impl/JobRead.h"

#include "vorta/fileio/impl/Device.h"

#include <new>

namespace vorta
{
namespace fileio
{
namespace impl
{
using jobqueue::Status;

JobRead::JobRead(const DeviceId& device, ReadCallback* callback, std::uint32_t flags,
                 std::uint32_t queueIndex, JobReadFile* fileJob)
    : m_device(device), m_callback(RefPtr<ReadCallback>::Share(callback)), m_flags(flags),
      m_queueIndex(queueIndex), m_fileJob(RefPtr<JobReadFile>::Share(fileJob)), m_mode(fileJob->GetMode())
{
}

Status JobRead::Execute()
{
    RefPtr<JobReadFile> fileJob;
    {
        ScopedLock lock(m_lock);
        fileJob = m_fileJob;
    }
    if (!fileJob)
    {
        result = result::kFileIoInvalidState;
        return jobqueue::kStatusDone;
    }
    if (m_phase < 2 && abortRequested.load(std::memory_order_acquire) != 0)
    {
        fileJob->Cancel();
        result = result::kFileIoCancelled;
        return jobqueue::kStatusDone;
    }
    switch (m_phase)
    {
    case 0:
    {
        Status status = jobqueue::RunJobInline(fileJob.Get());
        if (status != jobqueue::kStatusDone)
            return status;
        if (fileJob->result != result::kOk)
        {
            result = fileJob->result.load();
            return jobqueue::kStatusDone;
        }
        if (!m_callback)
        {
            result = result::kOk;
            return jobqueue::kStatusDone;
        }
        m_phase = 1;
        [[fallthrough]];
    }
    case 1:
    {
        JobCallback* callbackJob = new (std::nothrow) JobCallback(this, fileJob.Get(), m_mode);
        if (callbackJob == nullptr)
        {
            result = result::kFileIoOutOfMemory;
            return jobqueue::kStatusDone;
        }
        m_callbackRan.store(0, std::memory_order_release);
        Result r = EnqueueCallback(callbackJob);
        callbackJob->Release();
        if (r != result::kOk)
        {
            result = r;
            return jobqueue::kStatusDone;
        }
        m_phase = 2;
        [[fallthrough]];
    }
    case 2:
        if (m_callbackRan.load(std::memory_order_acquire) == 0)
            return jobqueue::kStatusWaiting;
        result = result::kOk;
        return jobqueue::kStatusDone;
    default:
        result = result::kFileIoInvalidState;
        return jobqueue::kStatusDone;
    }
}

void JobRead::OnFinished()
{
    m_callback = nullptr;
    ScopedLock lock(m_lock);
    m_fileJob = nullptr;
}

void JobRead::OnAbort()
{
    ScopedLock lock(m_lock);
    if (m_fileJob)
        m_fileJob->OnAbort();
}

void JobRead::Cancel()
{
    {
        ScopedLock lock(m_lock);
        if (m_fileJob && m_fileJob->done.load(std::memory_order_acquire) == 0)
            m_fileJob->Cancel();
    }
    Job::Cancel();
}

JobCallback::JobCallback(JobRead* jobRead, JobReadFile* fileJob, std::uint32_t mode)
    : m_jobRead(RefPtr<JobRead>::Share(jobRead)), m_fileJob(RefPtr<JobReadFile>::Share(fileJob)), m_mode(mode)
{
}

Status JobCallback::Execute()
{
    if (ReadCallback* callback = m_jobRead->GetCallback())
    {
        CallbackFile file(m_fileJob.Get(), m_jobRead.Get(), m_mode);
        callback->OnRead(file);
    }
    m_jobRead->MarkCallbackRan();
    // The read is parked until its callback has run: wake its worker now rather than on its next poll.
    RequestQueue(m_jobRead->GetQueueIndex());
    result = result::kOk;
    return jobqueue::kStatusDone;
}

ReadHandle::ReadHandle(JobRead* jobRead, JobReadFile* fileJob, const DeviceId& device, std::uint32_t mode)
    : m_jobRead(RefPtr<JobRead>::Share(jobRead)), m_fileJob(RefPtr<JobReadFile>::Share(fileJob)),
      m_device(device), m_mode(mode)
{
}

void ReadHandle::Cancel()
{
    if (m_jobRead->RequestAbort())
        m_jobRead->OnAbort();
}

std::uint64_t ReadHandle::WaitSize()
{
    m_fileJob->WaitOpened();
    return m_fileJob->GetDecodedSize();
}

CallbackFile::CallbackFile(JobReadFile* fileJob, JobRead* jobRead, std::uint32_t mode)
    : m_fileJob(RefPtr<JobReadFile>::Share(fileJob)), m_jobRead(RefPtr<JobRead>::Share(jobRead)), m_mode(mode)
{
}

void CallbackFile::Cancel()
{
    if (m_jobRead->RequestAbort())
        m_jobRead->OnAbort();
}

std::uint64_t CallbackFile::WaitSize()
{
    m_fileJob->WaitOpened();
    return m_fileJob->GetDecodedSize();
}
} // namespace impl
} // namespace fileio
} // namespace vorta
