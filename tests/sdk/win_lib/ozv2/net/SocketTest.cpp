// TCP, UDP and raw sockets of the system back end through the socket API and its poll, over
// loopback.
#include "sdk/win_lib/ozv2/NetTestSupport.h"

#include <linux/capability.h>
#include <sys/syscall.h>

#include <cstring>
#include <vector>

using nettest::Code;
using nettest::LibThread;
using nettest::Loopback;

namespace
{

TEST(NetTcp, CarriesTenMegabytesByteIdentical)
{
    const std::vector<std::uint8_t> data = nettest::Pattern(10u << 20);
    std::uint16_t port = 0;
    std::int32_t listener = nettest::Listener(OZV_NET_TCP, &port);
    std::int32_t client = ozv_net_socket(OZV_NET_TCP);
    ASSERT_GT(client, 0);
    ASSERT_EQ(ozv_net_connect(client, Loopback(), port), 0);
    std::uint32_t peer_addr = 0;
    std::uint16_t peer_port = 0;
    std::int32_t server = ozv_net_accept(listener, &peer_addr, &peer_port);
    ASSERT_GT(server, 0);
    EXPECT_EQ(peer_addr, Loopback());
    std::uint16_t client_port = 0;
    ozv_net_getsockname(client, nullptr, &client_port);
    EXPECT_EQ(peer_port, client_port);

    bool sent = false;
    {
        // The peer sends in odd-sized pieces and closes as soon as it is done.
        LibThread peer([&] {
            sent = nettest::SendAll(client, data.data(), data.size(), {1, 7, 1000, 65537, 3});
            ozv_net_close(client);
        });
        std::vector<std::uint8_t> got = nettest::ReceiveAll(server, data.size() + 1, {13, 4096, 100000});
        peer.Join();
        EXPECT_TRUE(sent);
        ASSERT_EQ(got.size(), data.size());
        EXPECT_TRUE(got == data);
    }
    // The peer has gone: a receive reports the end.
    char byte = 0;
    EXPECT_EQ(ozv_net_recv(server, &byte, 1), 0);
    ozv_net_close(server);
    ozv_net_close(listener);
}

TEST(NetTcp, VectoredSendAndReceiveBeyondTheStackArrays)
{
    std::uint16_t port = 0;
    std::int32_t listener = nettest::Listener(OZV_NET_TCP, &port);
    std::int32_t client = ozv_net_socket(OZV_NET_TCP);
    ASSERT_EQ(ozv_net_connect(client, Loopback(), port), 0);
    std::int32_t server = ozv_net_accept(listener, nullptr, nullptr);
    ASSERT_GT(server, 0);
    char text[] = "one two three four five six";
    ozv_iovec out[6] = {{text, 4}, {text + 4, 4}, {text + 8, 6}, {text + 14, 5}, {text + 19, 5}, {text + 24, 3}};
    EXPECT_EQ(ozv_net_sendv(client, out, 6), 27);
    char got[27] = {};
    ozv_iovec in[6];
    for (int i = 0; i < 6; ++i)
        in[i] = {got + (static_cast<char*>(out[i].base) - text), out[i].len};
    std::int32_t total = 0;
    while (total < 27)
    {
        std::int32_t r = ozv_net_recvv(server, in, 6);
        ASSERT_GT(r, 0);
        total += r;
        if (total < 27)
        {
            // Take the rest into a plain buffer.
            r = ozv_net_recv(server, got + total, 27 - total);
            ASSERT_GT(r, 0);
            total += r;
        }
    }
    EXPECT_EQ(std::memcmp(got, text, 27), 0);
    ozv_net_close(server);
    ozv_net_close(client);
    ozv_net_close(listener);
}

TEST(NetUdp, DatagramsWithTheirSender)
{
    std::uint16_t a_port = 0;
    std::uint16_t b_port = 0;
    std::int32_t a = nettest::BoundSocket(OZV_NET_UDP, &a_port);
    std::int32_t b = nettest::BoundSocket(OZV_NET_UDP, &b_port);
    EXPECT_EQ(ozv_net_sendto(a, "hello", 5, Loopback(), b_port), 5);
    char got[16] = {};
    std::uint32_t from = 0;
    std::uint16_t from_port = 0;
    EXPECT_EQ(ozv_net_recvfrom(b, got, sizeof got, &from, &from_port), 5);
    EXPECT_STREQ(got, "hello");
    EXPECT_EQ(from, Loopback());
    EXPECT_EQ(from_port, a_port);

    // A connected socket sends to its peer with send.
    ASSERT_EQ(ozv_net_connect(b, Loopback(), a_port), 0);
    EXPECT_EQ(ozv_net_send(b, "back", 4), 4);
    EXPECT_EQ(ozv_net_recv(a, got, sizeof got), 4);
    EXPECT_EQ(std::memcmp(got, "back", 4), 0);
    std::uint32_t peer = 0;
    std::uint16_t peer_port = 0;
    EXPECT_EQ(ozv_net_getpeername(b, &peer, &peer_port), 0);
    EXPECT_EQ(peer_port, a_port);
    ozv_net_close(a);
    ozv_net_close(b);
}

TEST(NetPoll, WaitForAllEndsWithTheTimeAndKeepsWhatWasReady)
{
    std::uint16_t a_port = 0;
    std::uint16_t b_port = 0;
    std::int32_t a = nettest::BoundSocket(OZV_NET_UDP, &a_port);
    std::int32_t b = nettest::BoundSocket(OZV_NET_UDP, &b_port);
    std::int32_t sds[2] = {a, b};
    ozv_net_pollfd req[2] = {{0, OZV_NET_EV_READ, 0, 0}, {0, OZV_NET_EV_READ, 0, 0}};

    // Nothing ready and no waiting.
    EXPECT_EQ(ozv_net_poll(sds, req, 2, -1, 0), 0);

    EXPECT_EQ(ozv_net_sendto(b, "x", 1, Loopback(), a_port), 1);
    // Any one: the ready socket answers.
    EXPECT_EQ(ozv_net_poll(sds, req, 2, 0, 0), 1);
    EXPECT_EQ(req[0].revents, OZV_NET_EV_READ);
    EXPECT_EQ(req[1].revents, 0);
    // Both: the time runs out and the ready one still carries its events.
    EXPECT_EQ(ozv_net_poll(sds, req, 2, 100, 1), 0);
    EXPECT_EQ(req[0].revents, OZV_NET_EV_READ);
    EXPECT_EQ(req[1].revents, 0);

    // Once the other is ready too, waiting for both answers both.
    EXPECT_EQ(ozv_net_sendto(a, "y", 1, Loopback(), b_port), 1);
    EXPECT_EQ(ozv_net_poll(sds, req, 2, 0, 1), 2);

    // A request for nothing, or no descriptor, takes no part.
    req[0].events = 0;
    std::int32_t only_b[2] = {0, b};
    EXPECT_EQ(ozv_net_poll(only_b, req, 2, 0, 1), 1);
    ozv_net_close(a);
    ozv_net_close(b);
}

TEST(NetPoll, WritableAndManySockets)
{
    // More sockets than the poll keeps on its stack.
    std::vector<std::int32_t> sds;
    std::vector<ozv_net_pollfd> req;
    for (int i = 0; i < 6; ++i)
    {
        std::uint16_t port = 0;
        sds.push_back(nettest::BoundSocket(OZV_NET_UDP, &port));
        req.push_back({0, OZV_NET_EV_WRITE, 0, 0});
    }
    EXPECT_EQ(ozv_net_poll(sds.data(), req.data(), 6, 0, 1), 6);
    for (const ozv_net_pollfd& r : req)
        EXPECT_EQ(r.revents, OZV_NET_EV_WRITE);
    for (std::int32_t sd : sds)
        ozv_net_close(sd);
}

TEST(NetTcp, NonBlockingAndTimedConnect)
{
    std::uint16_t port = 0;
    std::int32_t listener = nettest::Listener(OZV_NET_TCP, &port);
    std::int32_t client = ozv_net_socket(OZV_NET_TCP);
    std::uint8_t on = 1;
    ASSERT_EQ(ozv_net_setsockopt(client, OZV_SO_NONBLOCK, &on, 1), 0);
    std::uint8_t flag = 0;
    std::uint32_t length = 1;
    EXPECT_EQ(ozv_net_getsockopt(client, OZV_SO_NONBLOCK, &flag, &length), 0);
    EXPECT_EQ(flag, 1);
    std::int32_t r = ozv_net_connect(client, Loopback(), port);
    EXPECT_TRUE(r == Code(SC_INPROGRESS) || r == 0) << std::hex << r;
    std::int32_t sds[1] = {client};
    ozv_net_pollfd req = {0, OZV_NET_EV_EXCEPT, 0, 0};
    EXPECT_EQ(ozv_net_poll(sds, &req, 1, 0, 0), 1);
    EXPECT_EQ(req.error, 0);
    ozv_net_close(client);
    ozv_net_close(listener);

    // A refused connection reports its code through the timed path too.
    std::uint16_t closed_port = 0;
    std::int32_t gone = nettest::BoundSocket(OZV_NET_TCP, &closed_port);
    ozv_net_close(gone);
    client = ozv_net_socket(OZV_NET_TCP);
    nettest::SetTimeout(client, OZV_SO_SNDTIMEO, 5000);
    EXPECT_EQ(ozv_net_connect(client, Loopback(), closed_port), Code(SC_CONNREFUSED));
    ozv_net_close(client);
}

TEST(NetTcp, TimedConnectToAFullBacklogTimesOutAndStaysBlocking)
{
    std::uint16_t port = 0;
    std::int32_t listener = nettest::BoundSocket(OZV_NET_TCP, &port);
    ASSERT_EQ(ozv_net_listen(listener, 0), 0);
    // Fill the listener's queue with connections nobody takes.
    std::vector<std::int32_t> fillers;
    std::int32_t r = 0;
    for (int i = 0; i < 8; ++i)
    {
        std::int32_t f = ozv_net_socket(OZV_NET_TCP);
        nettest::SetTimeout(f, OZV_SO_SNDTIMEO, 200);
        fillers.push_back(f);
        r = ozv_net_connect(f, Loopback(), port);
        if (r == Code(NET_TIMEOUT))
            break;
    }
    ASSERT_EQ(r, Code(NET_TIMEOUT));
    std::int32_t last = fillers.back();
    std::uint8_t flag = 1;
    std::uint32_t length = 1;
    EXPECT_EQ(ozv_net_getsockopt(last, OZV_SO_NONBLOCK, &flag, &length), 0);
    EXPECT_EQ(flag, 0);
    for (std::int32_t f : fillers)
        ozv_net_close(f);
    ozv_net_close(listener);
}

TEST(NetTcp, AcceptTimeoutAndTheAcceptedSocketsState)
{
    std::uint16_t port = 0;
    std::int32_t listener = nettest::Listener(OZV_NET_TCP, &port);
    nettest::SetTimeout(listener, OZV_SO_RCVTIMEO, 50);
    EXPECT_EQ(ozv_net_accept(listener, nullptr, nullptr), Code(NET_TIMEOUT));
    // The listener went back to blocking.
    std::uint8_t flag = 1;
    std::uint32_t length = 1;
    EXPECT_EQ(ozv_net_getsockopt(listener, OZV_SO_NONBLOCK, &flag, &length), 0);
    EXPECT_EQ(flag, 0);

    std::int32_t client = ozv_net_socket(OZV_NET_TCP);
    ASSERT_EQ(ozv_net_connect(client, Loopback(), port), 0);
    std::int32_t server = ozv_net_accept(listener, nullptr, nullptr);
    ASSERT_GT(server, 0);
    std::uint64_t ms = 99;
    length = 8;
    EXPECT_EQ(ozv_net_getsockopt(server, OZV_SO_RCVTIMEO, &ms, &length), 0);
    EXPECT_EQ(ms, 0u);
    EXPECT_EQ(ozv_net_getsockopt(server, OZV_SO_NONBLOCK, &flag, &(length = 1)), 0);
    EXPECT_EQ(flag, 0);

    // A non-blocking listener with nothing waiting answers at once.
    std::uint8_t on = 1;
    ozv_net_setsockopt(listener, OZV_SO_NONBLOCK, &on, 1);
    EXPECT_EQ(ozv_net_accept(listener, nullptr, nullptr), Code(NET_TIMEOUT));
    ozv_net_close(server);
    ozv_net_close(client);
    ozv_net_close(listener);
}

TEST(NetTcp, ReceiveTimeoutReadsAsNetTimeout)
{
    std::uint16_t port = 0;
    std::int32_t listener = nettest::Listener(OZV_NET_TCP, &port);
    std::int32_t client = ozv_net_socket(OZV_NET_TCP);
    ASSERT_EQ(ozv_net_connect(client, Loopback(), port), 0);
    std::int32_t server = ozv_net_accept(listener, nullptr, nullptr);
    nettest::SetTimeout(server, OZV_SO_RCVTIMEO, 30);
    char byte = 0;
    EXPECT_EQ(ozv_net_recv(server, &byte, 1), Code(NET_TIMEOUT));
    ozv_net_close(server);
    ozv_net_close(client);
    ozv_net_close(listener);
}

// One ICMP echo request to loopback.
std::vector<std::uint8_t> EchoRequest()
{
    std::vector<std::uint8_t> p = {8, 0, 0, 0, 0x12, 0x34, 0, 1, 'p', 'i', 'n', 'g'};
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < p.size(); i += 2)
        sum += static_cast<std::uint32_t>(p[i] << 8 | p[i + 1]);
    sum = (sum & 0xFFFF) + (sum >> 16);
    sum = ~sum & 0xFFFF;
    p[2] = static_cast<std::uint8_t>(sum >> 8);
    p[3] = static_cast<std::uint8_t>(sum);
    return p;
}

