#pragma once
// The job behind a directory listing: opens the directory on each back end in turn and publishes its
// entries a batch at a time, waiting for the caller between batches.
#include "vorta/fileio/DirIO.h"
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
class JobReadDirEntry final : public jobqueue::Job
{
public:
    // Commands from the handle.
    static constexpr std::int32_t kCommandNone = 0;
    static constexpr std::int32_t kCommandNext = 1;
    static constexpr std::int32_t kCommandStop = 2;

    JobReadDirEntry(std::uint32_t queueIndex, std::string path, std::uint32_t batchCapacity);
    ~JobReadDirEntry() override;

    jobqueue::Status Execute() override;

    std::uint32_t GetQueueIndex() const { return m_queueIndex; }
    std::uint32_t GetCount() const { return m_count; }
    const DirEntry* GetEntries() const { return m_entries; }
    void SetCommand(std::int32_t command) { m_command.store(command, std::memory_order_release); }

private:
    class CmdOpenDir;

    std::uint32_t m_queueIndex;
    std::string m_path;
    std::uint32_t m_batchCapacity;
    CmdOpenDir* m_open;
    DirEntry* m_entries = nullptr;
    std::uint32_t m_count = 0;
    std::int32_t m_state = 0;
    std::atomic<std::int32_t> m_command{kCommandNone};
    bool m_published = false;
};
} // namespace impl
} // namespace fileio
} // namespace vorta
