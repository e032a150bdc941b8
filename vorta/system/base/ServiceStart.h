#pragma once
// Counted starts of the services framework libraries share: `vorta::system::Initialize` brings
// up the heap system, the timer library and the thread library together; `vorta::time`'s pair
// (declared in Time.h) starts the timer library alone. Each library can start and end them
// independently and in any order: the first start does the work, later ones answer 0x1000002,
// an end without a start answers 0x1000003, the last end undoes the work.
#include <cstdint>

#include "vorta/system/Result.h"
#include "vorta/system/base/Time.h"

namespace vorta
{
namespace system
{
// Starts the heap system, the timer library (with its default calendar factory) and the
// thread library, in that order; returns the first result that is neither 0 nor 0x1000002.
Result Initialize();
// The last end stops the thread library, the timer library and the heap system, in that order,
// and returns the first of their results that is not 0, in that order.
Result Finalize();

namespace impl
{
// The timer library's counted start (with the default factory) and end. Until a timer library
// installs its own, a stand-in starts and ends the time base alone.
struct TimerLibrary
{
    Result (*start)();
    Result (*end)();
};
// Installs the timer library's entry points (null members restore the stand-in) and returns
// the previous ones. Install before anything starts the timer library.
TimerLibrary SetTimerLibrary(const TimerLibrary& library);

std::int32_t GetStartCount();
std::int32_t GetTimeStartCount();
} // namespace impl
} // namespace system
} // namespace vorta
