#pragma once
// The renderer's file access. The renderer never opens files itself: shader packs, material sets,
// textures and the passes' data files are read through one process-wide file factory with two
// operations, open and status. The game installs its own factory at start-up; otherwise the
// renderer library's start installs the default one, which reads through the framework's queued
// file I/O.
//
// File and status objects are renderer shared objects: a holder adds 2 to the count, a release
// subtracts 2 and destroys the object when the count was 2 or less.
#include "vorta/rs/RenderEntity.h"
#include "vorta/system/string/String.h"

#include <cstdint>
#include <string_view>

namespace vorta
{
namespace fileio
{
class File;
class Stat;
} // namespace fileio

namespace rs
{
// A file being read or read.
class File : public SharedObject
{
public:
    // True while the read is still running; never blocks.
    virtual bool IsBusy() = 0;
    // Blocks until the read has finished.
    virtual void Wait() = 0;
    // 0 when the file was read.
    virtual std::int32_t GetResult() = 0;
    virtual const void* GetData() = 0;
    // Waits for the read, then the number of bytes read.
    virtual std::uint64_t GetSize() = 0;
};

// The status of one file.
class Stat : public SharedObject
{
public:
    virtual std::uint64_t GetSize() = 0;
    // The file's modification time; the resource manager compares it to detect a changed file.
    virtual std::uint64_t GetModifiedTime() = 0;
    virtual std::uint64_t GetStampB() = 0;
    virtual bool Exists() = 0;
    virtual bool IsFile() = 0;
    virtual bool IsDirectory() = 0;
};

class FileFactory
{
public:
    FileFactory() = default;
    FileFactory(const FileFactory&) = delete;
    FileFactory& operator=(const FileFactory&) = delete;
    virtual ~FileFactory() = default;
    virtual zeb::SharedPtr<File>& Open(zeb::SharedPtr<File>& out, const String& name) = 0;
    virtual zeb::SharedPtr<rs::Stat>& Stat(zeb::SharedPtr<rs::Stat>& out, const String& name) = 0;
};

// GetResult of a VortaFile that has no framework read behind it.
constexpr std::int32_t kFileResultNoHandle = 0x8000001;

// The default factory: reads through the queued file I/O. The framework names the render file group
// by its device; the renderer's files are on device 0, the data root.
class VortaFileFactory final : public FileFactory, public RenderAllocated
{
public:
    using RenderAllocated::operator new;
    using RenderAllocated::operator delete;

    // A VortaFile over whatever the framework answered, also when it answered nothing; out is empty
    // only when the file object cannot be allocated.
    zeb::SharedPtr<File>& Open(zeb::SharedPtr<File>& out, const String& name) override;
    // Empty when the framework knows no such file.
    zeb::SharedPtr<rs::Stat>& Stat(zeb::SharedPtr<rs::Stat>& out, const String& name) override;
};

class VortaFile final : public File
{
public:
    explicit VortaFile(fileio::File* handle) : m_handle(handle) {}
    ~VortaFile() override;
    bool IsBusy() override;
    void Wait() override;
    std::int32_t GetResult() override;
    const void* GetData() override;
    std::uint64_t GetSize() override;

private:
    fileio::File* m_handle;
};

class VortaStat final : public Stat
{
public:
    explicit VortaStat(fileio::Stat* status) : m_status(status) {}
    ~VortaStat() override;
    std::uint64_t GetSize() override;
    std::uint64_t GetModifiedTime() override;
    std::uint64_t GetStampB() override;
    bool Exists() override;
    bool IsFile() override;
    bool IsDirectory() override;

private:
    fileio::Stat* m_status;
};

// Null means the default, made on first need. The caller keeps ownership of its own factory. 0.
Result InstallFileFactory(FileFactory* factory);
// The renderer library's start: installs a new default when no factory is current.
void EnsureFileFactory();
// The renderer library's end: deletes the default this layer made and clears both pointers; a
// factory the game installed is left to its owner.
void ReleaseFileFactory();
// The current factory, or null.
FileFactory* GetFileFactory();
} // namespace rs

// Through the current factory; out is empty when none is installed.
zeb::SharedPtr<rs::File>& OpenFile(zeb::SharedPtr<rs::File>& out, const String& name);
zeb::SharedPtr<rs::Stat>& StatFile(zeb::SharedPtr<rs::Stat>& out, const String& name);
zeb::SharedPtr<rs::File>& OpenFile(zeb::SharedPtr<rs::File>& out, std::string_view name);
zeb::SharedPtr<rs::Stat>& StatFile(zeb::SharedPtr<rs::Stat>& out, std::string_view name);
} // namespace vorta
