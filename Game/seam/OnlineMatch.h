#pragma once
// The two questions the match's queries ask of an online match until the match's online
// interface exists: whether an online match runs, and the local owner value. Offline answers
// (false, 255) unless the online layer installs its own.
#include <cstdint>

namespace match
{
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
