#include "zeb/core/AsyncFileRead.h"
#include "zeb/core/AsyncIoHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zeb;

namespace
{
struct Journal
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> entries;

    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> hold(lock);
        entries.push_back(entry);
        changed.notify_all();
    }
    void WaitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return entries.size() >= count; });
    }
};

class NamedItem final : public AsyncIoHelper
{
public:
    NamedItem(Journal& journal, std::string name, int runs) : m_journal(journal), m_name(std::move(name)), m_runs(runs)
    {
    }
    void Execute() override
    {
        m_journal.Add(m_name);
        if (--m_runs > 0)
            RunAgain();
    }

private:
    Journal& m_journal;
    std::string m_name;
    int m_runs;
};

// Holds the helper thread inside Execute until released.
class GateItem final : public AsyncIoHelper
{
public:
    void Execute() override
    {
        std::unique_lock<std::mutex> hold(lock);
        entered = true;
        changed.notify_all();
        changed.wait(hold, [&] { return open; });
    }
    void WaitEntered()
    {
        std::unique_lock<std::mutex> hold(lock);
        changed.wait(hold, [&] { return entered; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> hold(lock);
        open = true;
        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
};
} // namespace

TEST(AsyncIoHelper, EnqueueRefusesWithoutThreadNullAndTwice)
{
    SharedPtr<AsyncIoHelper> item(new GateItem);
    EXPECT_EQ(AsyncIoHelper::Enqueue(item.Get()), kErrorAsyncIoNoThread);
    AsyncIoHelper::StartThread();
    EXPECT_EQ(AsyncIoHelper::Enqueue(nullptr), kErrorAsyncIoNullItem);
    auto* gate = new GateItem;
    SharedPtr<AsyncIoHelper> held(gate);
    Journal journal;
    SharedPtr<AsyncIoHelper> waiting(new NamedItem(journal, "waiting", 1));
    ASSERT_EQ(AsyncIoHelper::Enqueue(gate), kSuccess);
    gate->WaitEntered();
    ASSERT_EQ(AsyncIoHelper::Enqueue(waiting.Get()), kSuccess);
    EXPECT_EQ(AsyncIoHelper::Enqueue(waiting.Get()), kErrorAsyncIoQueued);
    gate->Open();
    journal.WaitFor(1);
    AsyncIoHelper::StopThread();
    EXPECT_EQ(gate->GetState(), AsyncIoHelper::kDone);
    EXPECT_EQ(waiting->GetState(), AsyncIoHelper::kDone);
}

TEST(AsyncIoHelper, RunAgainGoesToTheBackOfTheQueue)
{
    AsyncIoHelper::StartThread();
    Journal journal;
    auto* gate = new GateItem;
    SharedPtr<AsyncIoHelper> held(gate);
    ASSERT_EQ(AsyncIoHelper::Enqueue(gate), kSuccess);
    gate->WaitEntered();
    SharedPtr<AsyncIoHelper> repeating(new NamedItem(journal, "repeat", 3));
    SharedPtr<AsyncIoHelper> second(new NamedItem(journal, "second", 1));
    SharedPtr<AsyncIoHelper> third(new NamedItem(journal, "third", 1));
    AsyncIoHelper::Enqueue(repeating.Get());
    AsyncIoHelper::Enqueue(second.Get());
    AsyncIoHelper::Enqueue(third.Get());
    gate->Open();
    journal.WaitFor(5);
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"repeat", "second", "third", "repeat", "repeat"}));
    AsyncIoHelper::StopThread();
}

TEST(AsyncIoHelper, StoppingLetsTheItemInHandFinishAndLeavesTheRest)
{
    AsyncIoHelper::StartThread();
    Journal journal;
    auto* gate = new GateItem;
    SharedPtr<AsyncIoHelper> held(gate);
    SharedPtr<AsyncIoHelper> queued(new NamedItem(journal, "queued", 1));
    ASSERT_EQ(AsyncIoHelper::Enqueue(gate), kSuccess);
    gate->WaitEntered();
    ASSERT_EQ(AsyncIoHelper::Enqueue(queued.Get()), kSuccess);
    AsyncIoHelper::RequestThreadStop();
    gate->Open();
    AsyncIoHelper::StopThread();
    EXPECT_EQ(gate->GetState(), AsyncIoHelper::kDone);
    EXPECT_EQ(queued->GetState(), AsyncIoHelper::kQueued); // released unexecuted
    EXPECT_TRUE(journal.entries.empty());
}

TEST(AsyncFileRead, ReadsOnTheHelperThreadOrAtOnce)
{
    SharedPtr<AsyncFileRead> atOnce(new AsyncFileRead(Path("Data/Revision.txt")));
    atOnce->Begin(); // no helper thread
    ASSERT_TRUE(atOnce->IsDone());
    EXPECT_EQ(atOnce->GetResult(), kSuccess);
    EXPECT_FALSE(atOnce->TakeData().empty());

    AsyncIoHelper::StartThread();
    SharedPtr<AsyncFileRead> queued(new AsyncFileRead(Path("Data/NoSuchFile.bin")));
    queued->Begin();
    while (!queued->IsDone())
        std::this_thread::yield();
    EXPECT_EQ(queued->GetResult(), kFioFileNotFound);
    AsyncIoHelper::StopThread();
}
