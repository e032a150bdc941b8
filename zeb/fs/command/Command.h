#pragma once
// File-system commands: every operation on an engine file stream is an object that runs, in one or
// more steps, on a command manager thread (or on the posting thread when no manager runs). The
// caller posts it and either waits for it or is told through the completion callback.
#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/stream/OpenParameters.h"
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/kernel/thread/ConditionVariable.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <atomic>
#include <cstdint>

namespace zeb::fs
{
class Stream;

struct CommandResult
{
    Stream* stream = nullptr;
    std::int32_t result = 0;
    std::uint64_t value = 0; // the operation's count, position or size
    std::uint32_t userData = 0;
};

using CommandCallback = void (*)(CommandResult* result);

struct CommandOptions
{
    CommandCallback callback = nullptr;
    std::uint32_t userData = 0;
    std::uint32_t priority = 0;  // smaller runs first
    Tick deadline = 0;           // zeb::TimeCounter ticks; 0 = none
    std::uint32_t chunkSize = 0; // most a read takes in one step; 0 = the whole remainder
    std::uint8_t deferred = 0;   // waits until FlushDeferredCommands
};

constexpr std::uint32_t kStreamCommandPriority = 128;
constexpr std::uint32_t kStreamChunkSize = 0x100000;

// What every blocking stream operation uses.
CommandOptions StreamCommandOptions();

namespace impl
{
enum CommandFlags : std::uint32_t
{
    kCommandCancelled = 0x1,
    kCommandHeld = 0x2,
    kCommandDone = 0x4,
    kCommandQueued = 0x8,
};

enum StepResult : std::int32_t
{
    kStepFinished = 0,
    kStepMore = 1,
    kStepFailed = -1,
};

class Command : public SharedObject
{
public:
    Command(const CommandOptions& options, Stream* stream);
    ~Command() override = default;

    // Runs one step; kStepFinished, kStepMore or kStepFailed.
    virtual std::int32_t Execute() = 0;

    // Execute with the stream's step timing around it; counts the step.
    std::int32_t Step();
    // Hands {stream, result, value, user data} to the completion callback, when there is one.
    void CallCompletion();
    // Called once by the manager for a command it cancels (at shutdown, or one marked cancelled
    // before its turn), after the command has left the queue and outside the manager's lock. A
    // command that shares ownership with its owner (a streamed transfer and its callback hold each
    // other) lets go here; otherwise nothing ever runs the step that would have let go.
    virtual void OnCancelled() {}

    const CommandOptions& GetOptions() const { return m_options; }
    Stream* GetStream() const { return m_stream; }
    std::uint32_t GetFlags() const { return m_flags.load(std::memory_order_acquire); }
    bool HasFlag(std::uint32_t flag) const { return (GetFlags() & flag) != 0; }
    void SetFlag(std::uint32_t flag) { m_flags.fetch_or(flag, std::memory_order_acq_rel); }
    void ClearFlag(std::uint32_t flag) { m_flags.fetch_and(~flag, std::memory_order_acq_rel); }
    std::uint32_t GetSteps() const { return m_steps; }
    std::int32_t GetResult() const { return m_result; }
    void SetResult(std::int32_t result) { m_result = result; }
    std::uint64_t GetValue() const { return m_value; }
    Tick GetCreated() const { return m_created; }
    // Tells apart commands made within one tick: larger is later.
    std::uint64_t GetSequence() const { return m_sequence; }
    ConditionVariable& GetMonitor() { return m_monitor; }

protected:
    CommandOptions m_options;
    std::atomic<std::uint32_t> m_flags{0};
    std::uint32_t m_steps = 0;
    std::int32_t m_result = 0;
    Stream* m_stream;
    std::uint64_t m_value = 0;
    Tick m_created;
    std::uint64_t m_sequence;
    ConditionVariable m_monitor;
};

class OpenCommand final : public Command
{
public:
    OpenCommand(const CommandOptions& options, Stream* stream, const FilePath& path,
                const OpenParameters* parameters, std::uint32_t mode);
    std::int32_t Execute() override;

private:
    FilePath m_path;
    OpenParameters m_parameters;
    std::uint32_t m_mode;
};

class OpenFromMemoryCommand final : public Command
{
public:
    OpenFromMemoryCommand(const CommandOptions& options, Stream* stream, const void* buffer,
                          std::uint64_t size, std::uint32_t mode);
    std::int32_t Execute() override;

private:
    const void* m_buffer;
    std::uint64_t m_size;
    std::uint32_t m_mode;
};

class CloseCommand final : public Command
{
public:
    CloseCommand(const CommandOptions& options, Stream* stream) : Command(options, stream) {}
    std::int32_t Execute() override;
};

class ReadCommand final : public Command
{
public:
    ReadCommand(const CommandOptions& options, Stream* stream, void* buffer, std::uint64_t size,
                std::uint64_t* count);
    std::int32_t Execute() override;

    std::uint64_t GetBytesDone() const { return m_done; }

private:
    std::uint8_t* m_buffer;
    std::uint64_t m_size;
    std::uint64_t m_done = 0;
    std::uint64_t* m_count;
};

class WriteCommand final : public Command
{
public:
    WriteCommand(const CommandOptions& options, Stream* stream, const void* buffer, std::uint64_t size,
                 std::uint64_t* count);
    std::int32_t Execute() override;

private:
    const void* m_buffer;
    std::uint64_t m_size;
    std::uint64_t* m_count;
};

class SeekCommand final : public Command
{
public:
    SeekCommand(const CommandOptions& options, Stream* stream, std::int64_t offset, std::uint32_t origin,
                std::uint64_t* position);
    std::int32_t Execute() override;

private:
    std::int64_t m_offset;
    std::uint32_t m_origin;
    std::uint64_t* m_position;
};

class TellCommand final : public Command
{
public:
    TellCommand(const CommandOptions& options, Stream* stream, std::uint64_t* position);
    std::int32_t Execute() override;

private:
    std::uint64_t* m_position;
};

class GetSizeCommand final : public Command
{
public:
    GetSizeCommand(const CommandOptions& options, Stream* stream, std::uint64_t* size);
    std::int32_t Execute() override;

private:
    std::uint64_t* m_size;
};

// Blocks until the command has left its manager's queue; then its result stands. A command without
// a stream gives -1 at once.
std::int32_t WaitForCommand(Command* command);
} // namespace impl
} // namespace zeb::fs
