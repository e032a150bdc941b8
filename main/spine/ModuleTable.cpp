#include "main/spine/ModuleTable.h"

#include "main/spine/Rows.h"
#include "vorta/system/base/Base.h"

namespace main
{
const ModuleEntry ModuleTable[kModuleCount] = {
    {"status", rows::StatusBoot, rows::StatusStage, rows::StatusShutdown},
    {"platform", rows::PlatformBoot, nullptr, rows::PlatformShutdown},
    {"zebsys", rows::ZebsysBoot, nullptr, rows::ZebsysShutdown},
    {"base", rows::BaseBoot, rows::BaseStage, rows::BaseShutdown},
    {"havok", rows::HavokBoot, nullptr, rows::HavokShutdown},
    {"debug", rows::DebugBoot, nullptr, rows::DebugShutdown},
    {"dispatcher", rows::DispatcherBoot, nullptr, rows::DispatcherShutdown},
    {"render", rows::RenderBoot, rows::RenderStage, rows::RenderShutdown},
    {"sound", nullptr, rows::SoundStage, rows::SoundShutdown},
    {"movie", rows::MovieBoot, rows::MovieStage, rows::MovieShutdown},
    {"other", nullptr, rows::OtherStage, nullptr},
    {"game", rows::GameBoot, rows::GameStage, rows::GameShutdown},
    {"hid", rows::HidBoot, nullptr, rows::HidShutdown},
    {"other", rows::MenuBoot, nullptr, rows::MenuShutdown},
};

ModuleWalker::ModuleWalker(const ModuleEntry* rows, std::int32_t count, void (*onStaged)())
    : m_rows(rows), m_count(rows != nullptr && count > 0 ? count : 0), m_onStaged(onStaged)
{
}

void ModuleWalker::BootAll() const
{
    for (std::int32_t i = 0; i < m_count; ++i)
        if (m_rows[i].boot != nullptr)
            m_rows[i].boot();
}

void ModuleWalker::Stage()
{
    if (m_cursor >= m_count)
        return;
    for (;;)
    {
        const ModuleEntry& row = m_rows[m_cursor];
        if (row.stage != nullptr && !row.stage())
            return;
        ++m_cursor;
        if (m_cursor >= m_count)
        {
            if (m_onStaged != nullptr)
                m_onStaged();
            return;
        }
    }
}

void ModuleWalker::ShutdownAll() const
{
    for (std::int32_t i = m_count - 1; i >= 0; --i)
        if (m_rows[i].shutdown != nullptr)
            m_rows[i].shutdown();
}

ModuleWalker& GetModuleWalker()
{
    static ModuleWalker walker(ModuleTable, kModuleCount, RegisterFlowListeners);
    return walker;
}

std::int32_t GetStageCursor()
{
    return GetModuleWalker().GetCursor();
}

void StageModules()
{
    GetModuleWalker().Stage();
}

void ShutdownModules()
{
    GetModuleWalker().ShutdownAll();
    (void)vorta::base::Finalize();
}
} // namespace main
