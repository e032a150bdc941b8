#pragma once
// Child processes in the narrow form the engine's process runner needs: start a program from a
// command line, optionally with its standard output and standard error on two pipes, poll it
// without blocking, read what its pipes hold, and collect its exit code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
namespace process
{
// Splits a command line the way Windows programs split theirs: blanks separate arguments,
// double quotes group, 2n backslashes before a quote give n backslashes and an opening or
// closing quote, 2n+1 backslashes give n backslashes and a literal quote, and a doubled quote
// inside a quoted stretch is a literal quote. No shell is involved.
std::vector<std::string> SplitCommandLine(const char* commandLine);

struct Child
{
    int pid = -1;
    int outFd = -1; // read end of the child's standard output, -1 when not captured
    int errFd = -1; // read end of the child's standard error, -1 when not captured
    bool exited = false;
    std::int32_t exitCode = 0;
};

// Starts the program named by the first argument (searched on PATH when it has no slash).
// With `capture` the child's standard output and standard error go to two pipes whose read
// ends are kept in `child`. Returns 0 or the system error number; on failure nothing is left
// open.
int Spawn(const std::vector<std::string>& args, bool capture, Child& child);

// Checks without waiting whether the child has ended; once it has, `exited` and `exitCode`
// are set (a child ended by a signal reports 128 + the signal number, as shells do).
bool Poll(Child& child);

// Bytes that can be read from a pipe without blocking; 0 for a closed or invalid descriptor.
std::size_t Available(int fd);

// Reads at most `size` bytes that are already in the pipe; returns the count (0 when none).
std::size_t Read(int fd, char* buffer, std::size_t size);

// Waits for the child if it has not been collected and closes both pipe ends.
void Close(Child& child);
} // namespace process
} // namespace platform
