#pragma once
// zeb::fs::File: existence questions about an engine path, asked of the native file that the path
// resolves to ("/Assets" paths by level; bit 0 of the options picks the workspace level).
#include "zeb/fio/File.h"
#include "zeb/fs/path/FilePath.h"
#include "zeb/kernel/ErrorCode.h"

#include <cstdint>

namespace zeb::fs
{
class File : public fio::File
{
public:
    static constexpr std::uint32_t kOptionWorkspace = 0x1;

    explicit File(const char* path, std::uint32_t options = 0);
    explicit File(const FilePath& path, std::uint32_t options = 0);
    ~File() override = default;

    // Resolves the text; a path that resolution refuses (one climbing out of its root) names nothing,
    // so every query on it is false.
    void SetPath(const char* text);

    bool Exists() const;
    bool IsFile() const;

    // Converting between levels is not supported: always kFsNotSupported.
    ErrorCode ConvertTo(const char* levelName) const;

    const FilePath& GetSource() const { return m_source; }
    const FilePath& GetResolved() const { return m_resolved; }
    std::uint32_t GetOptions() const { return m_options; }

private:
    FilePath m_source;
    FilePath m_resolved;
    std::uint32_t m_options = 0;
};

// A temporary File on the path, then its Exists.
bool Exists(const FilePath& path);
// Paths are not checked further here: always 0.
ErrorCode CheckPath(const FilePath& path);
} // namespace zeb::fs
