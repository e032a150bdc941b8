#pragma once
// The module table: fourteen rows through which every service of the process is booted once,
// staged over the first frames, and shut down in reverse order. The walker runs any table, so the
// order rules can be exercised on rows of one's own.
#include <cstdint>

namespace main
{
struct ModuleEntry
{
    const char* name;   // a label only
    void (*boot)();     // once before the first frame, or null
    bool (*stage)();    // polled each frame until true, or null
    void (*shutdown)(); // in reverse table order, or null
};

constexpr std::int32_t kModuleCount = 14;
extern const ModuleEntry ModuleTable[kModuleCount];

// Walks a table: boot in order, staging from a cursor, shutdown in reverse.
class ModuleWalker
{
public:
    // `onStaged` runs once, in the frame in which the cursor passes the last row.
    ModuleWalker(const ModuleEntry* rows, std::int32_t count, void (*onStaged)());

    void BootAll() const;
    // Polls stages from the cursor on: a null stage or one that answers true advances the cursor
    // in the same frame; the first stage that answers false holds it until the next call.
    void Stage();
    void ShutdownAll() const;

    std::int32_t GetCursor() const { return m_cursor; }
    bool IsStaged() const { return m_cursor >= m_count; }

private:
    const ModuleEntry* m_rows;
    std::int32_t m_count;
    void (*m_onStaged)();
    std::int32_t m_cursor = 0;
};

// The process's walker over ModuleTable.
ModuleWalker& GetModuleWalker();
// Index of the first row whose stage has not completed; kModuleCount when staging is complete.
std::int32_t GetStageCursor();

// Called first by every frame.
void StageModules();
// Called once by StageModules when the last row has been staged.
void RegisterFlowListeners();
// Shutdown functions in reverse table order, then the end of the framework base library.
void ShutdownModules();
} // namespace main
