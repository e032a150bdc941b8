#pragma once
// The framework's compression service: blocks of memory are deflated or inflated (zlib streams)
// on two framework threads of the service's own. The job server "vorta::compression::job" does
// the work of each request; the callback server "vorta::compression::callback" runs the
// completion callbacks. Callers make a handle over their memory, then poll or wait on it.
//
// Start and end are counted like every framework library. Handles may be made from any thread
// while the service runs; one made while it does not run is refused (null).
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/thread/Thread.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace platform
{
class Event;
}

namespace vorta
{
namespace compression
{
// The service's own failures beyond the framework-wide codes (module 0x0e). A handle whose
// output block is full reports 0x1000007 (buffer too small); memory that runs out, 0x1000005.
constexpr Result kResultCorruptData = 0xe000007;   // the compressed bytes are not a valid stream
constexpr Result kResultTruncatedData = 0xe000008; // the compressed bytes end before the stream does
// Not a result: what a handle reports while its request is still pending.
constexpr Result kResultPending = 0xffffffffu;

// Start parameters of the two server threads. The service names the threads itself and gives the
// job server a stack of 131,072 bytes whatever the record says. Callbacks in the record belong to
// the service from a first start on (they are given to the threads, or deleted if a thread is not
// made); a start that answers 0x1000002 leaves them with the caller.
struct StartSettings
{
    StartSettings();

    thread::StartParameters jobServer;
    thread::StartParameters callbackServer;
};

constexpr std::uint32_t kJobServerStackSize = 131072;
constexpr const char* kJobServerName = "vorta::compression::job";
constexpr const char* kCallbackServerName = "vorta::compression::callback";

// Counted start: the first call builds and starts both servers (0xe000005 when a server object
// cannot be made); later calls return 0x1000002 until the matching end. Every start, whatever it
// returned, is balanced by one end.
Result StartLibrary(const StartSettings& settings);
// 0x1000003 without a start; the last end stops both servers together, joins them (a request
// still pending finishes as cancelled, 0xe000006) and ends the thread library.
Result EndLibrary();

// ---- Sources, outputs, heaps and callbacks --------------------------------------------------

// Where a request reads its input: a run of unread bytes at a time.
class CompressionData : public I
{
public:
    CompressionData();
    ~CompressionData() override;

    // The unread bytes from the read position; `available` receives how many (0 at the end).
    virtual const std::uint8_t* GetReadPointer(std::uint32_t* available) = 0;
    // Moves the read position on; never past the end.
    virtual void Advance(std::uint32_t count) = 0;
    virtual std::uint32_t GetSize() const = 0;
    virtual std::uint32_t GetPosition() const = 0;
};

// Where a request writes its output.
class CompressionBuffer : public I
{
public:
    CompressionBuffer();
    ~CompressionBuffer() override;

    // The free bytes after the write position; `available` receives how many.
    virtual std::uint8_t* GetWritePointer(std::uint32_t* available) = 0;
    // Moves the write position on; never past the capacity.
    virtual void Advance(std::uint32_t count) = 0;
    // Makes room for more output: 0 when there is now free space, 0x1000007 when the block is
    // fixed and full, 0x1000005 when growing it failed.
    virtual Result Grow() = 0;
    virtual const std::uint8_t* GetData() const = 0;
    virtual std::uint32_t GetWritten() const = 0;
    virtual std::uint32_t GetCapacity() const = 0;
};

// Memory a handle works with (the zlib state, an output block that grows).
class CompressionHeap : public I
{
public:
    virtual void* Allocate(std::size_t size) = 0;
    virtual void Free(void* block) = 0;
};

class CompressionHandle;

// Called on the callback server's thread once a request's work is done, before the handle
// reports done; the handle's result and byte counts are final by then.
class CompletionCallback : public I
{
public:
    virtual void OnComplete(CompressionHandle& handle) = 0;
};
class DeflateCallback : public CompletionCallback
{
};
class InflateCallback : public CompletionCallback
{
};

// A source over the caller's memory, which it does not own.
class StaticCompressionData final : public CompressionData
{
public:
    StaticCompressionData(const void* address, std::uint32_t size);

    const std::uint8_t* GetReadPointer(std::uint32_t* available) override;
    void Advance(std::uint32_t count) override;
    std::uint32_t GetSize() const override { return m_size; }
    std::uint32_t GetPosition() const override { return m_position; }

private:
    const std::uint8_t* m_data;
    std::uint32_t m_size;
    std::uint32_t m_position = 0;
};

// An output block of fixed size: the caller's memory, or, with a null address, a block of that
// size from heap 1 that the object owns.
class StaticCompressionBuffer final : public CompressionBuffer
{
public:
    // Null when an owned block cannot be allocated (or the object itself cannot be).
    static StaticCompressionBuffer* Create(void* address, std::uint32_t size);
    ~StaticCompressionBuffer() override;

