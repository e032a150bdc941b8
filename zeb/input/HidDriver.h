#pragma once
// The scripted input driver: a script takes over a named pad listener and plays buttons, sticks
// and triggers into it frame by frame, with waits counted in frames or seconds. Script calls only
// queue tasks, from any thread; the driver job, run once per engine frame, moves them into
// per-listener operation lists and executes what is due into the listener's override state.
#include "zeb/input/HidListener.h"
#include "zeb/kernel/concurrent/Queue.h"
#include "zeb/kernel/input/Pad.h"
#include "zeb/kernel/job/Job.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

namespace zeb
{
namespace impl
{
class HidDriver : public BigJob
{
public:
    enum Type : std::uint8_t
    {
        kOverride = 0,
        kRelease = 1,
        kImmediateRelease = 2,
        kFrame = 3,
        kSleep = 4,
        kPress = 5,
        kUnpress = 6,
        kLeftStick = 7,
        kRightStick = 8,
        kLeftTrigger = 9,
        kRightTrigger = 10,
        kClear = 11,
        kUnset = 0xFF,
    };

    // A lap timer in time-counter ticks.
    struct Timer
    {
        Tick start = 0;
        Tick mark = 0;
        Tick lastLap = 0;
        std::uint64_t laps = 0;

        void Begin(Tick now);
        void Restart(Tick now);
    };

    struct Operation
    {
        std::uint8_t skip = 0; // an operation with a non-zero value here is never executed
        std::uint8_t type = kUnset;
        std::uint8_t executing = 0;
        std::uint8_t done = 0;
        std::uint32_t frame = 0;     // the driver frame on which it is due
        std::uint32_t parameter = 0; // frames (signed), seconds (float bits) or a hold length
        std::uint32_t zero = 0;
        Timer timer;
        hid::PadState input;

        static Operation Make(); // a cleared operation with its timer started now
        std::int32_t GetCount() const { return static_cast<std::int32_t>(parameter); }
        float GetSeconds() const;
        void SetSeconds(float seconds);
    };

    struct Task
    {
        std::string name; // the pad listener's name
        Operation operation;
    };

    struct OperationUnit
    {
        std::uint8_t sleeping = 0;
        std::list<Operation> operations; // in arrival order
        hid::PadState state;             // the override state as the script built it
    };

    static constexpr const char* kCategory = "HID";
    static constexpr const char* kLabel = "Hid Dummy Driver";
    static constexpr float kLabelColour[3] = {0.5f, 0.8f, 1.0f};

    HidDriver();
    ~HidDriver() override;

    void Execute(const JobContext* context) override;
    ErrorCode Prepare() override { return kSuccess; }
    const char* GetName() const override { return kLabel; }

    // Queues one task for the named listener; `operation` null means a cleared one. A task whose
    // frame is 0 is due on the next driver frame. Any thread.
    void Enqueue(const std::string& name, std::uint8_t type, const Operation* operation);
    // One driver frame.
    void RunFrame();

    std::uint32_t GetFrame() const { return m_frame.load(std::memory_order_acquire); }
    // The unit of a name; null before its first Override. For the job's own thread.
    const OperationUnit* FindUnit(const std::string& name) const;

private:
    bool ExecuteOperation(OperationUnit& unit, const std::string& name,
                          std::list<Operation>::iterator operation);

    concurrent::Queue<Task> m_tasks;
    std::map<std::string, OperationUnit> m_units; // name order keeps every run the same
    std::atomic<std::uint32_t> m_frame{0};
};
} // namespace impl

// The process-wide driver: made once (false only when it cannot be allocated), destroyed at the
// end of the process or of a test.
bool CreateHidDriver();
impl::HidDriver* GetHidDriver();
void DestroyHidDriver();

// The "HidDriver" script library, as the script binding will call it: every function takes its
// arguments as script values and returns none. Calls that do not fit are ignored.
struct ScriptValue
{
    enum class Kind : std::uint8_t
    {
        Nil,
        Number,
        Text,
    };
    Kind kind = Kind::Nil;
    double number = 0.0;
    std::string text;

    static ScriptValue Of(double value) { return {Kind::Number, value, {}}; }
    static ScriptValue Of(const char* value) { return {Kind::Text, 0.0, value}; }
};
extern const char* const kHidDriverLibraryName;
// The library's function names, in registration order.
const std::vector<std::string>& GetHidDriverLibraryFunctions();
// Runs one library function on the process-wide driver; false for an unknown function name.
bool CallHidDriverLibrary(const std::string& function, const std::vector<ScriptValue>& arguments);

// The buttons of a comma-separated list of button names ("A,START"); 0 when none is known.
std::uint32_t ParseHidDriverButtons(const std::string& list);
} // namespace zeb
