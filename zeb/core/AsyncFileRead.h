#pragma once
// A file read as work of the asynchronous I/O helper: the whole file of a path, through the engine's
// path resolution, on the helper thread. File classes queue one when their load begins and take the
// bytes when it is done; without the helper thread they read at once.
#include "zeb/core/AsyncIoHelper.h"
#include "zeb/reflection/string/Path.h"

#include <string>

namespace zeb
{
class AsyncFileRead final : public AsyncIoHelper
{
public:
    explicit AsyncFileRead(const Path& path) : m_path(path) {}

    void Execute() override;
    // Queues the read, or reads at once when no helper thread runs.
    void Begin();
    bool IsDone() const { return GetState() == kDone; }
    ErrorCode GetResult() const { return m_result; }
    // The bytes, once done; moved out.
    std::string TakeData() { return std::move(m_data); }

    // The whole file of an engine path, on the calling thread.
    static ErrorCode ReadWhole(const Path& path, std::string& data);

private:
    Path m_path;
    std::string m_data;
    ErrorCode m_result = kSuccess;
};
} // namespace zeb
