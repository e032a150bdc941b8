#include "vorta/system/profile/Profile.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "vorta/system/base/HeapAllocator.h"
#include "vorta/system/base/Time.h"
#include "vorta/system/heap/Heap.h"

namespace vorta
{
namespace profile
{
namespace
{
using base::impl::HeapAllocator;
using Text = base::impl::HeapString;

template <typename T> using List = std::vector<T, HeapAllocator<T, 2>>;
template <typename V>
using TextMap = std::map<Text, V, std::less<>, HeapAllocator<std::pair<const Text, V>, 2>>;

std::string_view View(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

struct Mark
{
    std::uint32_t time;
    Text name;
};

struct Total
{
    Text name;
    std::uint64_t total;
};

// The totals, shared by the time holders; deleted under heap scope 1 with the last of them.
struct Record
{
    TextMap<List<Total>> totals;

    // Heap 1; null when it is exhausted (the holder then keeps no totals).
    static void* operator new(std::size_t size) noexcept
    {
        return heap::Allocate(heap::kDefaultHeap, size, alignof(Record));
    }
    static void operator delete(void* block) noexcept { heap::Free(heap::GetCurrentHeap(), block); }
};

void DeleteRecord(Record* record)
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    delete record;
}

// Set once the process-wide time holder or the mark table has been destroyed at exit: marks
// made by later exit steps are ignored.
std::atomic<bool> g_holderGone{false};
std::atomic<bool> g_marksGone{false};
} // namespace

namespace impl
{
// Holds the totals for the life of the process.
class TimeHolder
{
public:
    TimeHolder()
    {
        Record* record = new Record();
        if (record != nullptr)
            m_record.reset(record, DeleteRecord);
    }
    virtual ~TimeHolder()
    {
        g_holderGone.store(true, std::memory_order_release);
        m_record.reset();
    }

    Record* Get() { return m_record.get(); }

private:
    std::shared_ptr<Record> m_record;
};
} // namespace impl

namespace
{
// The totals, or null once the holder is gone (or could not get its record).
Record* Totals()
{
    if (g_holderGone.load(std::memory_order_acquire))
        return nullptr;
    static impl::TimeHolder holder;
    return holder.Get();
}

struct MarkTable
{
    TextMap<List<Mark>> marks;
    ~MarkTable() { g_marksGone.store(true, std::memory_order_release); }
};

// The last mark of every (key, name), or null once the table is gone.
TextMap<List<Mark>>* Marks()
{
    if (g_marksGone.load(std::memory_order_acquire))
        return nullptr;
    static MarkTable table;
    return &table.marks;
}

// Built before main runs, so they outlive every user that marks during the run.
[[maybe_unused]] const bool g_built = Marks() != nullptr && Totals() != nullptr;

impl::ReportSink g_sink = nullptr;
void* g_sinkContext = nullptr;

void FormatKey(const Text& key, const List<Total>& totals, std::vector<std::string>& lines)
{
    lines.push_back("[" + std::string(key) + "]\n");
    for (const Total& total : totals)
    {
        char number[24];
        std::snprintf(number, sizeof(number), "%" PRIu64, total.total);
        lines.push_back("\t[" + std::string(total.name) + "]\t" + number + "msec\n");
    }
}
} // namespace

namespace impl
{
void RecordTimeAt(const char* key, const char* name, std::uint64_t limit, std::uint32_t now)
{
    Record* record = Totals();
    TextMap<List<Mark>>* markTable = Marks();
    if (record == nullptr || markTable == nullptr)
        return;
    const std::string_view keyText = View(key);
    const std::string_view nameText = View(name);
    try
    {
        auto& marks = *markTable;
        auto markList = marks.find(keyText);
        if (markList == marks.end())
            markList = marks.emplace(Text(keyText), List<Mark>()).first;
        Mark* mark = nullptr;
        for (Mark& m : markList->second)
            if (m.name == nameText)
                mark = &m;
        if (mark == nullptr)
            mark = &markList->second.emplace_back(Mark{now, Text(nameText)});

        // Unsigned 32-bit difference: one wrap of the millisecond clock is harmless.
        const std::uint32_t elapsed = now - mark->time;
        mark->time = now;
        if (elapsed >= limit)
            return;

        auto& totals = record->totals;
        auto totalList = totals.find(keyText);
        if (totalList == totals.end())
            totalList = totals.emplace(Text(keyText), List<Total>()).first;
        for (Total& total : totalList->second)
        {
            if (total.name == nameText)
            {
                total.total += elapsed;
                return;
            }
        }
        totalList->second.push_back(Total{Text(nameText), elapsed});
    }
    catch (const std::bad_alloc&)
    {
        // Profiling never takes the process down: a mark that cannot be stored is dropped.
    }
}

bool GetTotal(const char* key, const char* name, std::uint64_t& total)
{
    const Record* record = Totals();
    if (record == nullptr)
        return false;
    const auto& totals = record->totals;
    const auto list = totals.find(View(key));
    if (list == totals.end())
        return false;
    for (const Total& t : list->second)
    {
        if (t.name == View(name))
        {
            total = t.total;
            return true;
        }
    }
    return false;
}

std::vector<std::string> FormatReport(const char* key)
{
    std::vector<std::string> lines;
    const Record* record = Totals();
    if (record == nullptr)
        return lines;
    const auto& totals = record->totals;
    const std::string_view keyText = View(key);
    if (keyText.empty())
    {
        for (const auto& [k, list] : totals)
            FormatKey(k, list, lines);
        return lines;
    }
    const auto list = totals.find(keyText);
    if (list != totals.end())
        FormatKey(list->first, list->second, lines);
    return lines;
}

ReportSink SetReportSink(ReportSink sink, void* context)
{
    const ReportSink previous = g_sink;
    g_sink = sink;
    g_sinkContext = context;
    return previous;
}
} // namespace impl

void RecordTime(const char* key, const char* name, std::uint64_t limit)
{
    impl::RecordTimeAt(key, name, limit, time::GetMilliseconds());
}

bool Reset(const char* key)
{
    Record* record = Totals();
    if (record == nullptr)
        return false;
    auto& totals = record->totals;
    const auto list = totals.find(View(key));
    if (list == totals.end())
        return false;
    totals.erase(list);
    return true;
}

void Report(const char* key)
{
    for (const std::string& line : impl::FormatReport(key))
        if (g_sink != nullptr)
            g_sink(line.c_str(), g_sinkContext);
}
} // namespace profile
} // namespace vorta
