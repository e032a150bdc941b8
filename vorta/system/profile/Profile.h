#pragma once
// Process-wide profiling marks: code marks named points of work under a group key; the time
// between successive marks of the same key and name (on the millisecond clock) is added to a
// per-key, per-name total, and a report formats the totals as text lines.
//
// No locks: marks come from the thread that runs the flow and the match set-up; callers on
// other threads serialise themselves.
#include <cstdint>
#include <string>
#include <vector>

namespace vorta
{
namespace profile
{
// Marks (key, name) now: the time since its previous mark is added to its total unless it is
// `limit` milliseconds or more; the first mark of a name adds about 0. A null text counts as
// empty.
void RecordTime(const char* key, const char* name, std::uint64_t limit);

// Forgets the key and all its totals; true when there was something to forget.
bool Reset(const char* key);

// Formats the totals of one key (or of every key in byte-wise order for an empty or null key):
// "[key]\n", then "\t[name]\ttotal" "msec\n" per name in the order names were first marked.
// The lines go to the report sink when one is installed, and are dropped otherwise.
void Report(const char* key);

namespace impl
{
// RecordTime with the clock reading given.
void RecordTimeAt(const char* key, const char* name, std::uint64_t limit, std::uint32_t now);

// The total of (key, name) in milliseconds; false when it has none.
bool GetTotal(const char* key, const char* name, std::uint64_t& total);

// The lines Report would produce.
std::vector<std::string> FormatReport(const char* key);

// Where Report's lines go (a debug output); null drops them. Returns the previous sink.
using ReportSink = void (*)(const char* line, void* context);
ReportSink SetReportSink(ReportSink sink, void* context);
} // namespace impl
} // namespace profile
} // namespace vorta
