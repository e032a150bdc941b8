#include "vorta/rs/FileFactory.h"

#include "vorta/fileio/FileIO.h"

namespace vorta
{
namespace
{
std::atomic<FileFactory*> g_installed{nullptr};

// A read of the queued file I/O; the handle is null when the read could not be posted.
class QueuedFileObject final : public FileObject
{
public:
    explicit QueuedFileObject(fileio::File* handle) : m_handle(handle) {}
    ~QueuedFileObject() override
    {
        if (m_handle != nullptr)
            m_handle->Release();
    }

    bool IsBusy() override { return m_handle != nullptr && m_handle->IsBusy(); }
    void Wait() override
    {
        if (m_handle != nullptr)
            m_handle->Wait();
    }
    std::int32_t GetResult() override
    {
        return m_handle != nullptr ? static_cast<std::int32_t>(m_handle->GetResult()) : kFileResultNoHandle;
    }
    const void* GetData() override { return m_handle != nullptr ? m_handle->GetData() : nullptr; }
    std::uint64_t GetSize() override { return m_handle != nullptr ? m_handle->WaitSize() : 0; }

private:
    fileio::File* m_handle;
};

class QueuedFileStatus final : public FileStatus
{
public:
    explicit QueuedFileStatus(fileio::Stat* stat) : m_stat(stat) {}
    ~QueuedFileStatus() override { m_stat->Delete(); }

    std::uint64_t GetSize() override { return m_stat->GetSize(); }
    std::uint64_t GetStampA() override { return m_stat->GetStampA(); }
    std::uint64_t GetStampB() override { return m_stat->GetStampB(); }
    bool Exists() override { return m_stat->Exists(); }
    bool IsFile() override { return m_stat->IsFile(); }
    bool IsDirectory() override { return m_stat->IsDirectory(); }

private:
    fileio::Stat* m_stat;
};

fileio::PathArg ToPathArg(std::string_view path)
{
    return fileio::PathArg::FromChars(path);
}
} // namespace

void FileAccessObject::DeleteThis()
{
    heap::ScopedHeap scope(heap::kDefaultHeap);
    delete this;
}

void* FileAccessObject::operator new(std::size_t size) noexcept
{
    return heap::Allocate(heap::kDefaultHeap, size);
}

void FileAccessObject::operator delete(void* block) noexcept
{
    if (block != nullptr)
        heap::Free(heap::kAnyHeap, block);
}

void QueuedFileFactory::Open(FileAccessRef<FileObject>& out, std::string_view path)
{
    fileio::File* handle = fileio::OpenRead(ToPathArg(path), fileio::DeviceId{}, nullptr, nullptr, 0);
    QueuedFileObject* file = new QueuedFileObject(handle);
    if (file == nullptr && handle != nullptr)
    {
        handle->Cancel();
        handle->Release();
    }
    out = FileAccessRef<FileObject>::Share(file);
}

void QueuedFileFactory::Stat(FileAccessRef<FileStatus>& out, std::string_view path)
{
    out.Reset();
    fileio::Stat* stat = fileio::GetStat(ToPathArg(path), fileio::DeviceId{});
    if (stat == nullptr)
        return;
    QueuedFileStatus* status = new QueuedFileStatus(stat);
    if (status == nullptr)
    {
        stat->Delete();
        return;
    }
    out = FileAccessRef<FileStatus>::Share(status);
}

void SetFileFactory(FileFactory* factory)
{
    g_installed.store(factory, std::memory_order_release);
}

FileFactory& GetFileFactory()
{
    static QueuedFileFactory fallback;
    FileFactory* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : fallback;
}

void OpenFile(FileAccessRef<FileObject>& out, std::string_view path)
{
    GetFileFactory().Open(out, path);
}

void StatFile(FileAccessRef<FileStatus>& out, std::string_view path)
{
    GetFileFactory().Stat(out, path);
}
} // namespace vorta
