#pragma once
// The game driver: owns the game thread, which once per tick opens a packet in the core command
// queue, lets the game object run one tick into it, closes it, and waits for the next tick on a
// schedule kept against the high-resolution clock. Other threads reach it only through single
// atomic request words, read by the game thread once per pass.
#include "vorta/core/dispatcher/Queue.h"
#include "vorta/core/driver/Game.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/thread/Thread.h"

#include <cstdint>

namespace vorta
{
namespace core
{
// Pacing modes: 0 catches a late schedule up with back-to-back ticks; 1 and 2 drop the backlog
// when a tick is due more than 2,000 or 1,000 µs late; 3 means "no change".
constexpr std::int32_t kPacingCatchUp = 0;
constexpr std::int32_t kPacingDropLate = 1;
constexpr std::int32_t kPacingDropLateTight = 2;
constexpr std::int32_t kPacingNoChange = 3;

class GameDriver : public I
{
public:
    // Starts the game thread; 0x2000005 (and nothing happens) when started before.
    virtual Result Start() = 0;
    virtual void RequestStop() = 0;
    // Waits, polling each millisecond, until the game thread has ended (at once when never started).
    virtual void WaitForEnd() = 0;
    virtual bool HasEnded() = 0;
    // The main frame's period in microseconds; not used by this driver. Answers 0.
    virtual Result SetFramePeriod(double periodUs) = 0;
    // Ticks per second from the next pass on; 0 is ignored.
    virtual void SetTickRate(std::uint32_t ticksPerSecond) = 0;
    // The next pass skips its wait and restarts the schedule.
    virtual void RequestResync() = 0;
    virtual void SetPacingMode(std::int32_t mode) = 0;
};

// Makes a driver (not started) for the game object and the queue the holder holds; start
// parameters, when given, are copied (a stack below 65,536 bytes becomes 65,536). A driver
// already in the holder is released first. 0x2000002 for a null holder, game or queue; 0x2000003
// when memory is short.
Result CreateGameDriver(RefPtr<GameDriver>* holder, Game* game, const RefPtr<Queue>& queue,
                        const thread::StartParameters* parameters = nullptr);
} // namespace core
} // namespace vorta
