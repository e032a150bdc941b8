#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform
{
InstanceLock::InstanceLock(const char* name)
{
    Acquire(RuntimeFolder(), name);
}

InstanceLock::InstanceLock(const std::string& folder, const char* name)
{
    Acquire(folder, name);
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        close(m_fd); // releases the lock
}

std::string InstanceLock::RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/')
    {
        std::string folder(runtime);
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    return "/tmp";
}

void InstanceLock::Acquire(const std::string& folder, const char* name)
{
    std::string file = name != nullptr ? name : "";
    for (char& c : file)
        if (c == '/')
            c = '_';
    m_path = folder + "/" + file + ".lock";

    // Never follow a link planted in a shared folder; private to this user.
    m_fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
    {
        m_state = State::Failed;
        return;
    }
    int locked;
    do
        locked = flock(m_fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0)
    {
        m_state = State::Created;
        return;
    }
    m_state = errno == EWOULDBLOCK ? State::AlreadyRunning : State::Failed;
    // Like the named object it replaces, a lock that already existed is let go at once.
    close(m_fd);
    m_fd = -1;
}
} // namespace platform
