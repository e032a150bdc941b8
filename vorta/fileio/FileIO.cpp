#include "vorta/fileio/FileIO.h"

#include "vorta/fileio/impl/Device.h"
#include "vorta/fileio/impl/JobRead.h"
#include "vorta/fileio/impl/JobReadFile.h"
#include "vorta/fileio/impl/JobWriteFile.h"
#include "vorta/system/heap/Heap.h"
#include "vorta/system/string/String.h"

#include <algorithm>
#include <new>

namespace vorta
{
namespace fileio
{
PathArg PathArg::FromString(const String& text)
{
    PathArg path;
    path.kind = kText;
    path.a = reinterpret_cast<std::uintptr_t>(&text);
    return path;
}

PathArg PathArg::FromChars(const char* text, std::uint32_t length)
{
    PathArg path;
    path.kind = kChars;
    path.a = reinterpret_cast<std::uintptr_t>(text);
    path.b = text != nullptr ? length : 0;
    return path;
}

PathArg PathArg::FromId(std::uint64_t id)
{
    PathArg path;
    path.kind = kId;
    path.a = static_cast<std::uint32_t>(id);
    path.b = static_cast<std::uint32_t>(id >> 32);
    return path;
}

std::string GetPathText(const PathArg& path)
{
    switch (path.kind)
    {
    case PathArg::kText:
        if (path.a == 0)
            return std::string();
        return std::string(reinterpret_cast<const String*>(path.a)->View());
    case PathArg::kChars:
        if (path.a == 0)
            return std::string();
        return std::string(reinterpret_cast<const char*>(path.a), static_cast<std::uint32_t>(path.b));
    case PathArg::kId:
        return FormatIdPath((static_cast<std::uint64_t>(static_cast<std::uint32_t>(path.b)) << 32) |
                            static_cast<std::uint32_t>(path.a));
    default:
        return std::string();
    }
}

std::uint64_t HashDeviceName(std::string_view name)
{
    std::uint64_t h = 0;
    if (!name.empty())
        h = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(name[0])));
    for (std::size_t k = 1; k < name.size(); ++k)
    {
        std::int32_t c = static_cast<signed char>(name[k]);
        std::uint32_t product = static_cast<std::uint32_t>(k + 123) * static_cast<std::uint32_t>(c);
        h += product;
    }
    if (h < kMaxDevices)
        h += kMaxDevices;
    return h;
}

std::string FormatIdPath(std::uint64_t id)
{
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string text(15, '0');
    text[0] = '#';
    for (std::size_t i = 14; i >= 1; --i)
    {
        text[i] = kDigits[id % 36];
        id /= 36;
    }
    return text;
}

namespace
{
class St final : public Stat
{
public:
    explicit St(const StatRecord& record)
        : m_size(record.size), m_type(record.type), m_stampA(record.stampA), m_stampB(record.stampB)
    {
    }
    void Delete() override
    {
        heap::ScopedHeap scope(heap::kDefaultHeap);
        delete this;
    }
    std::uint64_t GetSize() override { return m_size; }
    std::uint64_t GetStampA() override { return m_stampA; }
    std::uint64_t GetStampB() override { return m_stampB; }
    bool Exists() override { return m_type != 0; }
    bool IsFile() override { return (m_type & 3) == kTypeFile; }
    bool IsDirectory() override { return (m_type & 3) == kTypeDirectory; }

private:
    std::uint64_t m_size;
    std::uint64_t m_type;
    std::uint64_t m_stampA;
    std::uint64_t m_stampB;
};

class CmdGetStat final : public impl::ReadWriteIOImpl
{
public:
    CmdGetStat(std::uint32_t index, std::string path) : ReadWriteIOImpl(index), m_path(std::move(path)) {}
    Result Execute(Backend& backend) override { return backend.StatPath(&record, m_path); }

    StatRecord record;

private:
    std::string m_path;
};
} // namespace

File* OpenRead(const PathArg& path, const DeviceId& device, Allocator* allocator, ReadCallback* callback,
               std::uint32_t flags)
{
    std::uint32_t index = impl::ResolveDevice(device);
    std::uint32_t mode = allocator != nullptr ? impl::kReadIntoAllocator : impl::kReadIntoCache;
    RefPtr<impl::JobReadFile> fileJob(new (std::nothrow)
                                          impl::JobReadFile(index, GetPathText(path), allocator, mode));
    if (!fileJob)
        return nullptr;
    fileJob->mayExceedBudget = 1;
    RefPtr<impl::JobRead> jobRead(new (std::nothrow)
                                      impl::JobRead(device, callback, flags, index, fileJob.Get()));
    if (!jobRead)
    {
        fileJob->Cancel();
        return nullptr;
    }
    RefPtr<impl::ReadHandle> handle(new (std::nothrow)
                                        impl::ReadHandle(jobRead.Get(), fileJob.Get(), device, mode));
    if (!handle)
    {
        jobRead->Cancel();
        return nullptr;
    }
    impl::RequestQueue(index);
    std::uint32_t priority = (flags & 3) == kReadUrgent ? 1 : 2;
    if (impl::EnqueueJob(index, jobRead.Get(), priority) != result::kOk)
        return nullptr;
    return handle.Detach();
}

File* OpenRead(const char* path, std::uint32_t length, std::uint32_t deviceIndex, std::uint64_t deviceName,
               Allocator* allocator, ReadCallback* callback, std::uint32_t flags)
{
    DeviceId device{deviceIndex, deviceName};
    return OpenRead(PathArg::FromChars(path, length), device, allocator, callback, flags);
}

void* ReadWholeFile(const PathArg& path, const DeviceId& device, std::uint64_t* size)
{
    if (size != nullptr)
        *size = 0;
    std::uint32_t index = impl::ResolveDevice(device);
    RefPtr<impl::JobReadFile> job(
        new (std::nothrow) impl::JobReadFile(index, GetPathText(path), nullptr, 0, 0, impl::kReadHandOver));
    if (!job)
        return nullptr;
    impl::RequestQueue(index);
    impl::EnqueueJob(index, job.Get(), 0);
    job->WaitDone();
    if (size != nullptr)
        *size = job->GetBytesRead();
    if (job->result != result::kOk)
    {
        if (size != nullptr)
            *size = 0;
        return nullptr;
    }
    return job->TakeData();
}

Result WriteFile(const DeviceId& device, const PathArg& path, const void* data, std::uint32_t size,
                 std::uint64_t offset)
{
    if (data == nullptr || size == 0)
        return result::kFileIoBadArgument;
    std::uint32_t index = impl::ResolveDevice(device);
    RefPtr<impl::JobWriteFile> job(
        new (std::nothrow) impl::JobWriteFile(index, GetPathText(path), data, size, offset, true));
    if (!job)
        return result::kFileIoOutOfMemory;
    impl::RequestQueue(index);
    impl::EnqueueJob(index, job.Get(), 0);
    job->WaitDone();
    return job->result;
}

Stat* GetStat(const PathArg& path, const DeviceId& device)
{
    CmdGetStat command(impl::ResolveDevice(device), GetPathText(path));
    if (command.StepAll() != result::kOk || !command.Found())
        return nullptr;
    heap::ScopedHeap scope(heap::kDefaultHeap);
    return new (std::nothrow) St(command.record);
}

bool IsFile(const PathArg& path, const DeviceId& device)
{
    Stat* stat = GetStat(path, device);
    if (stat == nullptr)
        return false;
    bool isFile = stat->IsFile();
    stat->Delete();
    return isFile;
}
} // namespace fileio
} // namespace vorta
