#include "Game/match/main/ObjectInterface.h"
#include "Game/match/support/MatchTestSupport.h"

#include <mutex>
#include <string>
#include <vector>

namespace match_test
{
namespace
{
using match_system::DispatchContext;
using match_system::ExecRouting;
using match_system::ObjectInterface;
using match_system::ObjectList;
using match_system::PhaseLoop;

struct CallLog
{
    std::mutex lock;
    std::vector<std::string> calls;
    void Add(std::string call)
    {
        std::lock_guard<std::mutex> guard(lock);
        calls.push_back(std::move(call));
    }
};

// Writes "<name>.<operation>" for every operation it receives.
class LoggingObject : public ObjectInterface
{
public:
    LoggingObject(std::string name, CallLog* log, int* deleted = nullptr)
        : m_name(std::move(name)), m_log(log), m_deleted(deleted)
    {
    }
    void Delete() override
    {
        if (m_deleted != nullptr)
            ++*m_deleted;
        ObjectInterface::Delete();
    }
    void Exec(const DispatchContext&, float dt) override { Log("Exec(" + std::to_string(dt) + ")"); }
    void ExecSerial(const DispatchContext&) override { Log("ExecSerial"); }
    void CommitRegistry(const DispatchContext&) override { Log("CommitRegistry"); }
    void ExecDraw() override { Log("ExecDraw"); }
    void PreCollision() override { Log("PreCollision"); }
    void PostCollision() override { Log("PostCollision"); }
    void OnMessage1050001() override { Log("1050001"); }
    void OnMessage1050025() override { Log("1050025"); }
    void OnMessage105000c() override { Log("105000c"); }
    void OnMessage105000e() override { Log("105000e"); }
    void OnMessage4() override { Log("4"); }
    void OnMessage1ff0001() override { Log("1ff0001"); }
    void OnMessage(const DispatchContext&, const vorta::game::MessageRecord& m) override
    {
        Log("OnMessage " + std::to_string(m.kind));
    }

protected:
    void Log(const std::string& what) { m_log->Add(m_name + "." + what); }

private:
    std::string m_name;
    CallLog* m_log;
    int* m_deleted;
};

vorta::game::MessageRecord Message(std::uint32_t kind)
{
    return vorta::game::MessageRecord{kind, 16, 0, 0};
}

// A listener that hands its category to its list the way the match's listeners do.
class ListListener final : public vg::Listener
{
public:
    enum class Type
    {
        kExec,
        kPre,
        kPost,
        kCommit,
        kDraw
    };
    explicit ListListener(Type type) : m_type(type) {}
    ObjectList list;

    std::int32_t Execute(const vg::Context& context, const vg::MessageRecord& message) override
    {
        switch (m_type)
        {
        case Type::kExec:
            match_system::RouteExecMessage(list, context, message, true, 1.0f / 48.0f);
            break;
        case Type::kPre:
            match_system::RoutePhaseMessage(list, PhaseLoop::kPreCollision, context, message, true);
            break;
        case Type::kPost:
            match_system::RoutePhaseMessage(list, PhaseLoop::kPostCollision, context, message, true);
            break;
        case Type::kCommit:
            match_system::RoutePhaseMessage(list, PhaseLoop::kCommitRegistry, context, message, true);
            break;
        case Type::kDraw:
            match_system::RouteDrawMessage(list, message, true);
            break;
        }
        return 0;
    }

private:
    Type m_type;
};

using ObjectDispatch = GameFixture;

TEST_F(ObjectDispatch, ObjectsInSeveralListsReceiveEachTicksPhasesInTheGameLoopsOrder)
{
    CallLog log;
    zeb::SharedPtr<LoggingObject> a(new LoggingObject("a", &log));
    zeb::SharedPtr<LoggingObject> b(new LoggingObject("b", &log));
    // Registered in an order unlike the loop's, to show the loop and not registration decides.
    struct Entry
    {
        const char* category;
        ListListener::Type type;
    };
    const Entry entries[] = {{"draw", ListListener::Type::kDraw},
                             {"commit_registry", ListListener::Type::kCommit},
                             {"post_collision", ListListener::Type::kPost},
                             {"pre_collision", ListListener::Type::kPre},
                             {"anime", ListListener::Type::kExec},
                             {"exec", ListListener::Type::kExec}};
    for (const Entry& e : entries)
    {
        auto* listener = new ListListener(e.type);
        listener->list.Add(a.Get());
        if (e.type != ListListener::Type::kDraw)
            listener->list.Add(b.Get());
        game->GetDispatcher()->AddListener(listener, vg::TextRef(e.category), 0);
    }
    Tick(); // registrations apply between ticks
    log.calls.clear();
    Tick();
    const std::string dt = "Exec(" + std::to_string(1.0f / 48.0f) + ")";
    const std::vector<std::string> expected = {
        "a." + dt,         "b." + dt,          // exec
        "a." + dt,         "b." + dt,          // anime
        "a.PreCollision",  "b.PreCollision",   // pre_collision
        "a.PostCollision", "b.PostCollision",  // post_collision
        "a.CommitRegistry", "b.CommitRegistry", // commit_registry
        "a.ExecDraw"};                          // draw
    EXPECT_EQ(log.calls, expected);
    EXPECT_EQ(a->GetRefCount(), 7) << "one per list and the test's holder";
    gu::DestroyGame();
    game = nullptr;
    EXPECT_EQ(a->GetRefCount(), 1) << "destroying the listeners released the lists";
}

TEST(ObjectList, EmptyListsCallNothingAndObjectsAddedDuringAWalkAreCalledInIt)
{
    ObjectList list;
    list.CallPreCollision(); // nothing to call
    EXPECT_EQ(list.GetCount(), 0u);

    CallLog log;
    class Spawner final : public LoggingObject
    {
    public:
        Spawner(CallLog* log, ObjectList* list, ObjectInterface* child)
            : LoggingObject("spawner", log), m_list(list), m_child(child)
        {
        }
        void PreCollision() override
        {
            Log("PreCollision");
            if (m_child != nullptr)
                m_list->Add(std::exchange(m_child, nullptr));
        }

    private:
        ObjectList* m_list;
        ObjectInterface* m_child;
    };
    auto* child = new LoggingObject("child", &log);
    list.Add(new Spawner(&log, &list, child));
    list.CallPreCollision();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"spawner.PreCollision", "child.PreCollision"}));
    EXPECT_EQ(list.GetCount(), 2u);
}

