#include "vorta/fileio/impl/JobWriteFile.h"

#include "vorta/fileio/impl/cache/Cache.h"

#include <algorithm>

namespace vorta
{
namespace fileio
{
namespace impl
{
using jobqueue::Status;

class JobWriteFile::CmdOpenWrite final : public ReadWriteIOImpl
{
public:
    CmdOpenWrite(std::uint32_t index, JobWriteFile* job) : ReadWriteIOImpl(index), m_job(job) {}
    Result Execute(Backend& backend) override
    {
        return backend.OpenFile(&m_job->m_file, m_job->m_path,
                                m_job->m_create ? kOpenWriteCreate : kOpenWrite, 0);
    }

private:
    JobWriteFile* m_job;
};

JobWriteFile::JobWriteFile(std::uint32_t queueIndex, std::string path, const void* data, std::uint32_t size,
                           std::uint64_t offset, bool create)
    : m_path(std::move(path)), m_queueIndex(queueIndex), m_data(static_cast<const std::uint8_t*>(data)),
      m_size(size), m_offset(offset), m_create(create), m_open(new CmdOpenWrite(queueIndex, this))
{
}

JobWriteFile::~JobWriteFile()
{
    delete m_open;
}

Status JobWriteFile::Execute()
{
    if (abortRequested.load(std::memory_order_acquire) != 0)
    {
        m_file = nullptr;
        result = result::kFileIoCancelled;
        return jobqueue::kStatusDone;
    }
    if (!m_open->IsFinished())
    {
        Result r = m_open->StepOpenWrite();
        if (r == result::kFileIoNotHandled && !m_open->IsFinished())
            return jobqueue::kStatusAgain;
        if (r != result::kOk)
        {
            result = r;
            return jobqueue::kStatusDone;
        }
    }
    if (!m_file)
    {
        result = result::kFileIoInvalidState;
        return jobqueue::kStatusDone;
    }
    // Readers must not be handed what the file held before this write.
    cache::Invalidate(m_path, m_file->GetCacheKey());
    std::uint32_t written = GetWritten();
    std::uint32_t limit = GetSettings().maxWrite;
    std::uint32_t n = std::min(limit != 0 ? limit : m_size, m_size - written);
    std::uint32_t w = 0;
    Result r = m_file->Write(m_data + written, n, m_offset + written, &w);
    if (r == result::kOk && (w == 0 || w > n))
        r = result::kFileIoInvalidState; // a back end that makes no progress would loop forever
    if (r != result::kOk)
    {
        m_file = nullptr;
        result = r;
        return jobqueue::kStatusDone;
    }
    written += w;
    m_written.store(written, std::memory_order_release);
    if (written < m_size)
        return jobqueue::kStatusAgain;
    cache::Invalidate(m_path, m_file->GetCacheKey());
    m_file = nullptr;
    result = result::kOk;
    return jobqueue::kStatusDone;
}
} // namespace impl
} // namespace fileio
} // namespace vorta
