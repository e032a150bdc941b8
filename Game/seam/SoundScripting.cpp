#include "Game/seam/SoundScripting.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace sound
{
namespace app
{
namespace ai
{
namespace
{
std::atomic<const std::vector<InstalledScript>*> g_scripts{nullptr};
std::atomic<bool> g_noticed{false};
} // namespace

void InstallScripts(const std::vector<InstalledScript>* scripts)
{
    g_scripts.store(scripts, std::memory_order_release);
}

SoundAiBase::SoundAiBase(std::uint32_t directorId, bool binaryScript) : m_id(directorId), m_binary(binaryScript) {}

void SoundAiBase::SetScript(const char* folder, const char* file)
{
    m_folder = folder != nullptr ? folder : "";
    m_file = file != nullptr ? file : "";
}

bool SoundAiBase::LoadStep()
{
    if (m_loaded)
        return true;
    m_script = InstalledScript();
    if (const std::vector<InstalledScript>* scripts = g_scripts.load(std::memory_order_acquire))
        for (const InstalledScript& script : *scripts)
            if (script.folder == m_folder && script.file == m_file)
                m_script = script;
    if (m_script.file.empty())
        game_seam::NoticeOnce(g_noticed, "sound scripting", "not built: sound directors load empty scripts");
    m_loaded = true;
    return true;
}

std::int32_t SoundAiBase::FindNode(const char* name) const
{
    return name != nullptr && !m_script.root.empty() && m_script.root == name ? 0 : -1;
}

void SoundAiBase::RunSelector(ScriptSelectorInterface& director, const match::registry::PointerRefSet& set)
{
    if (!m_loaded || m_root < 0)
        return;
    for (std::uint32_t i = 0; i < m_script.items.size(); ++i)
    {
        m_side = m_script.items[i].side;
        director.OnItem(m_root, i, 0, set);
    }
}

bool SoundAiBase::ResolveItem(std::uint32_t item, std::uint32_t& teamCode, std::string& text) const
{
    if (item >= m_script.items.size() || !m_script.items[item].pointType)
        return false;
    teamCode = m_script.items[item].teamCode;
    text = m_script.items[item].text;
    return true;
}
} // namespace ai
} // namespace app
} // namespace sound
