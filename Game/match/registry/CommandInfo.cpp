#include "Game/match/registry/CommandInfo.h"

namespace match
{
namespace registry
{
void CommandInfo::Entry::Reset(std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count && i < kRecords; ++i)
        records[i] = Record();
    flag = 0;
}

void CommandInfo::Reset(bool withCursorTables)
{
    for (Entry& entry : entries)
        entry.Reset(kRecords);
    if (!withCursorTables)
        return;
    for (std::uint32_t i = 0; i < kCursors; ++i)
    {
        cursorBytes[i] = 1;
        cursorTableA[i] = 0;
        cursorTableB[i] = 0;
        cursorWords[i] = 255;
    }
}

bool CommandInfo::IsRecordSet(std::uint32_t entry, std::uint32_t record) const
{
    const Record* found = GetRecord(entry, record);
    return found != nullptr && IsStateSet(found->state);
}
} // namespace registry
} // namespace match
