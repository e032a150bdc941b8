// Packed command lists as a peer sends them: the bytes are read as a packet holding one list, and
// as a run of lists, one per receiver. Whatever the bytes, nothing is read past them; a refused
// packet leaves the slots as they were; an accepted list packs again to bytes that read back to the
// same commands.
#include "Game/match/registry/CommandInfo.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
namespace mr = match::registry;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Equal commands, the last flag aside.
bool SameCommands(const mr::CommandSlots& a, const mr::CommandSlots& b)
{
    for (std::uint32_t s = 0; s < mr::CommandSlots::kSlots; ++s)
    {
        mr::MatchCommand x = a.commands[s], y = b.commands[s];
        x.kindByte &= 0x7F;
        y.kindByte &= 0x7F;
        if (!(x == y))
            return false;
    }
    return true;
}

void CheckRepack(const mr::CommandSlots& slots)
{
    std::uint8_t buffer[mr::kMaxPackedListSize];
    std::size_t count = 0;
    Check(mr::PackCommandList(slots, buffer, sizeof(buffer), count, 2) == vorta::result::kOk);
    mr::CommandSlots again;
    std::size_t consumed = 0;
    Check(mr::UnpackCommandList(again, buffer, count, consumed) == vorta::result::kOk);
    Check(consumed == count);
    Check(SameCommands(slots, again));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the packet's bytes, so any read past them is seen by the sanitizers.
    const std::vector<std::uint8_t> packet(data, data + size);
    const std::uint8_t* bytes = packet.empty() ? nullptr : packet.data();

    mr::CommandSlots slots;
    slots.commands[1].SetFormat2(70, 12.0f, 0.5f, 3);
    const mr::CommandSlots before = slots;
    if (mr::UnpackCommandPacket(slots, bytes, packet.size()) == vorta::result::kOk)
        CheckRepack(slots);
    else
        Check(slots == before);

    std::size_t at = 0;
    for (std::uint32_t receiver = 0; receiver < mr::CommandInfo::kReceivers && at < packet.size(); ++receiver)
    {
        std::size_t consumed = 0;
        if (mr::UnpackCommandList(slots, bytes + at, packet.size() - at, consumed) != vorta::result::kOk)
            break;
        Check(consumed > 0 && consumed <= packet.size() - at);
        CheckRepack(slots);
        at += consumed;
    }
    return 0;
}
