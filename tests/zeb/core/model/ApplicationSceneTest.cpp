#include "CoreModelSupport.h"

#include "zeb/entity/EntityMemory.h"
#include "zeb/entity/access/TypedPropertyAccess.h"
#include "zeb/reflection/property/PropertyInfo.h"
#include "zeb/script/LuaConvert.h"
#include "zeb/seam/Game.h"
#include "zeb/seam/StandardEntities.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

using namespace zeb;
using namespace zebtest;

namespace
{
class ApplicationScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        state = GetScriptState()->GetState();
        RunEngineFrame();
    }
    void TearDown() override
    {
        RunLua(state, "app, game, scene, a, b = nil, nil, nil, nil, nil");
        Application::ClearInstance();
        ReleaseKeptEntities();
        RunEngineFrame();
    }
    std::string Run(const std::string& code) { return RunLua(state, code); }
    std::string Eval(const std::string& expression) { return zebtest::Eval(state, expression); }

    lua_State* state = nullptr;
    ActorLog log;
};

struct SceneHolder
{
    SceneHolder() : scene(new Scene(String("Holder"))) {}
    Scene& Get() { return static_cast<Scene&>(*scene); }
    EntityPtr scene;
};
} // namespace

TEST_F(ApplicationScene, NamesStayUniqueInAScene)
{
    SceneHolder holder;
    Scene& scene = holder.Get();
    EntityPtr first(new LoggingActor(log, "Enemy", "User"));
    EntityPtr second(new LoggingActor(log, "Enemy", "User"));
    EntityPtr third(new LoggingActor(log, "Enemy", "User"));
    EntityPtr fourth(new LoggingActor(log, "Enemy0000", "User"));
    EntityPtr tree(new LoggingActor(log, "Tree12", "User"));
    EntityPtr otherTree(new LoggingActor(log, "Tree12", "User"));
    for (const EntityPtr& actor : {first, second, third, fourth, tree, otherTree})
        scene.AddActor(static_cast<Actor&>(*actor));
    EXPECT_STREQ(static_cast<Actor&>(*second).GetName().CStr(), "Enemy0000");
    EXPECT_STREQ(static_cast<Actor&>(*third).GetName().CStr(), "Enemy0001");
    EXPECT_STREQ(static_cast<Actor&>(*fourth).GetName().CStr(), "Enemy0002");
    EXPECT_STREQ(static_cast<Actor&>(*otherTree).GetName().CStr(), "Tree0012");
    EXPECT_STREQ(static_cast<Actor&>(*first).GetSceneName().CStr(), "Holder");
    EXPECT_EQ(scene.FindActor("Enemy0001"), third.Get());

    // Renaming to its own name changes nothing; to a taken name gives a unique one.
    Actor& renamed = static_cast<Actor&>(*first);
    EXPECT_STREQ(renamed.SetName(String("Enemy")).CStr(), "Enemy");
    EXPECT_STREQ(renamed.SetName(String("Tree12")).CStr(), "Tree0013");
    EXPECT_EQ(scene.FindActor("Tree0013"), first.Get());
    EXPECT_EQ(scene.FindActor("Enemy"), nullptr);
    // Through the "name" property: the same rule.
    const PropertyInfo* name = Actor::ClassInfo().FindProperty("name");
    ASSERT_NE(name, nullptr);
    SetPropertyValue(renamed, *name, 0, Value(String("Enemy0000")), true);
    EXPECT_STREQ(renamed.GetName().CStr(), "Enemy0003");

    // Already in a scene: another scene's AddActor does nothing.
    SceneHolder other;
    other.Get().AddActor(renamed);
    EXPECT_EQ(renamed.GetScene(), &scene);

    // Releasing the last reference takes the actor out of its scene first.
    third.Reset(nullptr);
    EXPECT_EQ(scene.FindActor("Enemy0001"), nullptr);
    EXPECT_TRUE(scene.GetActors().Find(String("Enemy0001")).IsEnd());
}

