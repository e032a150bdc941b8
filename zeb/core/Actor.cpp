#include "zeb/core/Actor.h"

#include "zeb/core/ActMode.h"
#include "zeb/core/ActorCollector.h"
#include "zeb/entity/EntityDeclaration.h"
#include "zeb/entity/PropertyEventHandler.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/kernel/time/TimeCounter.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/reflection/value/Value.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/script/LuaState.h"
#include "zeb/script/ScriptClassTable.h"
#include "zeb/seam/ActorLevels.h"
#include "zeb/seam/Game.h"

#include <lua.hpp>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace zeb
{
namespace
{
// Renaming an actor through its "name" property goes through the scene's uniqueness rule.
class ActorPropertyHandler final : public PropertyEventHandler
{
public:
    bool Set(const PropertyAccessEvent& event, const Value& value) override
    {
        if (event.property == nullptr || event.property->GetIndex() != 0 || event.owner == nullptr)
            return false;
        static_cast<Actor*>(static_cast<Entity*>(event.owner))->SetName(value.GetString());
        return true;
    }
};

ActorPropertyHandler& NameHandler()
{
    static ActorPropertyHandler handler;
    return handler;
}

EntityPtr& InstanceSlot()
{
    // Kept until the process ends (cleared explicitly at shutdown): nothing runs at exit.
    static auto* instance = new EntityPtr;
    return *instance;
}

struct SceneListeners
{
    std::mutex lock;
    std::vector<SceneListener*> listeners;
};

SceneListeners& Listeners()
{
    static auto* listeners = new SceneListeners;
    return *listeners;
}

bool IsGame(Entity* entity)
{
    return entity != nullptr && entity->IsKindOf(Game::ClassInfo());
}

// The live actor of a handle, held, or empty.
EntityPtr LiveActor(const EntityHandle& handle)
{
    EntityPtr entity = handle.Lock();
    if (entity && !entity->IsKindOf(Actor::ClassInfo()))
        entity.Reset(nullptr);
    return entity;
}

Actor* CheckActorArgument(lua_State* state)
{
    Entity* entity = LuaIsEntity(state, 2) ? LuaToEntity(state, 2) : nullptr;
    if (entity == nullptr || !entity->IsKindOf(Actor::ClassInfo()))
        luaL_error(state, "arg2 must be an actor!");
    return static_cast<Actor*>(entity);
}

Game* CheckGameArgument(lua_State* state)
{
    Entity* entity = LuaIsEntity(state, 2) ? LuaToEntity(state, 2) : nullptr;
    if (!IsGame(entity))
        luaL_error(state, "arg2 must be a game");
    return static_cast<Game*>(entity);
}

// The text of a result code in script messages (the engine's code-to-text lookup gives the empty text).
const char* CodeText(ErrorCode)
{
    return "";
}
} // namespace

// ---- Unique names ------------------------------------------------------------------------------

String MakeUniqueNameFrom(const String& name, bool (*taken)(const String& candidate, const void* map), const void* map)
{
    if (!taken(name, map))
        return name;
    const std::string text(name.CStr(), name.GetLength());
    std::size_t digits = text.size();
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9')
        --digits;
    std::string base = text;
    long long counter = 0;
    if (digits != 0 && digits != text.size())
    {
        base = text.substr(0, digits);
        const std::string suffix = text.substr(digits);
        counter = 0;
        for (char c : suffix)
        {
            if (counter > 922337203685477580LL)
                break; // a suffix beyond 64 bits keeps the value it reached
            counter = counter * 10 + (c - '0');
        }
    }
    for (;;)
    {
        char number[32];
        zeb::snprintf(number, sizeof(number), "%04lld", counter);
        const String candidate((base + number).c_str());
        if (!taken(candidate, map))
            return candidate;
        ++counter;
    }
}

// ---- Scene listeners ---------------------------------------------------------------------------

void AddSceneListener(SceneListener* listener)
{
    std::lock_guard<std::mutex> hold(Listeners().lock);
    Listeners().listeners.push_back(listener);
}

void RemoveSceneListener(SceneListener* listener)
{
    std::lock_guard<std::mutex> hold(Listeners().lock);
    std::erase(Listeners().listeners, listener);
}

void NotifySceneCreated(const String& name)
{
    std::vector<SceneListener*> listeners;
    {
        std::lock_guard<std::mutex> hold(Listeners().lock);
        listeners = Listeners().listeners;
    }
    for (SceneListener* listener : listeners)
        listener->OnSceneCreated(name);
}

void NotifySceneRemoved(const String& name)
{
    std::vector<SceneListener*> listeners;
    {
        std::lock_guard<std::mutex> hold(Listeners().lock);
        listeners = Listeners().listeners;
    }
    for (SceneListener* listener : listeners)
        listener->OnSceneRemoved(name);
}

// ---- Actor -------------------------------------------------------------------------------------

EntityInfo& Actor::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised = (info.Initialize(sizeof(Actor), "ZebCore", 0x40004), true);
    return info;
}

