// The SNTP client against a small time server on loopback, written here over plain sockets: the
// clocks follow the server, smooth or step by the "adjust" setting, and a server answering garbage,
// an unsynchronised one or none changes nothing. The boot-time client (which has "qb_on" false in
// these tests) is stopped first and each test boots its own.
#include "sdk/win_lib/ozv2/NetTestSupport.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#include <arpa/inet.h>
#include <atomic>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>

namespace
{

using nettest::Loopback;

constexpr std::uint64_t kNtpEpoch = 2208988800u;

std::uint64_t RtcNow()
{
    std::uint64_t t = 0;
    ozv_time_ctrl(OZV_TIME_GET_RAW_RTC, &t);
    return t;
}

std::int64_t Clock(int from)
{
    return static_cast<std::int64_t>(clock_get(from) - RtcNow());
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// A time server on an ephemeral loopback port. Each request gets the answers the test's function
// makes from the request's number and bytes (none, one or several datagrams).
class TimeServer
{
public:
    using Answer = std::function<std::vector<std::vector<std::uint8_t>>(int n, const std::uint8_t* request,
                                                                         const sockaddr_in& client)>;

    explicit TimeServer(Answer answer) : answer_(std::move(answer))
    {
        fd_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        stop_ = eventfd(0, 0);
        thread_ = std::thread([this] { Run(); });
    }

    ~TimeServer()
    {
        std::uint64_t one = 1;
        ssize_t ignored = write(stop_, &one, sizeof one);
        (void)ignored;
        thread_.join();
        close(fd_);
        close(stop_);
    }

    std::uint16_t Port() const { return port_; }

    void WaitForRequests(int count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        seen_.wait(lock, [&] { return requests_ >= count; });
    }

    // A well-formed reply to the request with the server's clock ahead of the RTC by offset.
    static std::vector<std::uint8_t> Reply(const std::uint8_t* request, std::int64_t offset, int li = 0)
    {
        std::vector<std::uint8_t> r(48, 0);
        r[0] = static_cast<std::uint8_t>(li << 6 | 4 << 3 | 4);
        r[1] = 2;
        std::memcpy(&r[24], request + 40, 8); // originate = the request's transmit
        std::uint64_t now = RtcNow() + static_cast<std::uint64_t>(offset);
        for (int at : {32, 40})
        {
            Put32(&r[at], static_cast<std::uint32_t>(now / 1000 + kNtpEpoch));
            Put32(&r[at + 4], static_cast<std::uint32_t>(((now % 1000) << 32) / 1000));
        }
        return r;
    }

private:
    void Run()
    {
        for (;;)
        {
            pollfd fds[2] = {{fd_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN))
                return;
            std::uint8_t request[512];
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = recvfrom(fd_, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 48)
                continue;
            int number;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                number = requests_;
            }
            for (const auto& d : answer_(number, request, from))
                sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++requests_;
            }
            seen_.notify_all();
        }
    }

    Answer answer_;
    int fd_ = -1;
    int stop_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable seen_;
    int requests_ = 0;
};

constexpr std::int64_t kHour = 3600 * 1000;
// Loopback round trips and the time since the synchronisation stay far inside this.
constexpr std::int64_t kSlack = 20 * 1000;

class Sntp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ozv_sntp_shutdown();
        ozvtest::LogCapture::Get().Clear();
    }

    void TearDown() override
    {
        // The client stops before its server goes, so that no query waits on a closed port.
        ozv_sntp_shutdown();
        sntp_set_server_port(123);
        server_.reset();
    }

    TimeServer& Serve(TimeServer::Answer answer)
    {
        server_ = std::make_unique<TimeServer>(std::move(answer));
        return *server_;
    }

    void Boot(ozvtest::ConfigTree& c, std::uint16_t port)
    {
        c.U32("sntp/retry_interval1", 0);
        c.U32("sntp/retry_interval2", 0);
        sntp_set_server_port(port);
        EXPECT_EQ(ozv_sntp_boot(property_search(nullptr, c.Config(), "sntp")), 1);
    }

    static void WaitFor(const char* text) { ozvtest::LogCapture::Get().WaitFor(text); }
    static bool Logged(const char* text) { return ozvtest::LogCapture::Get().Contains(text); }

    std::unique_ptr<TimeServer> server_;
};

