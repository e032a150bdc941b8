#include "zeb/kernel/process/RunProcess.h"

#include "platform/Process.h"
#include "zeb/kernel/module/DebugTrace.h"

#include <new>
#include <pthread.h>
#include <string>
#include <time.h>

namespace zeb
{
namespace
{
constexpr std::size_t kReadBufferSize = 4096;

std::int32_t Ignore(void*)
{
    return 0;
}

struct ProcessRequest
{
    std::string commandLine;
    std::uint32_t flags = 0;
    ProcessCallback output = Ignore;
    ProcessCallback error = Ignore;
    ProcessCallback exit = Ignore;
    void* userValue = nullptr;
};

void SleepOneMillisecond()
{
    timespec ts{0, 1000000};
    nanosleep(&ts, nullptr);
}

// Hands what the pipe holds to the callback, at most 4,095 bytes a call.
void Forward(int fd, char* buffer, ProcessCallback callback, bool drain)
{
    do
    {
        const std::size_t n = platform::process::Read(fd, buffer, kReadBufferSize - 1);
        if (n == 0)
            return;
        buffer[n] = '\0';
        callback(buffer);
    } while (drain);
}

std::int32_t Run(const ProcessRequest& request)
{
    const bool capture = (request.flags & kRunProcessCaptureOutput) != 0;
    platform::process::Child child;
    const int error = platform::process::Spawn(platform::process::SplitCommandLine(request.commandLine.c_str()),
                                               capture, child);
    if (error != 0)
    {
        DebugTrace("create new process failed : %x(%s)\n", static_cast<unsigned>(error),
                   request.commandLine.c_str());
        return -1;
    }

    alignas(16) char buffer[kReadBufferSize];
    for (;;)
    {
        const bool ended = platform::process::Poll(child);
        if (capture)
        {
            // Once the child has ended nothing more arrives, so everything still in the pipes is
            // delivered now rather than left behind.
            Forward(child.outFd, buffer, request.output, ended);
            Forward(child.errFd, buffer, request.error, ended);
        }
        if (ended)
            break;
        SleepOneMillisecond();
    }
    platform::process::Close(child);
    if ((request.flags & kRunProcessCallExitCallback) != 0)
        request.exit(request.userValue);
    return child.exitCode;
}

void* RunOnThread(void* argument)
{
    ProcessRequest* request = static_cast<ProcessRequest*>(argument);
    Run(*request);
    delete request;
    return nullptr;
}
} // namespace

std::int32_t RunProcess(const char* commandLine, std::uint32_t flags, ProcessCallback output,
                        ProcessCallback error, ProcessCallback exit, void* userValue)
{
    if (commandLine == nullptr)
        return -1;
    ProcessRequest local;
    local.commandLine = commandLine;
    local.flags = flags;
    local.output = output != nullptr ? output : Ignore;
    local.error = error != nullptr ? error : Ignore;
    local.exit = exit != nullptr ? exit : Ignore;
    local.userValue = userValue;

    if ((flags & kRunProcessOnNewThread) == 0)
        return Run(local);

    ProcessRequest* copy = new (std::nothrow) ProcessRequest(std::move(local));
    if (copy == nullptr)
        return -1;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int rc = pthread_create(&thread, &attr, RunOnThread, copy);
    pthread_attr_destroy(&attr);
    if (rc != 0)
    {
        delete copy;
        return -1;
    }
    return 0;
}
} // namespace zeb
