// Situation position files: any bytes are refused or read; a record that reads writes back the same
// bytes except for padding, and those bytes read again.
#include "Game/match/situation/SituationRecord.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto record = std::make_unique<match::situation::Record>();
    if (match::situation::ReadRecord(data, size, *record) != vorta::result::kOk)
        return 0;
    std::vector<std::uint8_t> bytes;
    match::situation::WriteRecord(*record, bytes);
    auto again = std::make_unique<match::situation::Record>();
    if (match::situation::ReadRecord(bytes.data(), bytes.size(), *again) != vorta::result::kOk)
        __builtin_trap();
    std::vector<std::uint8_t> twice;
    match::situation::WriteRecord(*again, twice);
    if (twice != bytes)
        __builtin_trap();
    return 0;
}
