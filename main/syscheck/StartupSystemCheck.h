#pragma once
// The check made before the window opens: refuse a remote session and a second running instance,
// and warn (abort, retry or go on) when the machine is below the minimum requirements.
#include "main/syscheck/SystemInfo.h"
#include "main/syscheck/TextTable.h"

#include <cstdint>
#include <functional>
#include <string>

namespace platform
{
class InstanceLock;
}

namespace main
{
constexpr const char* kProductTitle = "Strikevale 2015";

// The one-instance lock "Strikevale 2015 Boot": 0 this process holds it, 1 another instance
// runs, 2 it could not be taken.
class BootMutex
{
public:
    enum State : std::int32_t
    {
        kCreated = 0,
        kAlreadyRunning = 1,
        kFailed = 2,
    };
    BootMutex();
    ~BootMutex();
    BootMutex(const BootMutex&) = delete;
    BootMutex& operator=(const BootMutex&) = delete;

    State GetState() const { return m_state; }

private:
    platform::InstanceLock* m_lock;
    State m_state;
};
// The process's lock, taken on the first call (call it early in the entry point).
BootMutex& GetBootMutex();

struct MessageBoxRequest
{
    enum class Kind
    {
        Error,
        Warning,
    };
    std::string text;
    std::string caption;
    Kind kind = Kind::Error;
    bool abortRetryIgnore = false; // else a plain OK box
    bool rightToLeft = false;
};
enum class MessageBoxAnswer
{
    Ok,
    Abort,
    Retry,
    Ignore,
};
// SDL's box flags: the icon, and buttons placed right to left for a right-to-left box.
std::uint32_t MessageBoxFlags(const MessageBoxRequest& request);
// The text as the box shows it: a right-to-left box opens each line with a right-to-left mark.
std::string MessageBoxText(const MessageBoxRequest& request);
// Shows the box with SDL; without a display it writes the text to standard error and answers OK,
// or Ignore for an abort/retry/ignore box, so that a headless start goes on past a warning.
MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request);

// Everything the check asks of the machine and the user, so that tests can stand in for it.
struct CheckEnvironment
{
    // Measures the machine into the record (a retry calls it again).
    std::function<void(SystemInfo&)> gather;
    std::function<MessageBoxAnswer(const MessageBoxRequest&)> show;
    const std::uint8_t* textResource = nullptr;
    std::size_t textResourceSize = 0;
    std::string language; // the user's ISO codes; empty when unknown
    std::string country;
    bool remoteSession = false;
    std::int32_t bootState = BootMutex::kCreated;
};
// This machine, the program's text table, SDL's boxes and the process's boot lock.
CheckEnvironment MakeDefaultCheckEnvironment();

// The warning text for the measurements (UTF-8); empty when the machine meets the minimum.
std::string BuildWarningText(const SystemInfo& info, const TextTable& texts);

// True to go on; false when the process should end (exit code 0). `rightToLeft` (may be null)
// receives 1 when the texts read right to left.
bool RunStartupSystemCheck(SystemInfo& info, const CheckEnvironment& environment, const std::string& title,
                           std::uint8_t* rightToLeft);
// The check on this machine with the process-wide system information record.
bool StartupSystemCheck(const std::string& title, std::uint8_t* rightToLeft);
} // namespace main