void Actor::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.IsRegistered())
        return;
    info.RegisterName("Actor");
    info.SetVersion(0);
    info.SetSuper(&Entity::ClassInfo());
    info.AddProperty(kTypeString, "name", ZEB_OFFSET_OF(Actor, m_name));
    info.AddProperty(kTypeString, "actorLevelName", ZEB_OFFSET_OF(Actor, m_actorLevelName));
    info.AddProperty(kTypeString, "sceneName", ZEB_OFFSET_OF(Actor, m_sceneName));
    info.AddUInt8StringMapProperty("actorTags", ZEB_OFFSET_OF(Actor, m_actorTags));
    info.AddPropertyAccessor("name", "name", "rw", &NameHandler());
    info.AddPropertyAccessor("actorLevelName", "actorLevelName", "r", nullptr);
    info.AddPropertyAccessor("sceneName", "sceneName", "r", nullptr);
    info.AddPropertyAccessor("actorTags", "actorTags", "r", nullptr);
    info.MarkPropertyBit3("actorTags");
    info.DeclareScriptClass(&Actor::RegisterScriptFunctions);
    zeb::BindScriptClassInState(&Actor::RegisterScriptFunctions);
}

Actor::Actor(const String& name, const String& levelName) : m_name(name)
{
    Construct(levelName);
    if (ActorCollector* collector = GetActorCollector())
        collector->Register(this);
}

Actor::Actor(Lua& lua, const String& levelName)
{
    // References taken while the constructor hands the actor around must not delete it.
    Entity::AddReference(this);
    Construct(levelName);
    lua_State* state = lua.GetState();
    const int top = lua_gettop(state);
    if (lua_istable(state, 2))
    {
        lua_getfield(state, 2, "name");
        if (lua_isstring(state, -1))
            m_name = LuaToString(state, -1);
        lua_pop(state, 1);
        lua_getfield(state, 2, "scene");
        Scene* scene = nullptr;
        if (lua_type(state, -1) == LUA_TSTRING)
        {
            if (Application* application = Application::GetInstance())
                scene = application->FindScene(LuaToString(state, -1));
        }
        else if (LuaIsEntity(state, -1))
        {
            Entity* entity = LuaToEntity(state, -1);
            if (entity != nullptr && entity->IsKindOf(Scene::ClassInfo()))
                scene = static_cast<Scene*>(entity);
        }
        if (scene != nullptr)
            scene->AddActor(*this);
    }
    if (ActorCollector* collector = GetActorCollector())
        collector->Register(this);
    lua_settop(state, top);
    Entity::DropReferenceKeepingEntity(this);
}

Actor::~Actor() = default;

void Actor::Construct(const String& levelName)
{
    m_level = ActorLevels::FindIndex(levelName);
    m_actorLevelName = ActorLevels::GetName(m_level);
}

void Actor::DeleteThis()
{
    // Handles stop resolving now; the memory may outlive this call until the tick's jobs have run.
    if (impl::HandlerT<Entity>* handler = GetHandle().GetHandler())
        handler->SetTarget(nullptr);
    m_released = 1;
    if (m_scene != nullptr)
        m_scene->RemoveActor(*this);
    if (ActorCollector* collector = m_collector)
        collector->Release(this);
    else
        delete this;
}

void Actor::Update(ActorWorkerContext& /*context*/) {}

void Actor::OnActModeChanged(std::uint32_t /*mode*/) {}

const char* Actor::GetJobMarker() const
{
    return ActorLevels::GetMarker(m_level);
}

const String& Actor::SetName(const String& name)
{
    if (m_scene != nullptr)
        return m_scene->RenameActor(*this, name);
    m_name = name;
    return m_name;
}

void Actor::SetScene(Scene* scene)
{
    m_scene = scene;
    m_sceneName = scene != nullptr ? scene->GetName() : String();
}

void Actor::RegisterScriptFunctions(Lua& lua)
{
    ScriptClassRegistrar registrar(lua, ClassInfo());
    registrar.RegisterMember("AddToScene", &Actor::AddToSceneScript);
}

