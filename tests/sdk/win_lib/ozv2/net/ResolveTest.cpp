// Name resolution: the dotted-decimal parse, the shared name cache with scripted resolvers and a
// scripted clock, and host names of the local hosts file through the whole layer.
#include "sdk/win_lib/ozv2/NetTestSupport.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

using nettest::LibThread;
using nettest::Ip;
using ozvtest::LogCapture;

namespace
{

TEST(AddrinfoParse, DottedTextHostNamesAndInvalidText)
{
    struct Case
    {
        const char* text;
        int result;
        std::uint32_t addr;
    };
    const Case cases[] = {
        {"192.168.0.10", 1, Ip(192, 168, 0, 10)},
        {"0.0.0.0", 1, 0},
        {"255.255.255.255", 1, 0xFFFFFFFFu},
        {"192.168.0", -1, 0},
        {"300.1.1.1", -1, 0},
        {"1.2.3.4.5", -1, 0},
        {"1..2.3", -1, 0},
        {"", -1, 0},
        {"1.2.3.", -1, 0},
        {"10.0.0.1!", -1, 0},
        {"localhost", 0, 0},
        {"1a.b", 0, 0},
        {"10.0.0.1x", 0, 0},
        {"-x", 0, 0},
    };
    for (const Case& c : cases)
    {
        std::uint32_t addr = 0xDEADBEEFu;
        EXPECT_EQ(addrinfo_parse_dotted(c.text, &addr), c.result) << c.text;
        if (c.result == 1)
        {
            EXPECT_EQ(addr, c.addr) << c.text;
        }
        else
        {
            EXPECT_EQ(addr, 0xDEADBEEFu) << c.text;
        }
    }
}

TEST(AddrinfoHash, SignedCharactersTimes29)
{
    EXPECT_EQ(addrinfo_hash(nullptr), 0u);
    EXPECT_EQ(addrinfo_hash("ab"), static_cast<std::uint32_t>('a' * 29 + 'b'));
    // Bytes above 127 count as negative.
    EXPECT_EQ(addrinfo_hash("\xff"), 0xFFFFFFFFu);
}

// ---- The cache with scripted resolvers ----

struct Script
{
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::uint32_t> answers; // a missing name fails
    std::atomic<int> calls{0};
    bool hold = false; // resolutions wait until released
    std::string held;  // only this name waits, when not empty
    int waiting = 0;
};
Script* g_script = nullptr;

int ScriptedResolver(std::uint32_t* addr, char* name, std::int32_t size)
{
    Script& s = *g_script;
    s.calls += 1;
    std::unique_lock<std::mutex> lock(s.mutex);
    if (s.held.empty() || (size == 0 && s.held == name))
    {
        s.waiting += 1;
        s.changed.notify_all();
        s.changed.wait(lock, [&] { return !s.hold; });
        s.waiting -= 1;
    }
    if (size == 0)
    {
        auto it = s.answers.find(name);
        if (it == s.answers.end())
            return 0;
        *addr = it->second;
        return 1;
    }
    for (const auto& a : s.answers)
        if (a.second == *addr)
        {
            std::strncpy(name, a.first.c_str(), static_cast<std::size_t>(size - 1));
            name[size - 1] = '\0';
            return 1;
        }
    return 0;
}

std::uint32_t g_now = 0;
std::uint32_t ScriptedNow()
{
    return g_now;
}

class Cache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_script = &script_;
        g_now = 100;
        LogCapture::Get().Clear();
    }
    void TearDown() override
    {
        addrinfo_cache_fini(&cache_);
        g_script = nullptr;
    }
    void Init(std::uint32_t entries, std::uint32_t lifetime)
    {
        ASSERT_EQ(addrinfo_cache_init(&cache_, entries, lifetime, 1), 0);
        cache_.now = ScriptedNow;
    }
    int Lookup(const char* name, std::uint32_t* addr, int use_cache = 1)
    {
        return addrinfo_cache_lookup(&cache_, use_cache, 0, name, addr, nullptr, 0, ScriptedResolver);
    }
    void Hold(bool on)
    {
        std::lock_guard<std::mutex> lock(script_.mutex);
        script_.hold = on;
        script_.changed.notify_all();
    }
    void WaitForResolvers(int n)
    {
        std::unique_lock<std::mutex> lock(script_.mutex);
        script_.changed.wait(lock, [&] { return script_.waiting >= n; });
    }

    Script script_;
    addrinfo_cache cache_ = {};
};

TEST_F(Cache, SizesAndLifetime)
{
    Init(40, 5);
    EXPECT_EQ(cache_.nr_entry, 16);
    EXPECT_EQ(cache_.lifetime, 5);
    addrinfo_cache_fini(&cache_);
    Init(8, 0);
    EXPECT_EQ(cache_.lifetime, 1);
    addrinfo_cache_fini(&cache_);
    Init(2, 5400);
    EXPECT_EQ(cache_.lifetime, 5274);
    addrinfo_cache_fini(&cache_);

    // 256 has no low byte: the cache is off and every lookup resolves.
    Init(256, 5);
    script_.answers["alpha"] = Ip(10, 0, 0, 1);
    std::uint32_t addr = 0;
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(script_.calls, 2);
    EXPECT_TRUE(LogCapture::Get().Contains("I:addrinfo-cache: cache disabled"));
}

