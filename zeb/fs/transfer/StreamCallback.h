#pragma once
// Streamed transfers: a loader derives a StreamCallback, opens it on a path and is called on the
// command manager thread as the file opens and as chunks move between the file and its buffer. One
// CallbackCommand per transfer does the work, one chunk per manager step, so other streams' commands
// run in between. A callback may pause the transfer from a notification and may stop it from any
// thread.
#include "zeb/fs/command/Command.h"
#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/stream/OpenParameters.h"
#include "zeb/kernel/job/SharedObject.h"

#include <atomic>
#include <cstdint>

namespace zeb::fs
{
class Stream;
class StreamCallback;

namespace impl
{
class CallbackCommand;
}

enum StreamStateFlags : std::uint32_t
{
    kTransferFinished = 0x1,
    kTransferPauseRequest = 0x2,
};

struct StreamState
{
    std::int32_t result = 0;        // of the open, or of the failed transfer
    std::uint8_t* cursor = nullptr; // the next chunk goes to (read) or comes from (write) here
    std::uint8_t* bufferStart = nullptr;
    std::uint64_t bufferSize = 0; // the subclass's own
    std::uint64_t sinceNotify = 0;
    std::uint64_t transferred = 0;
    std::uint64_t fileOffset = 0;  // of the next chunk
    std::uint64_t end = 0;         // bytes to transfer; 0 at open = the whole file for reads
    std::uint64_t notifyEvery = 0; // 0 = after every chunk
    // Length of the data at bufferStart once a decoding read is complete (the scrambled block's
    // header is gone); equals transferred for blocks that were not scrambled.
    std::uint64_t decodedSize = 0;
    std::atomic<std::uint32_t> flags{0};

    bool IsFinished() const { return (flags.load(std::memory_order_seq_cst) & kTransferFinished) != 0; }
    bool IsPauseRequested() const
    {
        return (flags.load(std::memory_order_seq_cst) & kTransferPauseRequest) != 0;
    }
    // For notifications: the transfer waits after this step until the stream's commands resume.
    void RequestPause() { flags.fetch_or(kTransferPauseRequest, std::memory_order_seq_cst); }
};

enum StreamCallbackPhase : std::uint32_t
{
    kPhaseIdle = 0,
    kPhaseStep = 1,
    kPhaseOpen = 2,
    kPhaseRead = 3,
    kPhaseWrite = 4,
    kPhaseFinish = 5,
    kPhaseClose = 6,
};

class StreamCallback : public SharedObject
{
public:
    StreamCallback() = default;
    // Deletes the stream; by then no command of it is queued, since the command holds this object.
    ~StreamCallback() override;

    // Makes the stream and posts the transfer; every result arrives through the notifications. A
    // callback is opened once: a second Open does nothing.
    void Open(const FilePath& path, std::uint32_t mode, std::uint32_t priority, std::uint64_t* positionOut,
              const void* memorySource, std::uint64_t memorySize);
    void Open(const FilePath& path, std::uint32_t mode, std::uint32_t priority, std::uint64_t* positionOut)
    {
        Open(path, mode, priority, positionOut, nullptr, 0);
    }
    // Ends the transfer at its next step (any thread); a paused transfer is resumed so that it can.
    void Stop();

    // Run on the manager thread; the base versions do nothing.
    virtual void OnOpen(StreamState* state);
    virtual void OnRead(StreamState* state);
    virtual void OnWrite(StreamState* state);
    virtual void OnFinish(StreamState* state);
    virtual void OnClose(StreamState* state);

    Stream* stream = nullptr;
    std::atomic<std::uint32_t> phase{kPhaseIdle};
    std::uint8_t* buffer = nullptr;
    std::uint64_t bufferCapacity = 0; // no chunk is larger; 0 ends the transfer at once
    std::uint64_t chunkSize = 0;      // per step; 0 = 1 MiB
    StreamState state;
    SharedPtr<impl::CallbackCommand> command;
};

namespace impl
{
class CallbackCommand final : public Command
{
public:
    CallbackCommand(const CommandOptions& options, Stream* stream, const FilePath& path,
                    const OpenParameters& parameters, std::uint32_t mode, std::uint64_t* positionOut,
                    StreamCallback* callback, const void* memorySource, std::uint64_t memorySize);

    std::int32_t Execute() override;
    // A transfer cancelled before its end (the manager threads stopping) closes as cancelled and
    // drops its callback's reference to it, which would otherwise keep both alive for ever.
    void OnCancelled() override;

private:
    // Moves one chunk of n bytes; the step's outcome.
    std::int32_t ReadChunk(std::uint64_t n);
    std::int32_t WriteChunk(std::uint64_t n);
    // Sets held unless the transfer was stopped meanwhile (Stop may have resumed already).
    void Hold();
    void Notify(std::uint32_t phase);
    std::int32_t End(std::int32_t r);

    FilePath m_path;
    OpenParameters m_parameters;
    std::uint32_t m_mode;
    std::uint64_t* m_positionOut;
    SharedPtr<StreamCallback> m_callback;
    const void* m_memorySource;
    std::uint64_t m_memorySize;
    bool m_ended = false; // close notified; on the manager thread only
};
} // namespace impl
} // namespace zeb::fs
