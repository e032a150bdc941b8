// Alarms: one-shot and periodic firing on the alarm thread, arming rules and bad ids.
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>
#include <mutex>
#include <vector>

namespace
{

using ozvtest::LogCapture;

struct Fired
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> order;
    int keep_until = 0; // a periodic alarm fires until it has fired this often
    bool on_alarm_thread = true;

    void Note(int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        order.push_back(id);
        if (ozv_thread_index() != 1)
            on_alarm_thread = false;
        changed.notify_all();
    }

    void WaitForCount(size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return order.size() >= n; });
    }
};

struct Tagged
{
    Fired* fired;
    int id;
    std::atomic<int> count{0};
};

int OneShot(void* arg, uint64_t)
{
    auto* t = static_cast<Tagged*>(arg);
    t->fired->Note(t->id);
    return 0;
}

int Periodic(void* arg, uint64_t)
{
    auto* t = static_cast<Tagged*>(arg);
    int n = ++t->count;
    bool keep = n < t->fired->keep_until;
    // The test may end as soon as it sees the note: nothing of it is touched afterwards.
    t->fired->Note(t->id);
    return keep;
}

TEST(Alarms, FireInOrderOnTheAlarmThread)
{
    Fired fired;
    Tagged a{&fired, 1}, b{&fired, 2}, c{&fired, 3};
    int32_t ids[3] = {ozv_alarm_create(OneShot, &a), ozv_alarm_create(OneShot, &b), ozv_alarm_create(OneShot, &c)};
    for (int32_t id : ids)
        ASSERT_GT(id, 0);
    EXPECT_EQ(ozv_alarm_set(ids[0], 10), 0);
    EXPECT_EQ(ozv_alarm_set(ids[1], 20), 0);
    EXPECT_EQ(ozv_alarm_set(ids[2], 30), 0);
    fired.WaitForCount(3);
    EXPECT_EQ(fired.order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(fired.on_alarm_thread);
    // A handler that returned false left its alarm idle: setting it again reports "was idle".
    EXPECT_EQ(ozv_alarm_set_once(ids[0], 5), 0);
    fired.WaitForCount(4);
    for (int32_t id : ids)
        ozv_alarm_destroy(id);
}

TEST(Alarms, PeriodicUntilTheHandlerDeclines)
{
    Fired fired;
    fired.keep_until = 3;
    Tagged t{&fired, 7};
    int32_t id = ozv_alarm_create(Periodic, &t);
    ozv_alarm_set(id, 2);
    fired.WaitForCount(3);
    EXPECT_EQ(t.count, 3);
    // Once it declined, the alarm is idle; cancelling an idle alarm reports so.
    for (;;)
    {
        int32_t armed = ozv_alarm_set(id, 0);
        if (armed == 0)
            break;
    }
    EXPECT_EQ(ozv_alarm_set(id, 0), 0);
    ozv_alarm_destroy(id);
}

TEST(Alarms, ArmingRules)
{
    Fired fired;
    Tagged t{&fired, 1};
    int32_t id = ozv_alarm_create(OneShot, &t);
    EXPECT_EQ(ozv_alarm_set(id, 1000000), 0);
    EXPECT_EQ(ozv_alarm_set_once(id, 1), 1); // already armed: left as it was
    EXPECT_EQ(ozv_alarm_set(id, 0), 1);      // disarmed before it could fire
    EXPECT_EQ(ozv_alarm_set(id, 0), 0);
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_alarm_set_once(id, 0), static_cast<int32_t>(0x80060016));
    EXPECT_TRUE(LogCapture::Get().Contains("W:alarm: set_once: msec==0"));
    ozv_alarm_destroy(id);
    EXPECT_TRUE(fired.order.empty());
    EXPECT_EQ(ozv_alarm_set(id, 5), static_cast<int32_t>(0x80060009));
    EXPECT_TRUE(LogCapture::Get().Contains("set: invalid aid"));
    int32_t self = ozv_thread_selfid();
    EXPECT_EQ(ozv_alarm_set(self, 5), static_cast<int32_t>(0x80060009));
    EXPECT_TRUE(LogCapture::Get().Contains(" != OZV_DTYPE_ALARM"));
    EXPECT_EQ(ozv_alarm_create(nullptr, nullptr), static_cast<int32_t>(0x80060016));
}

int DestroyItself(void* arg, uint64_t)
{
    auto* t = static_cast<Tagged*>(arg);
    ozv_alarm_destroy(t->count);
    t->fired->Note(t->id);
    return 1;
}

TEST(Alarms, AHandlerMayDestroyItsOwnAlarmAndThePoolRunsOut)
{
    ozv_pool_stat before;
    alarm_get_stat(&before);
    Fired fired;
    Tagged t{&fired, 9};
    t.count = ozv_alarm_create(DestroyItself, &t);
    int32_t self_destroying = t.count.load();
    ozv_alarm_set(self_destroying, 1);
    fired.WaitForCount(1);
    EXPECT_EQ(ozv_alarm_set(self_destroying, 1), static_cast<int32_t>(0x80060009));
    // The record goes back to the pool before the thread next waits.
    for (ozv_pool_stat now = before; alarm_get_stat(&now), now.nr_used > before.nr_used;)
        std::this_thread::yield();
    LogCapture::Get().Clear();
    std::vector<int32_t> ids;
    for (;;)
    {
        int32_t id = ozv_alarm_create(OneShot, &t);
        if (id <= 0)
        {
            EXPECT_EQ(id, static_cast<int32_t>(0x8006000C));
            break;
        }
        ids.push_back(id);
        ASSERT_LE(ids.size(), before.total);
    }
    EXPECT_FALSE(ids.empty());
    EXPECT_TRUE(LogCapture::Get().Contains("W:alarm: create: cannot create alarm"));
    for (int32_t id : ids)
        ozv_alarm_destroy(id);
}

} // namespace

namespace
{
struct Handshake
{
    Fired fired;
    std::atomic<int> inside{0};
    std::atomic<int> go{0};
};

int DeclineAfterHandshake(void* arg, uint64_t)
{
    auto* h = static_cast<Handshake*>(arg);
    if (h->fired.order.empty())
    {
        h->inside = 1;
        while (!h->go.load())
            std::this_thread::yield();
    }
    h->fired.Note(1);
    return 0;
}

TEST(Alarms, ARequestFromAnotherThreadDuringTheHandlerIsKept)
{
    // The buffered log output arms its flush alarm from writing threads; a request made while
    // the handler runs must survive the handler's "no more" answer.
    Handshake h;
    int32_t id = ozv_alarm_create(DeclineAfterHandshake, &h);
    ozv_alarm_set(id, 1);
    while (!h.inside.load())
        std::this_thread::yield();
    ozv_alarm_set_once(id, 1);
    h.go = 1;
    h.fired.WaitForCount(2);
    ozv_alarm_destroy(id);
}
} // namespace
