#pragma once
// What the match core needs of online match synchronisation, and no more: the match's online
// interface with the slots the core asks, and the one process-wide pointer to it. Online play is
// not built; the pointer always names the offline object, which answers false (or 0) to every
// question and does nothing when called, so every online branch of the match behaves as offline.
// This moves to the online layer, under the same names, when it is written.
#include <cstdint>

namespace match
{
namespace registry
{
namespace online
{
class Interface
{
public:
    virtual ~Interface() = default;

    // Slot 3: the end-of-match call.
    virtual void OnMatchEnd() {}
    // Slot 12.
    virtual bool IsOnlineMatch() { return false; }
    // Slot 14: the local user's side or pad (255 none); also the no-operation answer.
    virtual std::uint32_t GetLocalUser() { return 255; }
    // Slot 16: whether the online match paces the game thread itself.
    virtual bool UsesOwnPacing() { return false; }
    // Slot 17: true while the online layer holds the tick.
    virtual bool IsFrameHeld(std::uint32_t) { return false; }
    // Slot 19: whether the online layer holds the frame for a quick restart.
    virtual bool IsRestartHeld(std::uint32_t) { return false; }
    // Slot 20: a quick restart offered (0) or abandoned (1).
    virtual void OnQuickRestart(std::uint32_t) {}
    // Slot 22: the end of a period.
    virtual void OnPeriodEnd() {}
    // Slot 34.
    virtual bool CanRecord() { return false; }
    // Slot 37: the hand-over to the players.
    virtual void OnHandOver() {}
    // Slot 38: true when the online layer keeps its own fades.
    virtual bool KeepsOwnFades() { return false; }
    // Slot 39: the end-of-match presentation.
    virtual void OnMatchOver() {}
    // Slots 45 and 46.
    virtual void StartSituationSync() {}
    virtual bool IsSituationSyncDone() { return false; }
    // Slot 50: value i of the 22 synchronised values (22 or more reads value 0); 0 offline.
    virtual std::uint32_t GetSyncSeed(std::uint32_t) { return 0; }
    // Slot 71: a presentation.
    virtual void OnPresentation() {}
    // Slot 82: the local user leaves the match.
    virtual void LeaveMatch() {}
};

// The installed interface (the offline object unless another was installed).
Interface& GetInterface();
// Installs an interface (null restores the offline object).
void SetInterface(Interface* online);
} // namespace online
} // namespace registry

// The two answers the match's queries ask, for a caller that has no interface of its own:
// installing them puts an interface forwarding to them in place.
struct OnlineMatchAnswers
{
    bool (*isOnlineMatch)() = nullptr;
    std::uint32_t (*localOwner)() = nullptr;
};
// Null restores the offline answers.
void InstallOnlineMatchAnswers(const OnlineMatchAnswers* answers);
bool IsOnlineMatchRunning();
std::uint32_t GetOnlineLocalOwner();
} // namespace match