int Actor::AddToSceneScript(Lua& lua)
{
    lua_State* state = lua.GetState();
    if (m_scene != nullptr)
        return luaL_error(state, "Actor(%s) is already a member of scene(%s)", m_name.CStr(), m_scene->GetName().CStr());
    if (lua_isstring(state, 2))
    {
        Application* application = Application::GetInstance();
        if (application == nullptr)
            return luaL_error(state, "cannot find game instance");
        const String name = LuaToString(state, 2);
        Scene* scene = application->FindScene(name);
        if (scene == nullptr)
            return luaL_error(state, "cannot find scene(%s)", name.CStr());
        scene->AddActor(*this);
        return 0;
    }
    if (LuaIsEntity(state, 2))
    {
        Entity* entity = LuaToEntity(state, 2);
        if (entity == nullptr || !entity->IsKindOf(Scene::ClassInfo()))
            return luaL_typerror(state, 2, "Scene");
        static_cast<Scene*>(entity)->AddActor(*this);
        return 0;
    }
    return luaL_error(state, "arg2 must be string or entity(Scene)");
}

// ---- Scene -------------------------------------------------------------------------------------

EntityInfo& Scene::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised = (info.Initialize(sizeof(Scene), "ZebCore", 0x40004), true);
    return info;
}

void Scene::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.IsRegistered())
        return;
    info.RegisterName("Scene");
    info.SetVersion(0);
    info.SetSuper(&Actor::ClassInfo());
    info.DeclareScriptClass(&Scene::RegisterScriptFunctions);
    // The class script, when one exists, is loaded with the table builder as its post-load step.
    info.BindScriptClass(&Scene::RegisterScriptFunctions);
    zeb::BindScriptClassInState(&Scene::RegisterScriptFunctions);
}

Scene::Scene(const String& name) : Actor(name, String("Daemon")) {}

Scene::~Scene()
{
    std::vector<EntityPtr> members;
    for (auto it = m_actors.Begin(); it != m_actors.End(); ++it)
    {
        EntityPtr actor = LiveActor(it.Value());
        if (actor)
            members.push_back(actor);
    }
    for (const EntityPtr& member : members)
    {
        auto* actor = static_cast<Actor*>(member.Get());
        actor->SetScene(nullptr);
        m_actors.Remove(actor->m_name);
    }
}

void Scene::AddActor(Actor& actor)
{
    if (actor.m_scene != nullptr)
        return;
    if (!m_actors.Find(actor.m_name).IsEnd())
        actor.m_name = MakeUniqueName(actor.m_name, m_actors);
    m_actors.Insert(actor.m_name, actor.GetHandle(), true);
    actor.SetScene(this);
}

void Scene::RemoveActor(Actor& actor)
{
    actor.SetScene(nullptr);
    m_actors.Remove(actor.m_name);
}

Actor* Scene::FindActor(const char* name) const
{
    const auto found = m_actors.Find(String(name));
    if (found.IsEnd())
        return nullptr;
    const EntityPtr actor = LiveActor(found.Value());
    return static_cast<Actor*>(actor.Get());
}

const String& Scene::RenameActor(Actor& actor, const String& name)
{
    if (name == actor.m_name)
        return actor.m_name;
    const String old = actor.m_name;
    actor.m_name = MakeUniqueName(name, m_actors);
    m_actors.Remove(old);
    m_actors.Insert(actor.m_name, actor.GetHandle(), true);
    return actor.m_name;
}

void Scene::RegisterScriptFunctions(Lua& lua)
{
    ScriptClassRegistrar registrar(lua, ClassInfo());
    registrar.RegisterMember("GetApplication", &Scene::GetApplicationScript)
        .RegisterMember("AddActor", &Scene::AddActorScript)
        .RegisterMember("RemoveActor", &Scene::RemoveActorScript)
        .RegisterMember("FindActor", &Scene::FindActorScript)
        .RegisterMember("GetActorList", &Scene::GetActorListScript);
}

int Scene::GetApplicationScript(Lua& lua)
{
    if (m_application == nullptr)
    {
        lua_pushnil(lua);
        return 1;
    }
    LuaPushEntity(lua, m_application);
    return 1;
}

int Scene::AddActorScript(Lua& lua)
{
    AddActor(*CheckActorArgument(lua));
    return 0;
}

int Scene::RemoveActorScript(Lua& lua)
{
    RemoveActor(*CheckActorArgument(lua));
    return 0;
}

