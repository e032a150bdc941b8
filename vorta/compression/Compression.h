#pragma once
// The framework's compression service: data is deflated into, or inflated from, the service's
// container (a 16-byte header and a chain of blocks of at most 256 KiB of input each, every block
// a zlib stream or its raw bytes when zlib would not shrink them) on two framework threads of the
// service's own. The job server "vorta::compression::job" does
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
// The service's result codes (module 0x0e) beside those of vorta/system/Result.h.
constexpr Result kResultFailure = 0xe000001; // malformed container, zlib error, short input
constexpr Result kResultBadArgument = result::kCompressionNullHandle;
constexpr Result kResultWouldBlock = 0xe000003; // nothing available now; retry later
constexpr Result kResultBufferFull = 0xe000004; // the output buffer has no room left
constexpr Result kResultOutOfMemory = result::kCompressionServerNotMade;
constexpr Result kResultCancelled = result::kCompressionCancelled;
// Finer reasons for a bad compressed input, for callers that check a stream before handing it to
// the service. Handles themselves report every malformed or short input as kResultFailure.
constexpr Result kResultCorruptData = 0xe000007;   // the compressed bytes are not a valid stream
constexpr Result kResultTruncatedData = 0xe000008; // the compressed bytes end before the stream does
// Not a result: what a handle reports while its request is still pending.
constexpr Result kResultPending = 0xffffffffu;

// The container written by deflate and read by inflate (big-endian words).
constexpr std::uint32_t kContainerMagic = 0x20110912;
constexpr std::uint32_t kContainerHeaderSize = 16;
constexpr std::uint32_t kBlockHeaderSize = 12;
// Input is read, and output acquired, in pieces of this size; one block per input piece.
constexpr std::uint32_t kChunkSize = 262144;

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

// The same start and end under the framework's other names.
using ServerParameters = StartSettings;
inline Result Initialize(const ServerParameters& parameters)
{
    return StartLibrary(parameters);
}
inline Result Finalize()
{
    return EndLibrary();
}

// ---- Sources, outputs, heaps and callbacks --------------------------------------------------

// Where a request reads its input, a region at a time.
class CompressionData : public I
{
public:
    CompressionData();
    ~CompressionData() override;

    // Up to `max` bytes: 0 with a length of 0 at the end of the input; kResultWouldBlock when
    // nothing is available now, with `length` the microseconds after which to try again. The
    // region stays valid until the next Read.
    virtual Result Read(std::uint32_t max, const std::uint8_t** address, std::uint32_t* length) = 0;
    // Total size of the input.
    virtual std::uint32_t GetSize() = 0;
};

// Where a request writes its output: space is acquired at the write position, which advances.
class CompressionBuffer : public I
{
public:
    CompressionBuffer();
    ~CompressionBuffer() override;

    // Up to `max` bytes of space: kResultBufferFull when none is left, kResultOutOfMemory when the
    // buffer has no memory, kResultWouldBlock (with `granted` the microseconds to wait) for later.
    virtual Result Acquire(std::uint32_t max, std::uint8_t** address, std::uint32_t* granted) = 0;
    // Hands back a region once written.
    virtual Result Commit(std::uint8_t* address) = 0;
    // Moves the write position back: kResultBadArgument when n exceeds what was written.
    virtual Result GiveBack(std::uint32_t n) = 0;
    // The write position.
    virtual std::uint32_t GetSize() = 0;
    // Exactly n zero-filled bytes; when fewer are granted they are given back, the address is null
    // and the result is the Acquire error, or kResultFailure if there was none.
    virtual Result AcquireZeroed(std::uint32_t n, std::uint8_t** address);
    // Copies n bytes into acquired space: kResultBadArgument for a null destination.
    virtual Result Write(std::uint8_t* destination, const void* source, std::uint32_t n);
};

// Memory a handle works with (the zlib state, gathered input).
class CompressionHeap : public I
{
public:
    virtual void* Allocate(std::size_t size) = 0;
    virtual void Free(void* block) = 0;
};

class CompressionHandle;

