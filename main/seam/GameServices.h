#pragma once
// What the data readers need of the game services, and no more: the data root, whole-file reads
// and the online access level. The game services are not built yet; until they are, a file is read
// straight from the data root when its read starts, and the first file says so once in the log.
// This moves to the game services, under the same names, when they are written.
#include <cstdint>
#include <string>
#include <vector>

namespace sys
{
// Data root prefixed to every relative file path; "./Data/" until set.
void SetDataRoot(const char* path);
void GetDataRootPath(std::string& out);

class File
{
public:
    // A file of the data root; null for a null or empty path. Flags are kept for the file service.
    static File* Create(const char* path, std::uint32_t flags);

    // Starts reading the whole file; false when it cannot be read (data null, size 0).
    bool StartRead();
    bool IsBusy() const { return false; }
    std::uint64_t GetSize() const { return m_data.size(); }
    // Null when nothing has been read.
    const void* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    const std::string& GetPath() const { return m_path; }
    // Frees the data and the file object.
    void Release();

private:
    File(std::string path, std::uint32_t flags) : m_path(std::move(path)), m_flags(flags) {}
    ~File() = default;

    std::string m_path;
    std::uint32_t m_flags;
    std::vector<std::uint8_t> m_data;
};

void SetOnlineAccessLevel(std::int32_t level);
std::int32_t GetOnlineAccessLevel();
} // namespace sys