int Scene::FindActorScript(Lua& lua)
{
    const LuaStringView name = LuaCheckStringView(lua, 2);
    const auto found = m_actors.Find(name.GetId());
    const EntityPtr actor = found.IsEnd() ? EntityPtr() : LiveActor(found.Value());
    if (!actor)
        lua_pushnil(lua);
    else
        LuaPushEntity(lua, actor.Get());
    return 1;
}

int Scene::GetActorListScript(Lua& lua)
{
    lua_State* state = lua.GetState();
    lua_newtable(state);
    for (auto it = m_actors.Begin(); it != m_actors.End(); ++it)
    {
        const EntityPtr actor = LiveActor(it.Value());
        if (!actor)
            continue;
        LuaPushString(state, it.Key());
        LuaPushEntity(state, actor.Get());
        lua_rawset(state, -3);
    }
    return 1;
}

// ---- Application -------------------------------------------------------------------------------

EntityInfo& Application::ClassInfo()
{
    static EntityInfo info;
    [[maybe_unused]] static const bool initialised =
        (info.Initialize(sizeof(Application), "ZebCore", 0x40004), true);
    return info;
}

void Application::RegisterEntity()
{
    EntityInfo& info = ClassInfo();
    if (info.IsRegistered())
        return;
    info.RegisterName("Application");
    info.SetVersion(0);
    info.SetSuper(&Actor::ClassInfo());
    info.DeclareScriptClass(&Application::RegisterScriptFunctions);
    zeb::BindScriptClassInState(&Application::RegisterScriptFunctions);
}

Application::Application(Lua& lua) : Actor(lua, String("Application"))
{
    m_startTime = TimeCounter::Now();
    m_lastTime = m_startTime;
    InstanceSlot() = EntityPtr(this);
}

Application::~Application()
{
    for (auto it = m_games.Begin(); it != m_games.End(); ++it)
    {
        if (Entity* game = it.Value().Get())
            static_cast<Game*>(game)->SetApplication(nullptr);
    }
    for (auto it = m_scenes.Begin(); it != m_scenes.End(); ++it)
    {
        if (Entity* scene = it.Value().Get())
            static_cast<Scene*>(scene)->SetApplication(nullptr);
    }
    m_mainGame = nullptr;
    m_games.Clear();
    m_scenes.Clear();
}

Application* Application::GetInstance()
{
    return static_cast<Application*>(InstanceSlot().Get());
}

void Application::ClearInstance()
{
    InstanceSlot().Reset(nullptr);
}

Scene* Application::CreateScene(const String& name)
{
    if (FindScene(name) != nullptr)
        return nullptr;
    auto* scene = new Scene(name);
    m_scenes.Insert(name, EntityPtr(scene), true);
    scene->SetApplication(this);
    return scene;
}

void Application::RemoveScene(Scene& scene)
{
    if (scene.GetApplication() != this)
        return;
    scene.SetApplication(nullptr);
    const String name = scene.GetName(); // the map may hold the scene's last reference
    m_scenes.Remove(name);
}

Scene* Application::FindScene(const String& name) const
{
    const auto found = m_scenes.Find(name);
    return found.IsEnd() ? nullptr : static_cast<Scene*>(found.Value().Get());
}

Scene* Application::FindScene(const char* name) const
{
    return FindScene(String(name));
}

ErrorCode Application::AddGame(const EntityPtr& gamePointer)
{
    auto* game = static_cast<Game*>(gamePointer.Get());
    if (game == nullptr || game->GetApplication() != nullptr)
        return kErrorGameHasApplication;
    const String name = MakeUniqueName(game->GetName(), m_games);
    game->SetName(name);
    m_games.Insert(game->GetName(), gamePointer, true);
    game->SetApplication(this);
    return kSuccess;
}

ErrorCode Application::RemoveGame(const EntityPtr& gamePointer)
{
    auto* game = static_cast<Game*>(gamePointer.Get());
    if (game == nullptr)
        return kErrorGameNotHeld;
    const auto found = m_games.Find(game->GetName());
    if (found.IsEnd() || found.Value().Get() != game)
        return kErrorGameNotHeld;
    const EntityPtr keep = gamePointer;
    m_games.Remove(game->GetName());
    game->SetApplication(nullptr);
    if (m_mainGame == game)
        m_mainGame = nullptr;
    return kSuccess;
}