TEST(ObjectList, ClearingTheListDuringAWalkEndsItAndTheCalledObjectOutlivesItsCall)
{
    CallLog log;
    int deleted = 0;
    class Closer final : public LoggingObject
    {
    public:
        Closer(CallLog* log, int* deleted, ObjectList* list) : LoggingObject("closer", log, deleted), m_list(list)
        {
        }
        void PostCollision() override
        {
            m_list->Clear(); // the list held the only reference
            Log("PostCollision after clear");
        }

    private:
        ObjectList* m_list;
    };
    ObjectList list;
    list.Add(new Closer(&log, &deleted, &list));
    list.Add(new LoggingObject("after", &log, &deleted));
    list.CallPostCollision();
    EXPECT_EQ(log.calls, std::vector<std::string>{"closer.PostCollision after clear"});
    EXPECT_EQ(deleted, 2) << "both gone once the walk let go";
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST(ObjectList, ClearKeepsObjectsHeldElsewhereAndDeletesTheRestThroughDelete)
{
    CallLog log;
    int deleted = 0;
    zeb::SharedPtr<LoggingObject> kept(new LoggingObject("kept", &log, &deleted));
    ObjectList first;
    ObjectList second;
    first.Add(kept.Get());
    first.Add(new LoggingObject("dropped", &log, &deleted));
    second.Add(kept.Get());
    first.Clear();
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(kept->GetRefCount(), 2);
    second.Clear();
    EXPECT_EQ(kept->GetRefCount(), 1);
    kept = nullptr;
    EXPECT_EQ(deleted, 2);
}

TEST(ObjectList, ExecTypeRoutingCallsTheMatchingSlotAndHandsOnTheRightMessages)
{
    struct Case
    {
        std::uint32_t kind;
        bool parallel;
        const char* call;
        ExecRouting routing;
    };
    const Case cases[] = {
        {2, true, "o.Exec(0.500000)", ExecRouting::kHandled},
        {2, false, "o.ExecSerial", ExecRouting::kHandled},
        {4, true, "o.4", ExecRouting::kHandled},
        {0x1050001, true, "o.1050001", ExecRouting::kToParallelHook},
        {0x1050025, false, "o.1050025", ExecRouting::kToParallelHook},
        {0x105000C, true, "o.105000c", ExecRouting::kHandled},
        {0x105000E, true, "o.105000e", ExecRouting::kHandled},
        {0x1FF0001, true, "o.1ff0001", ExecRouting::kHandled},
        {0x1050003, true, "o.OnMessage 17104899", ExecRouting::kToParallelHook},
    };
    for (const Case& c : cases)
    {
        CallLog log;
        ObjectList list;
        list.Add(new LoggingObject("o", &log));
        const auto routing = match_system::RouteExecMessage(list, DispatchContext{}, Message(c.kind), c.parallel, 0.5f);
        EXPECT_EQ(routing, c.routing) << std::hex << c.kind;
        EXPECT_EQ(log.calls, std::vector<std::string>{c.call}) << std::hex << c.kind;
    }
}

TEST(ObjectList, PhaseAndDrawRoutingFollowTheParallelFlag)
{
    CallLog log;
    ObjectList list;
    list.Add(new LoggingObject("o", &log));
    const DispatchContext context;
    EXPECT_EQ(match_system::RoutePhaseMessage(list, PhaseLoop::kPreCollision, context, Message(2), false),
              ExecRouting::kHandled);
    EXPECT_EQ(match_system::RoutePhaseMessage(list, PhaseLoop::kCommitRegistry, context, Message(0x1050001), true),
              ExecRouting::kToParallelHook);
    EXPECT_TRUE(log.calls.empty()) << "no loop while held, and messages only go on";

    EXPECT_FALSE(match_system::RouteDrawMessage(list, Message(2), false));
    EXPECT_FALSE(match_system::RouteDrawMessage(list, Message(0x1FF0002), true));
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(match_system::RouteDrawMessage(list, Message(0x1FF0002), false));
    EXPECT_TRUE(match_system::RouteDrawMessage(list, Message(2), true));
    EXPECT_EQ(log.calls, (std::vector<std::string>{"o.ExecDraw", "o.ExecDraw"}));
}
} // namespace
} // namespace match_test