TEST_F(ApplicationScene, ApplicationsOwnGamesAndScenesFromScripts)
{
    ASSERT_EQ(Run("app = Application({ name = 'App' })"), "");
    EXPECT_EQ(Eval("Application.GetInstance() == app"), "true");
    EXPECT_EQ(Eval("app:GetClassName()"), "Application");
    EXPECT_EQ(Eval("app.name"), "App");
    EXPECT_EQ(Eval("app.actorLevelName"), "Application");
    ASSERT_EQ(Run("game = Game({ name = 'Main' }); app:AddGame(game); app:SetMainGame(game)"), "");
    EXPECT_EQ(Eval("app:GetMainGame() == game"), "true");
    EXPECT_EQ(Eval("app:GetGame('Main') == game"), "true");
    EXPECT_EQ(Eval("app:GetGames().Main == game"), "true");
    EXPECT_TRUE(Contains(Run("app:AddGame(game)"), "cannot add a game to application: "));
    EXPECT_TRUE(Contains(Run("app:SetMainGame(nil)"), "arg2 must be a game"));
    EXPECT_TRUE(Contains(Run("app:AddGame(app)"), "arg2 must be a game"));
    ASSERT_EQ(Run("b = Game({ name = 'Main' })"), "");
    EXPECT_TRUE(Contains(Run("app:SetMainGame(b)"), "cannot set main game: "));
    EXPECT_TRUE(Contains(Run("app:RemoveGame(b)"), "cannot remove a game to application: "));
    ASSERT_EQ(Run("app:AddGame(b)"), "");
    EXPECT_EQ(Eval("b.name"), "Main0000"); // unique among the games

    ASSERT_EQ(Run("scene = game:CreateScene('Pitch')"), "");
    EXPECT_EQ(Eval("game:CreateScene('Pitch')"), "nil"); // the name is in use
    EXPECT_EQ(Eval("app:GetScene('Pitch') == scene"), "true");
    EXPECT_EQ(Eval("scene:GetApplication() == app"), "true");
    ASSERT_EQ(Run("a = Game({ name = 'Visitor', scene = 'Pitch' })"), "");
    EXPECT_EQ(Eval("a.sceneName"), "Pitch");
    EXPECT_EQ(Eval("scene:FindActor('Visitor') == a"), "true");
    EXPECT_EQ(Eval("scene:CountActors()"), "1"); // from the class script
    EXPECT_TRUE(Contains(Run("a:AddToScene('Pitch')"), "Actor(Visitor) is already a member of scene(Pitch)"));
    ASSERT_EQ(Run("scene:RemoveActor(a)"), "");
    EXPECT_EQ(Eval("a.sceneName"), "");
    EXPECT_TRUE(Contains(Run("a:AddToScene('Nowhere')"), "cannot find scene(Nowhere)"));
    EXPECT_TRUE(Contains(Run("a:AddToScene(game)"), "Scene expected"));
    EXPECT_TRUE(Contains(Run("a:AddToScene(true)"), "arg2 must be string or entity(Scene)"));
    EXPECT_TRUE(Contains(Run("scene:AddActor(5)"), "arg2 must be an actor!"));
    ASSERT_EQ(Run("a:AddToScene(scene)"), "");
    EXPECT_EQ(Eval("scene:GetActorList().Visitor == a"), "true");
    EXPECT_EQ(Eval("game:RemoveScene(scene)"), "0");
    EXPECT_EQ(Eval("app:GetScene('Pitch')"), "nil");

    // The application updates as the actor of its level: its frame clock advances each tick.
    Application* application = Application::GetInstance();
    ASSERT_NE(application, nullptr);
    RunEngineFrame();
    const std::uint64_t ticks = application->GetTickCount();
    RunEngineFrame();
    EXPECT_EQ(application->GetTickCount(), ticks + 1);
}

