// The encoded step of the file reading job: the chunk walk fills the same destinations as the plain
// step (caller buffer, allocator buffer or cache buffer) and finishes the read the same way.
#include "vorta/fileio/impl/JobReadFile.h"
#include "vorta/fileio/impl/cache/Cache.h"

namespace vorta
{
namespace fileio
{
namespace impl
{
using jobqueue::Status;

Status JobReadFile::EncodedStep()
{
    std::uint32_t progress = 0;
    bool ended = false;
    Status status = GetDestination(&progress, &ended);
    if (status != jobqueue::kStatusAgain)
    {
        if (status == jobqueue::kStatusDone)
            m_decoder.FreeBuffers();
        return status;
    }
    // The cache dropped data we had decoded: the walk starts over from where the valid bytes end.
    if (progress < GetBytesRead())
        m_decoder.Reset();
    const std::uint64_t length = std::min(m_length, m_readEnd);
    RefPtr<BackendFile> file;
    {
        ScopedLock lock(m_lock);
        file = m_opened;
    }
    Result outcome = result::kOk;
    status = m_decoder.Step(file.Get(), m_lock, GetDecodedSize(), m_storedSize, m_destination, length,
                            m_offset, &progress, &outcome);
    m_bytesRead.store(progress, std::memory_order_release);
    if (m_entryLocked)
        m_entry->SetValidBytes(progress);
    if (status == jobqueue::kStatusAgain)
        return status;
    m_decoder.FreeBuffers();
    if (outcome != result::kOk)
    {
        result = outcome;
        return jobqueue::kStatusDone;
    }
    return FinishRead();
}
} // namespace impl
} // namespace fileio
} // namespace vorta
