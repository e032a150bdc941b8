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

// ---- What the spine needs of the game services ----------------------------------------------
// The services themselves are not built: their start says so once in the log; the data binder
// has no archives to bind and is always idle; the version information is ready at once; the file
// threads and the save-data manager are never busy; the spine's listeners do not exist (null).
void StartServices();
void EndServices();
// The file threads' bookkeeping, then the event, system, user and save-data managers' updates.
void FrameStep();
void SetDownloadFolder(const char* path);
// Data binder: the language archive survey with the base archive, the second binding step, the
// game's remaining archives, and whether it has finished what it was asked.
void BinderBindBase();
void BinderSecondStep();
void BinderBindRemaining();
bool IsBinderIdle();
bool UpdateVersionInfo();
bool StepRegistration();
void StartSaveData();
bool IsSaveDataBusy();
void EndSaveData();
// The game's language from the user's locale, then the two language setters (without forcing).
void SetLocaleLanguage(std::int32_t language);
std::int32_t GetLocaleLanguage();
// Asks both file threads to stop; with `wait`, until neither is busy.
void FileThreadsStop(bool wait);
// Milliseconds the main frame sleeps before presenting; 0 for none.
void SetFrameSleep(std::int32_t milliseconds);
std::int32_t GetFrameSleep();
void SetMovieManagerEnabled(bool enabled);
} // namespace sys

namespace vorta::game
{
class Listener;
}

namespace sys
{
// The game services' task manager ("system_task") and reset listener ("basic"), or null.
vorta::game::Listener* CreateTaskManager();
vorta::game::Listener* CreateResetListener();
} // namespace sys