TEST(SntpCodec, TimestampConversionBothWays)
{
    struct Case
    {
        std::uint64_t ms;
        std::uint32_t seconds;
        std::uint32_t fraction;
        std::uint64_t back; // the fraction truncates both ways
    };
    const Case cases[] = {
        {0, 2208988800u, 0, 0},
        {1500, 2208988801u, 0x80000000u, 1500},
        {999, 2208988800u, 0xFFBE76C8u, 998},
        // 2036-02-07: the era's seconds wrap past 2^32 and still convert back.
        {2085978496000ull, 0u, 0, 2085978496000ull},
        {1700000000123ull, static_cast<std::uint32_t>(1700000000u + kNtpEpoch), 0x1F7CED91u,
         1700000000122ull},
    };
    for (const Case& c : cases)
    {
        std::uint32_t s = 1, f = 1;
        sntp_to_ntp(c.ms, &s, &f);
        EXPECT_EQ(s, c.seconds) << c.ms;
        EXPECT_EQ(f, c.fraction) << c.ms;
        EXPECT_EQ(sntp_from_ntp(s, f), c.back) << c.ms;
    }
}

TEST(SntpCodec, SmoothedClockNeverRunsBackAndMeetsTheNetworkTime)
{
    const std::uint64_t at = 1000000;
    struct Case
    {
        std::uint64_t ntp;
        std::uint64_t elapsed;
        std::uint64_t smooth;
    };
    const Case cases[] = {
        // The network put the clock 3 s back: 2 ms per 3 ms of tick until they meet at 9 s.
        {at - 3000, 0, at},
        {at - 3000, 3000, at + 2000},
        {at - 3000, 9000, at + 6000},
        {at - 3000, 12000, at + 9000},
        // 3 s ahead: 4 ms per 3 ms until they meet at 9 s.
        {at + 3000, 3000, at + 4000},
        {at + 3000, 9000, at + 12000},
        {at + 3000, 12000, at + 15000},
        {at, 5000, at + 5000},
    };
    for (const Case& c : cases)
    {
        std::uint64_t raw = 0;
        EXPECT_EQ(sntp_smooth(c.ntp, at, c.elapsed, &raw), c.smooth) << c.ntp << " " << c.elapsed;
        EXPECT_EQ(raw, c.ntp + c.elapsed);
    }
}

TEST(SntpCodec, ReplyChecks)
{
    std::uint8_t request[48] = {};
    Put32(request + 40, 0x12345678u);
    Put32(request + 44, 0x9ABCDEF0u);
    std::vector<std::uint8_t> good = TimeServer::Reply(request, 0);
    EXPECT_EQ(sntp_check_reply(good.data(), 48, 0x12345678u, 0x9ABCDEF0u), 1);
    EXPECT_EQ(sntp_check_reply(good.data(), 47, 0x12345678u, 0x9ABCDEF0u), 0);
    EXPECT_EQ(sntp_check_reply(good.data(), -1, 0x12345678u, 0x9ABCDEF0u), 0);
    EXPECT_EQ(sntp_check_reply(good.data(), 48, 0x12345678u, 0x9ABCDEF1u), 0);
    EXPECT_EQ(sntp_check_reply(good.data(), 48, 0x12345679u, 0x9ABCDEF0u), 0);
    std::vector<std::uint8_t> unsynchronised = TimeServer::Reply(request, 0, 3);
    EXPECT_EQ(sntp_check_reply(unsynchronised.data(), 48, 0x12345678u, 0x9ABCDEF0u), -1);
    // Mode, version and stratum are not checked.
    good[0] = 0x7F;
    good[1] = 0;
    EXPECT_EQ(sntp_check_reply(good.data(), 48, 0x12345678u, 0x9ABCDEF0u), 1);
}

TEST_F(Sntp, AdjustStepsBothClocksToTheServer)
{
    TimeServer& server =
        Serve([](int, const std::uint8_t* request, const sockaddr_in&)
              { return std::vector<std::vector<std::uint8_t>>{TimeServer::Reply(request, kHour)}; });
    ozvtest::ConfigTree c;
    c.Str("sntp/servers/addr", "127.0.0.1");
    c.Bool("sntp/adjust", true);
    Boot(c, server.Port());
    WaitFor("end of adjust.");
    EXPECT_TRUE(Logged("adjust to 127.0.0.1"));
    EXPECT_FALSE(Logged("No server specified."));
    EXPECT_NEAR(Clock(2), kHour, kSlack);
    EXPECT_NEAR(Clock(1), kHour, kSlack);
    // The hour of difference is far past the threshold of a backup write.
    EXPECT_TRUE(Logged("'/dev/nvram/sntp.xml' wrote."));
    ozv_sntp_shutdown();
    // The default clocks come back.
    EXPECT_NEAR(Clock(2), 0, kSlack);
}

