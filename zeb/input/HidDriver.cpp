#include "zeb/input/HidDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace zeb
{
namespace impl
{
namespace
{
constexpr std::int16_t kFull = 0x7FFF;

// Frames are counted up from 1; a schedule moved before frame 0 is simply in the past.
std::uint32_t Shift(std::uint32_t frame, std::int64_t by)
{
    const std::int64_t moved = static_cast<std::int64_t>(frame) + by;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(moved, 0, UINT32_MAX));
}
} // namespace

void HidDriver::Timer::Begin(Tick now)
{
    start = now;
    mark = now;
    lastLap = 0;
    laps = 0;
}

void HidDriver::Timer::Restart(Tick now)
{
    lastLap = now - mark;
    ++laps;
    mark = now;
}

HidDriver::Operation HidDriver::Operation::Make()
{
    Operation operation;
    operation.timer.Begin(TimeCounter::Now());
    return operation;
}

float HidDriver::Operation::GetSeconds() const
{
    float seconds = 0.0f;
    std::memcpy(&seconds, &parameter, sizeof seconds);
    return seconds;
}

void HidDriver::Operation::SetSeconds(float seconds)
{
    std::memcpy(&parameter, &seconds, sizeof seconds);
}

HidDriver::HidDriver() : m_tasks(64, true) {}

HidDriver::~HidDriver()
{
    m_units.clear();
    Task discarded;
    while (m_tasks.TryPop(&discarded))
    {
    }
}

void HidDriver::Execute(const JobContext*)
{
    RunFrame();
}

void HidDriver::Enqueue(const std::string& name, std::uint8_t type, const Operation* operation)
{
    Task task;
    task.name = name;
    task.operation = operation != nullptr ? *operation : Operation::Make();
    if (task.operation.frame == 0)
        task.operation.frame = GetFrame() + 1;
    task.operation.skip = 0;
    task.operation.executing = 0;
    task.operation.done = 0;
    task.operation.type = type;

    if (type == kPress && operation != nullptr)
    {
        if (task.operation.input.buttons == 0)
        {
            // A press naming no known button lets go of all of them.
            Operation release = task.operation;
            release.input.buttons = 0xFFFF;
            Enqueue(name, kUnpress, &release);
            return;
        }
        m_tasks.Push(task);
        const std::int32_t hold = task.operation.GetCount();
        if (hold != 0)
        {
            Operation release = task.operation;
            release.frame = Shift(task.operation.frame, hold);
            // Frame 0 would mean "next frame"; a release scheduled that far back is simply missed.
            if (release.frame == 0)
                return;
            Enqueue(name, kUnpress, &release);
        }
        return;
    }
    m_tasks.Push(task);
}

const HidDriver::OperationUnit* HidDriver::FindUnit(const std::string& name) const
{
    auto it = m_units.find(name);
    return it != m_units.end() ? &it->second : nullptr;
}

void HidDriver::RunFrame()
{
    m_frame.fetch_add(1, std::memory_order_acq_rel);

    Task task;
    while (m_tasks.TryPop(&task))
    {
        auto it = m_units.find(task.name);
        if (it == m_units.end())
        {
            if (task.operation.type != kOverride)
                continue; // nothing was taken over under that name yet
            it = m_units.emplace(task.name, OperationUnit{}).first;
        }
        it->second.operations.push_back(task.operation);
    }

    for (auto& [name, unit] : m_units)
    {
        unit.sleeping = 0;
        for (auto op = unit.operations.begin(); op != unit.operations.end(); ++op)
        {
            op->executing = 1;
            if (op->skip == 0 && ExecuteOperation(unit, name, op))
                op->done = 1;
            op->executing = 0;
        }
        unit.operations.remove_if([](const Operation& op) { return op.done != 0; });
    }
}

bool HidDriver::ExecuteOperation(OperationUnit& unit, const std::string& name,
                                 std::list<Operation>::iterator op)
{
    if (op->done != 0)
        return true;
    PadListener* listener = FindPadListener(name);
    if (op->type == kImmediateRelease)
    {
        if (listener != nullptr)
            listener->EndOverride();
        for (Operation& other : unit.operations)
            other.done = 1;
        return true;
    }
    const std::uint32_t frame = GetFrame();
    if (op->frame > frame)
        return false;
    if (op->frame < frame || listener == nullptr)
        return true; // missed, or nobody to play into

    hid::PadState& state = unit.state;
    switch (op->type)
    {
    case kOverride:
        state = hid::PadState{};
        listener->BeginOverride();
        return true;
    case kRelease:
        listener->EndOverride();
        return true;
    case kFrame:
        for (auto later = std::next(op); later != unit.operations.end(); ++later)
        {
            if (later->done == 0)
                later->frame = Shift(later->frame, op->GetCount());
        }
        return true;
    case kSleep:
    {
        if (unit.sleeping != 0)
            return false;
        const Tick now = TimeCounter::Now();
        if (TimeCounter::ToSeconds(now - op->timer.mark) >= static_cast<double>(op->GetSeconds()))
            return true;
        for (auto later = op; later != unit.operations.end(); ++later)
        {
            if (later->done != 0)
                continue;
            later->frame = Shift(later->frame, 1);
            if (later != op && later->type == kSleep && later->executing == 0)
                later->timer.Restart(now);
        }
        unit.sleeping = 1;
        return false;
    }
    case kPress:
        state.buttons |= op->input.buttons;
        // Each trigger named by the press goes fully down, so L2 and R2 together press both.
        if ((op->input.buttons & hid::kButtonLeftTrigger) != 0)
            state.analog[hid::kLeftTrigger] = kFull;
        if ((op->input.buttons & hid::kButtonRightTrigger) != 0)
            state.analog[hid::kRightTrigger] = kFull;
        break;
    case kUnpress:
        state.buttons &= ~op->input.buttons;
        if ((op->input.buttons & hid::kButtonLeftTrigger) != 0)
            state.analog[hid::kLeftTrigger] = 0;
        if ((op->input.buttons & hid::kButtonRightTrigger) != 0)
            state.analog[hid::kRightTrigger] = 0;
        break;
    case kLeftStick:
        state.analog[hid::kLeftStickX] = op->input.analog[hid::kLeftStickX];
        state.analog[hid::kLeftStickY] = op->input.analog[hid::kLeftStickY];
        break;
    case kRightStick:
        state.analog[hid::kRightStickX] = op->input.analog[hid::kRightStickX];
        state.analog[hid::kRightStickY] = op->input.analog[hid::kRightStickY];
        break;
    case kLeftTrigger:
    case kRightTrigger:
    {
        const bool left = op->type == kLeftTrigger;
        const std::uint32_t which = left ? hid::kLeftTrigger : hid::kRightTrigger;
        const std::uint32_t bit = left ? hid::kButtonLeftTrigger : hid::kButtonRightTrigger;
        state.analog[which] = op->input.analog[which];
        if (state.analog[which] > 0)
            state.buttons |= bit;
        else
            state.buttons &= ~bit;
        break;
    }
    case kClear:
        state = hid::PadState{};
        break;
    default:
        return true;
    }
    state.readTime = TimeCounter::Now();
    listener->SetOverrideState(state);
    return true;
}
} // namespace impl

