#pragma once
// The renderer's file access: the process-wide file factory through which the renderer and the
// render-data layer read whole files. A factory answers a file object (a read running in the
// background) or a status object. Without an installed factory the default one reads through the
// queued file I/O (device 0), which answers file objects without a read when no queue runs.
//
// Only this part of the renderer exists so far; the renderer itself is not built yet.
//
// File and status objects count their holders in steps of two: a holder adds 2, a release subtracts
// 2 and deletes the object through DeleteThis when the count was 2 or less.
#include "vorta/system/I.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace vorta
{
namespace fileio
{
class File;
class Stat;
} // namespace fileio

class FileAccessObject
{
public:
    FileAccessObject() = default;
    FileAccessObject(const FileAccessObject&) = delete;
    FileAccessObject& operator=(const FileAccessObject&) = delete;
    virtual ~FileAccessObject() = default;
    // Deletes the object with heap 1 current.
    virtual void DeleteThis();

    void AddRef() { m_count.fetch_add(2, std::memory_order_relaxed); }
    void Release()
    {
        if (m_count.fetch_sub(2, std::memory_order_acq_rel) <= 2)
            DeleteThis();
    }
    std::int32_t GetCount() const { return m_count.load(std::memory_order_relaxed); }

    // Framework objects live in heap 1; a release frees through whichever heap owns the block.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    std::atomic<std::int32_t> m_count{0};
};

// A holder of one counted reference of a file or status object; Share adds the holder.
template <class T> using FileAccessRef = RefPtr<T>;

// A whole-file read.
class FileObject : public FileAccessObject
{
public:
    // True while the read is still running.
    virtual bool IsBusy() = 0;
    // Blocks until the read has finished.
    virtual void Wait() = 0;
    virtual std::int32_t GetResult() = 0;
    // The file's bytes, once the read has finished.
    virtual const void* GetData() = 0;
    // Waits until the size is known.
    virtual std::uint64_t GetSize() = 0;
};

class FileStatus : public FileAccessObject
{
public:
    virtual std::uint64_t GetSize() = 0;
    virtual std::uint64_t GetStampA() = 0;
    virtual std::uint64_t GetStampB() = 0;
    virtual bool Exists() = 0;
    virtual bool IsFile() = 0;
    virtual bool IsDirectory() = 0;
};

// GetResult of a file object that has no read behind it.
constexpr std::int32_t kFileResultNoHandle = 0x8000001;

class FileFactory
{
public:
    FileFactory() = default;
    FileFactory(const FileFactory&) = delete;
    FileFactory& operator=(const FileFactory&) = delete;
    virtual ~FileFactory() = default;
    // Starts reading path; out receives the file object (null when none could be made).
    virtual void Open(FileAccessRef<FileObject>& out, std::string_view path) = 0;
    // out receives the path's status, or null when nothing answers for it.
    virtual void Stat(FileAccessRef<FileStatus>& out, std::string_view path) = 0;
};

// The factory that reads through the queued file I/O on device 0.
class QueuedFileFactory final : public FileFactory
{
public:
    void Open(FileAccessRef<FileObject>& out, std::string_view path) override;
    void Stat(FileAccessRef<FileStatus>& out, std::string_view path) override;
};

// Installs the renderer's file factory (null returns to the default); the caller keeps ownership.
void SetFileFactory(FileFactory* factory);
// The installed factory, or the default one.
FileFactory& GetFileFactory();

// Through the installed factory.
void OpenFile(FileAccessRef<FileObject>& out, std::string_view path);
void StatFile(FileAccessRef<FileStatus>& out, std::string_view path);
} // namespace vorta
