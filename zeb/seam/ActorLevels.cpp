#include "zeb/seam/ActorLevels.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace zeb::ActorLevels
{
namespace
{
struct Level
{
    String name;
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
};

struct Table
{
    std::mutex lock;
    std::vector<Level> levels;
    bool closed = false;
    std::uint32_t errorLevel = 0;
};

Table& GetTable()
{
    static auto* table = new Table;
    return *table;
}

std::uint32_t MakeId(std::uint32_t major, std::uint32_t minor, std::uint32_t sub)
{
    return (major << 24) + ((minor & 0xFFFF) << 12) + (sub & 0xFFFF);
}

const String& Empty()
{
    static const String empty;
    return empty;
}
} // namespace

void Register(const char* name, std::uint32_t major, std::uint32_t minor, std::uint32_t sub, std::uint32_t flags)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    if (table.levels.empty())
        table.levels.push_back(Level{String("Begin"), 0, kSequential});
    table.levels.push_back(Level{String(name), MakeId(major, minor, sub), flags});
}

void Close()
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    if (table.closed)
        return;
    if (table.levels.empty())
        table.levels.push_back(Level{String("Begin"), 0, kSequential});
    table.levels.push_back(Level{String("Error"), MakeId(255, 4095, 4094), 0x80000001u});
    table.levels.push_back(Level{String("End"), MakeId(255, 4095, 4095), kSequential});
    std::stable_sort(table.levels.begin(), table.levels.end(),
                     [](const Level& a, const Level& b) { return a.id < b.id; });
    for (std::uint32_t i = 0; i < table.levels.size(); ++i)
    {
        if (static_cast<std::int32_t>(table.levels[i].flags) < 0)
        {
            table.errorLevel = i;
            break;
        }
    }
    table.closed = true;
}

bool IsClosed()
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    return table.closed;
}

void Clear()
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    table.levels.clear();
    table.closed = false;
    table.errorLevel = 0;
}

std::uint32_t GetCount()
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    return static_cast<std::uint32_t>(table.levels.size());
}

std::uint32_t FindIndex(const String& name)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    for (std::uint32_t i = 0; i < table.levels.size(); ++i)
    {
        if (table.levels[i].name == name)
            return i;
    }
    return table.errorLevel;
}

std::uint32_t FindIndex(const char* name)
{
    return FindIndex(String(name));
}

std::uint32_t GetErrorLevel()
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    return table.errorLevel;
}

const String& GetName(std::uint32_t level)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    return level < table.levels.size() ? table.levels[level].name : Empty();
}

std::uint32_t GetFlags(std::uint32_t level)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    return level < table.levels.size() ? table.levels[level].flags : 0;
}

std::uint32_t GetId(std::uint32_t level)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    return level < table.levels.size() ? table.levels[level].id : 0;
}

const char* GetMarker(std::uint32_t level)
{
    Table& table = GetTable();
    std::lock_guard<std::mutex> hold(table.lock);
    if (level >= table.levels.size() || static_cast<std::int32_t>(table.levels[level].flags) < 0)
        return nullptr;
    return table.levels[level].name.CStr();
}
} // namespace zeb::ActorLevels
