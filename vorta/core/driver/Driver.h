#pragma once
// The game driver's implementation: the driver object and the thread (Server) that runs the ticks.
#include "vorta/core/driver/GameDriver.h"

#include <atomic>
#include <cstdint>

namespace vorta
{
namespace core
{
namespace impl
{
// Where the game thread takes its time from. The default reads the framework's time base and
// sleeps for real; tests hand in a clock of their own.
class Clock
{
public:
    virtual ~Clock() = default;
    // The high-resolution counter.
    virtual std::uint64_t Now() = 0;
    // A counter difference as whole microseconds.
    virtual std::int64_t ToMicroseconds(std::uint64_t counts) = 0;
    virtual std::uint64_t CountsPerSecond() = 0;
    // The millisecond clock the queue's packets are stamped with.
    virtual std::uint32_t Milliseconds() = 0;
    // 0 yields the processor.
    virtual void Sleep(std::uint32_t milliseconds) = 0;

    static Clock* System();
};

class Server final : public thread::Thread
{
public:
    static constexpr std::uint32_t kDefaultRate = 60;
    static constexpr double kMaxPosition = 2000000.0;
    static constexpr double kModeTolerance = 2000.0;
    static constexpr double kTightTolerance = 1000.0;

    Server(Game* game, const RefPtr<Queue>& queue, Clock* clock = Clock::System());
    ~Server() override;

    // The thread body: Enter, then passes until one says to leave; then the ended flag.
    std::uint64_t Run() override;
    // The body's parts, so a test can drive the game thread's passes on a clock of its own.
    void Enter();
    // One pass: the stop check, the tick, mode and resync requests, the wait, the schedule step.
    // True when the thread is to leave after it.
    bool RunPass();

    // Request words (any thread).
    std::atomic<std::int32_t> requestedRate{static_cast<std::int32_t>(kDefaultRate)};
    std::atomic<std::int32_t> resyncRequest{0};
    std::atomic<std::int32_t> modeRequest{0};
    std::atomic<std::int32_t> stopRequest{0};
    std::atomic<std::int32_t> ended{0};

    // Game-thread state, for inspection between passes.
    double GetGameTime() const { return m_gameTime; }
    double GetPeriod() const { return m_period; }
    double GetPosition() const { return m_position; }
    std::uint32_t GetRate() const { return m_rate; }
    std::int32_t GetMode() const { return m_mode; }
    std::int32_t GetCatchUp() const { return m_catchUp; }
    double GetTolerance() const { return m_tolerance; }

    void SetTolerances(double tolerance, double modeTolerance, double tightTolerance)
    {
        m_tolerance = tolerance;
        m_modeTolerance = modeTolerance;
        m_tightTolerance = tightTolerance;
    }

private:
    void TakeRate(bool restartAtLastReading);
    void ApplyModeRequest();
    void WaitForSchedule();
    std::uint64_t StampUs() { return static_cast<std::uint64_t>(m_clock->Milliseconds()) * 1000ull; }

    Game* m_game;
    RefPtr<Queue> m_queue;
    Clock* m_clock;
    double m_gameTime = 0.0;
    std::uint32_t m_rate = kDefaultRate;
    double m_period = 1000000.0 / kDefaultRate;
    double m_position = 1000000.0 / kDefaultRate;
    std::int32_t m_mode = kPacingNoChange;
    std::int32_t m_catchUp = 1;
    double m_tolerance = kModeTolerance;
    double m_modeTolerance = kModeTolerance;
    double m_tightTolerance = kTightTolerance;
    std::uint64_t m_origin = 0;
    std::uint64_t m_lastReading = 0;
};

class Driver final : public GameDriver
{
public:
    static constexpr std::uint32_t kMinimumStackSize = 65536;

    // Takes over the reference to the server.
    explicit Driver(Server* server);
    // Asks the thread to stop, joins it, releases the server.
    ~Driver() override;

    void Configure(const thread::StartParameters& parameters);
    const thread::StartParameters& GetStartParameters() const { return m_parameters; }
    Server* GetServer() const { return m_server.Get(); }

    Result Start() override;
    void RequestStop() override;
    void WaitForEnd() override;
    bool HasEnded() override;
    Result SetFramePeriod(double periodUs) override;
    void SetTickRate(std::uint32_t ticksPerSecond) override;
    void RequestResync() override;
    void SetPacingMode(std::int32_t mode) override;

private:
    thread::StartParameters m_parameters;
    std::int32_t m_started = 0;
    RefPtr<Server> m_server;
};

// CreateGameDriver with the clock the game thread is to use.
Result CreateGameDriver(RefPtr<GameDriver>* holder, Game* game, const RefPtr<Queue>& queue,
                        const thread::StartParameters* parameters, Clock* clock);
} // namespace impl
} // namespace core
} // namespace vorta