bool HaveRawPrivilege()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[0].effective & (1u << CAP_NET_RAW)) != 0;
}

TEST(NetRaw, EchoWhenPermittedElseThePermissionError)
{
    std::int32_t sd = ozv_net_socket(OZV_NET_RAW);
    if (!HaveRawPrivilege())
    {
        EXPECT_EQ(sd, Code(SC_PERM));
        return;
    }
    ASSERT_GT(sd, 0);
    nettest::SetTimeout(sd, OZV_SO_RCVTIMEO, 5000);
    std::vector<std::uint8_t> echo = EchoRequest();
    EXPECT_EQ(ozv_net_sendto(sd, echo.data(), static_cast<std::int32_t>(echo.size()), Loopback(), 0),
              static_cast<std::int32_t>(echo.size()));
    // Replies come with their IP header; our own request may come first.
    bool replied = false;
    for (int i = 0; i < 4 && !replied; ++i)
    {
        std::uint8_t got[128] = {};
        std::int32_t n = ozv_net_recv(sd, got, sizeof got);
        ASSERT_GT(n, 20);
        std::size_t ihl = (got[0] & 0x0Fu) * 4u;
        replied = got[ihl] == 0 && std::memcmp(got + ihl + 8, "ping", 4) == 0;
    }
    EXPECT_TRUE(replied);
    ozv_net_close(sd);
}

void RawSocketWithoutPrivilege()
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    syscall(SYS_capget, &header, data);
    data[0].effective &= ~(1u << CAP_NET_RAW);
    data[0].permitted &= ~(1u << CAP_NET_RAW);
    syscall(SYS_capset, &header, data);
    std::int32_t r = ozv_net_socket(OZV_NET_RAW);
    std::_Exit(r == Code(SC_PERM) ? 0 : 1);
}

TEST(NetRawDeathTest, RefusedWithoutThePrivilege)
{
    // In a child that gives up the raw-socket capability, the system refuses and the layer
    // reports it as the permission error.
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(RawSocketWithoutPrivilege(), ::testing::ExitedWithCode(0), "");
}

} // namespace