// Called on the callback server's thread once a request has succeeded, before the handle reports
// done; the handle's result and output are final by then. Never called for a failed or cancelled
// request.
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

    Result Read(std::uint32_t max, const std::uint8_t** address, std::uint32_t* length) override;
    std::uint32_t GetSize() override { return m_size; }
    std::uint32_t GetPosition() const { return m_position; }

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

    Result Acquire(std::uint32_t max, std::uint8_t** address, std::uint32_t* granted) override;
    Result Commit(std::uint8_t*) override { return result::kOk; }
    Result GiveBack(std::uint32_t n) override;
    std::uint32_t GetSize() override { return m_position; }
    // A region that does not fit is refused whole, as a full buffer.
    Result AcquireZeroed(std::uint32_t n, std::uint8_t** address) override;

    const std::uint8_t* GetData() const { return m_data; }
    std::uint32_t GetCapacity() const { return m_size; }
    bool OwnsBlock() const { return m_owned; }

private:
    StaticCompressionBuffer(std::uint8_t* data, std::uint32_t size, bool owned);

    std::uint8_t* m_data;
    std::uint32_t m_size;
    std::uint32_t m_position = 0;
    bool m_owned;
};

// ---- Handles ---------------------------------------------------------------------------------

// A request. The service's job thread steps it through its work; the caller polls IsBusy or
// waits, then reads the result and, on success, the output, which stays valid while the handle
// (and so its output buffer) lives. The source and buffer must not be touched while it is busy.
class CompressionHandle : public I
{
public:
    CompressionHandle();
    ~CompressionHandle() override;

    // True until the request has finished (and its callback, if any, has returned).
    bool IsBusy() const { return !IsDone(); }
    bool IsDone() const { return m_finished.load(std::memory_order_acquire); }
    // Waits until done: true when done within the time-out (milliseconds; forever by default).
    bool Wait(std::uint32_t timeoutMs = 0xFFFFFFFFu);
    // 0 on success, kResultPending while not done, otherwise the failure.
    Result GetResult() const { return m_result.load(std::memory_order_acquire); }
    // Asks for the request to be dropped: the next time a server looks at it, it finishes as
    // cancelled (0xe000006) with no output and no callback, unless it has already finished.
    void Cancel() { m_cancel.exchange(1, std::memory_order_acq_rel); }
    bool IsCancelled() const { return m_cancel.load(std::memory_order_acquire) != 0; }
    bool IsCancelRequested() const { return IsCancelled(); }

    // The output: its first byte and size (the whole container for deflate, the decoded bytes for
    // inflate). Null and 0 until success.
    const std::uint8_t* GetOutputData() const { return m_outputStart.load(std::memory_order_acquire); }
    std::uint32_t GetOutputSize() const { return m_outputSize.load(std::memory_order_acquire); }
    std::uint32_t GetOutputBytes() const { return GetOutputSize(); }
    // Bytes taken from the source so far.
    std::uint32_t GetInputBytes() const { return m_inputBytes.load(std::memory_order_acquire); }
    // The output buffer (an inflate request without one makes it on its first step).
    CompressionBuffer* GetOutput() const { return m_buffer.Get(); }

    // ---- Used by the servers ----
    // Ends an unfinished request as cancelled and wakes its waiters.
    void OnCancelled();
    // One step of the work on the job server's thread.
    virtual void Step() = 0;
    // On the callback server's thread: runs the callback of a finished request, then signals.
    void RunCallback();
    bool IsCallbackPending() const { return m_callbackPending.load(std::memory_order_acquire) != 0; }
    // Run once after construction: 0, or the reason the request cannot be made.
    virtual Result Prepare() { return result::kOk; }
    CompressionHandle* link = nullptr; // chains the handle in one server's pending list

protected:
    void Bind(CompressionData* source, CompressionBuffer* buffer, CompressionHeap* heap,
              CompletionCallback* callback);
    // Ends the request: with 0 and a callback it waits for the callback server; otherwise the
    // result is stored and the waiters woken. Returns the code.
    Result Finish(Result code, std::uint32_t outputSize);
    // Ends the request with a failure, callback or not.
    Result Fail(Result code);
    // Acquires output space, remembering the first byte. 0 on success; kResultWouldBlock when the
    // step should end and be tried again; any other value has ended the request.
    Result AcquireOutput(std::uint32_t max, std::uint8_t** address, std::uint32_t* granted);
    void SetInputBytes(std::uint32_t bytes) { m_inputBytes.store(bytes, std::memory_order_release); }
    // The output's first byte has moved (an owned output block was replaced by a larger copy).
    void MoveOutputStart(const std::uint8_t* start);