TEST_F(Sntp, WithoutAdjustTheSmoothedClockApproachesGradually)
{
    TimeServer& server =
        Serve([](int, const std::uint8_t* request, const sockaddr_in&)
              { return std::vector<std::vector<std::uint8_t>>{TimeServer::Reply(request, kHour)}; });
    ozvtest::ConfigTree c;
    c.Str("sntp/servers/addr", "localhost");
    c.Bool("sntp/adjust", false);
    Boot(c, server.Port());
    WaitFor("end of adjust.");
    EXPECT_FALSE(Logged("adjust to"));
    EXPECT_NEAR(Clock(2), kHour, kSlack);
    // A third faster than the tick: after the few seconds of a test it is nowhere near the hour.
    std::int64_t smooth = Clock(1);
    EXPECT_GE(smooth, -kSlack);
    EXPECT_LT(smooth, kHour / 2);
}

TEST_F(Sntp, GarbageAndAnUnsynchronisedServerChangeNothing)
{
    // Four requests: each of the first three gets four wrong datagrams (a perfect answer from
    // another port, a short one, one with another originate, random bytes), the last an answer
    // marked unsynchronised.
    TimeServer& server = Serve(
        [](int n, const std::uint8_t* request, const sockaddr_in& client)
        {
            std::vector<std::vector<std::uint8_t>> out;
            if (n == 3)
            {
                out.push_back(TimeServer::Reply(request, kHour, 3));
                return out;
            }
            std::vector<std::uint8_t> stranger = TimeServer::Reply(request, kHour);
            stranger[31] ^= 1;
            std::vector<std::uint8_t> forged = TimeServer::Reply(request, kHour);
            int other = socket(AF_INET, SOCK_DGRAM, 0);
            sendto(other, forged.data(), forged.size(), 0, reinterpret_cast<const sockaddr*>(&client),
                   sizeof client);
            close(other);
            out.push_back(std::vector<std::uint8_t>(47, 0x24));
            out.push_back(stranger);
            out.push_back(nettest::Pattern(64, 77u + static_cast<std::uint32_t>(n)));
            return out;
        });
    ozvtest::ConfigTree c;
    c.Str("sntp/servers/addr", "127.0.0.1");
    Boot(c, server.Port());
    WaitFor("end of adjust.");
    server.WaitForRequests(4);
    EXPECT_FALSE(Logged("adjust to"));
    EXPECT_FALSE(Logged("wrote."));
    EXPECT_NEAR(Clock(1), 0, kSlack);
    EXPECT_NEAR(Clock(2), 0, kSlack);
}

TEST_F(Sntp, ASilentServerChangesNothingAndShutdownEndsTheWait)
{
    TimeServer& server =
        Serve([](int, const std::uint8_t*, const sockaddr_in&) { return std::vector<std::vector<std::uint8_t>>{}; });
    ozvtest::ConfigTree c;
    c.Str("sntp/servers/addr", "127.0.0.1");
    Boot(c, server.Port());
    server.WaitForRequests(1);
    EXPECT_NEAR(Clock(2), 0, kSlack);
    ozv_sntp_shutdown();
    EXPECT_FALSE(Logged("wrote."));
}

TEST_F(Sntp, WithoutServersAFiledRequestIsQueriedAndRequeried)
{
    TimeServer& server =
        Serve([](int, const std::uint8_t* request, const sockaddr_in&)
              { return std::vector<std::vector<std::uint8_t>>{TimeServer::Reply(request, -kHour)}; });
    ozvtest::ConfigTree c;
    c.Bool("sntp/qb_on", false);
    c.U32("sntp/interval", 0);
    Boot(c, server.Port());
    WaitFor("end of adjust.");
    EXPECT_FALSE(Logged("No server specified."));
    EXPECT_NEAR(Clock(2), 0, kSlack);
    ozv_sntp_request(Loopback(), server.Port());
    // The second query finds the same difference and leaves the backup alone.
    WaitFor("write skip.");
    EXPECT_TRUE(Logged("'/dev/nvram/sntp.xml' wrote."));
    EXPECT_NEAR(Clock(2), -kHour, kSlack);
    // The network moved the clock back: the smoothed clock slows down and never goes back.
    std::int64_t smooth = Clock(1);
    EXPECT_LE(smooth, kSlack);
    EXPECT_GT(smooth, -kHour / 2);
}

TEST_F(Sntp, UnknownHostsFallBackToTheDefaultServers)
{
    // Whatever the default names resolve to here, their queries go to a server that never answers.
    TimeServer& server =
        Serve([](int, const std::uint8_t*, const sockaddr_in&) { return std::vector<std::vector<std::uint8_t>>{}; });
    ozvtest::ConfigTree c;
    c.Str("sntp/servers/addr", "no-such-host.invalid");
    Boot(c, server.Port());
    EXPECT_TRUE(Logged("unknown host: no-such-host.invalid"));
    EXPECT_TRUE(Logged("No server specified."));
    EXPECT_TRUE(Logged("default: 0.pool.ntp.org."));
    EXPECT_TRUE(Logged("default: 1.pool.ntp.org."));
    EXPECT_TRUE(Logged("can't read backup."));
}

} // namespace
