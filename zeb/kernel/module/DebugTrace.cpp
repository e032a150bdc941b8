#include "zeb/kernel/module/DebugTrace.h"

#include "zeb/kernel/text/Printf.h"

#include <mutex>

namespace zeb
{
namespace
{
struct TraceState
{
    std::mutex lock;
    DebugTraceSink sink = nullptr;
    void* userValue = nullptr;
};

TraceState& State()
{
    static TraceState state;
    return state;
}
} // namespace

void DebugTrace(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    DebugTraceV(format, args);
    va_end(args);
}

void DebugTraceV(const char* format, std::va_list args)
{
    TraceState& state = State();
    DebugTraceSink sink;
    void* userValue;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        sink = state.sink;
        userValue = state.userValue;
    }
    if (sink == nullptr || format == nullptr)
    {
        return;
    }
    char text[2048];
    text[0] = '\0';
    // A cut line is still worth showing: the printer terminates what it wrote.
    zeb::vsnprintf(text, sizeof(text), format, args);
    text[sizeof(text) - 1] = '\0';
    sink(text, userValue);
}

DebugTraceSink SetDebugTraceSink(DebugTraceSink sink, void* userValue, void** previousUserValue)
{
    TraceState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    DebugTraceSink previous = state.sink;
    if (previousUserValue != nullptr)
    {
        *previousUserValue = state.userValue;
    }
    state.sink = sink;
    state.userValue = sink == nullptr ? nullptr : userValue;
    return previous;
}
} // namespace zeb
