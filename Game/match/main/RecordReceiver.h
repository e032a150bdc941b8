#pragma once
// A receiver of the match record's events: match control, ball control and the players take the
// events of the tick from the RECORD block, oldest first.
#include "Game/match/registry/RecordInfo.h"

namespace match
{
namespace record
{
class Receiver
{
public:
    virtual ~Receiver() = default;
    virtual void Receive(const registry::RecordEvent& event) = 0;

    // Receive for every event of the block's tick index, oldest first.
    static void DeliverEvents(Receiver& receiver, const registry::RecordInfo& block)
    {
        for (std::uint32_t n = block.GetRecentEventCount(); n > 0; --n)
            receiver.Receive(block.GetRecentEventAny(n - 1));
    }
};
} // namespace record
} // namespace match
