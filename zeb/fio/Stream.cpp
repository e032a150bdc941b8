#include "zeb/fio/Stream.h"

#include "zeb/fio/ErrorMapping.h"

#include "platform/File.h"

#include <cerrno>
#include <cstdint>
#include <limits>

namespace zeb::fio
{
namespace impl
{
namespace
{
// A missing folder on the way is reported apart from a missing file.
ErrorCode MapOpenError(int error, const char* path)
{
    if (error == ENOENT && !platform::file::ParentDirectoryExists(path))
        return kFioPathNotFound;
    return MapStreamError(error);
}

constexpr std::uint64_t kMaxOffset = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
} // namespace

Stream::~Stream()
{
    if (handle >= 0)
        platform::file::Close(handle, nullptr);
}

ErrorCode Stream::Open(const char* text, std::uint32_t mode)
{
    if (handle >= 0)
        Close();
    position = 0;
    size = 0;
    if (text != path.CStr())
        path.SetText(text);
    else
        path.SetText(path.GetText());

    const bool read = (mode & kModeRead) != 0;
    const bool write = (mode & kModeWrite) != 0;
    if (!read && !write)
        return kFioInvalidArgument;

    std::uint32_t flags = platform::file::kOpenShareLock;
    if (read)
        flags |= platform::file::kOpenRead;
    if (write)
        flags |= platform::file::kOpenWrite;
    // Unbuffered access needs aligned buffers on every system that offers it; callers do not promise
    // that, so it stays a request the system cache may ignore.
    if ((mode & kModeRandomAccess) != 0)
        flags |= platform::file::kOpenRandomAccess;
    if ((mode & kModeSequentialScan) != 0)
        flags |= platform::file::kOpenSequential;
    const std::uint32_t createAlways = platform::file::kOpenCreate | platform::file::kOpenTruncate;
    if (write && (mode & kModeCreate) != 0)
        flags |= createAlways;

    path.RefreshWide();
    int error = 0;
    int descriptor = platform::file::Open(path.CStr(), flags, &error);
    // A writer of a missing file creates it; any other failure would fail again.
    if (descriptor < 0 && write && error == ENOENT && (flags & createAlways) != createAlways)
        descriptor = platform::file::Open(path.CStr(), flags | createAlways, &error);
    if (descriptor < 0)
        return MapOpenError(error, path.CStr());
    handle = descriptor;

    if (!platform::file::GetSize(handle, &size, &error))
        return MapStreamError(error);
    if ((mode & kModeAppend) != 0)
        position = size;
    return kSuccess;
}

ErrorCode Stream::Close()
{
    if (handle < 0)
        return kFioInvalidHandle;
    int error = 0;
    const bool closed = platform::file::Close(handle, &error);
    handle = -1;
    return closed ? kSuccess : MapStreamError(error);
}

ErrorCode Stream::Read(void* buffer, std::uint64_t bytes, std::uint64_t* count)
{
    if (handle < 0)
        return kFioInvalidHandle;
    std::uint64_t done = 0;
    int error = 0;
    const bool ok = platform::file::ReadAt(handle, buffer, bytes, position, &done, &error);
    if (count != nullptr)
        *count = done;
    position += done;
    return ok ? kSuccess : MapStreamError(error);
}

ErrorCode Stream::Write(const void* buffer, std::uint64_t bytes, std::uint64_t* count)
{
    if (handle < 0)
        return kFioInvalidHandle;
    std::uint64_t done = 0;
    int error = 0;
    if (!platform::file::WriteAt(handle, buffer, bytes, position, &done, &error))
        return MapStreamError(error);
    if (count != nullptr)
        *count = done;
    position += done;
    return kSuccess;
}

ErrorCode Stream::Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* result)
{
    if (handle < 0)
        return kFioInvalidHandle;
    std::uint64_t base = 0;
    switch (origin)
    {
    case zeb::Stream::kFromBeginning:
        if (offset >= 0 && static_cast<std::uint64_t>(offset) == position)
        {
            if (result != nullptr)
                *result = position;
            return kSuccess;
        }
        base = 0;
        break;
    case zeb::Stream::kFromCurrent:
        if (offset == 0)
        {
            if (result != nullptr)
                *result = position;
            return kSuccess;
        }
        base = position;
        break;
    case zeb::Stream::kFromEnd:
    {
        int error = 0;
        if (!platform::file::GetSize(handle, &base, &error))
            return MapStreamError(error);
        break;
    }
    default:
        return kFioInvalidArgument;
    }
    // A target before the beginning or beyond the largest offset is refused as the system would.
    std::uint64_t target;
    if (offset < 0)
    {
        const std::uint64_t back = static_cast<std::uint64_t>(-(offset + 1)) + 1;
        if (back > base)
            return MapStreamError(EINVAL);
        target = base - back;
    }
    else
    {
        if (static_cast<std::uint64_t>(offset) > kMaxOffset - (base > kMaxOffset ? kMaxOffset : base))
            return MapStreamError(EINVAL);
        target = base + static_cast<std::uint64_t>(offset);
    }
    position = target;
    if (result != nullptr)
        *result = position;
    return kSuccess;
}
} // namespace impl

Stream::~Stream()
{
    ErrorCode ignored = kSuccess;
    Close(ignored);
}

void Stream::Open(ErrorCode& result, const char* path, const void* /*options*/, std::uint32_t mode)
{
    if (m_impl == nullptr)
        m_impl = std::make_unique<impl::Stream>();
    result = m_impl->Open(path, mode);
}

void Stream::Open(ErrorCode& result, const KernelString& path, std::uint32_t mode)
{
    Open(result, path.GetText(), nullptr, mode);
}

void Stream::Open(ErrorCode& result, const char* path, std::uint32_t mode)
{
    Open(result, path, nullptr, mode);
}

void Stream::Close(ErrorCode& result)
{
    result = m_impl != nullptr ? m_impl->Close() : kFioOutOfMemory;
}

void Stream::Read(ErrorCode& result, void* buffer, std::uint64_t size, std::uint64_t* count)
{
    result = m_impl != nullptr ? m_impl->Read(buffer, size, count) : kFioOutOfMemory;
}

void Stream::Write(ErrorCode& result, const void* buffer, std::uint64_t size, std::uint64_t* count)
{
    result = m_impl != nullptr ? m_impl->Write(buffer, size, count) : kFioOutOfMemory;
}

void Stream::Seek(ErrorCode& result, std::int64_t offset, std::uint32_t origin, std::uint64_t* position)
{
    result = m_impl != nullptr ? m_impl->Seek(offset, origin, position) : kFioOutOfMemory;
}

std::uint64_t Stream::GetSize(std::uint64_t* size)
{
    if (m_impl == nullptr)
        return 0;
    const std::uint64_t value = m_impl->GetSize();
    if (size != nullptr)
        *size = value;
    return value;
}
} // namespace zeb::fio