    RefPtr<CompressionData> m_source;
    RefPtr<CompressionBuffer> m_buffer;
    RefPtr<CompressionHeap> m_heap;
    std::int32_t m_state = 0; // 1 once finished; the job thread alone moves it

private:
    void Signal();

    RefPtr<CompletionCallback> m_callback;
    platform::Event* m_doneEvent;
    std::atomic<const std::uint8_t*> m_outputStart{nullptr};
    std::atomic<std::uint32_t> m_outputSize{0};
    std::atomic<std::uint32_t> m_inputBytes{0};
    std::atomic<Result> m_result{kResultPending};
    std::atomic<std::int32_t> m_cancel{0};
    std::atomic<std::int32_t> m_callbackPending{0};
    std::atomic<bool> m_finished{false};
};

// Deflates `source` into a fixed block: output size 0 means the source size; a null output
// address makes the block from heap 1. A block too small for the container ends the request with
// kResultBufferFull. Null when an object cannot be made or the service does
// not run; nothing is left queued or allocated then.
CompressionHandle* CreateStaticDeflate(const void* source, std::uint32_t sourceSize, void* output,
                                       std::uint32_t outputSize, CompressionHeap* heap,
                                       DeflateCallback* callback);
// Inflates `source` (a container) into a fixed block, or, with output size 0, into a block of
// exactly the container's total raw size that the request makes itself.
CompressionHandle* CreateStaticData(const void* source, std::uint32_t sourceSize, void* output,
                                    std::uint32_t outputSize, CompressionHeap* heap,
                                    InflateCallback* callback);

// Lower-level forms: handles over any source and output. A null heap makes a default heap (heap 1)
// for the handle. The deflate form needs both objects; the inflate form only the source.
CompressionHandle* CreateDeflateHandle(CompressionData* source, CompressionBuffer* output,
                                       CompressionHeap* heap, DeflateCallback* callback);
CompressionHandle* CreateInflateHandle(CompressionData* source, CompressionBuffer* output,
                                       CompressionHeap* heap, InflateCallback* callback);

// The same creators under the framework's other names.
inline CompressionHandle* CreateDeflate(CompressionData* source, CompressionBuffer* buffer,
                                        CompressionHeap* heap, DeflateCallback* callback)
{
    return CreateDeflateHandle(source, buffer, heap, callback);
}
inline CompressionHandle* CreateInflate(CompressionData* source, CompressionBuffer* buffer,
                                        CompressionHeap* heap, InflateCallback* callback)
{
    return CreateInflateHandle(source, buffer, heap, callback);
}
inline CompressionHandle* CreateDeflateFromMemory(const void* source, std::uint32_t sourceSize,
                                                  void* destination, std::uint32_t capacity,
                                                  CompressionHeap* heap, DeflateCallback* callback)
{
    return CreateStaticDeflate(source, sourceSize, destination, capacity, heap, callback);
}
inline CompressionHandle* CreateInflateFromMemory(const void* source, std::uint32_t sourceSize,
                                                  void* destination, std::uint32_t capacity,
                                                  CompressionHeap* heap, InflateCallback* callback)
{
    return CreateStaticData(source, sourceSize, destination, capacity, heap, callback);
}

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
// Hands a handle to the job server (as QueueRequest) or to the callback server: 0xe000002 for a
// null handle, 0x1000003 when the service does not run.
Result PostJob(CompressionHandle* handle);
Result PostCallback(CompressionHandle* handle);
// Live source and output objects (for tests and diagnostics).
std::int32_t GetLiveStreamObjects();
std::int32_t GetStartCount();
// The running servers, with a new reference each (null while the service does not run).
RefPtr<Server> GetJobServer();
RefPtr<Server> GetCallbackServer();
} // namespace impl
} // namespace compression
} // namespace vorta
