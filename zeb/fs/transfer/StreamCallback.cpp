#include "zeb/fs/transfer/StreamCallback.h"

#include "zeb/fio/Stream.h"
#include "zeb/fs/command/CommandManager.h"
#include "zeb/fs/file/DecodeBlock.h"
#include "zeb/fs/file/Stream.h"

#include <algorithm>

namespace zeb::fs
{
namespace
{
bool Failed(ErrorCode result)
{
    return static_cast<std::int32_t>(result) < 0;
}
} // namespace

StreamCallback::~StreamCallback()
{
    delete stream;
}

void StreamCallback::Open(const FilePath& path, std::uint32_t mode, std::uint32_t priority,
                          std::uint64_t* positionOut, const void* memorySource, std::uint64_t memorySize)
{
    if (stream != nullptr)
        return;
    stream = new Stream();
    CommandOptions options;
    options.priority = priority;
    options.chunkSize = kStreamChunkSize;
    SharedPtr<impl::CallbackCommand> made(new impl::CallbackCommand(
        options, stream, path, OpenParameters{}, mode, positionOut, this, memorySource, memorySize));
    command = made;
    // The stream has no path until it opens, so the transfer goes to the manager its path names.
    impl::PostCommand(SharedPtr<impl::Command>(made), path.managerNumber);
}

void StreamCallback::Stop()
{
    state.flags.fetch_or(kTransferFinished, std::memory_order_seq_cst);
    if (state.IsPauseRequested() && stream != nullptr)
        impl::ResumeStreamCommands(stream);
    command.Reset(nullptr);
}

void StreamCallback::OnOpen(StreamState*) {}
void StreamCallback::OnRead(StreamState*) {}
void StreamCallback::OnWrite(StreamState*) {}
void StreamCallback::OnFinish(StreamState*) {}
void StreamCallback::OnClose(StreamState*) {}

namespace impl
{
CallbackCommand::CallbackCommand(const CommandOptions& options, Stream* stream, const FilePath& path,
                                 const OpenParameters& parameters, std::uint32_t mode,
                                 std::uint64_t* positionOut, StreamCallback* callback,
                                 const void* memorySource, std::uint64_t memorySize)
    : Command(options, stream), m_path(path), m_parameters(parameters), m_mode(mode),
      m_positionOut(positionOut), m_callback(callback), m_memorySource(memorySource), m_memorySize(memorySize)
{
    if (m_positionOut != nullptr)
        *m_positionOut = 0;
}

void CallbackCommand::Notify(std::uint32_t phase)
{
    StreamCallback& callback = *m_callback.Get();
    callback.phase.store(phase, std::memory_order_release);
    StreamState* state = &callback.state;
    switch (phase)
    {
    case kPhaseOpen:
        callback.OnOpen(state);
        break;
    case kPhaseRead:
        callback.OnRead(state);
        break;
    case kPhaseWrite:
        callback.OnWrite(state);
        break;
    case kPhaseFinish:
        callback.OnFinish(state);
        break;
    case kPhaseClose:
        callback.OnClose(state);
        break;
    default:
        break;
    }
}

std::int32_t CallbackCommand::End(std::int32_t r)
{
    m_ended = true;
    Notify(kPhaseClose);
    m_callback->Stop();
    return r;
}

void CallbackCommand::OnCancelled()
{
    if (!m_ended)
    {
        StreamState& s = m_callback->state;
        m_result = static_cast<std::int32_t>(kFsCancelled);
        s.result = m_result;
        s.flags.fetch_or(kTransferFinished, std::memory_order_seq_cst);
        End(kStepFailed);
        return;
    }
    m_callback->Stop();
}

void CallbackCommand::Hold()
{
    SetFlag(kCommandHeld);
    // Stop sets finished before it resumes; seeing finished here means its resume may have come
    // before the hold, so the hold would never be lifted.
    if (m_callback->state.IsFinished())
        ClearFlag(kCommandHeld);
}

std::int32_t CallbackCommand::Execute()
{
    StreamCallback& callback = *m_callback.Get();
    StreamState& s = callback.state;
    s.flags.fetch_and(~static_cast<std::uint32_t>(kTransferPauseRequest), std::memory_order_seq_cst);
    callback.phase.store(kPhaseStep, std::memory_order_release);

    if (!m_stream->IsOpen())
    {
        const ErrorCode opened = (m_mode & kModeMemory) != 0 && m_memorySource != nullptr
                                     ? m_stream->DirectOpenFromMemory(m_memorySource, m_memorySize, m_mode)
                                     : m_stream->DirectOpen(m_path, m_parameters, m_mode);
        m_result = static_cast<std::int32_t>(opened);
        if (Failed(opened))
        {
            s.result = m_result;
            Notify(kPhaseOpen);
            return End(kStepFailed);
        }
        const std::uint32_t streamMode = m_stream->GetMode();
        if ((streamMode & fio::kModeAppend) != 0)
            s.fileOffset = m_stream->DirectGetSize(nullptr);
        if ((streamMode & fio::kModeRead) != 0)
        {
            const std::uint64_t size = m_stream->DirectGetSize(nullptr);
            if (s.end == 0)
                s.end = size;
            // Also an offset past the end, which leaves nothing to read rather than wrapping.
            if (s.fileOffset > size)
                s.end = 0;
            else if (s.end > size - s.fileOffset)
                s.end = size - s.fileOffset;
        }
        s.result = m_result;
        Notify(kPhaseOpen);
    }

    const ErrorCode sought =
        m_stream->DirectSeek(static_cast<std::int64_t>(s.fileOffset), zeb::Stream::kFromBeginning, nullptr);
    if (Failed(sought))
    {
        m_result = static_cast<std::int32_t>(sought);
        return End(kStepFailed);
    }

    if (s.IsPauseRequested())
    {
        Hold();
        return kStepMore;
    }

    if (s.IsFinished() || s.transferred >= s.end)
        return End(kStepFinished);

    std::uint64_t n = s.end - s.transferred;
    if (s.notifyEvery != 0)
        n = std::min(n, s.notifyEvery);
    n = std::min(n, callback.bufferCapacity);
    n = std::min(n, callback.chunkSize != 0 ? callback.chunkSize : std::uint64_t{kStreamChunkSize});
    // A cursor inside the callback's buffer never runs past its end, whatever the transfer's length;
    // a full buffer ends the transfer unless a notification moved the cursor back.
    if (callback.buffer != nullptr && s.cursor >= callback.buffer &&
        s.cursor <= callback.buffer + callback.bufferCapacity)
        n = std::min(n, static_cast<std::uint64_t>(callback.buffer + callback.bufferCapacity - s.cursor));

    const bool reading = (m_stream->GetMode() & fio::kModeRead) != 0;
    std::int32_t r;
    if (n != 0 && s.cursor == nullptr)
    {
        // Nowhere to move the chunk: a failed transfer, not a write through a null pointer.
        m_result = static_cast<std::int32_t>(kFsInvalidRequest);
        s.result = m_result;
        Notify(reading ? kPhaseRead : kPhaseWrite);
        r = kStepFailed;
    }
    else if (n == 0)
    {
        s.flags.fetch_or(kTransferFinished, std::memory_order_seq_cst);
        Notify(kPhaseRead);
        r = kStepFinished;
    }
    else
    {
        r = reading ? ReadChunk(n) : WriteChunk(n);
    }

    if (m_positionOut != nullptr)
        *m_positionOut = s.transferred;
    const bool complete = s.IsFinished() || s.transferred >= s.end;
    // Only a complete read is decoded: a scrambled block's keystream runs from its header, so a
    // partly read block decoded in place would be garbled by the next chunk.
    if ((m_mode & kModeDecode) != 0 && reading && complete && r != kStepFailed)
        s.decodedSize = DecodeBlock(s.bufferStart, s.transferred);
    if (complete)
        Notify(kPhaseFinish);
    if (r == kStepFinished || r == kStepFailed)
        return End(r);
    return r;
}

std::int32_t CallbackCommand::ReadChunk(std::uint64_t n)
{
    StreamState& s = m_callback->state;
    std::uint64_t k = 0;
    const ErrorCode read = m_stream->DirectRead(s.cursor, n, &k);
    if (Failed(read))
    {
        m_result = static_cast<std::int32_t>(read);
        s.result = m_result;
        Notify(kPhaseRead);
        return kStepFailed;
    }
    if (k == 0)
    {
        s.flags.fetch_or(kTransferFinished, std::memory_order_seq_cst);
    }
    else
    {
        s.cursor += k;
        s.fileOffset += k;
        s.sinceNotify += k;
        s.transferred += k;
        if (s.transferred >= s.end)
            s.flags.fetch_or(kTransferFinished, std::memory_order_seq_cst);
    }
    if (s.sinceNotify >= s.notifyEvery || s.IsFinished() || s.transferred >= s.end)
    {
        Notify(kPhaseRead);
        s.sinceNotify = 0;
    }
    if (s.IsFinished() || s.transferred >= s.end)
        return kStepFinished;
    if (s.IsPauseRequested())
        Hold();
    return kStepMore;
}

std::int32_t CallbackCommand::WriteChunk(std::uint64_t n)
{
    StreamState& s = m_callback->state;
    std::uint64_t k = 0;
    const ErrorCode written = m_stream->DirectWrite(s.cursor, n, &k);
    if (Failed(written))
    {
        m_result = static_cast<std::int32_t>(written);
        s.result = m_result;
        Notify(kPhaseWrite);
        return kStepFailed;
    }
    if (k == 0)
    {
        s.flags.fetch_or(kTransferFinished, std::memory_order_seq_cst);
        m_result = static_cast<std::int32_t>(written);
        return kStepFailed;
    }
    s.cursor += k;
    s.fileOffset += k;
    s.sinceNotify += k;
    s.transferred += k;
    if (s.transferred >= s.end)
        s.flags.fetch_or(kTransferFinished, std::memory_order_seq_cst);
    if (s.sinceNotify >= s.notifyEvery || s.IsFinished() || s.transferred >= s.end)
    {
        Notify(kPhaseWrite);
        s.sinceNotify = 0;
    }
    if (s.IsFinished() || s.transferred >= s.end)
        return kStepFinished;
    if (s.IsPauseRequested())
        Hold();
    return kStepMore;
}
} // namespace impl
} // namespace zeb::fs
