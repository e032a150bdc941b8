#pragma once
// A back end over one folder of the data root. Paths are relative to the folder; a path that is
// absolute or climbs out of it ("..") is refused with 0x4000002 rather than looked for elsewhere.
#include "vorta/fileio/Backend.h"

#include <string>

namespace vorta
{
namespace fileio
{
class FolderBackend final : public Backend
{
public:
    explicit FolderBackend(std::string root);

    Result OpenFile(RefPtr<BackendFile>* file, std::string_view path, std::uint32_t mode,
                    std::uint32_t reserved) override;
    Result OpenDir(RefPtr<BackendDir>* directory, std::string_view path) override;
    Result StatPath(StatRecord* record, std::string_view path) override;

    const std::string& GetRoot() const { return m_root; }

    // The system path of a relative path under `root`, or false when the path is not a plain
    // relative one (absolute, a drive, "..", an embedded zero).
    static bool MakeSystemPath(const std::string& root, std::string_view path, std::string* systemPath);

private:
    std::string m_root; // with a trailing slash
};
} // namespace fileio
} // namespace vorta
