#include "zeb/seam/DataSets.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/fs/file/File.h"
#include "zeb/kernel/text/KernelString.h"
#include "platform/File.h"

#include <fstream>
#include <iterator>
#include <new>

namespace zeb
{
namespace
{
constexpr ErrorCode kErrorFileNotFound = kFioFileNotFound;
} // namespace

EntityInfo& RawFile::ClassInfo()
{
    static EntityInfo info("RawFile", &File::ClassInfo(), static_cast<std::uint16_t>(sizeof(RawFile)), 0, 1, 0,
                           nullptr, nullptr, nullptr, nullptr, nullptr, 0xa0001, &PendingClassSet::GetDefault());
    return info;
}

void RawFile::Create(FilePtr<File>& out, const FileCreationContext& context)
{
    RawFile* file = new RawFile(context);
    out = FilePtr<File>(file);
    if (file != nullptr)
        file->BeginLoading();
}

ErrorCode RawFile::ReadNow()
{
    const KernelString text = GetPath().GetText();
    fs::File resolved(text.GetText(), 0);
    std::ifstream in(platform::file::ToSystemPath(resolved.GetResolved().CStr()), std::ios::binary);
    if (!in)
        return kErrorFileNotFound;
    m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? kFioFailure : kSuccess;
}

ErrorCode RawFile::Reload()
{
    NotifyUnloaded();
    SetNotLoaded();
    const ErrorCode result = ReadNow();
    if (result != kSuccess)
    {
        SetFailed(result);
        return result;
    }
    SetLoaded();
    NotifyLoaded();
    return kSuccess;
}

bool RawFile::UpdateLoading()
{
    if (GetState() != kLoading)
        return false;
    const ErrorCode result = ReadNow();
    if (result != kSuccess)
    {
        SetFailed(result);
        return false;
    }
    SetLoaded();
    NotifyLoaded();
    return false;
}

bool IsPackageEditable(const Path& /*packagePath*/)
{
    return false;
}

BlockPackageBase* GetLoadPackage(const EntityLoadContext* /*context*/)
{
    return nullptr;
}
} // namespace zeb
