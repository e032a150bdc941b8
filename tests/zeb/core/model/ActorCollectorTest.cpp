#include "CoreModelSupport.h"

#include "zeb/core/ActMode.h"
#include "zeb/kernel/job/JobPool.h"
#include "zeb/seam/ActorLevels.h"
#include "zeb/seam/StandardEntities.h"

using namespace zeb;
using namespace zebtest;

namespace
{
[[maybe_unused]] const auto* g_environment = ::testing::AddGlobalTestEnvironment(new CoreModelEnvironment);

class ActorCollectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A tick with nothing new settles actors left by earlier tests.
        RunEngineFrame();
        log.Take();
    }
    void TearDown() override
    {
        actors.clear();
        RunEngineFrame();
        SetActMode(0);
        RunEngineFrame();
    }
    LoggingActor* Make(const char* name, const char* level, bool* destroyed = nullptr)
    {
        auto* actor = new LoggingActor(log, name, level, destroyed);
        actors.emplace_back(actor);
        return actor;
    }

    ActorLog log;
    std::vector<EntityPtr> actors;
};
} // namespace

TEST_F(ActorCollectorTest, TheLevelTableIsSortedWithItsBounds)
{
    const char* expected[] = {"Begin", "Application", "Game", "Stage", "Daemon", "User", "Performance", "Error", "End"};
    ASSERT_EQ(ActorLevels::GetCount(), 9u);
    for (std::uint32_t i = 0; i < 9; ++i)
        EXPECT_STREQ(ActorLevels::GetName(i).CStr(), expected[i]);
    EXPECT_EQ(ActorLevels::GetId(1), 0x10100000u);
    EXPECT_EQ(ActorLevels::GetId(7), 0xFFFFFFFEu);
    EXPECT_EQ(ActorLevels::GetErrorLevel(), 7u);
    EXPECT_EQ(ActorLevels::FindIndex("NoSuchLevel"), 7u);
    EXPECT_EQ(ActorLevels::GetFlags(99), 0u);
    EXPECT_EQ(GetLevelBeginPacket(7), nullptr); // the error level has no job points
    EXPECT_NE(GetLevelBeginPacket(4), nullptr);
    EXPECT_EQ(GetJobPacket(2), GetLevelBeginPacket(ActorLevels::FindIndex("Daemon")));
    EXPECT_EQ(GetJobPacket(5), GetNextLevelEndPacket(ActorLevels::FindIndex("User")));
    EXPECT_NE(GetJobPacket(0), nullptr);
    EXPECT_EQ(GetJobPacket(10), nullptr);
    EXPECT_STREQ(Make("lost", "NoSuchLevel")->GetActorLevelName().CStr(), "Error");
    EXPECT_EQ(static_cast<Actor&>(*actors.back()).GetJobMarker(), nullptr);
}

TEST_F(ActorCollectorTest, ActorsUpdateLevelByLevelAndInOrderWithinSequentialLevels)
{
    Make("user", "User");
    Make("daemon", "Daemon");
    Make("game1", "Game");
    Make("game2", "Game");
    Make("app", "Application");
    RunEngineFrame(); // the new actors get their jobs at the end of this tick
    EXPECT_TRUE(log.Take().empty());
    for (int tick = 0; tick < 5; ++tick)
    {
        RunEngineFrame();
        const std::vector<std::string> order = log.Take();
        ASSERT_EQ(order.size(), 5u);
        EXPECT_LT(IndexOf(order, "app"), IndexOf(order, "game1"));
        EXPECT_LT(IndexOf(order, "game1"), IndexOf(order, "game2")); // creation order in a sequential level
        EXPECT_LT(IndexOf(order, "game2"), IndexOf(order, "daemon"));
        EXPECT_LT(IndexOf(order, "daemon"), IndexOf(order, "user"));
    }
    EXPECT_EQ(GetActorCollector()->GetWorkerCount(), 4u);
}

TEST_F(ActorCollectorTest, AnActorMadeDuringATickFirstUpdatesInTheNext)
{
    LoggingActor* maker = Make("maker", "Game");
    static ActorCollectorTest* self = nullptr;
    self = this;
    maker->onUpdate = [](LoggingActor& actor) {
        if (!actor.held)
            actor.held = EntityPtr(new LoggingActor(actor.log, "made", "User"));
    };
    RunEngineFrame();
    RunEngineFrame(); // maker updates and makes "made"
    EXPECT_EQ(log.Take(), std::vector<std::string>{"maker"});
    RunEngineFrame();
    const std::vector<std::string> next = log.Take();
    EXPECT_TRUE(Contains(next, "made"));
    (void)self;
}

