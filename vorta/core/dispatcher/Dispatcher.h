#pragma once
// The core dispatcher: plays the game thread's command packets back on the main thread through
// the handlers installed for each record kind. The asynchronous form (the game's) interpolates on
// a playback clock a few packets behind the producer; the synchronous form plays one whole packet
// per update.
#include "vorta/core/dispatcher/CmdHandler.h"
#include "vorta/core/dispatcher/Queue.h"
#include "vorta/system/I.h"
#include "vorta/system/Result.h"

#include <cstdint>

namespace vorta
{
namespace core
{
class Dispatcher : public I
{
public:
    // Any thread. Asks the next update to retire every packet instead of playing.
    virtual void RequestStop() = 0;
    // Main thread. Sets the stop flag and updates until no closed packet remains.
    virtual void Drain() = 0;
    // Main thread. Advances playback by one frame period (µs). True when playback ran; false
    // while the asynchronous form waits for its first three packets, or when the synchronous form
    // found no closed packet.
    virtual bool Update(double periodUs) = 0;
    // As Update, with the playback time taken from the millisecond clock.
    virtual bool UpdateRealTime() = 0;
    // As Update and UpdateRealTime, waiting for the producer instead of returning early.
    virtual void UpdateBlocking(double periodUs) = 0;
    virtual void UpdateRealTimeBlocking() = 0;

    // Main thread, between updates. The dispatcher takes the handler over and releases the one it
    // replaces; null installs the default. Kinds above 255 are ignored.
    virtual void SetInterpolateHandler(std::uint32_t kind, InterpolateHandler* handler) = 0;
    virtual void SetLastKeyHandler(std::uint32_t kind, KeyHandler* handler) = 0;
    virtual void SetKeyHandler(std::uint32_t kind, KeyHandler* handler) = 0;
    virtual void SetDestructHandler(std::uint32_t kind, DestructHandler* handler) = 0;

    // Any thread. An object key from 32 to 511 free in this dispatcher, or 0 when none is.
    virtual std::uint32_t AllocateKey() = 0;
    // Any thread. The key becomes free again after the end of the update following the one
    // during which it was released, when no packet written before can still refer to it.
    virtual void ReleaseKey(std::uint32_t key) = 0;

    // The counted holder of the dispatcher's command queue.
    virtual const RefPtr<Queue>& GetQueue() = 0;
    // Keeps its place; does nothing.
    virtual void Reserved(std::uint32_t, std::uint32_t) = 0;
    // From, to and at of the last interpolation pass; each pointer may be null.
    virtual void GetPlaybackTimes(std::uint32_t* from, std::uint32_t* to, std::uint32_t* at) = 0;
    virtual bool IsAsync() = 0;
};

struct DispatcherSettings
{
    std::uint32_t size = 0; // not used: the queue grows by blocks
    bool asynchronous = true;
};

// Makes a dispatcher with its queue into the holder (releasing what it held). 0x2000002 for a null
// holder, 0x2000003 when memory runs out.
Result CreateDispatcher(RefPtr<Dispatcher>* holder, const DispatcherSettings& settings);

// Counted start and end of the core library: the first start starts the framework services, the
// last end ends them. A further start answers 0x1000002, an end without a start 0x1000003.
Result Initialize();
Result Finalize();
} // namespace core
} // namespace vorta
