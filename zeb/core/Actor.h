#pragma once
// Actors: entities with a name unique in their scene, an actor level that decides when in the tick
// their update runs, and a per-tick update the actor collector schedules as a job. zeb::Application
// is the process-wide root actor (games by name, every scene by name, the main game, the frame
// clock); zeb::Scene is a named container of actors that keeps their names unique.
//
// Ownership: the application holds its games and every scene; a game holds its scenes; a scene holds
// only handles of its actors, and raw back-pointers go the other way.
#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityInfo.h"
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/reflection/container/StringMap.h"
#include "zeb/reflection/string/String.h"

#include <cstdint>

namespace zeb
{
class ActorCollector;
class Application;
class Game;
class Lua;
class Scene;
struct ActorWorkerContext;
namespace impl
{
class ActorJob;
}

constexpr ErrorCode kErrorGameHasApplication = static_cast<ErrorCode>(0x84e89026);
constexpr ErrorCode kErrorGameNotHeld = static_cast<ErrorCode>(0x84e89028);
constexpr ErrorCode kErrorSceneOfAnotherGame = static_cast<ErrorCode>(0x84e89029);

// `name` when the map has no entry for it; otherwise its base (without trailing digits) followed by
// the first free counter formatted "%04d", counting from the trailing digits' value.
template <class T> String MakeUniqueName(const String& name, const StringMap<T>& map);

class Actor : public Entity
{
public:
    Actor(const String& name, const String& levelName);
    // Script construction: argument 2 may be a table {name = ..., scene = <name or scene>}.
    Actor(Lua& lua, const String& levelName);
    ~Actor() override;

    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }
    static void RegisterEntity();

    // The last release: the handle stops resolving, the actor leaves its scene, and the collector
    // deletes it at once or after the tick's actor jobs.
    void DeleteThis() override;
    // The per-tick update, on the worker that runs the actor's job.
    virtual void Update(ActorWorkerContext& context);
    virtual void OnActModeChanged(std::uint32_t mode);
    // The profiling marker of the actor's level; null for the error level.
    virtual const char* GetJobMarker() const;

    // In a scene the scene decides the final name; the name the actor has afterwards.
    const String& SetName(const String& name);
    void SetScene(Scene* scene);

    const String& GetName() const { return m_name; }
    const String& GetActorLevelName() const { return m_actorLevelName; }
    std::uint32_t GetLevel() const { return m_level; }
    const String& GetSceneName() const { return m_sceneName; }
    Scene* GetScene() const { return m_scene; }
    StringMap<std::uint8_t>& GetTags() { return m_actorTags; }
    const StringMap<std::uint8_t>& GetTags() const { return m_actorTags; }
    bool IsReleased() const { return m_released != 0; }

    static void RegisterScriptFunctions(Lua& lua);
    // "AddToScene" (scene name or scene entity).
    int AddToSceneScript(Lua& lua);

private:
    friend class ActorCollector;
    friend class Scene;
    void Construct(const String& levelName);

    String m_name;
    ActorCollector* m_collector = nullptr;
    String m_actorLevelName;
    std::uint32_t m_level = 0;
    String m_sceneName;
    Scene* m_scene = nullptr;
    StringMap<std::uint8_t> m_actorTags;
    std::uint8_t m_released = 0;
    SharedPtr<impl::ActorJob> m_job;
};

class Scene : public Actor
{
public:
    explicit Scene(const String& name);
    ~Scene() override;

    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }
    static void RegisterEntity();

    void AddActor(Actor& actor);
    void RemoveActor(Actor& actor);
    // A live actor of that name, or null.
    Actor* FindActor(const char* name) const;
    const String& RenameActor(Actor& actor, const String& name);

    Application* GetApplication() const { return m_application; }
    void SetApplication(Application* application) { m_application = application; }
    Game* GetGame() const { return m_game; }
    void SetGame(Game* game) { m_game = game; }
    const StringMap<EntityHandle>& GetActors() const { return m_actors; }

    static void RegisterScriptFunctions(Lua& lua);
    int GetApplicationScript(Lua& lua);
    int AddActorScript(Lua& lua);
    int RemoveActorScript(Lua& lua);
    int FindActorScript(Lua& lua);
    int GetActorListScript(Lua& lua);

private:
    Application* m_application = nullptr;
    Game* m_game = nullptr;
    StringMap<EntityHandle> m_actors;
};

class Application : public Actor
{
public:
    // Script construction; the new application becomes the instance.
    explicit Application(Lua& lua);
    ~Application() override;

    static EntityInfo& ClassInfo();
    const EntityInfo* GetClassInfo() const override { return &ClassInfo(); }
    static void RegisterEntity();

    static Application* GetInstance();
    static void ClearInstance();

    // Null when a scene of that name exists.
    Scene* CreateScene(const String& name);
    void RemoveScene(Scene& scene);
    Scene* FindScene(const String& name) const;
    Scene* FindScene(const char* name) const;
    ErrorCode AddGame(const EntityPtr& game);
    ErrorCode RemoveGame(const EntityPtr& game);
    ErrorCode SetMainGame(const EntityPtr& game);
    Game* GetMainGame() const { return m_mainGame; }
    EntityPtr GetGame(const String& name) const;
    const StringMap<EntityPtr>& GetGames() const { return m_games; }
    const StringMap<EntityPtr>& GetScenes() const { return m_scenes; }

    void Update(ActorWorkerContext& context) override;
    void OnActModeChanged(std::uint32_t mode) override;

    // The frame clock: engine time stamps of the start and the last update, the last interval, the
    // number of updates.
    std::uint64_t GetStartTime() const { return m_startTime; }
    std::uint64_t GetLastTime() const { return m_lastTime; }
    std::uint64_t GetLastInterval() const { return m_lastInterval; }
    std::uint64_t GetTickCount() const { return m_tickCount; }

    static void RegisterScriptFunctions(Lua& lua);
    static int CreateScript(Lua& lua);
    static int GetInstanceScript(Lua& lua);
    int GetSceneScript(Lua& lua);
    int AddGameScript(Lua& lua);
    int RemoveGameScript(Lua& lua);
    int SetMainGameScript(Lua& lua);
    int GetMainGameScript(Lua& lua);
    int GetGameScript(Lua& lua);
    int GetGamesScript(Lua& lua);

private:
    StringMap<EntityPtr> m_scenes;
    std::uint64_t m_startTime = 0;
    std::uint64_t m_lastTime = 0;
    std::uint64_t m_lastInterval = 0;
    std::uint64_t m_tickCount = 0;
    StringMap<EntityPtr> m_games;
    Game* m_mainGame = nullptr;
};

// Listeners of scene creation and removal: a process-wide set that nothing in the engine core adds to.
class SceneListener
{
public:
    virtual ~SceneListener() = default;
    virtual void OnSceneCreated(const String& name) = 0;
    virtual void OnSceneRemoved(const String& name) = 0;
};
void AddSceneListener(SceneListener* listener);
void RemoveSceneListener(SceneListener* listener);
void NotifySceneCreated(const String& name);
void NotifySceneRemoved(const String& name);

// ---- Unique names ------------------------------------------------------------------------------

String MakeUniqueNameFrom(const String& name, bool (*taken)(const String& candidate, const void* map),
                          const void* map);

template <class T> String MakeUniqueName(const String& name, const StringMap<T>& map)
{
    return MakeUniqueNameFrom(
        name, [](const String& candidate, const void* m) { return !static_cast<const StringMap<T>*>(m)->Find(candidate).IsEnd(); },
        &map);
}
} // namespace zeb