TEST_F(ActorCollectorTest, ReleasesDuringATickWaitForItsEndAndBetweenTicksDeleteAtOnce)
{
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    bool chainedDestroyed = false;
    LoggingActor* releaser = Make("releaser", "Application");
    EntityPtr victim(new LoggingActor(log, "victim", "User", &firstDestroyed));
    // The victim holds the last reference to another actor: deleting it releases that one too.
    static_cast<LoggingActor&>(*victim).held = EntityPtr(new LoggingActor(log, "chained", "User", &chainedDestroyed));
    static EntityPtr* victimSlot = nullptr;
    static bool* destroyedFlag = nullptr;
    static bool seenAlive = false;
    victimSlot = &victim;
    destroyedFlag = &firstDestroyed;
    RunEngineFrame();
    releaser->onUpdate = [](LoggingActor&) {
        victimSlot->Reset(nullptr); // released while the tick runs: deleted by its finish
        seenAlive = !*destroyedFlag;
    };
    RunEngineFrame();
    EXPECT_TRUE(seenAlive);
    EXPECT_TRUE(firstDestroyed);
    EXPECT_TRUE(chainedDestroyed);
    const std::vector<std::string> ran = log.Take();
    EXPECT_FALSE(Contains(ran, "victim")); // released before its job ran: skipped
    releaser->onUpdate = nullptr;

    EntityPtr between(new LoggingActor(log, "between", "User", &secondDestroyed));
    RunEngineFrame();
    between.Reset(nullptr);
    EXPECT_TRUE(secondDestroyed); // no tick running: at once
}

TEST_F(ActorCollectorTest, ActModeChangesTakeEffectAtTheFrameBegin)
{
    Make("watcher", "Game");
    RunEngineFrame();
    log.Take();
    SetActMode(2);
    SetActMode(3); // several requests collapse into the last
    EXPECT_EQ(GetActMode(), 0u);
    RunEngineFrame();
    const std::vector<std::string> changed = log.Take();
    EXPECT_EQ(GetActMode(), 3u);
    EXPECT_TRUE(Contains(changed, "watcher mode 3"));
    EXPECT_TRUE(Contains(changed, "watcher changed"));
    EXPECT_LT(IndexOf(changed, "watcher mode 3"), IndexOf(changed, "watcher changed"));
    EXPECT_FALSE(IsActModeChanged()); // cleared at the frame's end
    RunEngineFrame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"watcher"});

    // Asking for the mode asked last does nothing; asking for another and back applies no change.
    SetActMode(3);
    RunEngineFrame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"watcher"});
    SetActMode(4);
    SetActMode(3);
    RunEngineFrame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"watcher"});
    std::uint32_t mode = 0;
    EXPECT_FALSE(GetActModeChange(&mode));
    EXPECT_EQ(mode, 3u);
    EXPECT_FALSE(GetActModeChange(nullptr));

    // An actor made while the mode is not 0 learns it before its first update.
    Make("late", "User");
    RunEngineFrame();
    RunEngineFrame();
    const std::vector<std::string> late = log.Take();
    ASSERT_TRUE(Contains(late, "late mode 3"));
    EXPECT_LT(IndexOf(late, "late mode 3"), IndexOf(late, "late"));
}

TEST_F(ActorCollectorTest, PausedTagsStopUpdatesButKeepTheJob)
{
    LoggingActor* actor = Make("tagged", "User");
    actor->GetTags().Insert(String("cutscene"), 1, true);
    RunEngineFrame();
    ActorPauseRegistry::PauseTag(String("cutscene"));
    RunEngineFrame();
    EXPECT_TRUE(log.Take().empty());
    ActorPauseRegistry::ResumeTag(String("cutscene"));
    RunEngineFrame();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"tagged"});
}

TEST_F(ActorCollectorTest, ParallelLevelsRunOnSeveralWorkers)
{
    for (int i = 0; i < 16; ++i)
        Make(("parallel" + std::to_string(i)).c_str(), "User");
    RunEngineFrame();
    RunEngineFrame();
    EXPECT_EQ(log.Take().size(), 16u);
    EXPECT_EQ(GetActorCollector()->GetScheduledCount(ActorLevels::FindIndex("User")), 16u);
}
