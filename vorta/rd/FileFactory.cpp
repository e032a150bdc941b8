#include "vorta/rd/FileFactory.h"

#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <mutex>
#include <utility>

namespace vorta
{
namespace rd
{
namespace
{
std::atomic<FileFactory*> g_installed{nullptr};
// Install and uninstall come from the render driver's start and end, which may race with nothing
// else, but a second driver must not install a second factory over the first.
std::mutex g_installLock;

void* AllocateObject(std::size_t size)
{
    return heap::Allocate(heap::kDefaultHeap, size);
}

void FreeObject(void* block)
{
    // The current heap id may be 0 or a heap that does not own the block; either way the heap
    // system then finds the owner.
    if (block != nullptr)
        heap::Free(heap::GetCurrentHeap(), block);
}
} // namespace

VortaFile::VortaFile(zeb::SharedPtr<rs::File> inner) : m_inner(std::move(inner)) {}

bool VortaFile::IsBusy()
{
    return m_inner ? m_inner->IsBusy() : false;
}

void VortaFile::Wait()
{
    if (m_inner)
        m_inner->Wait();
}

std::int32_t VortaFile::GetResult()
{
    return m_inner ? m_inner->GetResult() : kNoFileResult;
}

const void* VortaFile::GetData()
{
    return m_inner ? m_inner->GetData() : nullptr;
}

std::uint64_t VortaFile::GetSize()
{
    return m_inner ? m_inner->GetSize() : 0;
}

void* VortaFile::operator new(std::size_t size) noexcept
{
    return AllocateObject(size);
}

void VortaFile::operator delete(void* block) noexcept
{
    FreeObject(block);
}

VortaStat::VortaStat(zeb::SharedPtr<rs::Stat> inner) : m_inner(std::move(inner)) {}

std::uint64_t VortaStat::GetSize()
{
    return m_inner ? m_inner->GetSize() : 0;
}

std::uint64_t VortaStat::GetStampA()
{
    return m_inner ? m_inner->GetModifiedTime() : 0;
}

std::uint64_t VortaStat::GetStampB()
{
    return m_inner ? m_inner->GetStampB() : 0;
}

bool VortaStat::Exists()
{
    return m_inner ? m_inner->Exists() : false;
}

bool VortaStat::IsFile()
{
    return m_inner ? m_inner->IsFile() : false;
}

bool VortaStat::IsDirectory()
{
    return m_inner ? m_inner->IsDirectory() : false;
}

void* VortaStat::operator new(std::size_t size) noexcept
{
    return AllocateObject(size);
}

void VortaStat::operator delete(void* block) noexcept
{
    FreeObject(block);
}

void VortaFileFactory::Open(zeb::SharedPtr<File>& out, std::string_view path)
{
    zeb::SharedPtr<rs::File> inner;
    vorta::OpenFile(inner, path);
    out = new VortaFile(std::move(inner));
}

void VortaFileFactory::Stat(zeb::SharedPtr<rd::Stat>& out, std::string_view path)
{
    zeb::SharedPtr<rs::Stat> inner;
    vorta::StatFile(inner, path);
    if (!inner)
    {
        out = nullptr;
        return;
    }
    out = new VortaStat(std::move(inner));
}

void* VortaFileFactory::operator new(std::size_t size) noexcept
{
    return AllocateObject(size);
}

void VortaFileFactory::operator delete(void* block) noexcept
{
    FreeObject(block);
}

void InstallFileFactory()
{
    std::lock_guard<std::mutex> lock(g_installLock);
    if (g_installed.load(std::memory_order_acquire) != nullptr)
        return;
    g_installed.store(new VortaFileFactory(), std::memory_order_release);
}

void UninstallFileFactory()
{
    std::lock_guard<std::mutex> lock(g_installLock);
    FileFactory* factory = g_installed.exchange(nullptr, std::memory_order_acq_rel);
    if (factory == nullptr)
        return;
    heap::ScopedHeap scope(heap::kDefaultHeap);
    delete factory;
}

FileFactory* GetFileFactory()
{
    return g_installed.load(std::memory_order_acquire);
}

void OpenFile(zeb::SharedPtr<File>& out, std::string_view path)
{
    FileFactory* factory = GetFileFactory();
    if (factory == nullptr)
    {
        out = nullptr;
        return;
    }
    factory->Open(out, path);
}

void StatFile(zeb::SharedPtr<Stat>& out, std::string_view path)
{
    FileFactory* factory = GetFileFactory();
    if (factory == nullptr)
    {
        out = nullptr;
        return;
    }
    factory->Stat(out, path);
}
} // namespace rd
} // namespace vorta
