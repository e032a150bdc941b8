#pragma once
// Listeners, jobs, the game's category table and the library set-up shared by the game-loop tests.
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/dispatcher/Dispatcher.h"
#include "vorta/game/dispatcher/DispatcherImpl.h"
#include "vorta/game/dispatcher/GameCategories.h"
#include "vorta/game/name/Name.h"
#include "vorta/me/jobgraph/Library.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game_test
{
namespace vg = vorta::game;
using vorta::RefPtr;

// The game's own table: 17 categories, then the two tie-break rows.
inline vg::CategoryRows GameTable()
{
    return vg::BuildGameCategoryRows();
}

inline const std::vector<std::string>& GameCategories()
{
    static const std::vector<std::string> names = {
        "basic",     "match_begin",    "command",         "exec",    "anime", "anime_end",   "pre_collision",
        "collision", "post_collision", "commit_registry", "analyze", "flow",  "system_task", "draw_2d",
        "draw",      "record_replay",  "match_end"};
    return names;
}

inline vg::DispatcherSettings Workers(std::uint32_t count)
{
    vg::DispatcherSettings settings;
    settings.workerCount = count;
    settings.flags = vg::DispatcherSettings::kWorkerCountGiven;
    return settings;
}

inline std::atomic<int>& DestroyedListeners()
{
    static std::atomic<int> count{0};
    return count;
}
inline std::atomic<int>& DestroyedJobs()
{
    static std::atomic<int> count{0};
    return count;
}

struct Received
{
    std::uint32_t kind;
    std::uint32_t target;
    std::uint32_t mask;
    std::vector<std::uint8_t> payload;
    std::uint32_t Word(std::size_t i = 0) const
    {
        std::uint32_t w = 0;
        if (payload.size() >= (i + 1) * 4)
            std::memcpy(&w, payload.data() + i * 4, 4);
        return w;
    }
};

// Records what it receives; an optional hook decides the answer and may post.
class TestListener : public vg::Listener
{
public:
    using Hook = std::function<std::int32_t(TestListener&, const vg::Context&, const vg::MessageRecord&)>;

    explicit TestListener(Hook hook = nullptr) : m_hook(std::move(hook)) {}
    ~TestListener() override { DestroyedListeners().fetch_add(1); }

    std::int32_t Execute(const vg::Context& context, const vg::MessageRecord& message) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (message.kind == vg::kMessageTick)
                ++ticks;
            else
            {
                const auto* bytes = static_cast<const std::uint8_t*>(message.Payload());
                received.push_back(Received{message.kind, message.target, message.mask,
                                            std::vector<std::uint8_t>(bytes, bytes + message.PayloadSize())});
            }
            lastContext = context;
        }
        return m_hook ? m_hook(*this, context, message) : 0;
    }

    std::vector<Received> Messages()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return received;
    }
    int Ticks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return ticks;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        received.clear();
        ticks = 0;
    }

    std::mutex m_mutex;
    std::vector<Received> received;
    int ticks = 0;
    vg::Context lastContext;

private:
    Hook m_hook;
};

class TestJob : public vg::Job
{
public:
    explicit TestJob(std::function<void(const vg::Context&)> fn = nullptr) : m_fn(std::move(fn)) {}
    ~TestJob() override { DestroyedJobs().fetch_add(1); }
    void OnAdd() override { offered.fetch_add(1); }
    void Execute(const vg::Context& context) override
    {
        runs.fetch_add(1);
        if (m_fn)
            m_fn(context);
    }
    std::atomic<int> runs{0};
    std::atomic<int> offered{0};

private:
    std::function<void(const vg::Context&)> m_fn;
};

inline void* Post(const vg::Context& context, std::uint32_t kind, std::uint32_t value, std::uint32_t mask,
                  std::uint32_t word)
{
    return vg::impl::Queue::PostMessage(context.output, kind, value, mask, &word, sizeof(word));
}

// Starts the name pool, the job graph library and the block pool for the length of a test.
class GameLoopFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vorta::result::StartSucceeded(vg::NamePool::Initialize()));
        ASSERT_TRUE(vorta::result::StartSucceeded(vorta::me::jobgraph::Initialize()));
        ASSERT_TRUE(vorta::result::StartSucceeded(vg::impl::MessageBlockPool::Initialize()));
        DestroyedListeners() = 0;
        DestroyedJobs() = 0;
    }
    void TearDown() override
    {
        vg::impl::SetAllocationFailureCountdown(-1);
        dispatcher = nullptr;
        vg::impl::MessageBlockPool::Finalize();
        vorta::me::jobgraph::Finalize();
        vg::NamePool::Finalize();
    }

    void Make(std::uint32_t workers = 4, const vg::CategoryRows& rows = GameTable())
    {
        ASSERT_EQ(vg::CreateDispatcher(&dispatcher, rows, Workers(workers)), vorta::result::kOk);
        ASSERT_TRUE(dispatcher);
    }
    vg::impl::DispatcherImpl& Impl() { return *static_cast<vg::impl::DispatcherImpl*>(dispatcher.Get()); }
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            dispatcher->Tick(context);
    }

    RefPtr<vg::Dispatcher> dispatcher;
    vg::Context context;
};
} // namespace game_test
