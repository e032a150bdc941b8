#include "zeb/fs/stream/FileStream.h"

#include "zeb/fs/alias/PathMapper.h"
#include "zeb/fs/path/FilePath.h"
#include "zeb/fs/stream/PackIndex.h"

#include <cstring>
#include <string>

namespace zeb::fs
{
namespace
{
constexpr std::uint32_t kNativeModeBits = fio::kModeRead | fio::kModeWrite | fio::kModeAppend |
                                          fio::kModeCreate | fio::kModeUnbuffered | fio::kModeRandomAccess |
                                          fio::kModeSequentialScan;


// Whether the path's first component is the name of a registered pack.
bool FirstComponentNamesPack(const char* text)
{
    while (fio::IsSeparator(*text))
        ++text;
    const char* end = text;
    while (*end != '\0' && !fio::IsSeparator(*end))
        ++end;
    if (end == text)
        return false;
    return FindPack(std::string(text, end).c_str()) != nullptr;
}
} // namespace

FileStream::~FileStream() = default;

ErrorCode FileStream::OpenNative(const char* text, std::uint32_t mode)
{
    ErrorCode result = kSuccess;
    fio::Stream::Open(result, text, mode & kNativeModeBits);
    return result;
}

ErrorCode FileStream::Open(const FilePath& path, const OpenParameters* parameters, std::uint32_t mode)
{
    m_embeddedSize = 0;
    m_base = 0;
    m_inPack = 0;
    const PackIndex* pack = parameters != nullptr ? parameters->pack : nullptr;
    const std::uint64_t hash = parameters != nullptr ? parameters->pathHash : 0;

    if (pack != nullptr || FirstComponentNamesPack(path.CStr()))
    {
        const PathMapper& aliases = PathMapper::Get();
        KernelString text = path.GetText();
        ErrorCode result = kSuccess;
        if (fio::IsAbsolute(text.GetText()))
        {
            result = aliases.ResolveAbsolute(text);
            if (result == kSuccess)
                result = aliases.ToAlias(text);
        }
        if (result == kSuccess)
            result = aliases.ResolveRelative(text);
        if (result != kSuccess)
            return result;
        // A text opened as it stands must not climb out of the folder it is relative to.
        const bool direct = hash == 0;
        if (direct && !fio::IsAbsolute(text.GetText()) && ClimbsAboveStart(text.GetText()))
            return kFioAccessDenied;

        if (pack != nullptr && !direct)
        {
            KernelString packPath;
            std::uint64_t offset = 0;
            std::uint64_t size = 0;
            if (!pack->GetName().IsEmpty() && FindInPacks(hash, packPath, offset, size))
            {
                result = OpenNative(packPath.GetText(), fio::kModeRead);
                if (result != kSuccess)
                    return result;
                m_embeddedSize = size;
                m_base = offset;
                m_inPack = 1;
                ErrorCode ignored = kSuccess;
                Seek(ignored, 0, kFromBeginning, nullptr);
                return result;
            }
        }
        if (direct)
            return OpenNative(text.GetText(), mode);
    }

    FilePath native = path;
    PathResult resolved = kPathOk;
    if (StartsWithAssets(path.CStr()) && (mode & (std::uint32_t{fio::kModeWrite} | kModeWorkspace)) != 0)
    {
        resolved = native.ResolveToNative(kLevelWorkspace);
    }
    else if (StartsWithAssets(path.CStr()) && HasUpdateSuffix(path.CStr()))
    {
        resolved = native.ResolveUpdateFile(kLevelDefault);
        native.source.ToNativeSeparators();
    }
    else
    {
        resolved = native.ResolveToNative(kLevelDefault);
    }
    if (resolved < 0)
        return static_cast<ErrorCode>(resolved);
    return OpenNative(native.CStr(), mode);
}

void FileStream::Close(ErrorCode& result)
{
    fio::Stream::Close(result);
    m_embeddedSize = 0;
    m_base = 0;
    m_inPack = 0;
}

void FileStream::Seek(ErrorCode& result, std::int64_t offset, std::uint32_t origin, std::uint64_t* position)
{
    if (m_inPack == 0)
    {
        fio::Stream::Seek(result, offset, origin, position);
        return;
    }
    std::int64_t start = 0;
    switch (origin)
    {
    case kFromBeginning:
        start = static_cast<std::int64_t>(m_base);
        break;
    case kFromCurrent:
        fio::Stream::Seek(result, offset, kFromCurrent, position);
        return;
    case kFromEnd:
        start = static_cast<std::int64_t>(m_base + m_embeddedSize);
        break;
    default:
        result = kFsInvalidRequest;
        return;
    }
    std::int64_t target = 0;
    if (__builtin_add_overflow(start, offset, &target))
    {
        result = kFioInvalidArgument;
        return;
    }
    fio::Stream::Seek(result, target, kFromBeginning, position);
}

void FileStream::Tell(ErrorCode& result, std::uint64_t* position)
{
    std::uint64_t current = 0;
    fio::Stream::Seek(result, 0, kFromCurrent, &current);
    if (m_inPack != 0)
        current = current > m_base ? current - m_base : 0;
    if (position != nullptr)
        *position = current;
}

std::uint64_t FileStream::GetSize(std::uint64_t* size)
{
    if (m_inPack == 0)
        return fio::Stream::GetSize(size);
    if (size != nullptr)
        *size = m_embeddedSize;
    return m_embeddedSize;
}
} // namespace zeb::fs
