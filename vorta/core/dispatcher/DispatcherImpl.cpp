#include "vorta/core/dispatcher/DispatcherImpl.h"

#include "platform/Time.h"
#include "vorta/system/base/ServiceStart.h"
#include "vorta/system/heap/Heap.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

namespace vorta
{
namespace core
{
KeyNop* KeyNop::Get()
{
    static KeyNop handler;
    return &handler;
}
KeyEnd* KeyEnd::Get()
{
    static KeyEnd handler;
    return &handler;
}
InterNop* InterNop::Get()
{
    static InterNop handler;
    return &handler;
}
InterEnd* InterEnd::Get()
{
    static InterEnd handler;
    return &handler;
}
DelNop* DelNop::Get()
{
    static DelNop handler;
    return &handler;
}
DelEnd* DelEnd::Get()
{
    static DelEnd handler;
    return &handler;
}

namespace impl
{
namespace
{
constexpr std::size_t kKeyTableBytes = kKeyCount * sizeof(void*);
// How long a stopping update waits for the producer to close a packet it has begun before it
// gives up on that packet.
constexpr std::uint32_t kStopWaitMs = 2000;

// Walks a packet's records from its header to its end record, following continuations. A record
// with no size or one that runs past its block ends the walk: a damaged packet is cut short,
// never read beyond.
template <typename Visit> void ForEachRecord(const PacketEntry& packet, Visit&& visit)
{
    const Block* block = packet.block;
    std::uint8_t* at = packet.header;
    for (;;)
    {
        const std::uint32_t header = ReadRecordHeader(at);
        const std::uint32_t kind = RecordKind(header);
        if (kind == kKindContinuation)
        {
            std::memcpy(&at, at + 8, sizeof at);
            block = reinterpret_cast<const Block*>(at);
            continue;
        }
        const std::uint32_t size = RecordSize(header);
        const std::size_t offset = static_cast<std::size_t>(at - block->records);
        if (size == 0 || offset + size > kBlockRecordBytes)
            return;
        visit(static_cast<void*>(at), kind, RecordKey(header));
        if (kind == kKindPacketEnd)
            return;
        at += size;
    }
}

std::uint64_t BeginStampOf(const PacketEntry& packet)
{
    return ReadStamp(packet.header, kPacketBeginStampOffset);
}

std::uint32_t Low(std::uint64_t value)
{
    return static_cast<std::uint32_t>(value);
}

// A playback time as a whole microsecond count (negative times count as 0).
std::uint64_t WholeMicroseconds(double x)
{
    return x <= 0.0 ? 0 : static_cast<std::uint64_t>(x);
}

template <typename Handler> void Replace(Handler*& slot, Handler* handler)
{
    Handler* const previous = slot;
    slot = handler;
    // Installing the handler already in place must not free it under its own slot.
    if (previous != handler)
        previous->Release();
}

class PlaybackSystemClock final : public PlaybackClock
{
public:
    std::uint64_t GetMicroseconds() override
    {
        return time::MillisecondsToMicroseconds(time::GetMilliseconds());
    }
    std::uint64_t GetCounter() override { return time::GetTicks(); }
    double CounterToMicroseconds(std::uint64_t elapsed) override
    {
        return static_cast<double>(elapsed) / time::GetTicksPerMicrosecond();
    }
};
} // namespace

PlaybackClock* PlaybackClock::GetSystem()
{
    static PlaybackSystemClock clock;
    return &clock;
}

// ---------------------------------------------------------------------------------------------
// What both forms share.

DispatcherImpl::DispatcherImpl()
{
    for (std::uint32_t kind = 0; kind < kKindCount; ++kind)
    {
        m_interpolate[kind] = InterNop::Get();
        m_lastKey[kind] = KeyNop::Get();
        m_key[kind] = KeyNop::Get();
        m_destruct[kind] = DelNop::Get();
        m_keyTables[kind] = m_sharedKeyTable;
    }
    m_interpolate[kKindPacketEnd] = InterEnd::Get();
    m_lastKey[kKindPacketEnd] = KeyEnd::Get();
    m_key[kKindPacketEnd] = KeyEnd::Get();
    m_destruct[kKindPacketEnd] = DelEnd::Get();
}

DispatcherImpl::~DispatcherImpl()
{
    for (std::uint32_t kind = 0; kind < kKindCount; ++kind)
    {
        m_interpolate[kind]->Release();
        m_lastKey[kind]->Release();
        m_key[kind]->Release();
        m_destruct[kind]->Release();
        if (m_keyTables[kind] != m_sharedKeyTable)
            heap::Free(heap::kDefaultHeap, m_keyTables[kind]);
    }
    m_queue = nullptr;
    m_queueHolder.Reset();
}

bool DispatcherImpl::CreateQueue(bool asynchronous)
{
    m_queue = QueueImpl::Create(asynchronous);
    m_queueHolder = RefPtr<Queue>(m_queue);
    return m_queue != nullptr;
}

void DispatcherImpl::RequestStop()
{
    m_stop.store(true, std::memory_order_release);
}

void DispatcherImpl::Drain()
{
    RequestStop();
    if (m_queue == nullptr)
        return;
    while (m_queue->GetClosedCount() > 0)
        UpdateRealTime();
}

void DispatcherImpl::SetInterpolateHandler(std::uint32_t kind, InterpolateHandler* handler)
{
    if (kind >= kKindCount)
        return;
    if (handler == nullptr)
    {
        if (m_keyTables[kind] != m_sharedKeyTable)
            heap::Free(heap::kDefaultHeap, m_keyTables[kind]);
        m_keyTables[kind] = m_sharedKeyTable;
        Replace<InterpolateHandler>(m_interpolate[kind], InterNop::Get());
        return;
    }
    if (m_keyTables[kind] == m_sharedKeyTable)
    {
        // Without a table of its own the kind goes on sharing the common one.
        if (void* table = heap::Allocate(heap::kDefaultHeap, kKeyTableBytes, alignof(void*)))
        {
            std::memset(table, 0, kKeyTableBytes);
            m_keyTables[kind] = static_cast<void**>(table);
        }
    }
    Replace(m_interpolate[kind], handler);
}

void DispatcherImpl::SetLastKeyHandler(std::uint32_t kind, KeyHandler* handler)
{
    if (kind < kKindCount)
        Replace<KeyHandler>(m_lastKey[kind], handler != nullptr ? handler : KeyNop::Get());
}

void DispatcherImpl::SetKeyHandler(std::uint32_t kind, KeyHandler* handler)
{
    if (kind < kKindCount)
        Replace<KeyHandler>(m_key[kind], handler != nullptr ? handler : KeyNop::Get());
}

void DispatcherImpl::SetDestructHandler(std::uint32_t kind, DestructHandler* handler)
{
    if (kind < kKindCount)
        Replace<DestructHandler>(m_destruct[kind], handler != nullptr ? handler : DelNop::Get());
}

std::uint32_t DispatcherImpl::AllocateKey()
{
    ScopedLock lock(m_keyLock);
    for (std::uint32_t key = kFirstObjectKey; key < kKeyCount; ++key)
    {
        const std::uint32_t word = key / 64;
        const std::uint64_t bit = std::uint64_t{1} << (key % 64);
        if (((m_keysInUse[word] | m_keysReleased[0][word] | m_keysReleased[1][word]) & bit) == 0)
        {
            m_keysInUse[word] |= bit;
            return key;
        }
    }
    return 0;
}

void DispatcherImpl::ReleaseKey(std::uint32_t key)
{
    if (key >= kKeyCount)
        return;
    ScopedLock lock(m_keyLock);
    m_keysReleased[m_currentReleased][key / 64] |= std::uint64_t{1} << (key % 64);
}

void DispatcherImpl::GetPlaybackTimes(std::uint32_t* from, std::uint32_t* to, std::uint32_t* at)
{
    if (from != nullptr)
        *from = m_from;
    if (to != nullptr)
        *to = m_to;
    if (at != nullptr)
        *at = m_at;
}

void DispatcherImpl::StorePlaybackTimes(std::uint32_t from, std::uint32_t to, std::uint32_t at)
{
    m_from = from;
    m_to = to;
    m_at = at;
}

void DispatcherImpl::FinishUpdate()
{
    {
        ScopedLock lock(m_keyLock);
        m_currentReleased ^= 1;
        std::uint64_t* released = m_keysReleased[m_currentReleased];
        for (std::uint32_t word = 0; word < kKeyCount / 64; ++word)
        {
            m_keysInUse[word] &= ~released[word];
            released[word] = 0;
        }
    }
    ++m_updateCount;
}

void DispatcherImpl::RunKeyRecords(const PacketEntry& packet)
{
    ForEachRecord(packet,
                  [this](void* record, std::uint32_t kind, std::uint32_t key)
                  {
                      if (key == kKeyRecord)
                          m_key[kind]->Handle(record);
                  });
}

void DispatcherImpl::RetireOldest(RetireRun run)
{
    const PacketEntry& packet = m_queue->GetClosed(0);
    if (run != RetireRun::Nothing)
    {
        const bool keys = run == RetireRun::KeysAndDestruct;
        ForEachRecord(packet,
                      [this, keys](void* record, std::uint32_t kind, std::uint32_t key)
                      {
                          if (keys && key == kKeyRecord)
                              m_key[kind]->Handle(record);
                          m_destruct[kind]->Handle(record);
                      });
    }
    m_queue->RetireOldest();
}

void DispatcherImpl::InterpolatePass(const PacketEntry& p0, const PacketEntry& p1, double x)
{
    const std::uint64_t t0 = BeginStampOf(p0);
    const std::uint64_t t1 = BeginStampOf(p1);
    std::uint64_t to = t1;
    std::uint64_t at = WholeMicroseconds(x);
    if (t0 < t1)
        at = std::clamp(at, t0, t1);
    else if (t0 > t1)
        to = t0;
    const PacketEntry* iterated = &p0;
    if (Low(t0) == Low(to))
    {
        to = t0 + 1;
        at = t0;
        iterated = &p1;
    }
    const std::uint32_t from = Low(t0);
    StorePlaybackTimes(from, Low(to), Low(at));

    // Object keys of the next packet, so each record of the played one finds its match directly.
    ForEachRecord(p1,
                  [this](void* record, std::uint32_t kind, std::uint32_t key)
                  {
                      if (key != kKeyRecord && key != kLastKeyRecord)
                          m_keyTables[kind][key] = record;
                  });
    ForEachRecord(*iterated,
                  [&](void* record, std::uint32_t kind, std::uint32_t key)
                  {
                      if (key == kKeyRecord)
                          return;
                      if (key == kLastKeyRecord)
                      {
                          m_lastKey[kind]->Handle(record);
                          return;
                      }
                      void*& slot = m_keyTables[kind][key];
                      void* const match = slot;
                      slot = nullptr;
                      // Kinds left on the shared table (their own could not be had) may find
                      // another kind's record under the same key: that is no match.
                      if (match != nullptr && RecordKind(ReadRecordHeader(match)) == kind)
                          m_interpolate[kind]->Handle(record, match, from, Low(to), Low(at));
                      else
                          m_interpolate[kind]->Handle(record, record, from, from + 1, from);
                  });
    ForEachRecord(p1,
                  [this](void*, std::uint32_t kind, std::uint32_t key)
                  {
                      if (key != kKeyRecord && key != kLastKeyRecord)
                          m_keyTables[kind][key] = nullptr;
                  });
}

void DispatcherImpl::PlayWhole(const PacketEntry& packet)
{
    const std::uint32_t t = Low(BeginStampOf(packet));
    StorePlaybackTimes(t, t + 1, t);
    ForEachRecord(packet,
                  [this, t](void* record, std::uint32_t kind, std::uint32_t key)
                  {
                      if (key == kKeyRecord)
                          m_key[kind]->Handle(record);
                      else if (key == kLastKeyRecord)
                          m_lastKey[kind]->Handle(record);
                      else
                          m_interpolate[kind]->Handle(record, record, t, t + 1, t);
                      m_destruct[kind]->Handle(record);
                  });
}

// ---------------------------------------------------------------------------------------------
// The asynchronous form.

AsyncDispatcher::~AsyncDispatcher()
{
    Drain();
}

void AsyncDispatcher::SetClock(PlaybackClock* clock)
{
    m_clock = clock != nullptr ? clock : PlaybackClock::GetSystem();
    m_haveCounter = false;
}

bool AsyncDispatcher::Update(double periodUs)
{
    return Advance(m_playbackTime + periodUs, periodUs, false);
}

bool AsyncDispatcher::UpdateRealTime()
{
    double x = 0.0;
    double step = 0.0;
    RealTimeTarget(x, step);
    return Advance(x, step, false);
}

void AsyncDispatcher::UpdateBlocking(double periodUs)
{
    Advance(m_playbackTime + periodUs, periodUs, true);
}

void AsyncDispatcher::UpdateRealTimeBlocking()
{
    double x = 0.0;
    double step = 0.0;
    RealTimeTarget(x, step);
    Advance(x, step, true);
}

void AsyncDispatcher::RealTimeTarget(double& x, double& step)
{
    const double now = static_cast<double>(m_clock->GetMicroseconds());
    x = std::max(now - m_playbackDelay - m_lag, m_playbackTime);
    const std::uint64_t counter = m_clock->GetCounter();
    step = m_haveCounter ? m_clock->CounterToMicroseconds(counter - m_previousCounter) : kDefaultStep;
    m_previousCounter = counter;
    m_haveCounter = true;
}

void AsyncDispatcher::TakeAvailableCounts()
{
    while (m_queue->GetSemaphore().TryAcquire() == result::kOk)
        ++m_begun;
}

std::uint32_t AsyncDispatcher::ClosedCount() const
{
    return std::min(static_cast<std::uint32_t>(std::max(m_queue->GetClosedCount(), 0)), m_begun);
}

double AsyncDispatcher::BeginStamp(std::uint32_t index) const
{
    return static_cast<double>(BeginStampOf(m_queue->GetClosed(index)));
}

void AsyncDispatcher::RetireOldestPackets(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        RetireOldest((m_playedMask & 1) != 0 ? RetireRun::DestructOnly : RetireRun::KeysAndDestruct);
        m_playedMask >>= 1;
        --m_begun;
    }
}

void AsyncDispatcher::RetireEverything()
{
    while (m_begun > 0)
    {
        // The newest counted packet may still be open; its producer closes it within a tick.
        std::uint32_t waitedMs = 0;
        while (ClosedCount() == 0 && waitedMs < kStopWaitMs)
        {
            platform::time::Sleep(1);
            ++waitedMs;
        }
        if (ClosedCount() == 0)
            return; // a producer that never closes its packet keeps it
        RetireOldestPackets(1);
    }
}

void AsyncDispatcher::GrowLag(double overshoot)
{
    m_lag = std::min(m_lag + overshoot, m_playbackDelay);
    m_lagCountdown = kLagCountdown;
}

void AsyncDispatcher::ReduceLag(double x, double t1, double span)
{
    if (m_lag <= 0.0)
        return;
    if (m_lagCountdown != 0)
        --m_lagCountdown;
    if (m_lagCountdown != 0)
        return;
    const std::uint32_t closed = ClosedCount();
    const double newest = closed > 0 ? BeginStamp(closed - 1) : t1;
    const double tl = std::max(newest, t1);
    if (tl - (x + span + 3000.0) >= 0.0 && 2.0 * span < (m_playbackDelay + m_lag) - 1000.0)
        m_lag = m_lag <= 1000.0 ? 0.0 : m_lag - 1000.0;
}

void AsyncDispatcher::Play(std::uint32_t first, std::uint32_t second, double x)
{
    const PacketEntry& p0 = m_queue->GetClosed(first);
    if ((m_playedMask & 1) == 0)
    {
        m_playedMask |= 1;
        RunKeyRecords(p0);
    }
    InterpolatePass(p0, m_queue->GetClosed(second), x);
}

bool AsyncDispatcher::Advance(double x, double step, bool blocking)
{
    if (m_queue == nullptr)
        return false;
    // A stopping dispatcher retires what it holds whether or not playback ever began.
    if (!m_started && !IsStopRequested())
    {
        TakeAvailableCounts();
        if (m_begun < kWindow)
            return false;
        if (ClosedCount() > 0)
        {
            m_started = true;
            m_playbackTime = BeginStamp(0);
        }
        else
            return false;
    }
    PlaybackStep(x, step, blocking);
    FinishUpdate();
    return true;
}

void AsyncDispatcher::PlaybackStep(double x, double step, bool blocking)
{
    // In the asynchronous form the newest begun packet may still be open.
    constexpr std::uint32_t base = 1;
    for (bool again = true; again;)
    {
        again = false;
        if (blocking)
        {
            while (m_begun < kWindow && !IsStopRequested())
                if (m_queue->GetSemaphore().Acquire(1) == result::kOk)
                    ++m_begun;
        }
        TakeAvailableCounts();

        if (IsStopRequested())
        {
            RetireEverything();
            break;
        }
        if (m_begun > kWindow)
            RetireOldestPackets(m_begun - kWindow);
        if (m_begun <= base)
            break;

        if (m_begun == base + 1 && ClosedCount() < 2)
        {
            if (ClosedCount() == 0)
                break;
            const double t0 = BeginStamp(0);
            if (x > t0)
                GrowLag(x - t0);
            if (blocking)
            {
                platform::time::Sleep(0);
                again = true;
                continue;
            }
            x = t0;
            Play(0, 0, x);
            break;
        }
        if (ClosedCount() < 2)
            break;

        double span = std::max(step, kDefaultStep);
        for (;;)
        {
            double t0 = BeginStamp(0);
            const double t1 = BeginStamp(1);
            if (t1 < t0)
                t0 = t1 - step;
            span = std::max(span, t1 - t0);
            if (x < t0)
            {
                m_lag = 0.0;
                m_lagCountdown = 0;
                x = t0;
            }
            if (x <= t1)
            {
                ReduceLag(x, t1, span);
                Play(0, 1, x);
                break;
            }
            const bool secondIsNewest = m_begun == 2 || (m_begun == base + 2 && ClosedCount() < base + 2);
            if (secondIsNewest)
            {
                GrowLag(x - t1);
                if (blocking)
                {
                    platform::time::Sleep(0);
                    again = true;
                    break;
                }
                x = t1;
                if (m_begun == base + 2 && ClosedCount() >= base + 2)
                {
                    // The newest packet closed meanwhile: move on to the pair it completes.
                    RetireOldestPackets(1);
                    Play(0, 0, x);
                }
                else
                    Play(0, 1, x);
                break;
            }
            RetireOldestPackets(1);
            if (ClosedCount() < 2)
            {
                platform::time::Sleep(0);
                again = true;
                break;
            }
        }
    }
    if (m_begun > kWindow)
        RetireOldestPackets(m_begun - kWindow);
    m_playbackTime = x;
}

// ---------------------------------------------------------------------------------------------
// The synchronous form: the semaphore counts closed packets.

SyncDispatcher::~SyncDispatcher()
{
    Drain();
}

bool SyncDispatcher::Update(double)
{
    return Step(false);
}

bool SyncDispatcher::UpdateRealTime()
{
    return Step(false);
}

void SyncDispatcher::UpdateBlocking(double)
{
    Step(true);
}

void SyncDispatcher::UpdateRealTimeBlocking()
{
    Step(true);
}

bool SyncDispatcher::Step(bool blocking)
{
    if (m_queue == nullptr)
        return false;
    Semaphore& closedPackets = m_queue->GetSemaphore();
    if (blocking)
    {
        // Waits in short slices so that a stop request ends the wait.
        while (closedPackets.Acquire(1) != result::kOk)
            if (IsStopRequested())
                return false;
    }
    else if (closedPackets.TryAcquire() != result::kOk)
        return false;

    // The count just taken stands for the packet played below; each packet retired unplayed
    // takes its own.
    std::int32_t closed = m_queue->GetClosedCount();
    if (closed > 2)
    {
        for (; closed > 2; --closed)
        {
            closedPackets.Acquire();
            RetireOldest(RetireRun::KeysAndDestruct);
        }
    }
    if (closed < 2)
        m_skipCount = 0;
    else
    {
        if (m_skipCount < 3)
            ++m_skipCount;
        if (m_skipCount >= 3)
        {
            closedPackets.Acquire();
            RetireOldest(RetireRun::KeysAndDestruct);
        }
    }
    if (m_queue->GetClosedCount() > 0)
    {
        PlayWhole(m_queue->GetClosed(0));
        RetireOldest(RetireRun::Nothing);
    }
    FinishUpdate();
    return true;
}
} // namespace impl

// ---------------------------------------------------------------------------------------------

Result CreateDispatcher(RefPtr<Dispatcher>* holder, const DispatcherSettings& settings)
{
    if (holder == nullptr)
        return result::kCoreNullHolder;
    holder->Reset();
    impl::DispatcherImpl* dispatcher = nullptr;
    if (settings.asynchronous)
    {
        if (void* block = heap::Allocate(heap::kDefaultHeap, sizeof(impl::AsyncDispatcher),
                                         alignof(impl::AsyncDispatcher)))
            dispatcher = new (block) impl::AsyncDispatcher();
    }
    else if (void* block = heap::Allocate(heap::kDefaultHeap, sizeof(impl::SyncDispatcher),
                                          alignof(impl::SyncDispatcher)))
        dispatcher = new (block) impl::SyncDispatcher();
    if (dispatcher == nullptr)
        return result::kCoreOutOfMemory;
    if (!dispatcher->CreateQueue(settings.asynchronous))
    {
        dispatcher->Release();
        return result::kCoreOutOfMemory;
    }
    *holder = RefPtr<Dispatcher>(dispatcher);
    return result::kOk;
}

namespace
{
std::mutex g_libraryLock;
std::int32_t g_libraryStarts = 0; // under g_libraryLock
} // namespace

Result Initialize()
{
    std::lock_guard<std::mutex> guard(g_libraryLock);
    if (g_libraryStarts++ != 0)
        return result::kAlreadyStarted;
    const Result started = system::Initialize();
    return result::StartSucceeded(started) ? result::kOk : started;
}

Result Finalize()
{
    std::lock_guard<std::mutex> guard(g_libraryLock);
    if (g_libraryStarts == 0)
        return result::kNotStarted;
    if (--g_libraryStarts != 0)
        return result::kOk;
    return system::Finalize();
}
} // namespace core
} // namespace vorta
