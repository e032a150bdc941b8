#pragma once
// zeb::AsyncFileLoader: one whole file read into a heap buffer through the file layer's streamed
// transfers, without stopping the thread that wants it. The buffer is 16-byte aligned and one byte
// longer than the file; that byte is 0, so text can be parsed in place.
//
// The loader holds its stream callback and the callback holds the loader until the read has ended
// (done or failed); the state is written last, after a full barrier, and may be read from any thread.
#include "zeb/fs/transfer/StreamCallback.h"
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/reflection/string/Path.h"

#include <atomic>
#include <cstdint>

namespace zeb
{
enum AsyncFileLoaderError : std::uint32_t
{
    kFileLoaderNoCallback = 0x84E8903C,
    kFileLoaderNoStream = 0x84E8903E,
    kFileLoaderNoBuffer = 0x84E8903F,
    kFileLoaderReadFailed = 0x84E89040,
};

class AsyncFileLoader;

namespace impl
{
class AsyncFileLoaderCallback final : public fs::StreamCallback
{
public:
    explicit AsyncFileLoaderCallback(AsyncFileLoader* loader);
    void OnOpen(fs::StreamState* state) override;
    void OnRead(fs::StreamState* state) override;
    void OnClose(fs::StreamState* state) override;

private:
    SharedPtr<AsyncFileLoader> m_loader;
};
} // namespace impl

class AsyncFileLoader final : public SharedObject
{
public:
    enum State : std::uint32_t
    {
        kNotStarted = 0,
        kReading = 1,
        kDone = 2,
        kFailed = 3,
    };

    explicit AsyncFileLoader(const Path& path);
    ~AsyncFileLoader() override;

    // Makes the loader and starts it; without the asynchronous flag, returns once it has ended.
    static SharedPtr<AsyncFileLoader> Create(const Path& path, bool asynchronous);

    void Start();
    // A negative code also ends the read as failed.
    void SetResult(ErrorCode code);
    ErrorCode GetResult() const { return m_result; }
    State GetState() const { return static_cast<State>(m_state.load(std::memory_order_acquire)); }
    // The file's size once done, else 0.
    std::uint64_t GetSize() const { return GetState() == kDone ? m_size : 0; }
    // The bytes once done.
    std::uint8_t* GetBuffer() const { return GetState() == kDone ? m_buffer : nullptr; }
    const Path& GetPath() const { return m_path; }

private:
    friend class impl::AsyncFileLoaderCallback;
    // Gives the stream a buffer for the whole file; false when the read cannot go on.
    bool PrepareBuffer(fs::StreamCallback& callback, fs::StreamState& state);
    void OnProgress(const fs::StreamState& state);
    void Finish(std::uint32_t state);

    Path m_path;
    std::uint64_t m_size = 0;
    std::uint8_t* m_buffer = nullptr;
    ErrorCode m_result = kSuccess;
    std::atomic<std::uint32_t> m_state{kNotStarted};
    SharedPtr<impl::AsyncFileLoaderCallback> m_callback;
};
} // namespace zeb
