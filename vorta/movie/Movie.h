#pragma once
// The framework's movie library: a counted start that keeps the movie module of the movie
// middleware, and the small pieces through which the library feeds the middleware memory and
// drives a middleware player. The players themselves belong to the movie layer.
#include "vorta/system/I.h"
#include "vorta/system/Result.h"
#include "vorta/system/thread/CriticalSection.h"

#include <cstdint>

namespace vorta
{
namespace movie
{
constexpr Result kResultNoModule = 0x12000004;        // the library keeps no module
constexpr Result kResultInvalidArgument = 0x12000005; // also: no module given at the start

namespace impl
{
// The middleware-specific module the library keeps from its start on.
class MovieModule : public I
{
public:
    // Starts the middleware.
    virtual Result Start() = 0;
    // The operation the library forwards (CallModule).
    virtual Result Call() = 0;

    std::uint8_t GetFlag() const { return m_flag; }
    void SetFlag(std::uint8_t flag) { m_flag = flag; }

private:
    std::uint8_t m_flag = 0;
};
} // namespace impl

// Counted start. The first call starts the framework services (vorta::system::Initialize); when
// `module` is not null the library keeps it (one more reference) and starts it. Returns the
// services' failure when there is one, else the module start's result (0x1000002 as 0), and
// 0x12000005 when no module was given. Later calls return 0x1000002.
Result Initialize(impl::MovieModule* module);
// 0x1000003 without a start; the last end drops the kept module and ends the framework services.
Result Finalize();
// Calls the kept module's forwarded operation; 0x12000004 without one.
Result CallModule();
// The kept module, or null (no new reference).
impl::MovieModule* GetModule();

// Memory callbacks for the middleware: the user data is a heap id; blocks are 32-byte aligned.
void* AllocateForMiddleware(void* userData, std::uint32_t size);
void FreeForMiddleware(void* userData, void* block);

// Sets the module's byte flag from a parameter: 0x12000005 unless it is 0 or 1.
Result SetModuleFlag(impl::MovieModule& module, std::uint32_t parameter);

// A player of the movie middleware.
class MiddlewarePlayer
{
public:
    // Statuses: 0 stopped, 6 finished; 1 to 5 and 7 are the busy ones.
    virtual std::int32_t GetStatus() = 0;
    virtual void Stop() = 0;
    virtual void SetPause(bool on) = 0;
    virtual void SetSecondSwitch(bool on) = 0;
    virtual void SetVolume(float volume) = 0;
    // Destroys the player.
    virtual void Destroy() = 0;

protected:
    virtual ~MiddlewarePlayer() = default;
};

// The two middleware players of a framework player: the one playing and the next one.
struct PlayerPair
{
    MiddlewarePlayer* playing = nullptr;
    MiddlewarePlayer* next = nullptr;
};
void DestroyPlaying(PlayerPair& pair);
void DestroyNext(PlayerPair& pair);

// Stops a busy player and returns false; true (and the player untouched) when it is stopped (0)
// or finished (6).
bool HaltPlayer(MiddlewarePlayer& player);

// Pending request bits of a framework player.
constexpr std::uint32_t kRequestPause = 0x08;
constexpr std::uint32_t kRequestResume = 0x10;
constexpr std::uint32_t kRequestSecondOff = 0x20;
constexpr std::uint32_t kRequestSecondOn = 0x40;
constexpr std::uint32_t kRequestVolume = 0x80;
constexpr std::uint8_t kStatePlaying = 2;
constexpr std::uint8_t kStatePaused = 3;

// The part of a framework player's state the glue reads and writes; the state byte is guarded
// by the player's lock.
struct PlayerState
{
    CriticalSection* lock = nullptr;
    std::uint8_t state = 0;
    std::uint32_t pending = 0;
    float volume = 1.0f;
};
// Applies and clears the pending requests: pause then resume, volume, second switch on then off.
void ApplyPendingRequests(PlayerState& state, MiddlewarePlayer& player);

// Calls a held object's forwarded operation when the holder is not empty.
template <typename T> Result CallHeld(const RefPtr<T>& holder)
{
    return holder ? holder->Call() : result::kOk;
}

namespace impl
{
std::int32_t GetStartCount();
} // namespace impl
} // namespace movie
} // namespace vorta
