#include "vorta/core/driver/Driver.h"

#include "platform/Time.h"
#include "vorta/system/base/Time.h"
#include "vorta/system/heap/Heap.h"

#include <algorithm>
#include <new>

namespace vorta
{
namespace core
{
namespace impl
{
namespace
{
class DriverSystemClock final : public Clock
{
public:
    std::uint64_t Now() override { return time::GetTicks(); }
    std::int64_t ToMicroseconds(std::uint64_t counts) override { return time::TicksToMicroseconds(counts); }
    std::uint64_t CountsPerSecond() override { return time::GetTicksPerSecond(); }
    std::uint32_t Milliseconds() override { return time::GetMilliseconds(); }
    void Sleep(std::uint32_t milliseconds) override { platform::time::Sleep(milliseconds); }
};

std::uint32_t EffectiveRate(std::int32_t requested)
{
    return requested == 0 ? 1000000u : static_cast<std::uint32_t>(requested);
}
} // namespace

Clock* Clock::System()
{
    static DriverSystemClock clock;
    return &clock;
}

// ---- the game thread ----

Server::Server(Game* game, const RefPtr<Queue>& queue, Clock* clock)
    : m_game(game), m_queue(queue), m_clock(clock != nullptr ? clock : Clock::System())
{
    if (m_game != nullptr)
        m_game->AddRef();
}

Server::~Server()
{
    if (m_game != nullptr)
        m_game->Release();
    m_queue = nullptr;
}

void Server::TakeRate(bool restartAtLastReading)
{
    const std::uint32_t rate = EffectiveRate(requestedRate.load(std::memory_order_acquire));
    if (rate == m_rate)
        return;
    m_rate = rate;
    m_period = 1000000.0 / rate;
    m_position = 0.0;
    if (restartAtLastReading)
        m_origin = m_lastReading;
}

void Server::Enter()
{
    TakeRate(false);
    m_origin = m_clock->Now();
    m_lastReading = m_origin;
}

void Server::ApplyModeRequest()
{
    const std::int32_t mode = modeRequest.exchange(kPacingNoChange, std::memory_order_acq_rel);
    if (mode == kPacingNoChange || mode == m_mode)
        return;
    m_mode = mode;
    switch (mode)
    {
    case kPacingCatchUp:
        m_catchUp = 1;
        m_tolerance = m_modeTolerance;
        break;
    case kPacingDropLate:
        m_catchUp = 0;
        m_tolerance = kModeTolerance;
        break;
    case kPacingDropLateTight:
        m_catchUp = 0;
        m_tolerance = m_tightTolerance;
        break;
    default:
        break;
    }
}

void Server::WaitForSchedule()
{
    for (;;)
    {
        const std::uint64_t t = m_clock->Now();
        m_lastReading = t;
        const std::int64_t elapsed = t > m_origin ? m_clock->ToMicroseconds(t - m_origin) : 0;
        const double elapsedUs = static_cast<double>(elapsed);
        if (elapsedUs + 1e-9 < m_position)
        {
            std::int64_t remaining = static_cast<std::int64_t>(m_position) - elapsed;
            if (remaining < 0 || remaining >= 1000000)
                remaining = 1000000;
            if (remaining <= 1000)
                m_clock->Sleep(0);
            else
                m_clock->Sleep(
                    static_cast<std::uint32_t>(std::min<std::int64_t>(remaining - 1000, 16000) / 1000));
            continue;
        }
        if (elapsedUs > m_position + m_tolerance && m_catchUp == 0)
        {
            // Late: drop the backlog and restart the schedule now.
            m_position = 0.0;
            m_origin = t;
            return;
        }
        if (m_position + m_period >= kMaxPosition)
            m_origin += m_clock->CountsPerSecond();
        return;
    }
}

bool Server::RunPass()
{
    bool leave = false;
    if (stopRequest.load(std::memory_order_acquire) != 0)
    {
        m_game->Stop();
        leave = true;
    }
    const auto gameTimeUs = static_cast<std::uint64_t>(static_cast<std::int64_t>(m_gameTime));
    if (!m_queue->BeginPacket(StampUs()))
    {
        // The main thread is more than 30 packets behind: no tick in this pass.
        m_clock->Sleep(0);
        return leave;
    }
    m_game->Tick(m_queue, gameTimeUs);
    m_queue->EndPacket(StampUs());

    ApplyModeRequest();
    if (resyncRequest.exchange(0, std::memory_order_acq_rel) != 0)
    {
        m_position = 0.0;
        m_origin = m_clock->Now();
        m_lastReading = m_origin;
    }
    else
        WaitForSchedule();

    m_position += m_period;
    // Pairs with the re-basing of the origin in the wait: the position stays below two seconds.
    if (m_position >= kMaxPosition)
        m_position -= 1000000.0;
    m_gameTime += m_period;
    TakeRate(true);
    return leave;
}

std::uint64_t Server::Run()
{
    Enter();
    while (!RunPass())
    {
    }
    ended.store(1, std::memory_order_release);
    return 0;
}

// ---- the driver ----

Driver::Driver(Server* server) : m_server(server)
{
    m_parameters.stackSize = kMinimumStackSize;
}

Driver::~Driver()
{
    if (m_server)
    {
        m_server->stopRequest.store(1, std::memory_order_release);
        m_server->Join();
    }
    m_server = nullptr;
}

void Driver::Configure(const thread::StartParameters& parameters)
{
    m_parameters = parameters;
    m_parameters.stackSize = std::max(parameters.stackSize, kMinimumStackSize);
}

Result Driver::Start()
{
    if (m_started != 0)
        return result::kCoreDriverStartedTwice;
    m_started = 1;
    return m_server->Start(m_parameters);
}

void Driver::RequestStop()
{
    m_server->stopRequest.store(1, std::memory_order_release);
}

void Driver::WaitForEnd()
{
    // A thread that never ran would never raise the flag.
    if (!m_server->IsStarted())
        return;
    while (!HasEnded())
        platform::time::Sleep(1);
}

bool Driver::HasEnded()
{
    return m_server->ended.load(std::memory_order_acquire) != 0;
}

Result Driver::SetFramePeriod(double)
{
    return result::kOk;
}

void Driver::SetTickRate(std::uint32_t ticksPerSecond)
{
    if (ticksPerSecond != 0)
        m_server->requestedRate.store(static_cast<std::int32_t>(ticksPerSecond), std::memory_order_release);
}

void Driver::RequestResync()
{
    m_server->resyncRequest.store(1, std::memory_order_release);
}

void Driver::SetPacingMode(std::int32_t mode)
{
    m_server->modeRequest.store(mode, std::memory_order_release);
}

namespace
{
template <typename T, typename... Args> T* NewOnDefaultHeap(Args&&... args)
{
    void* block = heap::Allocate(heap::kDefaultHeap, sizeof(T), alignof(T));
    return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
}
} // namespace

Result CreateGameDriver(RefPtr<GameDriver>* holder, Game* game, const RefPtr<Queue>& queue,
                        const thread::StartParameters* parameters, Clock* clock)
{
    if (holder == nullptr)
        return result::kCoreNullHolder;
    *holder = nullptr;
    if (game == nullptr || !queue)
        return result::kCoreNullHolder;
    Server* server = NewOnDefaultHeap<Server>(game, queue, clock);
    if (server == nullptr)
        return result::kCoreOutOfMemory;
    server->SetTolerances(Server::kModeTolerance, Server::kModeTolerance, Server::kTightTolerance);
    Driver* driver = NewOnDefaultHeap<Driver>(server);
    if (driver == nullptr)
    {
        server->Release();
        return result::kCoreOutOfMemory;
    }
    if (parameters != nullptr)
        driver->Configure(*parameters);
    *holder = RefPtr<GameDriver>(driver);
    return result::kOk;
}
} // namespace impl

Result CreateGameDriver(RefPtr<GameDriver>* holder, Game* game, const RefPtr<Queue>& queue,
                        const thread::StartParameters* parameters)
{
    return impl::CreateGameDriver(holder, game, queue, parameters, nullptr);
}
} // namespace core
} // namespace vorta
