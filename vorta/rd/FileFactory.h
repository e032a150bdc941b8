#pragma once
// How the render-data layer reads files: its own small factory interface with file and status
// objects held by zeb::SharedPtr. VortaFileFactory is the one implementation; it forwards every
// request to the renderer's installed file factory and wraps what comes back, adding no buffering,
// caching or path handling of its own.
#include "vorta/rs/FileFactory.h"
#include "zeb/kernel/job/SharedObject.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vorta
{
namespace rd
{
class File : public zeb::SharedObject
{
public:
    // True while the read is still running.
    virtual bool IsBusy() = 0;
    // Blocks until the read has finished.
    virtual void Wait() = 0;
    // The read's result code; check it after Wait.
    virtual std::int32_t GetResult() = 0;
    virtual const void* GetData() = 0;
    // Waits until the size is known.
    virtual std::uint64_t GetSize() = 0;
};

class Stat : public zeb::SharedObject
{
public:
    virtual std::uint64_t GetSize() = 0;
    virtual std::uint64_t GetStampA() = 0;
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
    virtual void Open(zeb::SharedPtr<File>& out, std::string_view path) = 0;
    virtual void Stat(zeb::SharedPtr<rd::Stat>& out, std::string_view path) = 0;
};

// Result of a VortaFile that has no framework file behind it.
constexpr std::int32_t kNoFileResult = 1;

// A framework file object seen as a render-data file; every operation goes to the framework's.
class VortaFile final : public File
{
public:
    explicit VortaFile(zeb::SharedPtr<rs::File> inner);

    bool IsBusy() override;
    void Wait() override;
    std::int32_t GetResult() override;
    const void* GetData() override;
    std::uint64_t GetSize() override;

    // Made in heap 1, freed through the calling thread's current heap (the owner is found).
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    zeb::SharedPtr<rs::File> m_inner;
};

class VortaStat final : public Stat
{
public:
    explicit VortaStat(zeb::SharedPtr<rs::Stat> inner);

    std::uint64_t GetSize() override;
    std::uint64_t GetStampA() override;
    std::uint64_t GetStampB() override;
    bool Exists() override;
    bool IsFile() override;
    bool IsDirectory() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    zeb::SharedPtr<rs::Stat> m_inner;
};

class VortaFileFactory final : public FileFactory
{
public:
    // A VortaFile over whatever the framework answered, even nothing; out is null only when the
    // VortaFile cannot be allocated.
    void Open(zeb::SharedPtr<File>& out, std::string_view path) override;
    // Null whenever the framework gives no status object.
    void Stat(zeb::SharedPtr<rd::Stat>& out, std::string_view path) override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

// Render driver start and end: makes and installs the process's factory when there is none, and
// deletes it again.
void InstallFileFactory();
void UninstallFileFactory();
// The installed factory, or null.
FileFactory* GetFileFactory();
// Through the installed factory; out is null when none is installed.
void OpenFile(zeb::SharedPtr<File>& out, std::string_view path);
void StatFile(zeb::SharedPtr<Stat>& out, std::string_view path);
} // namespace rd
} // namespace vorta
