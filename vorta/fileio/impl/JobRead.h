#pragma once
// A read with an optional callback: runs the file job inline on the device queue, then hands the
// finished file to the callback queue and completes once the callback has run.
#include "vorta/fileio/FileIO.h"
#include "vorta/fileio/impl/JobReadFile.h"
#include "vorta/fileio/impl/jobqueue/Queue.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace fileio
{
namespace impl
{
class JobRead final : public jobqueue::Job
{
public:
    JobRead(const DeviceId& device, ReadCallback* callback, std::uint32_t flags, std::uint32_t queueIndex,
            JobReadFile* fileJob);

    jobqueue::Status Execute() override;
    void OnFinished() override;
    void OnAbort() override;
    void Cancel() override;

    const DeviceId& GetDeviceId() const { return m_device; }
    ReadCallback* GetCallback() const { return m_callback.Get(); }
    void MarkCallbackRan() { m_callbackRan.store(1, std::memory_order_release); }
    std::uint32_t GetQueueIndex() const { return m_queueIndex; }

private:
    DeviceId m_device;
    RefPtr<ReadCallback> m_callback;
    std::uint32_t m_flags;
    std::uint32_t m_queueIndex;
    CriticalSection m_lock;
    RefPtr<JobReadFile> m_fileJob;
    std::uint32_t m_mode;
    std::uint32_t m_phase = 0;
    std::atomic<std::int32_t> m_callbackRan{0};
};

class JobCallback final : public jobqueue::Job
{
public:
    JobCallback(JobRead* jobRead, JobReadFile* fileJob, std::uint32_t mode);
    jobqueue::Status Execute() override;

private:
    RefPtr<JobRead> m_jobRead;
    RefPtr<JobReadFile> m_fileJob;
    std::uint32_t m_mode;
};

// The caller's handle of OpenRead.
class ReadHandle final : public File
{
public:
    ReadHandle(JobRead* jobRead, JobReadFile* fileJob, const DeviceId& device, std::uint32_t mode);

    bool Release() override { return I::Release(); }
    bool IsBusy() override { return m_jobRead->IsBusy(); }
    void Wait() override { m_jobRead->WaitDone(); }
    Result GetResult() override { return m_jobRead->result; }
    void Cancel() override;
    std::string_view GetPath() override { return m_fileJob->GetPath(); }
    DeviceId GetDevice() override { return m_device; }
    std::uint64_t WaitSize() override;
    std::uint64_t GetSize() override { return m_fileJob->GetDecodedSize(); }
    std::uint32_t GetBytesRead() override { return m_fileJob->GetBytesRead(); }
    const void* GetData() override { return m_fileJob->GetData(); }

private:
    RefPtr<JobRead> m_jobRead;
    RefPtr<JobReadFile> m_fileJob;
    DeviceId m_device;
    std::uint32_t m_mode;
};

// The file lent to a callback for the length of one OnRead call.
class CallbackFile final : public File
{
public:
    CallbackFile(JobReadFile* fileJob, JobRead* jobRead, std::uint32_t mode);

    bool Release() override { return false; }
    bool IsBusy() override { return false; }
    void Wait() override {}
    Result GetResult() override { return m_fileJob->result; }
    void Cancel() override;
    std::string_view GetPath() override { return m_fileJob->GetPath(); }
    DeviceId GetDevice() override { return m_jobRead->GetDeviceId(); }
    std::uint64_t WaitSize() override;
    std::uint64_t GetSize() override { return m_fileJob->GetDecodedSize(); }
    std::uint32_t GetBytesRead() override { return m_fileJob->GetBytesRead(); }
    const void* GetData() override { return m_fileJob->GetData(); }

private:
    RefPtr<JobReadFile> m_fileJob;
    RefPtr<JobRead> m_jobRead;
    std::uint32_t m_mode;
};
} // namespace impl
} // namespace fileio
} // namespace vorta
