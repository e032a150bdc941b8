#include "platform/Process.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace process
{
std::vector<std::string> SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> args;
    if (commandLine == nullptr)
        return args;
    const char* p = commandLine;
    for (;;)
    {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        if (*p == '\0')
            break;
        std::string arg;
        bool quoted = false;
        while (*p != '\0')
        {
            if (!quoted && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
                break;
            if (*p == '\\')
            {
                std::size_t slashes = 0;
                while (*p == '\\')
                {
                    ++slashes;
                    ++p;
                }
                if (*p == '"')
                {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1)
                    {
                        arg.push_back('"');
                        ++p;
                    }
                }
                else
                    arg.append(slashes, '\\');
                continue;
            }
            if (*p == '"')
            {
                if (quoted && p[1] == '"')
                {
                    arg.push_back('"');
                    p += 2;
                    continue;
                }
                quoted = !quoted;
                ++p;
                continue;
            }
            arg.push_back(*p++);
        }
        args.push_back(std::move(arg));
    }
    return args;
}

namespace
{
void ClosePipe(int fds[2])
{
    for (int i = 0; i < 2; ++i)
    {
        if (fds[i] >= 0)
            ::close(fds[i]);
        fds[i] = -1;
    }
}
} // namespace

int Spawn(const std::vector<std::string>& args, bool capture, Child& child)
{
    child = Child{};
    if (args.empty() || args[0].empty())
        return ENOENT;

    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Close-on-exec pipes, so children started concurrently from other threads never inherit
    // the ends; the spawn's dup2 gives this child its own copies.
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    if (capture && (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0))
    {
        int e = errno;
        ClosePipe(outPipe);
        ClosePipe(errPipe);
        return e;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (capture)
    {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    }
    pid_t pid = -1;
    int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);

    if (capture)
    {
        ::close(outPipe[1]);
        ::close(errPipe[1]);
    }
    if (rc != 0)
    {
        if (capture)
        {
            ::close(outPipe[0]);
            ::close(errPipe[0]);
        }
        return rc;
    }
    child.pid = pid;
    child.outFd = capture ? outPipe[0] : -1;
    child.errFd = capture ? errPipe[0] : -1;
    return 0;
}

namespace
{
void Record(Child& child, int status)
{
    child.exited = true;
    if (WIFEXITED(status))
        child.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        child.exitCode = 128 + WTERMSIG(status);
    else
        child.exitCode = -1;
}
} // namespace

bool Poll(Child& child)
{
    if (child.exited)
        return true;
    if (child.pid <= 0)
        return false;
    int status = 0;
    pid_t r;
    do
        r = ::waitpid(child.pid, &status, WNOHANG);
    while (r < 0 && errno == EINTR);
    if (r == child.pid)
        Record(child, status);
    else if (r < 0)
    {
        // Someone else collected it (or it never was ours): treat as ended without a code.
        child.exited = true;
        child.exitCode = -1;
    }
    return child.exited;
}

std::size_t Available(int fd)
{
    if (fd < 0)
        return 0;
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0 || n < 0)
        return 0;
    return static_cast<std::size_t>(n);
}

std::size_t Read(int fd, char* buffer, std::size_t size)
{
    if (fd < 0 || buffer == nullptr || size == 0)
        return 0;
    std::size_t avail = Available(fd);
    if (avail == 0)
        return 0;
    if (avail < size)
        size = avail;
    ssize_t r;
    do
        r = ::read(fd, buffer, size);
    while (r < 0 && errno == EINTR);
    return r > 0 ? static_cast<std::size_t>(r) : 0;
}

void Close(Child& child)
{
    if (child.pid > 0 && !child.exited)
    {
        int status = 0;
        pid_t r;
        do
            r = ::waitpid(child.pid, &status, 0);
        while (r < 0 && errno == EINTR);
        if (r == child.pid)
            Record(child, status);
        else
            child.exited = true;
    }
    if (child.outFd >= 0)
        ::close(child.outFd);
    if (child.errFd >= 0)
        ::close(child.errFd);
    child.outFd = child.errFd = -1;
}
} // namespace process
} // namespace platform
