#include "zeb/fs/path/PathRecord.h"

#include "zeb/fs/file/File.h"
#include "zeb/fs/path/FilePath.h"

namespace zeb::fs
{
PathRecord::PathRecord(const char* text, std::uint16_t recordMode) : primary(text), mode(recordMode) {}

bool PathRecord::Exists() const
{
    return File(primary.GetText(), 0).Exists();
}

bool PathRecord::operator==(const PathRecord& other) const
{
    // Resolved first: "a/./b.lua" and "a/b.lua" are one file.
    FilePath a = FilePath(primary).Resolved(kLevelDefault);
    FilePath b = FilePath(other.primary).Resolved(kLevelDefault);
    a.Normalize();
    b.Normalize();
    return a.Equals(b);
}
} // namespace zeb::fs
