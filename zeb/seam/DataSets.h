#pragma once
// Stand-ins for what the entity model uses of the data-sets subsystem (block packages, the raw file
// class, games, the engine's script library), which is not built yet. Each keeps the names and calls
// the entity model relies on and does no more than its callers can observe; the first use of a piece
// that has nothing behind it says so once in the log. These move to the data-sets subsystem, under the
// same names, when it is written.
#include "zeb/entity/Entity.h"

#include <string>

namespace zeb
{
// A block package: the file operations the file entity asks of it.
class BlockPackageBase
{
public:
    virtual ~BlockPackageBase() = default;
    // Called by the constructor of a file created through the package.
    virtual void RegisterFile(const FileCreationContext& context, File* file, std::uint32_t word0,
                              std::uint32_t word1) = 0;
    virtual FilePtr<File> FindFile(const Path& path) = 0;
    virtual FilePtr<File> CreateFile(const Path& path) = 0;
    virtual void* GetSecondContext() = 0;
    virtual const Path& GetPackagePath() const = 0;
};

// The file class of files no other class claims (the default creator): its content is the file's
// bytes, read whole on the first load step and again on each reload.
class RawFile : public File
{
public:
    explicit RawFile(const FileCreationContext& context) : File(context) {}
    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }

    // The creator registered as the default: a new raw file whose load has begun.
    static void Create(FilePtr<File>& out, const FileCreationContext& context);

    ErrorCode Reload() override;
    bool UpdateLoading() override;

    const std::string& GetData() const { return m_data; }

private:
    ErrorCode ReadNow();

    std::string m_data;
};

// Whether the package registry lists the package as editable: no registry exists yet, so no
// package is.
bool IsPackageEditable(const Path& packagePath);
// The block package a load context loads, or null: no loads through packages exist yet.
BlockPackageBase* GetLoadPackage(const EntityLoadContext* context);
} // namespace zeb
