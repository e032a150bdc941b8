#include "zeb/fs/path/SystemDirectories.h"

#include "platform/Documents.h"
#include "platform/File.h"

#include <array>
#include <memory>
#include <mutex>
#include <string>

namespace zeb::fs
{
namespace
{
enum Slot
{
    kCurrent = 0,
    kRootCopy = 1,
    kAssetRoot = 2,
    kCurrentCopy = 3,
    kDocuments = 4,
    kWorkingBase = 5,
    kDocumentsCopy = 6,
    kEngineTemporary = 7,
    kTemporary = 8,
    kSlotCount = 9,
};

struct Table
{
    std::array<FilePath, kSlotCount> slots;
};

std::unique_ptr<Table>& TablePointer()
{
    static std::unique_ptr<Table> table;
    return table;
}

// Guards the table pointer and every slot.
std::mutex& TableLock()
{
    static std::mutex lock;
    return lock;
}

// The asset root text is read by resolution on file threads while a script may set a new root.
std::mutex& RootTextLock()
{
    static std::mutex lock;
    return lock;
}

KernelString& RootText()
{
    static KernelString text;
    return text;
}

void Build(Table& table, const char* root)
{
    auto& slots = table.slots;
    slots[kAssetRoot].SetText(root);
    if (!slots[kAssetRoot].source.IsEmpty())
    {
        std::lock_guard<std::mutex> hold(RootTextLock());
        RootText() = slots[kAssetRoot].GetText();
    }
    slots[kRootCopy] = slots[kAssetRoot];

    // A failed query keeps what the slot held.
    std::string current;
    if (platform::file::GetCurrentDirectory(current))
        slots[kCurrent].SetText(current.c_str());

    slots[kTemporary].SetText(platform::file::GetTemporaryDirectory().c_str());

    std::string documents;
    platform::documents::GetDocumentsFolder(documents);
    slots[kDocuments].SetText(documents.c_str());
    if (!documents.empty())
        slots[kDocuments].source.AppendSeparator();

    slots[kDocumentsCopy] = slots[kDocuments];
    slots[kWorkingBase] = slots[kCurrent];
    slots[kCurrentCopy] = slots[kCurrent];
    slots[kEngineTemporary] = slots[kTemporary];
    slots[kEngineTemporary].AppendComponent("zeb");
}

// The table, made on first use; called with the table lock held.
Table& GetTableLocked()
{
    std::unique_ptr<Table>& table = TablePointer();
    if (table == nullptr)
    {
        table = std::make_unique<Table>();
        Build(*table, "z:/");
    }
    return *table;
}

FilePath SlotCopy(Slot slot)
{
    std::lock_guard<std::mutex> hold(TableLock());
    return GetTableLocked().slots[slot];
}
} // namespace

FilePath GetCurrentDirectoryPath()
{
    return SlotCopy(kCurrent);
}

FilePath GetRootCopyPath()
{
    return SlotCopy(kRootCopy);
}

FilePath GetAssetRootPath()
{
    return SlotCopy(kAssetRoot);
}

FilePath GetWorkingBasePath()
{
    return SlotCopy(kWorkingBase);
}

FilePath GetDocumentsPath()
{
    return SlotCopy(kDocumentsCopy);
}

FilePath GetTemporaryEnginePath()
{
    return SlotCopy(kEngineTemporary);
}

void SetAssetRoot(const char* root)
{
    std::lock_guard<std::mutex> hold(TableLock());
    std::unique_ptr<Table>& table = TablePointer();
    if (table == nullptr)
        table = std::make_unique<Table>();
    Build(*table, root);
}

void DestroySystemDirectories()
{
    std::lock_guard<std::mutex> hold(TableLock());
    TablePointer().reset();
}

KernelString GetAssetRootText()
{
    std::lock_guard<std::mutex> hold(RootTextLock());
    return RootText();
}
} // namespace zeb::fs
