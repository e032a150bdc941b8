#include "vorta/rs/FileFactory.h"

#include "vorta/fileio/FileIO.h"

#include <atomic>

namespace vorta
{
namespace rs
{
namespace
{
// Set at start and end only, from the main thread; read from worker threads in between.
std::atomic<FileFactory*> g_current{nullptr};
std::atomic<VortaFileFactory*> g_ownedDefault{nullptr};

// The strings callers pass are framework strings.
const StringPoolGuard g_fileFactoryStrings;

fileio::PathArg PathOf(const String& name)
{
    return fileio::PathArg::FromChars(name.GetText(), name.GetLength());
}
} // namespace

zeb::SharedPtr<File>& VortaFileFactory::Open(zeb::SharedPtr<File>& out, const String& name)
{
    fileio::File* handle = fileio::OpenRead(PathOf(name), fileio::DeviceId{}, nullptr, nullptr, 0);
    VortaFile* file = new VortaFile(handle);
    if (file == nullptr && handle != nullptr)
    {
        handle->Cancel();
        handle->Release();
    }
    out.Reset(file);
    return out;
}

zeb::SharedPtr<rs::Stat>& VortaFileFactory::Stat(zeb::SharedPtr<rs::Stat>& out, const String& name)
{
    out.Reset(nullptr);
    fileio::Stat* status = fileio::GetStat(PathOf(name), fileio::DeviceId{});
    if (status == nullptr)
        return out;
    VortaStat* wrapped = new VortaStat(status);
    if (wrapped == nullptr)
    {
        status->Delete();
        return out;
    }
    out.Reset(wrapped);
    return out;
}

VortaFile::~VortaFile()
{
    if (m_handle != nullptr)
        m_handle->Release();
}

bool VortaFile::IsBusy()
{
    return m_handle != nullptr && m_handle->IsBusy();
}

void VortaFile::Wait()
{
    if (m_handle != nullptr)
        m_handle->Wait();
}

std::int32_t VortaFile::GetResult()
{
    return m_handle != nullptr ? static_cast<std::int32_t>(m_handle->GetResult()) : kFileResultNoHandle;
}

const void* VortaFile::GetData()
{
    return m_handle != nullptr ? m_handle->GetData() : nullptr;
}

std::uint64_t VortaFile::GetSize()
{
    return m_handle != nullptr ? m_handle->WaitSize() : 0;
}

VortaStat::~VortaStat()
{
    m_status->Delete();
}

std::uint64_t VortaStat::GetSize()
{
    return m_status->GetSize();
}

std::uint64_t VortaStat::GetModifiedTime()
{
    return m_status->GetStampA();
}

std::uint64_t VortaStat::GetStampB()
{
    return m_status->GetStampB();
}

bool VortaStat::Exists()
{
    return m_status->Exists();
}

bool VortaStat::IsFile()
{
    return m_status->IsFile();
}

bool VortaStat::IsDirectory()
{
    return m_status->IsDirectory();
}

Result InstallFileFactory(FileFactory* factory)
{
    if (factory == nullptr)
    {
        VortaFileFactory* owned = g_ownedDefault.load(std::memory_order_acquire);
        if (owned == nullptr)
        {
            owned = new VortaFileFactory();
            g_ownedDefault.store(owned, std::memory_order_release);
        }
        factory = owned;
    }
    g_current.store(factory, std::memory_order_release);
    return result::kOk;
}

void EnsureFileFactory()
{
    if (g_current.load(std::memory_order_acquire) != nullptr)
        return;
    VortaFileFactory* made = new VortaFileFactory();
    if (made == nullptr)
        return;
    // A default made earlier by InstallFileFactory(null) and later replaced stays owned here.
    if (VortaFileFactory* old = g_ownedDefault.exchange(made, std::memory_order_acq_rel))
        DeleteRender(old);
    g_current.store(made, std::memory_order_release);
}

void ReleaseFileFactory()
{
    DeleteRender(g_ownedDefault.exchange(nullptr, std::memory_order_acq_rel));
    g_current.store(nullptr, std::memory_order_release);
}

FileFactory* GetFileFactory()
{
    return g_current.load(std::memory_order_acquire);
}
} // namespace rs

zeb::SharedPtr<rs::File>& OpenFile(zeb::SharedPtr<rs::File>& out, const String& name)
{
    if (rs::FileFactory* factory = rs::GetFileFactory())
        return factory->Open(out, name);
    out.Reset(nullptr);
    return out;
}

zeb::SharedPtr<rs::Stat>& StatFile(zeb::SharedPtr<rs::Stat>& out, const String& name)
{
    if (rs::FileFactory* factory = rs::GetFileFactory())
        return factory->Stat(out, name);
    out.Reset(nullptr);
    return out;
}

zeb::SharedPtr<rs::File>& OpenFile(zeb::SharedPtr<rs::File>& out, std::string_view name)
{
    return OpenFile(out, String(name));
}

zeb::SharedPtr<rs::Stat>& StatFile(zeb::SharedPtr<rs::Stat>& out, std::string_view name)
{
    return StatFile(out, String(name));
}
} // namespace vorta
