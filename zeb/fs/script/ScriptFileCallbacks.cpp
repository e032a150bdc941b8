#include "zeb/fs/script/ScriptFileCallbacks.h"

#include "platform/File.h"
#include "zeb/fs/file/DecodeBlock.h"
#include "zeb/fs/path/FilePath.h"
#include "zeb/kernel/ErrorCode.h"
#include "zeb/kernel/module/DebugTrace.h"

#include <cerrno>
#include <climits>
#include <string>
#include <sys/stat.h>

namespace zeb::fs
{
namespace
{
// The native text the path stands for, or false (errno set) when resolution refuses it. The
// resolved copy goes into the path's resolved slot, as the stream layers keep it.
bool ResolveScriptPath(const char* text, std::string& native)
{
    FilePath path(text);
    FilePath copy = path;
    const PathResult result = copy.ResolveToNative(kLevelDefault);
    if (result < 0)
    {
        DebugTrace("Script file \"%s\" refused by path resolution (0x%08x).\n", text,
                   static_cast<std::uint32_t>(result));
        errno = static_cast<ErrorCode>(result) == kFioAccessDenied ? EACCES : ENOENT;
        return false;
    }
    path.resolved = copy.source;
    // The native text carries backslashes; the platform reads them as separators.
    native = platform::file::ToSystemPath(path.resolved.CStr());
    return true;
}

// Folders open as streams on Linux but read as errors; scripts never name one, so they are refused
// here as the engine's other file layers refuse them.
std::FILE* RefuseFolder(std::FILE* file)
{
    if (file == nullptr)
        return nullptr;
    struct stat status = {};
    if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode))
    {
        std::fclose(file);
        errno = EISDIR;
        return nullptr;
    }
    return file;
}

bool CheckArguments(const char* path, const char* mode)
{
    if (path == nullptr || !IsValidFileMode(mode))
    {
        DebugTrace("Script file \"%s\": mode \"%s\" is not a file mode.\n", path != nullptr ? path : "(null)",
                   mode != nullptr ? mode : "(null)");
        errno = EINVAL;
        return false;
    }
    return true;
}
} // namespace

bool IsValidFileMode(const char* mode)
{
    if (mode == nullptr)
        return false;
    const char kind = mode[0];
    if (kind != 'r' && kind != 'w' && kind != 'a')
        return false;
    bool plus = false;
    bool binary = false;
    std::size_t i = 1;
    for (; mode[i] == '+' || mode[i] == 'b'; ++i)
    {
        bool& seen = mode[i] == '+' ? plus : binary;
        if (seen)
            return false;
        seen = true;
    }
    if (mode[i] == 'x' && kind == 'w')
        ++i;
    return mode[i] == '\0';
}

std::FILE* ScriptOpen(const char* path, const char* mode)
{
    if (!CheckArguments(path, mode))
        return nullptr;
    std::string native;
    if (!ResolveScriptPath(path, native))
        return nullptr;
    return RefuseFolder(std::fopen(native.c_str(), mode));
}

std::FILE* ScriptReopen(const char* path, const char* mode, std::FILE* file)
{
    if (file == nullptr)
    {
        errno = EINVAL;
        return nullptr;
    }
    std::string native;
    if (!CheckArguments(path, mode) || !ResolveScriptPath(path, native))
    {
        const int error = errno;
        std::fclose(file);
        errno = error;
        return nullptr;
    }
    return RefuseFolder(std::freopen(native.c_str(), mode, file));
}

int ScriptClose(std::FILE* file)
{
    return file != nullptr ? std::fclose(file) : EOF;
}

std::size_t ScriptRead(void* buffer, std::size_t elementSize, std::size_t count, std::FILE* file)
{
    if (file == nullptr || (buffer == nullptr && elementSize != 0 && count != 0))
        return 0;
    return std::fread(buffer, elementSize, count, file);
}

std::size_t ScriptWrite(const void* buffer, std::size_t elementSize, std::size_t count, std::FILE* file)
{
    if (file == nullptr || (buffer == nullptr && elementSize != 0 && count != 0))
        return 0;
    return std::fwrite(buffer, elementSize, count, file);
}

int ScriptSeek(std::FILE* file, std::int32_t offset, int origin)
{
    if (file == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    return std::fseek(file, offset, origin);
}

std::int32_t ScriptTell(std::FILE* file)
{
    if (file == nullptr)
    {
        errno = EINVAL;
        return -1;
    }
    const long position = std::ftell(file);
    if (position > INT32_MAX)
    {
        errno = EOVERFLOW;
        return -1;
    }
    return static_cast<std::int32_t>(position);
}

std::uint32_t ScriptFilter(void* buffer, std::uint32_t length)
{
    return static_cast<std::uint32_t>(DecodeBlock(buffer, std::uint64_t{length}));
}

const ScriptFileCallbacks& GetScriptFileCallbacks()
{
    static const ScriptFileCallbacks callbacks = {ScriptOpen,  ScriptReopen, ScriptClose, ScriptRead,
                                                  ScriptWrite, ScriptSeek,   ScriptTell,  ScriptFilter};
    return callbacks;
}
} // namespace zeb::fs
