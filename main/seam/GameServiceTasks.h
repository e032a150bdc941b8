#pragma once
// What the boot listeners and system jobs need of the game services' task tree, save system base
// and movie manager, and no more. The task tree here holds only what it is given: named units with
// their children and the task manager's four layer roots (replacing a root ends the old one with
// its children); without the task manager's scheduling there is never pending work. The save
// system base and the movie manager are not built: nothing is made, said once in the log. This
// moves to the game services when they are written.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sys
{
class TaskUnit
{
public:
    explicit TaskUnit(const char* name);
    TaskUnit(const TaskUnit&) = delete;
    TaskUnit& operator=(const TaskUnit&) = delete;
    // Ends every child first.
    virtual ~TaskUnit();

    const std::string& GetName() const { return m_name; }
    TaskUnit* GetParent() const { return m_parent; }
    // Takes the child over; null, the unit itself or a unit that has a parent already are ignored.
    void AttachChild(TaskUnit* child);
    std::size_t GetChildCount() const { return m_children.size(); }
    TaskUnit* GetChild(std::size_t index) const
    {
        return index < m_children.size() ? m_children[index] : nullptr;
    }

private:
    std::string m_name;
    TaskUnit* m_parent = nullptr;
    std::vector<TaskUnit*> m_children;
};

// Ends a unit made on any heap (null is ignored).
void EndTaskUnit(TaskUnit* unit);

class TaskManager
{
public:
    static constexpr std::int32_t kLayerCount = 4;

    static TaskManager& GetInstance();

    // Installs the root of a layer (null for none); the old root is ended. An index outside the
    // four layers ends the unit given instead, so nothing leaks.
    void SetLayerRoot(std::int32_t index, TaskUnit* unit);
    TaskUnit* GetLayerRoot(std::int32_t index) const;
    bool HasPendingWork() const { return false; }

private:
    TaskManager() = default;
    mutable std::mutex m_lock;
    TaskUnit* m_roots[kLayerCount] = {};
};

// The game's movie manager: not built; creation says so once.
bool CreateMovieManager();
void MuteMovieManager();
void UpdateMovieManager();
void DestroyMovieManager();
} // namespace sys

namespace savesystembase
{
// Creates the save system's base manager "SaveSystemBaseManager" under the given root; false when
// there is none.
bool CreateManager(sys::TaskUnit* root);
void EndManager();
} // namespace savesystembase
