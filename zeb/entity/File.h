#pragma once
// The types around the file entity zeb::File (defined in Entity.h, after zeb::Entity): its load
// listeners, the record a file is created from, the creators registered per extension and the
// thread's block package context.
#include "zeb/kernel/ErrorCode.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"

#include <atomic>
#include <cstdint>
#include <map>

namespace zeb
{
class BlockPackageBase;
class EntityLoadContext;
class File;
class Lua;
template <class T> class FilePtr;

struct FileCallbackInfo
{
    std::uint32_t key = 0;
    File* file = nullptr;
};

// A listener of one file: told when the file is loaded and, after that, when it is unloaded.
class FileCallback
{
public:
    virtual ~FileCallback() = default;
    virtual void OnUnloaded(const FileCallbackInfo& /*info*/) {}
    virtual void OnLoaded(const FileCallbackInfo& /*info*/) {}

    // Set when OnLoaded was delivered, cleared when OnUnloaded was.
    bool loadedTold = false;
};

struct FileCreationContext
{
    FileCreationContext() = default;
    explicit FileCreationContext(const Path& filePath) : path(filePath) {}

    std::uint32_t word0 = 0;
    Path path;
    std::uint32_t packageWords[2] = {0, 0}; // the file in its package; 0 when created by path
    BlockPackageBase* package = nullptr;    // null when created by path
    std::uint32_t more[4] = {0, 0, 0, 0};
};

using FileCreator = void (*)(FilePtr<File>& out, const FileCreationContext& context);

// The current thread's block package context, set for a scope.
class ScopedPackageContext
{
public:
    ScopedPackageContext(BlockPackageBase* package, void* second, void* third);
    ~ScopedPackageContext();
    ScopedPackageContext(const ScopedPackageContext&) = delete;
    ScopedPackageContext& operator=(const ScopedPackageContext&) = delete;

    static BlockPackageBase* GetPackage();
    static void* GetSecond();

private:
    BlockPackageBase* m_previousPackage;
    void* m_previousSecond;
    void* m_previousThird;
};
} // namespace zeb
