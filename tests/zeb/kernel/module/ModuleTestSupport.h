#pragma once
// A module that records what the framework does to it, and a capture of the debug trace.
#include "zeb/kernel/module/DebugTrace.h"
#include "zeb/kernel/module/Module.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace moduletest
{
inline std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

class RecordingModule : public zeb::Module
{
public:
    RecordingModule(const char* name, std::initializer_list<const char*> dependencies) : zeb::Module(name)
    {
        for (const char* dependency : dependencies)
            AddDependency(dependency);
    }
    void Initialize() override { Events().push_back(std::string("init ") + GetName().GetText()); }
    void Start() override { Events().push_back(std::string("start ") + GetName().GetText()); }
    void End() override { Events().push_back(std::string("end ") + GetName().GetText()); }
};

// Collects the debug trace while alive.
class TraceCapture
{
public:
    TraceCapture() { zeb::SetDebugTraceSink(&Collect, this); }
    ~TraceCapture() { zeb::SetDebugTraceSink(nullptr, nullptr); }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<std::string> lines;

    std::vector<std::string> Matching(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line);
        return found;
    }

private:
    static void Collect(const char* text, void* self)
    {
        static_cast<TraceCapture*>(self)->lines.push_back(text);
    }
};
} // namespace moduletest
