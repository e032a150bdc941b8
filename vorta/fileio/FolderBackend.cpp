#include "vorta/fileio/FolderBackend.h"

#include "platform/File.h"

#include <cerrno>
#include <limits>
#include <vector>

namespace vorta
{
namespace fileio
{
namespace
{
// FNV-1a over the system path: the same file keeps the same key for the whole run.
std::uint32_t MakeCacheKey(const std::string& systemPath)
{
    std::uint32_t h = 2166136261u;
    for (char c : systemPath)
    {
        h ^= static_cast<std::uint8_t>(c);
        h *= 16777619u;
    }
    return h != 0 ? h : 1;
}

class FolderFile final : public BackendFile
{
public:
    FolderFile(int descriptor, std::string path, std::string systemPath)
        : m_descriptor(descriptor), m_path(std::move(path)), m_key(MakeCacheKey(systemPath))
    {
    }
    ~FolderFile() override { platform::file::Close(m_descriptor, nullptr); }

    Result Write(const void* data, std::uint32_t size, std::uint64_t offset, std::uint32_t* written) override
    {
        std::uint64_t done = 0;
        bool ok = platform::file::WriteAt(m_descriptor, data, size, offset, &done, nullptr);
        if (written != nullptr)
            *written = static_cast<std::uint32_t>(done);
        return ok ? result::kOk : result::kFileIoInvalidState;
    }
    std::string_view GetPath() override { return m_path; }
    std::uint32_t GetCacheKey() override { return m_key; }
    Result GetSize(std::uint64_t* size) override
    {
        return platform::file::GetSize(m_descriptor, size, nullptr) ? result::kOk
                                                                    : result::kFileIoInvalidState;
    }
    Result Read(void* destination, std::uint32_t size, std::uint64_t offset, std::uint32_t* read) override
    {
        std::uint64_t done = 0;
        bool ok = platform::file::ReadAt(m_descriptor, destination, size, offset, &done, nullptr);
        if (read != nullptr)
            *read = static_cast<std::uint32_t>(done);
        return ok ? result::kOk : result::kFileIoInvalidState;
    }
    Result Stat(StatRecord* record) override
    {
        std::uint64_t size = 0;
        platform::file::Times times;
        if (!platform::file::GetTimes(m_descriptor, &times, nullptr, &size))
            return result::kFileIoInvalidState;
        *record = StatRecord();
        record->type = kTypeFile;
        record->size = size;
        record->stampB = times.changedNs;
        record->stampA = times.modifiedNs;
        return result::kOk;
    }

private:
    int m_descriptor;
    std::string m_path;
    std::uint32_t m_key;
};
} // namespace

FolderBackend::FolderBackend(std::string root) : m_root(platform::file::ToSystemPath(root.c_str()))
{
    if (m_root.empty())
        m_root = "./";
    else if (m_root.back() != '/')
        m_root += '/';
}

bool FolderBackend::MakeSystemPath(const std::string& root, std::string_view path, std::string* systemPath)
{
    std::string relative(path);
    for (char& c : relative)
    {
        if (c == '\\')
            c = '/';
        if (c == '\0')
            return false;
    }
    if (!relative.empty() && relative[0] == '/')
        return false;
    if (relative.size() >= 2 && relative[1] == ':')
        return false;
    std::size_t start = 0;
    while (start <= relative.size())
    {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        if (relative.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    *systemPath = root + relative;
    return true;
}

Result FolderBackend::OpenFile(RefPtr<BackendFile>* file, std::string_view path, std::uint32_t mode,
                               std::uint32_t)
{
    if (file == nullptr)
        return result::kFileIoBadArgument;
    std::string systemPath;
    if (!MakeSystemPath(m_root, path, &systemPath))
        return result::kFileIoBadArgument;
    std::uint32_t flags = 0;
    if (mode == kOpenRead)
        flags = platform::file::kOpenRead;
    else if (mode == kOpenWrite)
        flags = platform::file::kOpenRead | platform::file::kOpenWrite;
    else if (mode == kOpenWriteCreate)
        flags = platform::file::kOpenRead | platform::file::kOpenWrite | platform::file::kOpenCreate;
    else
        return result::kFileIoBadArgument;
    int error = 0;
    int descriptor = platform::file::Open(systemPath.c_str(), flags, &error);
    if (descriptor < 0)
        return error == ENOENT || error == ENOTDIR || error == EISDIR ? result::kFileIoBackendNotFound
                                                                      : result::kFileIoInvalidState;
    *file = RefPtr<BackendFile>(new FolderFile(descriptor, std::string(path), systemPath));
    return result::kOk;
}

namespace
{
// The folder is read once when opened and handed out in batches; names stay valid while it lives.
class FolderDir final : public BackendDir
{
public:
    explicit FolderDir(std::vector<platform::file::DirectoryEntry> entries) : m_entries(std::move(entries)) {}

    bool ReadEntries(DirEntry* entries, std::uint32_t capacity, std::uint32_t* count) override
    {
        *count = 0;
        if (m_next >= m_entries.size())
            return true;
        while (*count < capacity && m_next < m_entries.size())
        {
            const platform::file::DirectoryEntry& found = m_entries[m_next++];
            DirEntry& entry = entries[(*count)++];
            entry = DirEntry();
            entry.name = found.name.c_str();
            entry.nameLength = static_cast<std::uint32_t>(found.name.size());
            entry.type = found.isDirectory ? kTypeDirectory : (found.isRegular ? kTypeFile : 0);
        }
        return false;
    }

private:
    std::vector<platform::file::DirectoryEntry> m_entries;
    std::size_t m_next = 0;
};
} // namespace

Result FolderBackend::OpenDir(RefPtr<BackendDir>* directory, std::string_view path)
{
    if (directory == nullptr)
        return result::kFileIoBadArgument;
    std::string systemPath;
    if (!FolderBackend::MakeSystemPath(m_root, path, &systemPath))
        return result::kFileIoBadArgument;
    std::vector<platform::file::DirectoryEntry> entries;
    if (!platform::file::ListDirectory(systemPath.c_str(), &entries, nullptr))
        return result::kFileIoNotFound;
    *directory = RefPtr<BackendDir>(new FolderDir(std::move(entries)));
    return result::kOk;
}

Result FolderBackend::StatPath(StatRecord* record, std::string_view path)
{
    if (record == nullptr)
        return result::kFileIoBadArgument;
    std::string systemPath;
    if (!MakeSystemPath(m_root, path, &systemPath))
        return result::kFileIoBadArgument;
    platform::file::Attributes attributes;
    platform::file::Times times;
    if (!platform::file::GetAttributes(systemPath.c_str(), &attributes, nullptr) ||
        !platform::file::GetPathTimes(systemPath.c_str(), &times, nullptr))
        return result::kFileIoNotFound;
    *record = StatRecord();
    record->type = attributes.isDirectory ? kTypeDirectory : (attributes.isRegular ? kTypeFile : 0);
    record->size = attributes.size;
    record->stampB = times.changedNs;
    record->stampA = times.modifiedNs;
    return result::kOk;
}
} // namespace fileio
} // namespace vorta
