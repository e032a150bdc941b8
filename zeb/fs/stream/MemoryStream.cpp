#include "zeb/fs/stream/MemoryStream.h"

#include "zeb/fio/AlignedMemory.h"
#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/stream/FileStream.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace zeb::fs
{
MemoryStream::~MemoryStream()
{
    ErrorCode ignored = kSuccess;
    Close(ignored);
}

ErrorCode MemoryStream::OpenMemory(const void* buffer, std::uint64_t size, std::uint32_t /*mode*/)
{
    if (m_data != nullptr)
        return kSuccess;
    if (buffer == nullptr)
        return kFsInvalidRequest;
    m_data = static_cast<const std::uint8_t*>(buffer);
    m_flags = 0;
    m_size = size;
    m_position = 0;
    return kSuccess;
}

ErrorCode MemoryStream::OpenFile(const FilePath& path, const OpenParameters* parameters, std::uint32_t mode)
{
    if (m_data != nullptr)
        return kSuccess;
    std::unique_ptr<FileStream> file(new (std::nothrow) FileStream());
    if (file == nullptr)
        return kFsOutOfMemory;
    ErrorCode result = file->Open(path, parameters, mode);
    if (result != kSuccess)
        return result;
    const std::uint64_t size = file->GetSize(nullptr);
    if (size > std::numeric_limits<std::size_t>::max() - 16)
    {
        file->Close(result);
        return kFsOutOfMemory;
    }
    // A block of at least one byte, so that an empty file still makes an open stream.
    void* block = aligned_malloc(size > 0 ? static_cast<std::size_t>(size) : 1, 16);
    if (block == nullptr)
    {
        file->Close(result);
        return kFsOutOfMemory;
    }
    std::uint64_t done = 0;
    while (done < size)
    {
        std::uint64_t count = 0;
        file->Read(result, static_cast<std::uint8_t*>(block) + done, size - done, &count);
        if (result != kSuccess)
            break;
        if (count == 0)
        {
            // The file shrank after its size was taken.
            result = kFioDataError;
            break;
        }
        done += count;
    }
    ErrorCode closed = kSuccess;
    file->Close(closed);
    // A half-filled block is not kept: a later open would take it as loaded.
    if (result != kSuccess)
    {
        aligned_free(block);
        return result;
    }
    m_data = static_cast<const std::uint8_t*>(block);
    m_flags = kOwnsData;
    m_size = size;
    m_position = 0;
    return closed;
}

void MemoryStream::Close(ErrorCode& result)
{
    if ((m_flags & kOwnsData) != 0 && m_data != nullptr)
        aligned_free(const_cast<std::uint8_t*>(m_data));
    m_data = nullptr;
    m_flags = 0;
    m_size = 0;
    m_position = 0;
    result = kSuccess;
}

void MemoryStream::Read(ErrorCode& result, void* buffer, std::uint64_t size, std::uint64_t* count)
{
    std::uint64_t n = 0;
    result = kSuccess;
    if (m_data != nullptr && m_position < m_size)
    {
        const std::uint64_t left = m_size - m_position;
        n = size >= left ? left : size;
        if (buffer == nullptr && n > 0)
        {
            n = 0;
            result = kFsInvalidRequest;
        }
        else if (n > 0)
        {
            std::memcpy(buffer, m_data + m_position, static_cast<std::size_t>(n));
            m_position += n;
        }
    }
    if (count != nullptr)
        *count = n;
}

void MemoryStream::Write(ErrorCode& result, const void* /*buffer*/, std::uint64_t /*size*/,
                         std::uint64_t* /*count*/)
{
    result = kSuccess;
}

void MemoryStream::Seek(ErrorCode& result, std::int64_t offset, std::uint32_t origin, std::uint64_t* position)
{
    if (m_data == nullptr)
    {
        result = kFsFailure;
        return;
    }
    // Wrapping arithmetic on the 64-bit position, checked below as a signed value.
    std::uint64_t target = m_position;
    switch (origin)
    {
    case kFromBeginning:
        target = static_cast<std::uint64_t>(offset);
        break;
    case kFromCurrent:
        target = m_position + static_cast<std::uint64_t>(offset);
        break;
    case kFromEnd:
        target = m_size - static_cast<std::uint64_t>(offset);
        break;
    default:
        break;
    }
    if (position != nullptr)
        *position = target;
    const std::int64_t signedTarget = static_cast<std::int64_t>(target);
    const std::int64_t signedSize = static_cast<std::int64_t>(m_size);
    if (signedTarget >= 0 && signedTarget <= signedSize)
    {
        m_position = target;
        result = kSuccess;
        return;
    }
    m_position = signedTarget < 0 ? 0 : m_size;
    result = kFsFailure;
}

void MemoryStream::Tell(ErrorCode& result, std::uint64_t* position)
{
    if (position != nullptr)
        *position = m_position;
    result = kSuccess;
}

std::uint64_t MemoryStream::GetSize(std::uint64_t* size)
{
    if (size != nullptr)
        *size = m_size;
    return m_size;
}
} // namespace zeb::fs
