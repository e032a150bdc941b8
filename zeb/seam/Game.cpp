#include "zeb/seam/Game.h"

#include "zeb/entity/EntityDeclaration.h"
#include "zeb/kernel/module/EngineLog.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"
#include "zeb/script/ScriptClassTable.h"

#include <lua.hpp>

#include <atomic>

namespace zeb
{
EntityInfo& Game::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised = (info.Initialize(sizeof(Game), "ZebCore", 0x40004), true);
    return info;
}

void Game::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.IsRegistered())
        return;
    info.RegisterName("Game");
    info.SetVersion(0);
    info.SetSuper(&Actor::ClassInfo());
    info.DeclareScriptClass(&Game::RegisterScriptFunctions);
    zeb::BindScriptClassInState(&Game::RegisterScriptFunctions);
}

Game::Game(const String& name) : Actor(name, String("Game")) {}

Game::Game(Lua& lua) : Actor(lua, String("Game")) {}

Game::~Game()
{
    for (auto it = m_scenes.Begin(); it != m_scenes.End(); ++it)
    {
        if (Entity* scene = it.Value().Get())
            static_cast<Scene*>(scene)->SetGame(nullptr);
    }
}

Scene* Game::CreateScene(const String& name)
{
    if (m_application == nullptr)
        return nullptr;
    Scene* scene = m_application->CreateScene(name);
    if (scene == nullptr)
        return nullptr;
    m_scenes.Insert(scene->GetName(), EntityPtr(scene), true);
    scene->SetGame(this);
    NotifySceneCreated(scene->GetName());
    return scene;
}

ErrorCode Game::RemoveScene(Scene& scene)
{
    if (scene.GetGame() != this)
        return kErrorSceneOfAnotherGame;
    const String name = scene.GetName();
    const EntityPtr keep(&scene);
    NotifySceneRemoved(name);
    scene.SetGame(nullptr);
    m_scenes.Remove(name);
    if (Application* application = scene.GetApplication())
        application->RemoveScene(scene);
    return kSuccess;
}

void Game::OnActModeChanged(std::uint32_t /*mode*/)
{
    // The mode goes on to the game's stage blocks; block groups are not built, so a game has none.
    static std::atomic<bool> noticed{false};
    if (!noticed.exchange(true))
        EngineLog("Game: act-mode changes reach no stage block (stage blocks are not built yet).\n");
}

void Game::RegisterScriptFunctions(Lua& lua)
{
    ScriptClassRegistrar registrar(lua, ClassInfo());
    registrar.RegisterCallOperator(&Game::CreateScript)
        .RegisterMember("CreateScene", &Game::CreateSceneScript)
        .RegisterMember("RemoveScene", &Game::RemoveSceneScript);
}

int Game::CreateScript(Lua& lua)
{
    auto* game = new Game(lua);
    LuaPushEntity(lua, game);
    return 1;
}

int Game::CreateSceneScript(Lua& lua)
{
    const LuaStringView name = LuaCheckStringView(lua, 2);
    if (m_application == nullptr)
        return luaL_error(lua, "game(%s) belongs to no application", GetName().CStr());
    Scene* scene = CreateScene(String(name.text, name.length));
    if (scene == nullptr)
        lua_pushnil(lua);
    else
        LuaPushEntity(lua, scene);
    return 1;
}

int Game::RemoveSceneScript(Lua& lua)
{
    Entity* entity = LuaIsEntity(lua, 2) ? LuaToEntity(lua, 2) : nullptr;
    if (entity == nullptr || !entity->IsKindOf(Scene::ClassInfo()))
        return luaL_typerror(lua, 2, "Scene");
    lua_pushinteger(lua, static_cast<std::int32_t>(RemoveScene(*static_cast<Scene*>(entity))));
    return 1;
}
} // namespace zeb
