#include "main/seam/GameServiceTasks.h"

#include "main/spine/Notice.h"
#include "vorta/game/dispatcher/Allocation.h"

#include <algorithm>
#include <atomic>

namespace sys
{
namespace
{
std::atomic<bool> g_movieNoticed{false};
}

TaskUnit::TaskUnit(const char* name) : m_name(name != nullptr ? name : "") {}

TaskUnit::~TaskUnit()
{
    for (TaskUnit* child : m_children)
    {
        child->m_parent = nullptr;
        EndTaskUnit(child);
    }
}

void TaskUnit::AttachChild(TaskUnit* child)
{
    if (child == nullptr || child == this || child->m_parent != nullptr)
        return;
    child->m_parent = this;
    m_children.push_back(child);
}

void EndTaskUnit(TaskUnit* unit)
{
    vorta::game::impl::DeleteAnyHeap(unit);
}

TaskManager& TaskManager::GetInstance()
{
    static TaskManager instance;
    return instance;
}

void TaskManager::SetLayerRoot(std::int32_t index, TaskUnit* unit)
{
    TaskUnit* old = unit;
    if (index >= 0 && index < kLayerCount)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        old = m_roots[index];
        m_roots[index] = unit;
    }
    if (old != unit || index < 0 || index >= kLayerCount)
        EndTaskUnit(old);
}

TaskUnit* TaskManager::GetLayerRoot(std::int32_t index) const
{
    if (index < 0 || index >= kLayerCount)
        return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_roots[index];
}

bool CreateMovieManager()
{
    main::NoticeOnce(g_movieNoticed, "sys", "the game's movie manager is not built; no movie is managed");
    return false;
}

void MuteMovieManager() {}
void UpdateMovieManager() {}
void DestroyMovieManager() {}
} // namespace sys

namespace savesystembase
{
namespace
{
std::atomic<bool> g_noticed{false};
}

bool CreateManager(sys::TaskUnit*)
{
    main::NoticeOnce(g_noticed, "savesystembase", "the save system's base manager is not built");
    return false;
}

void EndManager() {}
} // namespace savesystembase