ErrorCode Application::SetMainGame(const EntityPtr& gamePointer)
{
    auto* game = static_cast<Game*>(gamePointer.Get());
    if (game == nullptr)
    {
        m_mainGame = nullptr;
        return kSuccess;
    }
    const auto found = m_games.Find(game->GetName());
    if (found.IsEnd() || found.Value().Get() != game)
        return kErrorGameNotHeld;
    m_mainGame = game;
    return kSuccess;
}

EntityPtr Application::GetGame(const String& name) const
{
    const auto found = m_games.Find(name);
    return found.IsEnd() ? EntityPtr() : found.Value();
}

void Application::Update(ActorWorkerContext& /*context*/)
{
    const std::uint64_t now = TimeCounter::Now();
    m_lastInterval = now - m_lastTime;
    m_lastTime = now;
    ++m_tickCount;
    // An act-mode change would reach the stage block groups here; none exist yet (data sets).
    (void)IsActModeChanged();
    File::UpdateLoadingFiles();
}

void Application::OnActModeChanged(std::uint32_t mode)
{
    std::vector<EntityPtr> games;
    for (auto it = m_games.Begin(); it != m_games.End(); ++it)
        games.push_back(it.Value());
    for (const EntityPtr& game : games)
        static_cast<Game*>(game.Get())->OnActModeChanged(mode);
}

void Application::RegisterScriptFunctions(Lua& lua)
{
    ScriptClassRegistrar registrar(lua, ClassInfo());
    registrar.RegisterCallOperator(&Application::CreateScript)
        .RegisterStaticFunction("GetInstance", &Application::GetInstanceScript)
        .RegisterMember("GetScene", &Application::GetSceneScript)
        .RegisterMember("AddGame", &Application::AddGameScript)
        .RegisterMember("RemoveGame", &Application::RemoveGameScript)
        .RegisterMember("SetMainGame", &Application::SetMainGameScript)
        .RegisterMember("GetMainGame", &Application::GetMainGameScript)
        .RegisterMember("GetGame", &Application::GetGameScript)
        .RegisterMember("GetGames", &Application::GetGamesScript);
}

int Application::CreateScript(Lua& lua)
{
    auto* application = new Application(lua);
    LuaPushEntity(lua, application);
    return 1;
}

int Application::GetInstanceScript(Lua& lua)
{
    Application* application = GetInstance();
    if (application == nullptr)
        lua_pushnil(lua);
    else
        LuaPushEntity(lua, application);
    return 1;
}

int Application::GetSceneScript(Lua& lua)
{
    const LuaStringView name = LuaCheckStringView(lua, 2);
    Scene* scene = FindScene(String(name.text, name.length));
    if (scene == nullptr)
        lua_pushnil(lua);
    else
        LuaPushEntity(lua, scene);
    return 1;
}

int Application::AddGameScript(Lua& lua)
{
    Game* game = CheckGameArgument(lua);
    const ErrorCode result = AddGame(EntityPtr(game));
    if (result != kSuccess)
        return luaL_error(lua, "cannot add a game to application: %s", CodeText(result));
    return 0;
}

int Application::RemoveGameScript(Lua& lua)
{
    Game* game = CheckGameArgument(lua);
    const ErrorCode result = RemoveGame(EntityPtr(game));
    if (result != kSuccess)
        return luaL_error(lua, "cannot remove a game to application: %s", CodeText(result));
    return 0;
}

int Application::SetMainGameScript(Lua& lua)
{
    Game* game = CheckGameArgument(lua);
    const ErrorCode result = SetMainGame(EntityPtr(game));
    if (result != kSuccess)
        return luaL_error(lua, "cannot set main game: %s", CodeText(result));
    return 0;
}

int Application::GetMainGameScript(Lua& lua)
{
    if (m_mainGame == nullptr)
        lua_pushnil(lua);
    else
        LuaPushEntity(lua, m_mainGame);
    return 1;
}

int Application::GetGameScript(Lua& lua)
{
    const EntityPtr game = GetGame(LuaToString(lua, 2));
    if (!game)
        lua_pushnil(lua);
    else
        LuaPushEntity(lua, game.Get());
    return 1;
}

int Application::GetGamesScript(Lua& lua)
{
    lua_State* state = lua.GetState();
    lua_newtable(state);
    for (auto it = m_games.Begin(); it != m_games.End(); ++it)
    {
        LuaPushString(state, it.Key());
        LuaPushEntity(state, it.Value().Get());
        lua_rawset(state, -3);
    }
    return 1;
}
} // namespace zeb
