#pragma once
// The core dispatcher's two forms and what they share.
#include "vorta/core/dispatcher/Dispatcher.h"
#include "vorta/core/dispatcher/QueueImpl.h"
#include "vorta/system/thread/CriticalSection.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace core
{
namespace impl
{
// The clocks real-time playback reads: the millisecond clock in microseconds (the time base of
// packet stamps) and the high-resolution counter. Tests put a clock of their own in its place.
class PlaybackClock
{
public:
    virtual ~PlaybackClock() = default;
    virtual std::uint64_t GetMicroseconds() = 0;
    virtual std::uint64_t GetCounter() = 0;
    virtual double CounterToMicroseconds(std::uint64_t elapsed) = 0;

    // The system's clocks.
    static PlaybackClock* GetSystem();
};

class DispatcherImpl : public Dispatcher
{
public:
    void RequestStop() override;
    void Drain() override;
    void SetInterpolateHandler(std::uint32_t kind, InterpolateHandler* handler) override;
    void SetLastKeyHandler(std::uint32_t kind, KeyHandler* handler) override;
    void SetKeyHandler(std::uint32_t kind, KeyHandler* handler) override;
    void SetDestructHandler(std::uint32_t kind, DestructHandler* handler) override;
    std::uint32_t AllocateKey() override;
    void ReleaseKey(std::uint32_t key) override;
    const RefPtr<Queue>& GetQueue() override { return m_queueHolder; }
    void Reserved(std::uint32_t, std::uint32_t) override {}
    void GetPlaybackTimes(std::uint32_t* from, std::uint32_t* to, std::uint32_t* at) override;

    // Makes the dispatcher's queue; false when memory runs out.
    bool CreateQueue(bool asynchronous);
    std::uint32_t GetUpdateCount() const { return m_updateCount; }
    bool IsStopRequested() const { return m_stop.load(std::memory_order_acquire); }

protected:
    DispatcherImpl();
    ~DispatcherImpl() override;

    enum class RetireRun
    {
        KeysAndDestruct, // the packet's key records never ran
        DestructOnly,
        Nothing, // the packet was played whole
    };
    // Hands the oldest closed packet's records to the handlers as asked and gives its space back.
    void RetireOldest(RetireRun run);
    // Key records of a packet to their key handlers.
    void RunKeyRecords(const PacketEntry& packet);
    // The interpolation pass over the pair at playback time x.
    void InterpolatePass(const PacketEntry& p0, const PacketEntry& p1, double x);
    // Every record to its key, last-key or interpolate handler (matched with itself), then to its
    // destruct handler.
    void PlayWhole(const PacketEntry& packet);
    void StorePlaybackTimes(std::uint32_t from, std::uint32_t to, std::uint32_t at);
    // The end of every update: keys released two updates back become free.
    void FinishUpdate();

    QueueImpl* m_queue = nullptr;
    RefPtr<Queue> m_queueHolder;

private:
    InterpolateHandler* m_interpolate[kKindCount];
    KeyHandler* m_lastKey[kKindCount];
    KeyHandler* m_key[kKindCount];
    DestructHandler* m_destruct[kKindCount];
    void** m_keyTables[kKindCount];
    void* m_sharedKeyTable[kKeyCount] = {};
    CriticalSection m_keyLock;
    std::uint64_t m_keysInUse[kKeyCount / 64] = {};
    std::uint64_t m_keysReleased[2][kKeyCount / 64] = {};
    std::uint32_t m_currentReleased = 0;
    std::uint32_t m_from = 0;
    std::uint32_t m_to = 0;
    std::uint32_t m_at = 0;
    std::atomic<bool> m_stop{false};
    std::uint32_t m_updateCount = 0;
};

class AsyncDispatcher final : public DispatcherImpl
{
public:
    static constexpr double kPlaybackDelay = 33333.333333333336;
    static constexpr double kDefaultStep = 16666.666666666668;
    static constexpr std::int32_t kLagCountdown = 60;
    static constexpr std::uint32_t kWindow = 3;

    AsyncDispatcher() = default;
    ~AsyncDispatcher() override;

    bool Update(double periodUs) override;
    bool UpdateRealTime() override;
    void UpdateBlocking(double periodUs) override;
    void UpdateRealTimeBlocking() override;
    bool IsAsync() override { return true; }

    // Null restores the system's clocks.
    void SetClock(PlaybackClock* clock);
    double GetPlaybackTime() const { return m_playbackTime; }
    double GetLag() const { return m_lag; }
    std::int32_t GetLagCountdown() const { return m_lagCountdown; }
    std::uint32_t GetBegunCount() const { return m_begun; }
    bool IsStarted() const { return m_started; }

private:
    void RealTimeTarget(double& x, double& step);
    bool Advance(double x, double step, bool blocking);
    void PlaybackStep(double x, double step, bool blocking);
    void TakeAvailableCounts();
    // Closed packets among those counted as begun.
    std::uint32_t ClosedCount() const;
    double BeginStamp(std::uint32_t index) const;
    void RetireOldestPackets(std::uint32_t count);
    void RetireEverything();
    void GrowLag(double overshoot);
    void ReduceLag(double x, double t1, double span);
    void Play(std::uint32_t first, std::uint32_t second, double x);

    double m_playbackTime = 0.0;
    std::uint32_t m_begun = 0;
    double m_playbackDelay = kPlaybackDelay;
    double m_lag = 0.0;
    std::int32_t m_lagCountdown = 0;
    std::uint32_t m_playedMask = 0;
    std::uint64_t m_previousCounter = 0;
    bool m_haveCounter = false;
    bool m_started = false;
    PlaybackClock* m_clock = PlaybackClock::GetSystem();
};

class SyncDispatcher final : public DispatcherImpl
{
public:
    SyncDispatcher() = default;
    ~SyncDispatcher() override;

    bool Update(double periodUs) override;
    bool UpdateRealTime() override;
    void UpdateBlocking(double periodUs) override;
    void UpdateRealTimeBlocking() override;
    bool IsAsync() override { return false; }

    std::uint32_t GetSkipCount() const { return m_skipCount; }

private:
    bool Step(bool blocking);

    std::uint32_t m_skipCount = 0;
};
} // namespace impl
} // namespace core
} // namespace vorta
