#include "zeb/fs/command/Command.h"

#include "zeb/fs/file/Stream.h"

namespace zeb::fs
{
CommandOptions StreamCommandOptions()
{
    CommandOptions options;
    options.priority = kStreamCommandPriority;
    options.chunkSize = kStreamChunkSize;
    return options;
}

namespace impl
{
namespace
{
std::atomic<std::uint64_t> g_nextSequence{1};

bool IsNegative(ErrorCode code)
{
    return static_cast<std::int32_t>(code) < 0;
}

std::int32_t Finish(Command& command, ErrorCode code, std::int32_t& result)
{
    result = static_cast<std::int32_t>(code);
    (void)command;
    return IsNegative(code) ? kStepFailed : kStepFinished;
}
} // namespace

Command::Command(const CommandOptions& options, Stream* stream)
    : m_options(options), m_stream(stream), m_created(TimeCounter::Now()),
      m_sequence(g_nextSequence.fetch_add(1, std::memory_order_relaxed))
{
}

std::int32_t Command::Step()
{
    if (m_stream != nullptr)
    {
        const Tick now = TimeCounter::Now();
        m_stream->lastStepStart = now;
        m_stream->lastStepEnd = now;
    }
    const std::int32_t r = Execute();
    if (r == kStepFinished && m_stream != nullptr)
    {
        m_stream->lastStepEnd = TimeCounter::Now();
        m_stream->totalIoTime += m_stream->lastStepEnd - m_stream->lastStepStart;
    }
    ++m_steps;
    return r;
}

void Command::CallCompletion()
{
    if (m_options.callback == nullptr)
        return;
    CommandResult result;
    result.stream = m_stream;
    result.result = m_result;
    result.value = m_value;
    result.userData = m_options.userData;
    m_options.callback(&result);
}

OpenCommand::OpenCommand(const CommandOptions& options, Stream* stream, const FilePath& path,
                         const OpenParameters* parameters, std::uint32_t mode)
    : Command(options, stream), m_path(path),
      m_parameters(parameters != nullptr ? *parameters : OpenParameters{}), m_mode(mode)
{
}

std::int32_t OpenCommand::Execute()
{
    const ErrorCode code = m_stream->DirectOpen(m_path, m_parameters, m_mode);
    if (!IsNegative(code))
        m_value = m_stream->DirectGetSize(nullptr);
    return Finish(*this, code, m_result);
}

OpenFromMemoryCommand::OpenFromMemoryCommand(const CommandOptions& options, Stream* stream,
                                             const void* buffer, std::uint64_t size, std::uint32_t mode)
    : Command(options, stream), m_buffer(buffer), m_size(size), m_mode(mode)
{
}

std::int32_t OpenFromMemoryCommand::Execute()
{
    return Finish(*this, m_stream->DirectOpenFromMemory(m_buffer, m_size, m_mode), m_result);
}

std::int32_t CloseCommand::Execute()
{
    if (m_stream == nullptr)
    {
        m_result = 0;
        return kStepFinished;
    }
    return Finish(*this, m_stream->DirectClose(), m_result);
}

ReadCommand::ReadCommand(const CommandOptions& options, Stream* stream, void* buffer, std::uint64_t size,
                         std::uint64_t* count)
    : Command(options, stream), m_buffer(static_cast<std::uint8_t*>(buffer)), m_size(size), m_count(count)
{
    if (m_count != nullptr)
        *m_count = 0;
}

std::int32_t ReadCommand::Execute()
{
    const std::uint64_t remaining = m_size - m_done;
    std::uint64_t stepSize = remaining;
    const std::uint32_t chunk = m_options.chunkSize;
    // A file inside a pack goes in one step.
    if ((m_stream->GetMode() & kModeInPack) == 0 && chunk != 0 && remaining >= chunk)
        stepSize = chunk;
    // Each step continues where the last one stopped, so a short step never leaves a gap.
    std::uint64_t got = 0;
    const ErrorCode code = m_stream->DirectRead(m_buffer + m_done, stepSize, &got);
    m_result = static_cast<std::int32_t>(code);
    if (IsNegative(code))
        return kStepFailed;
    m_done += got;
    if (got != 0 && m_done < m_size)
    {
        std::uint64_t position = 0;
        const ErrorCode tell = m_stream->DirectTell(&position);
        const std::uint64_t size = m_stream->DirectGetSize(nullptr);
        if (!IsNegative(tell) && position < size)
            return kStepMore;
    }
    m_value = m_done;
    if (m_count != nullptr)
        *m_count = m_done;
    return kStepFinished;
}

WriteCommand::WriteCommand(const CommandOptions& options, Stream* stream, const void* buffer,
                           std::uint64_t size, std::uint64_t* count)
    : Command(options, stream), m_buffer(buffer), m_size(size), m_count(count)
{
    if (m_count != nullptr)
        *m_count = 0;
}

std::int32_t WriteCommand::Execute()
{
    std::uint64_t written = 0;
    const ErrorCode code = m_stream->DirectWrite(m_buffer, m_size, &written);
    m_value = written;
    if (m_count != nullptr)
        *m_count = written;
    return Finish(*this, code, m_result);
}

SeekCommand::SeekCommand(const CommandOptions& options, Stream* stream, std::int64_t offset,
                         std::uint32_t origin, std::uint64_t* position)
    : Command(options, stream), m_offset(offset), m_origin(origin), m_position(position)
{
    if (m_position != nullptr)
        *m_position = 0;
}

std::int32_t SeekCommand::Execute()
{
    std::uint64_t position = 0;
    const ErrorCode code = m_stream->DirectSeek(m_offset, m_origin, &position);
    m_value = position;
    if (m_position != nullptr)
        *m_position = position;
    return Finish(*this, code, m_result);
}

TellCommand::TellCommand(const CommandOptions& options, Stream* stream, std::uint64_t* position)
    : Command(options, stream), m_position(position)
{
    if (m_position != nullptr)
        *m_position = 0;
}

std::int32_t TellCommand::Execute()
{
    std::uint64_t position = 0;
    const ErrorCode code = m_stream->DirectTell(&position);
    m_value = position;
    if (m_position != nullptr)
        *m_position = position;
    return Finish(*this, code, m_result);
}

GetSizeCommand::GetSizeCommand(const CommandOptions& options, Stream* stream, std::uint64_t* size)
    : Command(options, stream), m_size(size)
{
    if (m_size != nullptr)
        *m_size = 0;
}

std::int32_t GetSizeCommand::Execute()
{
    std::uint64_t size = 0;
    m_stream->DirectGetSize(&size);
    m_value = size;
    if (m_size != nullptr)
        *m_size = size;
    m_result = 0;
    return kStepFinished;
}

std::int32_t WaitForCommand(Command* command)
{
    if (command == nullptr || command->GetStream() == nullptr)
        return -1;
    ConditionVariable& monitor = command->GetMonitor();
    monitor.Lock();
    // The manager clears the flag under its own monitor before it notifies under this one, so
    // testing it here cannot miss the wake-up.
    while (command->HasFlag(kCommandQueued))
    {
        if (monitor.Wait() != kSuccess)
            break;
    }
    monitor.Unlock();
    return command->GetResult();
}
} // namespace impl
} // namespace zeb::fs
