#pragma once
// Reads one situation file through the game's file service into a situation record and keeps it
// until the match object has applied it. The match object creates it, polls it each tick of its
// situation steps and deletes it after the apply.
#include "Game/match/situation/SituationRecord.h"

namespace sys
{
class File;
}

namespace match
{
namespace situation
{
class Loader
{
public:
    // A loader (heap 32) whose read has started, or null when memory is short. A request that
    // cannot be made leaves the loader empty: it polls done at once with its initial record.
    static Loader* Create(const char* path);
    // Hands a pending request back to the file service.
    virtual ~Loader();
    Loader(const Loader&) = delete;
    Loader& operator=(const Loader&) = delete;

    // True when no file is pending; false while the read is busy. A finished read is taken into
    // the record (a file that is not a valid situation keeps the initial record and is logged).
    bool Poll();

    const Record& GetRecord() const { return m_record; }
    // 0 after a valid file, the reason otherwise (also for a request that could not be made).
    vorta::Result GetResult() const { return m_result; }
    bool IsPending() const { return m_file != nullptr; }

    // Through Create only.
    Loader() = default;

private:
    Record m_record;
    sys::File* m_file = nullptr;
    vorta::Result m_result = kResultNoData;
};

// Deletes a loader with heap 32 current; null is ignored.
void DeleteLoader(Loader* loader);
} // namespace situation
} // namespace match