TEST_F(Cache, HitsAfterTheFirstResolutionAndFailuresAreNotKept)
{
    Init(4, 5);
    script_.answers["alpha"] = Ip(10, 0, 0, 1);
    std::uint32_t addr = 0;
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(addr, Ip(10, 0, 0, 1));
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(script_.calls, 1);
    for (const char* line : {"[01]: allocate free entry", "[01]: begin resolving(alpha)",
                             "invoke_resolver(alpha)=10.0.0.1", "[01]: end resolving(alpha)",
                             "[01]: validated(alpha,10.0.0.1)", "[01]: cache hit(alpha,10.0.0.1)"})
        EXPECT_TRUE(LogCapture::Get().Contains(line)) << line;

    EXPECT_EQ(Lookup("beta", &addr), 0);
    EXPECT_EQ(Lookup("beta", &addr), 0);
    EXPECT_EQ(script_.calls, 3);
    EXPECT_TRUE(LogCapture::Get().Contains("invoke_resolver(beta) FAILED"));
}

TEST_F(Cache, ConcurrentLookupsOfOneNameShareOneResolver)
{
    Init(4, 5);
    script_.answers["alpha"] = Ip(10, 0, 0, 7);
    Hold(true);
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    int first_ok = 0;
    int second_ok = 0;
    LibThread a([&] { first_ok = Lookup("alpha", &first); });
    WaitForResolvers(1);
    LibThread b([&] { second_ok = Lookup("alpha", &second); });
    LogCapture::Get().WaitFor("[01]: another thread is resolving(alpha)");
    Hold(false);
    a.Join();
    b.Join();
    EXPECT_EQ(script_.calls, 1);
    EXPECT_EQ(first_ok, 1);
    EXPECT_EQ(second_ok, 1);
    EXPECT_EQ(first, Ip(10, 0, 0, 7));
    EXPECT_EQ(second, Ip(10, 0, 0, 7));
    EXPECT_TRUE(LogCapture::Get().Contains("[01]: another thread resolved(alpha,10.0.0.7)"));
    // The last waiter filed the entry: the next lookup hits.
    std::uint32_t addr = 0;
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(script_.calls, 1);
}

TEST_F(Cache, ConcurrentFailureReachesTheWaiterAndIsForgotten)
{
    Init(4, 5);
    Hold(true);
    std::uint32_t addr = 0;
    int first_ok = -1;
    int second_ok = -1;
    LibThread a([&] { first_ok = Lookup("nowhere", &addr); });
    WaitForResolvers(1);
    LibThread b([&] { second_ok = Lookup("nowhere", &addr); });
    LogCapture::Get().WaitFor("another thread is resolving(nowhere)");
    Hold(false);
    a.Join();
    b.Join();
    EXPECT_EQ(first_ok, 0);
    EXPECT_EQ(second_ok, 0);
    EXPECT_TRUE(LogCapture::Get().Contains("[01]: another thread failed to resolve(nowhere)"));
    EXPECT_EQ(Lookup("nowhere", &addr), 0);
    EXPECT_EQ(script_.calls, 2);
}

TEST_F(Cache, OneEntryIsReusedAndBypassedWhileBusy)
{
    Init(1, 5);
    script_.answers["alpha"] = Ip(10, 0, 0, 1);
    script_.answers["beta"] = Ip(10, 0, 0, 2);
    script_.answers["gamma"] = Ip(10, 0, 0, 3);
    std::uint32_t addr = 0;
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(Lookup("beta", &addr), 1);
    EXPECT_EQ(addr, Ip(10, 0, 0, 2));
    EXPECT_TRUE(LogCapture::Get().Contains("[01]: reuse oldest entry"));

    // The only entry is under way for another thread: a lookup of another name goes around.
    script_.held = "alpha";
    Hold(true);
    std::uint32_t other = 0;
    LibThread a([&] { Lookup("alpha", &other); });
    WaitForResolvers(1);
    EXPECT_EQ(Lookup("gamma", &addr), 1);
    EXPECT_EQ(addr, Ip(10, 0, 0, 3));
    EXPECT_TRUE(LogCapture::Get().Contains("cannot find reusable entry, cache abandoned"));
    Hold(false);
    a.Join();
    EXPECT_EQ(other, Ip(10, 0, 0, 1));
}

