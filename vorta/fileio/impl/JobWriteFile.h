#pragma once
// Writes a block to a file of a device in steps no larger than the write limit.
#include "vorta/fileio/Backend.h"
#include "vorta/fileio/impl/Device.h"
#include "vorta/fileio/impl/jobqueue/Queue.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace vorta
{
namespace fileio
{
namespace impl
{
class JobWriteFile final : public jobqueue::Job
{
public:
    JobWriteFile(std::uint32_t queueIndex, std::string path, const void* data, std::uint32_t size,
                 std::uint64_t offset, bool create);
    ~JobWriteFile() override;

    jobqueue::Status Execute() override;
    std::uint32_t GetWritten() const { return m_written.load(std::memory_order_acquire); }

private:
    class CmdOpenWrite;

    std::string m_path;
    std::uint32_t m_queueIndex;
    const std::uint8_t* m_data;
    std::uint32_t m_size;
    std::uint64_t m_offset;
    bool m_create;
    CmdOpenWrite* m_open;
    RefPtr<BackendFile> m_file;
    std::atomic<std::uint32_t> m_written{0};
};
} // namespace impl
} // namespace fileio
} // namespace vorta
