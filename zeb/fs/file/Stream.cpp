#include "zeb/fs/file/Stream.h"

#include "zeb/fs/command/Command.h"
#include "zeb/fs/command/CommandManager.h"
#include "zeb/fs/stream/FileStream.h"
#include "zeb/fs/stream/MemoryStream.h"

#include <new>

namespace zeb::fs
{
namespace
{
bool IsNegative(ErrorCode code)
{
    return static_cast<std::int32_t>(code) < 0;
}

// Posts the command and waits for it; its result, or -1 when it could not be made.
template <class CommandType, class... Arguments>
std::uint64_t RunCommand(ErrorCode& result, std::int32_t index, Stream* stream, Arguments&&... arguments)
{
    SharedPtr<impl::Command> command(new (std::nothrow)
                                         CommandType(StreamCommandOptions(), stream, arguments...));
    if (!command)
    {
        result = kFsInvalidRequest;
        return 0;
    }
    impl::PostCommand(command, index);
    result = static_cast<ErrorCode>(impl::WaitForCommand(command.Get()));
    return command->GetValue();
}
} // namespace

Stream::~Stream()
{
    if (m_inner)
    {
        ErrorCode ignored;
        m_inner->Close(ignored);
        m_inner.reset();
    }
}

void Stream::Close(ErrorCode& result)
{
    RunCommand<impl::CloseCommand>(result, -1, this);
}

void Stream::Read(ErrorCode& result, void* buffer, std::uint64_t size, std::uint64_t* count)
{
    RunCommand<impl::ReadCommand>(result, -1, this, buffer, size, count);
}

void Stream::Write(ErrorCode& result, const void* buffer, std::uint64_t size, std::uint64_t* count)
{
    RunCommand<impl::WriteCommand>(result, -1, this, buffer, size, count);
}

void Stream::Seek(ErrorCode& result, std::int64_t offset, std::uint32_t origin, std::uint64_t* position)
{
    RunCommand<impl::SeekCommand>(result, -1, this, offset, origin, position);
}

void Stream::Tell(ErrorCode& result, std::uint64_t* position)
{
    RunCommand<impl::TellCommand>(result, -1, this, position);
}

std::uint64_t Stream::GetSize(std::uint64_t* size)
{
    ErrorCode result;
    return RunCommand<impl::GetSizeCommand>(result, -1, this, size);
}

bool Stream::IsOpen() const
{
    return m_inner != nullptr && m_open == 1;
}

void Stream::Open(ErrorCode& result, const FilePath& path, const OpenParameters* parameters,
                  std::uint32_t mode)
{
    RunCommand<impl::OpenCommand>(result, static_cast<std::int32_t>(path.managerNumber), this, path,
                                  parameters, mode);
}

void Stream::OpenDefault(ErrorCode& result, const FilePath& path, std::uint32_t mode)
{
    Open(result, path, nullptr, mode);
}

void Stream::OpenFromMemory(ErrorCode& result, const void* buffer, std::uint64_t size, std::uint32_t mode)
{
    RunCommand<impl::OpenFromMemoryCommand>(result, -1, this, buffer, size, mode);
}

ErrorCode Stream::DirectOpen(const FilePath& path, const OpenParameters& parameters, std::uint32_t mode)
{
    return OpenInner(path, parameters, mode, false, nullptr, 0);
}

ErrorCode Stream::OpenInner(const FilePath& path, const OpenParameters& parameters, std::uint32_t mode,
                            bool overMemory, const void* buffer, std::uint64_t size)
{
    m_inner.reset();
    m_path = path;
    m_mode = static_cast<std::uint16_t>(mode & 0xffffu);
    if (parameters.pack != nullptr)
        m_mode = static_cast<std::uint16_t>(m_mode | kModeInPack);
    m_open = 0;

    ErrorCode result;
    if ((mode & kModeMemory) != 0)
    {
        MemoryStream* memory = new (std::nothrow) MemoryStream();
        if (memory == nullptr)
            return kFsOutOfMemory;
        m_inner.reset(memory);
        result =
            overMemory ? memory->OpenMemory(buffer, size, mode) : memory->OpenFile(path, &parameters, mode);
    }
    else
    {
        FileStream* file = new (std::nothrow) FileStream();
        if (file == nullptr)
            return kFsOutOfMemory;
        m_inner.reset(file);
        result = file->Open(path, &parameters, mode);
    }
    if (!IsNegative(result))
        m_open = 1;
    return result;
}

ErrorCode Stream::DirectOpenFromMemory(const void* buffer, std::uint64_t size, std::uint32_t mode)
{
    return OpenInner(FilePath(), OpenParameters{}, mode | kModeMemory, true, buffer, size);
}

ErrorCode Stream::DirectClose()
{
    const bool wasOpen = IsOpen();
    m_open = 0;
    if (!wasOpen)
        return kFsNotOpen;
    ErrorCode result;
    m_inner->Close(result);
    return result;
}

ErrorCode Stream::DirectRead(void* buffer, std::uint64_t size, std::uint64_t* count)
{
    if (!IsOpen())
        return kFsNotOpen;
    ErrorCode result;
    m_inner->Read(result, buffer, size, count);
    return result;
}

ErrorCode Stream::DirectWrite(const void* buffer, std::uint64_t size, std::uint64_t* count)
{
    if (!IsOpen())
        return kFsNotOpen;
    ErrorCode result;
    m_inner->Write(result, buffer, size, count);
    return result;
}

ErrorCode Stream::DirectSeek(std::int64_t offset, std::uint32_t origin, std::uint64_t* position)
{
    if (!IsOpen())
        return kFsNotOpen;
    ErrorCode result;
    m_inner->Seek(result, offset, origin, position);
    return result;
}

ErrorCode Stream::DirectTell(std::uint64_t* position)
{
    if (!IsOpen())
        return kFsNotOpen;
    ErrorCode result;
    m_inner->Tell(result, position);
    return result;
}

std::uint64_t Stream::DirectGetSize(std::uint64_t* size)
{
    if (!IsOpen())
    {
        if (size != nullptr)
            *size = 0;
        return 0;
    }
    return m_inner->GetSize(size);
}
} // namespace zeb::fs
