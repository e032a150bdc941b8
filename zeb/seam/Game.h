#pragma once
// The game actor of the data-sets subsystem (not built yet), as far as applications and scenes need
// it: an actor of level "Game" that belongs to the application, creates its scenes through the
// application and keeps its own map of them. What a game does each tick and with its stage blocks
// belongs to that subsystem; here its update does nothing and an act-mode change reaches no stage
// block (a game has none yet). Moves to the data-sets subsystem when that is written.
#include "zeb/core/Actor.h"

namespace zeb
{
class Game : public Actor
{
public:
    explicit Game(const String& name);
    // Script construction: argument 2 may be a table {name = ..., scene = ...}.
    explicit Game(Lua& lua);
    ~Game() override;

    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }
    static void RegisterEntity();

    Application* GetApplication() const { return m_application; }
    void SetApplication(Application* application) { m_application = application; }
    const StringMap<EntityPtr>& GetScenes() const { return m_scenes; }

    // Through the application (null without one, or for a name in use): stored, its game set and the
    // scene listeners told.
    Scene* CreateScene(const String& name);
    // kErrorSceneOfAnotherGame for a scene of another game.
    ErrorCode RemoveScene(Scene& scene);

    void OnActModeChanged(std::uint32_t mode) override;

    static void RegisterScriptFunctions(Lua& lua);
    static int CreateScript(Lua& lua);
    int CreateSceneScript(Lua& lua);
    int RemoveSceneScript(Lua& lua);

private:
    Application* m_application = nullptr;
    StringMap<EntityPtr> m_scenes;
    std::uint32_t m_flags = 0;
};
} // namespace zeb