TEST_F(ApplicationScene, ActorsOfTwoScenesRunAsJobsOfTheirLevelsEachTick)
{
    ASSERT_EQ(Run("app = Application({ name = 'App' })"), "");
    Application* application = Application::GetInstance();
    ASSERT_NE(application, nullptr);
    Scene* home = application->CreateScene(String("Home"));
    Scene* away = application->CreateScene(String("Away"));
    ASSERT_NE(home, nullptr);
    ASSERT_NE(away, nullptr);
    EXPECT_EQ(application->CreateScene(String("Home")), nullptr);

    std::vector<EntityPtr> actors;
    const auto add = [&](Scene& scene, const char* name, const char* level) {
        actors.emplace_back(new LoggingActor(log, name, level));
        scene.AddActor(static_cast<Actor&>(*actors.back()));
    };
    add(*home, "homeUser", "User");
    add(*away, "awayGame", "Game");
    add(*home, "homeDaemon", "Daemon");
    add(*away, "awayUser", "User");
    add(*home, "homeGame", "Game");
    EXPECT_EQ(home->FindActor("homeGame"), actors[4].Get());
    EXPECT_EQ(away->FindActor("homeGame"), nullptr);

    RunEngineFrame(); // the new actors get their jobs at the end of this tick
    log.Take();
    const std::uint64_t ticks = application->GetTickCount();
    for (int tick = 0; tick < 3; ++tick)
    {
        RunEngineFrame();
        const std::vector<std::string> order = log.Take();
        ASSERT_EQ(order.size(), 5u);
        EXPECT_LT(IndexOf(order, "awayGame"), IndexOf(order, "homeGame")); // creation order in its level
        EXPECT_LT(IndexOf(order, "homeGame"), IndexOf(order, "homeDaemon"));
        EXPECT_LT(IndexOf(order, "homeDaemon"), IndexOf(order, "homeUser"));
        EXPECT_LT(IndexOf(order, "homeDaemon"), IndexOf(order, "awayUser"));
    }
    EXPECT_EQ(application->GetTickCount(), ticks + 3);

    // Leaving its scene does not stop an actor's job; releasing it does.
    away->RemoveActor(static_cast<Actor&>(*actors[1]));
    RunEngineFrame();
    EXPECT_TRUE(Contains(log.Take(), "awayGame"));
    actors.clear();
    RunEngineFrame();
    RunEngineFrame();
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ApplicationScene, WithoutAnApplicationScenesCannotBeFound)
{
    Application::ClearInstance();
    ASSERT_EQ(Run("a = Game({ name = 'Alone', scene = 'Anything' })"), "");
    EXPECT_EQ(Eval("a.sceneName"), "");
    EXPECT_TRUE(Contains(Run("a:AddToScene('Anything')"), "cannot find game instance"));
}

TEST_F(ApplicationScene, ScriptFilesLoadOnTheAsynchronousThread)
{
    const std::string path = "core_model_script_" + std::to_string(::getpid()) + ".lua";
    std::ofstream(path) << "return { Answer = function() return 42 end }\n";
    FilePtr<File> file = File::GetOrCreate(Path(path.c_str()));
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->IsKindOf(ScriptFile::ClassInfo()));
    EXPECT_EQ(file->WaitLoaded(), kSuccess);
    const std::string table = path.substr(0, path.size() - 4);
    EXPECT_EQ(Eval(table + ".Answer()"), "42");
    std::ofstream(path) << "return { Answer = function() return 43 end }\n";
    EXPECT_EQ(file->Reload(), kSuccess);
    EXPECT_EQ(Eval(table + ".Answer()"), "43");
    file = FilePtr<File>();
    std::filesystem::remove(path);
}

TEST_F(ApplicationScene, TheEngineLibraryReachesActModesAndTheDump)
{
    EXPECT_EQ(Eval("Zeb.GetActMode()"), "0");
    ASSERT_EQ(Run("Zeb.SetActMode(5)"), "");
    RunEngineFrame();
    EXPECT_EQ(Eval("Zeb.GetActMode()"), "5");
    ASSERT_EQ(Run("Zeb.SetActMode(0)"), "");
    RunEngineFrame();
    LogCapture capture;
    ASSERT_EQ(Run("Zeb.Info(Game({ name = 'Dumped' }))"), "");
    EXPECT_TRUE(Contains(capture.Text(), "class  : Game"));
    EXPECT_TRUE(Contains(capture.Text(), "    [m] CreateScene     @ Game           \n"));
    EXPECT_TRUE(Contains(Run("Zeb.Info(NULL)"), "entity is null"));
    EXPECT_TRUE(Contains(Run("Zeb.ClassInfo('NoSuchClass')"), "cannot find class \"NoSuchClass\"."));
    EXPECT_EQ(Run("Zeb.ClassInfo('Actor'); Zeb.ClassInfo()"), "");
    EXPECT_TRUE(Contains(capture.Text(), "= Zeb Classes =\n"));
    EXPECT_TRUE(Contains(capture.Text(), "r  : String          : actorLevelName  : StaticArray     :    1 @ Actor"));
    EXPECT_EQ(Eval("type(HidDriver.Override)"), "function");
    EXPECT_EQ(Run("HidDriver.Override('pad0'); HidDriver.Input()"), "");
}
