#include "zeb/data/AsyncFileLoader.h"

#include "zeb/fio/AlignedMemory.h"
#include "zeb/fio/Stream.h"
#include "zeb/fs/command/Command.h"
#include "zeb/fs/file/Stream.h"

#include <chrono>
#include <thread>

namespace zeb
{
namespace impl
{
AsyncFileLoaderCallback::AsyncFileLoaderCallback(AsyncFileLoader* loader) : m_loader(loader) {}

void AsyncFileLoaderCallback::OnOpen(fs::StreamState* state)
{
    if (!m_loader->PrepareBuffer(*this, *state))
    {
        // Nothing more to read into: the transfer ends at its next step.
        bufferCapacity = 0;
        buffer = nullptr;
    }
}

void AsyncFileLoaderCallback::OnRead(fs::StreamState* state)
{
    m_loader->OnProgress(*state);
}

void AsyncFileLoaderCallback::OnClose(fs::StreamState* state)
{
    // A transfer that closes before every byte arrived (a failed open, a cancelled command) has failed.
    if (m_loader->GetState() == AsyncFileLoader::kReading)
    {
        m_loader->SetResult(state->result < 0 ? ErrorCode(state->result) : ErrorCode(kFileLoaderReadFailed));
    }
}
} // namespace impl

AsyncFileLoader::AsyncFileLoader(const Path& path) : m_path(path)
{
    m_callback = SharedPtr<impl::AsyncFileLoaderCallback>(new (std::nothrow) impl::AsyncFileLoaderCallback(this));
    if (m_callback.Get() == nullptr)
    {
        SetResult(ErrorCode(kFileLoaderNoCallback));
    }
}

AsyncFileLoader::~AsyncFileLoader()
{
    if (m_buffer != nullptr)
    {
        aligned_free(m_buffer);
    }
}

SharedPtr<AsyncFileLoader> AsyncFileLoader::Create(const Path& path, bool asynchronous)
{
    SharedPtr<AsyncFileLoader> loader(new AsyncFileLoader(path));
    loader->Start();
    if (!asynchronous)
    {
        while (loader->GetState() == kReading)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return loader;
}

void AsyncFileLoader::Start()
{
    SharedPtr<impl::AsyncFileLoaderCallback> callback = m_callback;
    if (callback.Get() == nullptr || GetState() != kNotStarted)
    {
        return;
    }
    m_state.store(kReading, std::memory_order_release);
    callback->Open(fs::FilePath(m_path.GetText()), fio::kModeRead, fs::kStreamCommandPriority, nullptr);
}

void AsyncFileLoader::SetResult(ErrorCode code)
{
    m_result = code;
    if (static_cast<std::int32_t>(code) < 0)
    {
        Finish(kFailed);
    }
}

void AsyncFileLoader::Finish(std::uint32_t state)
{
    // Taken out before the state is published: a waiter may drop the loader as soon as it sees it.
    SharedPtr<impl::AsyncFileLoaderCallback> callback = m_callback;
    m_callback = SharedPtr<impl::AsyncFileLoaderCallback>();
    std::atomic_thread_fence(std::memory_order_seq_cst);
    m_state.store(state, std::memory_order_seq_cst);
}

bool AsyncFileLoader::PrepareBuffer(fs::StreamCallback& callback, fs::StreamState& state)
{
    if (state.result < 0)
    {
        SetResult(ErrorCode(state.result));
        return false;
    }
    auto* stream = static_cast<fs::Stream*>(callback.stream);
    if (stream == nullptr)
    {
        SetResult(ErrorCode(kFileLoaderNoStream));
        return false;
    }
    std::uint64_t size = 0;
    stream->DirectGetSize(&size);
    if (m_buffer == nullptr || size != m_size)
    {
        if (m_buffer != nullptr)
        {
            aligned_free(m_buffer);
        }
        m_buffer = size < UINT64_MAX ? static_cast<std::uint8_t*>(aligned_malloc(size + 1, 16)) : nullptr;
    }
    if (m_buffer == nullptr)
    {
        SetResult(ErrorCode(kFileLoaderNoBuffer));
        return false;
    }
    m_size = size;
    callback.buffer = m_buffer;
    callback.bufferCapacity = size;
    state.bufferStart = m_buffer;
    state.cursor = m_buffer;
    state.end = size;
    if (size == 0)
    {
        // Nothing to transfer: no read step reports progress.
        m_buffer[0] = 0;
        Finish(kDone);
    }
    return true;
}

void AsyncFileLoader::OnProgress(const fs::StreamState& state)
{
    if (GetState() != kReading)
    {
        return;
    }
    if (state.result < 0)
    {
        SetResult(ErrorCode(kFileLoaderReadFailed));
        return;
    }
    if (!state.IsFinished() && state.transferred < m_size)
    {
        return;
    }
    if (state.transferred < m_size)
    {
        // Finished short of the size the stream gave: the file shrank under us.
        SetResult(ErrorCode(kFileLoaderReadFailed));
        return;
    }
    m_buffer[m_size] = 0;
    Finish(kDone);
}
} // namespace zeb