    std::uint8_t* GetWritePointer(std::uint32_t* available) override;
    void Advance(std::uint32_t count) override;
    Result Grow() override { return result::kBufferTooSmall; }
    const std::uint8_t* GetData() const override { return m_data; }
    std::uint32_t GetWritten() const override { return m_position; }
    std::uint32_t GetCapacity() const override { return m_size; }
    bool OwnsBlock() const { return m_owned; }

private:
    StaticCompressionBuffer(std::uint8_t* data, std::uint32_t size, bool owned);

    std::uint8_t* m_data;
    std::uint32_t m_size;
    std::uint32_t m_position = 0;
    bool m_owned;
};

// ---- Handles ---------------------------------------------------------------------------------

class CompressionHandle : public I
{
public:
    CompressionHandle();
    ~CompressionHandle() override;

    // Asks for the request to be dropped; it finishes as cancelled (0xe000006) unless its work
    // is already done.
    void Cancel();
    bool IsCancelRequested() const { return m_cancel.load(std::memory_order_acquire) != 0; }

    bool IsDone() const { return m_finished.load(std::memory_order_acquire); }
    bool IsBusy() const { return m_busy.load(std::memory_order_acquire) != 0; }
    // Waits until done: true when done within the time-out (milliseconds, 0xFFFFFFFF forever).
    bool Wait(std::uint32_t timeoutMs);
    // 0 on success, kResultPending while not done, otherwise the failure.
    Result GetResult() const { return m_result.load(std::memory_order_acquire); }
    // Bytes read from the source and written to the output; both 0 after a cancel.
    std::uint32_t GetInputBytes() const { return m_inputBytes.load(std::memory_order_acquire); }
    std::uint32_t GetOutputBytes() const { return m_outputBytes.load(std::memory_order_acquire); }
    // The output block (read it once done). Null when the handle has none.
    const std::uint8_t* GetOutputData() const;
    CompressionBuffer* GetOutput() const { return m_output.Get(); }

    // Clears the byte counts, finishes with 0xe000006 and wakes the waiters.
    void FinishCancelled();

    // ---- Used by the servers ----
    // One step of the work on the job server's thread: true when there is more to do.
    virtual bool Step() = 0;
    CompletionCallback* GetCallback() const { return m_callback.Get(); }
    // Finishes with the stored result and wakes the waiters.
    void Finish();
    void MarkQueued() { m_busy.store(1, std::memory_order_release); }
    CompressionHandle* link = nullptr; // chains the handle in one server's pending list

protected:
    void Bind(CompressionData* source, CompressionBuffer* output, CompressionHeap* heap,
              CompletionCallback* callback);
    void SetOutcome(Result result, std::uint32_t inputBytes, std::uint32_t outputBytes);

    RefPtr<CompressionData> m_source;
    RefPtr<CompressionBuffer> m_output;
    RefPtr<CompressionHeap> m_heap;

private:
    RefPtr<CompletionCallback> m_callback;
    platform::Event* m_doneEvent;
    std::atomic<std::int32_t> m_cancel{0};
    std::atomic<std::int32_t> m_busy{0};
    std::atomic<bool> m_finished{false};
    std::atomic<Result> m_result{kResultPending};
    std::atomic<std::uint32_t> m_inputBytes{0};
    std::atomic<std::uint32_t> m_outputBytes{0};
};

// Deflates `source` into a fixed block: output size 0 means the source size; a null output
// address makes the block from heap 1. Null when an object cannot be made or the service does
// not run; nothing is left queued or allocated then.
CompressionHandle* CreateStaticDeflate(const void* source, std::uint32_t sourceSize, void* output,
                                       std::uint32_t outputSize, CompressionHeap* heap,
                                       DeflateCallback* callback);
// Inflates `source` (compressed bytes) into a fixed block, or, with output size 0, into a block
// that grows from the compression heap as needed.
CompressionHandle* CreateStaticData(const void* source, std::uint32_t sourceSize, void* output,
                                    std::uint32_t outputSize, CompressionHeap* heap,
                                    InflateCallback* callback);

// Lower-level forms: handles over any source and output. A null heap makes a default heap (heap 1)
// for the handle. The deflate form needs both objects; the inflate form only the source.
CompressionHandle* CreateDeflateHandle(CompressionData* source, CompressionBuffer* output,
                                       CompressionHeap* heap, DeflateCallback* callback);
CompressionHandle* CreateInflateHandle(CompressionData* source, CompressionBuffer* output,
                                       CompressionHeap* heap, InflateCallback* callback);

// Hands a handle to the job server: 0xe000002 for a null handle, 0x1000003 when the service does
// not run; the server keeps one reference while the request is pending.
Result QueueRequest(CompressionHandle* handle);

namespace impl
{
class Server;
}
// Cancels each request of a chain (linked through `link`), finishes it as cancelled and drops the
// chain's reference on it. The server argument is not used.
void ReleaseRequests(impl::Server* server, CompressionHandle* first);

namespace impl
{
// Live source and output objects (for tests and diagnostics).
std::int32_t GetLiveStreamObjects();
std::int32_t GetStartCount();
// The running servers, with a new reference each (null while the service does not run).
RefPtr<Server> GetJobServer();
RefPtr<Server> GetCallbackServer();
} // namespace impl
} // namespace compression
} // namespace vorta
