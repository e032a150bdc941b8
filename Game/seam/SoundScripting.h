#pragma once
// What the match's sound directors need of the commentary and crowd-sound scripting, and no more:
// the director bases that load a script, look up its nodes, evaluate its conditions each tick and
// call the director back for every leaf item that fires. The scripting is not built yet: a script
// loads at once as the script the scripting installed (none until it exists, said once in the
// log), so no item fires and a director sees only its own ticks. This moves to the sound
// scripting, under the same names, when it is written.
#include <cstdint>
#include <string>
#include <vector>

namespace match
{
namespace registry
{
class PointerRefSet;
} // namespace registry
} // namespace match

namespace sound
{
namespace app
{
namespace ai
{
// One leaf item of a loaded script as the scripting resolves it.
struct ScriptItem
{
    std::uint32_t side = 0;     // the side the item is evaluated for: 0 home, 1 away
    std::uint32_t teamCode = 0; // 1 home, 2 away
    bool pointType = true;      // only point items carry points
    std::string text;
};

// A script by its folder and file: its root node name and its leaf items in firing order.
struct InstalledScript
{
    std::string folder;
    std::string file;
    std::string root;
    std::vector<ScriptItem> items;
};
// The scripting's scripts; null (or a script of another name) loads an empty script.
void InstallScripts(const std::vector<InstalledScript>* scripts);

class ScriptSelectorInterface
{
public:
    virtual ~ScriptSelectorInterface() = default;
    // A fired item; true when the director consumed it.
    virtual bool OnItem(std::int32_t node, std::uint32_t item, std::int32_t argument,
                        const match::registry::PointerRefSet& set) = 0;
};

class SoundAiBase
{
public:
    SoundAiBase(std::uint32_t directorId, bool binaryScript);
    virtual ~SoundAiBase() = default;
    SoundAiBase(const SoundAiBase&) = delete;
    SoundAiBase& operator=(const SoundAiBase&) = delete;

    void SetScript(const char* folder, const char* file);
    bool IsScriptLoaded() const { return m_loaded; }
    // True when the load has completed.
    bool LoadStep();
    // The node of that name; -1 when the script has none.
    std::int32_t FindNode(const char* name) const;
    void StartSelector(std::int32_t root) { m_root = root; }
    // Evaluates the conditions and runs the selector from the root: every fired item sets the
    // evaluated side and reaches the director.
    void RunSelector(ScriptSelectorInterface& director, const match::registry::PointerRefSet& set);
    std::uint32_t EvaluatedSide() const { return m_side; }
    // The item's team code and text; false for an item that is not a point item or does not exist.
    bool ResolveItem(std::uint32_t item, std::uint32_t& teamCode, std::string& text) const;
    std::uint32_t GetDirectorId() const { return m_id; }
    bool IsBinaryScript() const { return m_binary; }

private:
    std::uint32_t m_id;
    bool m_binary;
    bool m_loaded = false;
    std::string m_folder;
    std::string m_file;
    InstalledScript m_script;
    std::int32_t m_root = -1;
    std::uint32_t m_side = 0;
};
} // namespace ai
} // namespace app
} // namespace sound
