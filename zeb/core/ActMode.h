#pragma once
// Act modes: the engine runs in one act mode at a time (0 at start), a number scripts and game code
// choose. A change is requested from any thread and takes effect at the next frame begin of the
// engine's job pool: during that frame the act-mode packet says that the mode changed and to which
// mode, and at the frame's end the changed mark is cleared. The job-packet table holds the ten fixed
// packets engine jobs order themselves with.
#include "zeb/kernel/job/Functor.h"
#include "zeb/kernel/job/Job.h"

#include <cstdint>

namespace zeb
{
class ActModeJobPacket : public JobPacket
{
public:
    ActModeJobPacket() : JobPacket(kJobPacketPlain) {}

    std::uint32_t mode = 0;
    std::uint8_t changed = 0;
};

namespace impl
{
class ActModeObserver final : public Functor
{
public:
    void Execute() override;
    std::uint8_t pending = 0;
};

class ActModeFinishObserver final : public Functor
{
public:
    void Execute() override;
};
} // namespace impl

// Stores the request; a request equal to the previous request changes nothing, any other posts the
// observer to the engine job pool's frame-begin list.
void SetActMode(std::uint32_t mode);
std::uint32_t GetActMode();
bool IsActModeChanged();
// Writes the packet's mode when `mode` is given; the changed flag.
bool GetActModeChange(std::uint32_t* mode);

void CreateActModeObjects();
void ReleaseActModeObjects();
ActModeJobPacket* GetActModePacket();

constexpr std::uint32_t kJobPacketTableSize = 10;
// Entries 0, 1 and 6 to 9 are synchronous packets of their own; 2 and 3 are the packets of the actor
// level "Daemon" (its level job's first packet, the next level job's second packet), 4 and 5 those
// of "User". Needs the actor collector.
void CreateJobPacketTable();
void DestroyJobPacketTable();
JobPacket* GetJobPacket(std::uint32_t index);
} // namespace zeb
