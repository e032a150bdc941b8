#pragma once
// Stand-ins for what the entity model uses of the data-sets subsystem (block packages, the raw file
// class, games, the engine's script library), which is not built yet. Each keeps the names and calls
// the entity model relies on and does no more than its callers can observe; the first use of a piece
// that has nothing behind it says so once in the log. These move to the data-sets subsystem, under the
// same names, when it is written.
#include "zeb/core/AsyncFileRead.h"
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
// bytes, read whole on the asynchronous I/O thread once its load begins, and again (at once) on each
// reload.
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
    std::string m_data;
    SharedPtr<AsyncFileRead> m_read;
};

// Advances the read of a loading file class: starts it (on the asynchronous I/O thread) on the first
// call; false while it is under way. Then the bytes are in `data`, `loaded` (when given) takes them,
// and the file is loaded (listeners told) or failed.
bool FinishFileRead(File& file, SharedPtr<AsyncFileRead>& read, std::string& data,
                    void (*loaded)(File& file, const std::string& data) = nullptr);

// The engine's script library, the global table "Zeb", as far as the entity model's parts reach it:
// "SetActMode", "GetActMode", "Info" (an entity's information dump), "ClassInfo", "ExportSymbols",
// "ExportPropertyEnum" and "ExportSerializeInfo". The library's other functions belong to the
// data-sets subsystem.
void RegisterEngineScriptLibrary();

// The message manager's two message buffers (dispatching messages belongs to the data-sets
// subsystem): made and destroyed with the core module.
void CreateMessageManager();
void DestroyMessageManager();
class MessageBuffer;
MessageBuffer* GetMessageBuffer(std::uint32_t index);

// Whether the package registry lists the package as editable: no registry exists yet, so no
// package is.
bool IsPackageEditable(const Path& packagePath);
// The block package a load context loads, or null: no loads through packages exist yet.
BlockPackageBase* GetLoadPackage(const EntityLoadContext* context);
} // namespace zeb