TEST_F(Cache, StaleEntriesAreRevivedOrExpired)
{
    Init(4, 5);
    script_.answers["alpha"] = Ip(10, 0, 0, 1);
    script_.answers["beta"] = Ip(10, 0, 0, 2);
    std::uint32_t addr = 0;
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(Lookup("beta", &addr), 1);

    // Ten seconds later both are stale; alpha resolves the same and is revived, beta changed.
    g_now += 10;
    script_.answers["beta"] = Ip(10, 0, 0, 22);
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(addr, Ip(10, 0, 0, 1));
    EXPECT_TRUE(LogCapture::Get().Contains("[01]: revived, resolve_test(alpha)=10.0.0.1/entry=10.0.0.1"));
    EXPECT_TRUE(LogCapture::Get().Contains("[02]: expired, resolve_test(beta)=10.0.0.22/entry=10.0.0.2"));
    EXPECT_TRUE(LogCapture::Get().Contains("[01]: cache hit(alpha,10.0.0.1)"));
    LogCapture::Get().Clear();
    EXPECT_EQ(Lookup("beta", &addr), 1);
    EXPECT_EQ(addr, Ip(10, 0, 0, 22));
    EXPECT_TRUE(LogCapture::Get().Contains("begin resolving(beta)"));

    // A stale entry that no longer resolves is dropped.
    g_now += 10;
    script_.answers.erase("alpha");
    EXPECT_EQ(Lookup("beta", &addr), 1);
    EXPECT_TRUE(LogCapture::Get().Contains("[01]: expired, resolve_test(alpha) FAILED"));
    // Within the lifetime nothing is re-tested.
    int calls = script_.calls;
    g_now += 5;
    EXPECT_EQ(Lookup("beta", &addr), 1);
    EXPECT_EQ(script_.calls, calls);
}

TEST_F(Cache, LongNamesNeverHitAndRedundantEntriesAreMerged)
{
    Init(4, 5);
    const std::string long_name(70, 'n');
    script_.answers[long_name] = Ip(10, 0, 0, 9);
    script_.answers["alpha"] = Ip(10, 0, 0, 1);
    std::uint32_t addr = 0;
    EXPECT_EQ(Lookup(long_name.c_str(), &addr), 1);
    EXPECT_EQ(Lookup(long_name.c_str(), &addr), 1);
    EXPECT_EQ(script_.calls, 2);
    EXPECT_EQ(addr, Ip(10, 0, 0, 9));

    EXPECT_EQ(Lookup("alpha", &addr), 1);
    LogCapture::Get().Clear();
    // Without the cache the name resolves again; the duplicate gives way to the older entry.
    EXPECT_EQ(Lookup("alpha", &addr, 0), 1);
    EXPECT_EQ(script_.calls, 4);
    EXPECT_TRUE(LogCapture::Get().Contains("redundant ["));
    EXPECT_TRUE(LogCapture::Get().Contains("](alpha,10.0.0.1), invalidated"));
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(script_.calls, 4);
}

TEST_F(Cache, ReverseLookups)
{
    Init(4, 5);
    script_.answers["alpha"] = Ip(10, 0, 0, 1);
    char name[8] = {};
    EXPECT_EQ(addrinfo_cache_lookup(&cache_, 1, Ip(10, 0, 0, 1), nullptr, nullptr, name, sizeof name,
                                    ScriptedResolver),
              1);
    EXPECT_STREQ(name, "alpha");
    EXPECT_TRUE(LogCapture::Get().Contains("begin resolving(10.0.0.1)"));
    EXPECT_TRUE(LogCapture::Get().Contains("invoke_resolver(10.0.0.1)=alpha"));
    // A forward lookup of the name finds the same pair.
    std::uint32_t addr = 0;
    EXPECT_EQ(Lookup("alpha", &addr), 1);
    EXPECT_EQ(addr, Ip(10, 0, 0, 1));
    EXPECT_EQ(script_.calls, 1);
    // The name is cut to the caller's room.
    char small[3] = {};
    EXPECT_EQ(addrinfo_cache_lookup(&cache_, 1, Ip(10, 0, 0, 1), nullptr, nullptr, small, sizeof small,
                                    ScriptedResolver),
              1);
    EXPECT_STREQ(small, "al");
}

// ---- Through the whole layer ----

TEST(NetResolve, HostsFileNamesAndDottedText)
{
    LogCapture::Get().Clear();
    std::uint32_t addr = 0;
    EXPECT_EQ(ozv_net_addrinfobyname("192.168.0.10", &addr, 1), 1);
    EXPECT_EQ(addr, Ip(192, 168, 0, 10));
    EXPECT_FALSE(LogCapture::Get().Contains("addrinfo-cache"));
    EXPECT_EQ(ozv_net_addrinfobyname("192.168.0", &addr, 1), 0);
    EXPECT_EQ(ozv_net_addrinfobyname("300.1.1.1", &addr, 1), 0);

    addr = 0;
    EXPECT_EQ(ozv_net_addrinfobyname("localhost", &addr, 1), 1);
    EXPECT_EQ(addr, nettest::Loopback());
    EXPECT_EQ(ozv_net_addrinfobyname("localhost", &addr, 1), 1);
    EXPECT_TRUE(LogCapture::Get().Contains("cache hit(localhost,127.0.0.1)"));

    EXPECT_EQ(ozv_net_addrinfobyname(nullptr, nullptr, 1), 0);
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: addrinfobyname: hostname==NULL"));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: addrinfobyname: addr==NULL"));
}

TEST(NetResolve, ANameThatDoesNotResolve)
{
    std::uint32_t addr = 0x55u;
    EXPECT_EQ(ozv_net_addrinfobyname("no-such-host.invalid", &addr, 1), 0);
    EXPECT_EQ(addr, 0x55u);
}

} // namespace
