#pragma once
// One running instance per user session: a lock file in the runtime folder ($XDG_RUNTIME_DIR when
// it holds an absolute path, else /tmp) held with flock for the life of the object. The kernel
// drops the lock when the process ends however it ends, so a crashed instance never blocks the
// next start. The file is never removed: removing it would let two instances lock two different
// files of the same name.
#include <string>

namespace platform
{
class InstanceLock
{
public:
    enum class State
    {
        Created = 0,        // this object holds the lock
        AlreadyRunning = 1, // another holder has it
        Failed = 2,         // the lock file cannot be opened (another user's, or no folder)
    };

    // `name` becomes the file name "<name>.lock"; '/' in it is replaced by '_'.
    explicit InstanceLock(const char* name);
    // With an explicit folder (tests).
    InstanceLock(const std::string& folder, const char* name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State GetState() const { return m_state; }
    const std::string& GetPath() const { return m_path; }

    // $XDG_RUNTIME_DIR when absolute, else "/tmp"; no trailing slash.
    static std::string RuntimeFolder();

private:
    void Acquire(const std::string& folder, const char* name);

    std::string m_path;
    int m_fd = -1;
    State m_state = State::Failed;
};
} // namespace platform