// ---- The process-wide driver and its script library -----------------------------------------

namespace
{
std::atomic<impl::HidDriver*> g_driver{nullptr};

using Driver = impl::HidDriver;

bool IsPad(const std::vector<ScriptValue>& args)
{
    return args.size() >= 2 && args[0].kind == ScriptValue::Kind::Text && args[0].text == "pad" &&
           args[1].kind == ScriptValue::Kind::Text;
}

bool IsNumber(const ScriptValue& value)
{
    return value.kind == ScriptValue::Kind::Number && std::isfinite(value.number);
}

std::int32_t ToInteger(double value)
{
    return static_cast<std::int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

std::int16_t Scale(double value)
{
    return static_cast<std::int16_t>(std::trunc(std::clamp(value, -1.0, 1.0) * 32767.0));
}

void Input(Driver& driver, const std::vector<ScriptValue>& args)
{
    if (args.size() < 4 || args[2].kind != ScriptValue::Kind::Text)
        return;
    const std::string& kind = args[2].text;
    const std::string& name = args[1].text;
    Driver::Operation op = Driver::Operation::Make();
    if (kind == "buttons" || kind == "rbuttons")
    {
        const bool press = kind == "buttons";
        if (args[3].kind != ScriptValue::Kind::Text || args.size() > (press ? 5u : 4u))
            return;
        op.input.buttons = ParseHidDriverButtons(args[3].text);
        if (!press)
        {
            if (op.input.buttons != 0)
                driver.Enqueue(name, Driver::kUnpress, &op);
            return;
        }
        std::int32_t hold = 1;
        if (args.size() == 5)
        {
            if (!IsNumber(args[4]))
                return;
            if (ToInteger(args[4].number) != 0)
                hold = ToInteger(args[4].number);
        }
        op.parameter = static_cast<std::uint32_t>(hold);
        driver.Enqueue(name, Driver::kPress, &op);
    }
    else if (kind == "leftstick" || kind == "rightstick")
    {
        if (args.size() != 5 || !IsNumber(args[3]) || !IsNumber(args[4]))
            return;
        const double magnitude = std::clamp(args[3].number, 0.0, 1.0);
        const double angle = args[4].number;
        const bool left = kind == "leftstick";
        const std::uint32_t x = left ? hid::kLeftStickX : hid::kRightStickX;
        const std::uint32_t y = left ? hid::kLeftStickY : hid::kRightStickY;
        op.input.analog[x] = Scale(std::cos(angle) * magnitude);
        op.input.analog[y] = Scale(std::sin(-angle) * magnitude);
        driver.Enqueue(name, left ? Driver::kLeftStick : Driver::kRightStick, &op);
    }
    else if (kind == "lefttrigger" || kind == "righttrigger")
    {
        if (args.size() != 4 || !IsNumber(args[3]))
            return;
        const bool left = kind == "lefttrigger";
        op.input.analog[left ? hid::kLeftTrigger : hid::kRightTrigger] =
            Scale(std::clamp(args[3].number, 0.0, 1.0));
        driver.Enqueue(name, left ? Driver::kLeftTrigger : Driver::kRightTrigger, &op);
    }
}
} // namespace

bool CreateHidDriver()
{
    if (g_driver.load(std::memory_order_acquire) != nullptr)
        return true;
    // The script binding and the engine's per-frame job list are not built yet: the library is
    // reached through CallHidDriverLibrary and the frame's owner runs the job.
    auto* driver = new (std::nothrow) impl::HidDriver();
    if (driver == nullptr)
        return false;
    impl::HidDriver* expected = nullptr;
    if (!g_driver.compare_exchange_strong(expected, driver, std::memory_order_acq_rel))
        delete driver;
    return true;
}

impl::HidDriver* GetHidDriver()
{
    return g_driver.load(std::memory_order_acquire);
}

void DestroyHidDriver()
{
    delete g_driver.exchange(nullptr, std::memory_order_acq_rel);
}

const char* const kHidDriverLibraryName = "HidDriver";

const std::vector<std::string>& GetHidDriverLibraryFunctions()
{
    static const std::vector<std::string> names = {
        "Override",
        "Release",
        "IRelease",
        "Frame",
        "Sleep",
        "Input",
        "Clear",
        "SetPadSensibility",
        "ResetDefaultPadSensibility",
        "SetPadDataCacheCapacity",
    };
    return names;
}

bool CallHidDriverLibrary(const std::string& function, const std::vector<ScriptValue>& args)
{
    const auto& names = GetHidDriverLibraryFunctions();
    if (std::find(names.begin(), names.end(), function) == names.end())
        return false;
    impl::HidDriver* driver = GetHidDriver();
    // The pad tuning functions belong to the pad data layer, which is not built yet.
    if (driver == nullptr || !IsPad(args))
        return true;
    const std::string& name = args[1].text;
    if (function == "Override" || function == "Release" || function == "IRelease" || function == "Clear")
    {
        const std::uint8_t type = function == "Override"  ? Driver::kOverride
                                  : function == "Release" ? Driver::kRelease
                                  : function == "Clear"   ? Driver::kClear
                                                          : Driver::kImmediateRelease;
        driver->Enqueue(name, type, nullptr);
    }
    else if (function == "Frame")
    {
        if (args.size() != 3 || !IsNumber(args[2]))
            return true;
        Driver::Operation op = Driver::Operation::Make();
        op.parameter = static_cast<std::uint32_t>(ToInteger(args[2].number));
        driver->Enqueue(name, Driver::kFrame, &op);
    }
    else if (function == "Sleep")
    {
        if (args.size() != 3 || !IsNumber(args[2]) || !(args[2].number > 0.0))
            return true;
        Driver::Operation op = Driver::Operation::Make(); // its timer starts now
        op.SetSeconds(static_cast<float>(args[2].number));
        driver->Enqueue(name, Driver::kSleep, &op);
    }
    else if (function == "Input")
    {
        Input(*driver, args);
    }
    return true;
}

std::uint32_t ParseHidDriverButtons(const std::string& list)
{
    struct Name
    {
        const char* text;
        std::uint32_t bit;
    };
    static constexpr Name kNames[] = {
        {"X", 0x1},    {"A", 0x2},    {"B", 0x4},       {"Y", 0x8},        {"L2", 0x10},
        {"LT", 0x10},  {"R2", 0x20},  {"RT", 0x20},     {"L1", 0x40},      {"LB", 0x40},
        {"R1", 0x80},  {"RB", 0x80},  {"START", 0x100}, {"SELECT", 0x200}, {"L3", 0x400},
        {"R3", 0x800}, {"U", 0x1000}, {"D", 0x2000},    {"L", 0x4000},     {"R", 0x8000},
    };
    std::uint32_t buttons = 0;
    std::size_t begin = 0;
    while (begin <= list.size())
    {
        std::size_t end = list.find(',', begin);
        if (end == std::string::npos)
            end = list.size();
        const std::string_view item(list.data() + begin, end - begin);
        for (const Name& name : kNames)
        {
            if (item == name.text)
                buttons |= name.bit;
        }
        begin = end + 1;
    }
    return buttons;
}
} // namespace zeb
