#pragma once
// The game object as the game driver sees it: one tick per pass of the game thread, and a stop
// notification in the pass that sees the stop request. Counted like every framework object; the
// driver holds one reference while it exists.
#include "vorta/core/dispatcher/Queue.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <cstdint>

namespace vorta
{
namespace core
{
class Game : public I
{
public:
    // Game thread, once, in the pass that sees the driver's stop request (before that pass's tick).
    virtual void Stop() = 0;
    // Game thread. Runs one tick into the open packet of the queue the holder holds. The game time
    // (microseconds) is handed along for games that want it.
    virtual Result Tick(const RefPtr<Queue>& queue, std::uint64_t gameTimeUs) = 0;
};
} // namespace core
} // namespace vorta
