// Team data files: any bytes are refused or read; teams that read write back bytes that read to the
// same bytes again.
#include "Game/match/input/TeamData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<match::TeamRecord> teams;
    if (match::ReadTeamData(data, size, teams) != vorta::result::kOk)
        return 0;
    std::vector<std::uint8_t> bytes;
    match::WriteTeamData(teams, bytes);
    std::vector<match::TeamRecord> again;
    if (match::ReadTeamData(bytes.data(), bytes.size(), again) != vorta::result::kOk || again.size() != teams.size())
        __builtin_trap();
    std::vector<std::uint8_t> twice;
    match::WriteTeamData(again, twice);
    if (twice != bytes)
        __builtin_trap();
    return 0;
}
