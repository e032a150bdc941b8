// The LZ77-compressed stream protocol over loopback: its wire bytes as a plain TCP peer sees them,
// stream boundaries, 10 MB carried in odd pieces with an early close, and a full non-blocking
// socket.
#include "sdk/win_lib/ozv2/NetTestSupport.h"

#include <cstring>
#include <vector>

using nettest::Code;
using nettest::LibThread;
using nettest::Loopback;
using nettest::ReadExactly;

namespace
{

struct Pair
{
    std::int32_t listener = 0;
    std::int32_t client = 0;
    std::int32_t server = 0;

    Pair(std::uint32_t client_protocol, std::uint32_t server_protocol)
    {
        std::uint16_t port = 0;
        listener = nettest::Listener(server_protocol, &port);
        client = ozv_net_socket(client_protocol);
        EXPECT_GT(client, 0);
        EXPECT_EQ(ozv_net_connect(client, Loopback(), port), 0);
        server = ozv_net_accept(listener, nullptr, nullptr);
        EXPECT_GT(server, 0);
    }
    ~Pair()
    {
        if (client > 0)
            ozv_net_close(client);
        if (server > 0)
            ozv_net_close(server);
        ozv_net_close(listener);
    }
};

TEST(Lz77Sock, EachSendIsOneStreamOnTheWire)
{
    Pair p(OZV_NET_LZ77SOCK, OZV_NET_TCP);
    EXPECT_EQ(ozv_net_send(p.client, "abc", 3), 3);
    EXPECT_EQ(ReadExactly(p.server, 6), std::vector<std::uint8_t>({0x07, 'a', 'b', 'c', 0x00, 0x00}));
    // A send of nothing still ends a stream.
    EXPECT_EQ(ozv_net_send(p.client, "", 0), 0);
    EXPECT_EQ(ReadExactly(p.server, 3), std::vector<std::uint8_t>({0x00, 0x00, 0x00}));
    // Closing after a finished stream sends nothing more.
    ozv_net_close(p.client);
    p.client = 0;
    char byte = 0;
    EXPECT_EQ(ozv_net_recv(p.server, &byte, 1), 0);
}

TEST(Lz77Sock, TwoSendsArriveInOrderAndTheEndReadsAsZero)
{
    Pair p(OZV_NET_LZ77SOCK, OZV_NET_LZ77SOCK);
    EXPECT_EQ(ozv_net_send(p.client, "first,", 6), 6);
    EXPECT_EQ(ozv_net_send(p.client, "second", 6), 6);
    ozv_net_close(p.client);
    p.client = 0;
    std::vector<std::uint8_t> got = nettest::ReceiveAll(p.server, 1000, {1000});
    EXPECT_EQ(std::string(got.begin(), got.end()), "first,second");
    char byte = 0;
    EXPECT_EQ(ozv_net_recv(p.server, &byte, 1), 0);
}

TEST(Lz77Sock, CarriesTenMegabytesInOddPiecesWithAnEarlyClose)
{
    const std::vector<std::uint8_t> data = nettest::Pattern(10u << 20, 99);
    Pair p(OZV_NET_LZ77SOCK, OZV_NET_LZ77SOCK);
    bool sent = false;
    std::int32_t client = p.client;
    p.client = 0;
    LibThread peer([&] {
        sent = nettest::SendAll(client, data.data(), data.size(), {1, 4095, 4096, 4097, 65537, 3, 100000});
        // The sender closes as soon as its last send returns.
        ozv_net_close(client);
    });
    std::vector<std::uint8_t> got = nettest::ReceiveAll(p.server, data.size() + 1, {17, 4096, 70000, 1});
    peer.Join();
    EXPECT_TRUE(sent);
    ASSERT_EQ(got.size(), data.size());
    EXPECT_TRUE(got == data);
}

TEST(Lz77Sock, VectoredSendIsOneStream)
{
    Pair p(OZV_NET_LZ77SOCK, OZV_NET_TCP);
    char a[] = "ab";
    char b[] = "c";
    ozv_iovec v[3] = {{a, 2}, {b, 0}, {b, 1}};
    EXPECT_EQ(ozv_net_sendv(p.client, v, 3), 3);
    EXPECT_EQ(ReadExactly(p.server, 6), std::vector<std::uint8_t>({0x07, 'a', 'b', 'c', 0x00, 0x00}));
}

TEST(Lz77Sock, AFullNonBlockingSocketKeepsWhatItTook)
{
    Pair p(OZV_NET_LZ77SOCK, OZV_NET_LZ77SOCK);
    std::uint32_t small = 4096;
    ozv_net_setsockopt(p.client, OZV_SO_SNDBUF, &small, 4);
    std::uint8_t on = 1;
    ASSERT_EQ(ozv_net_setsockopt(p.client, OZV_SO_NONBLOCK, &on, 1), 0);
    // Incompressible data until the socket refuses more.
    std::vector<std::uint8_t> taken;
    std::vector<std::uint8_t> chunk = nettest::Pattern(8192, 5);
    bool refused = false;
    for (int i = 0; i < 4096 && !refused; ++i)
    {
        for (std::size_t k = 0; k < chunk.size(); ++k)
            chunk[k] = static_cast<std::uint8_t>(chunk[k] * 31 + i);
        std::int32_t r = ozv_net_send(p.client, chunk.data(), static_cast<std::int32_t>(chunk.size()));
        if (r > 0)
            taken.insert(taken.end(), chunk.begin(), chunk.begin() + r);
        refused = r != static_cast<std::int32_t>(chunk.size());
    }
    ASSERT_TRUE(refused);
    // Every byte reported as taken arrives once the peer reads and the sender closes blocking.
    std::int32_t client = p.client;
    p.client = 0;
    LibThread closer([&] {
        std::uint8_t off = 0;
        ozv_net_setsockopt(client, OZV_SO_NONBLOCK, &off, 1);
        // One more send goes out behind what was kept.
        ozv_net_send(client, "tail", 4);
        ozv_net_close(client);
    });
    std::vector<std::uint8_t> got = nettest::ReceiveAll(p.server, taken.size() + 100, {65536});
    closer.Join();
    taken.insert(taken.end(), {'t', 'a', 'i', 'l'});
    ASSERT_EQ(got.size(), taken.size());
    EXPECT_TRUE(got == taken);
}

TEST(Lz77Sock, PollReportsWaitingInputAndRoom)
{
    Pair p(OZV_NET_LZ77SOCK, OZV_NET_LZ77SOCK);
    std::int32_t sds[1] = {p.server};
    ozv_net_pollfd req = {0, OZV_NET_EV_READ, 0, 0};
    EXPECT_EQ(ozv_net_poll(sds, &req, 1, -1, 0), 0);
    ASSERT_EQ(ozv_net_send(p.client, "0123456789", 10), 10);
    EXPECT_EQ(ozv_net_poll(sds, &req, 1, 0, 0), 1);
    char got[4] = {};
    // A short read leaves compressed input waiting: the poll answers without asking the socket.
    ASSERT_EQ(ozv_net_recv(p.server, got, 4), 4);
    EXPECT_EQ(std::memcmp(got, "0123", 4), 0);
    EXPECT_EQ(ozv_net_poll(sds, &req, 1, -1, 0), 1);
    EXPECT_EQ(req.revents, OZV_NET_EV_READ);
    req.events = OZV_NET_EV_WRITE;
    EXPECT_EQ(ozv_net_poll(sds, &req, 1, -1, 0), 1);
}

TEST(Lz77Sock, OptionsAndNamesAreTheTcpSockets)
{
    Pair p(OZV_NET_LZ77SOCK, OZV_NET_LZ77SOCK);
    std::uint32_t type = 0;
    std::uint32_t length = 4;
    EXPECT_EQ(ozv_net_getsockopt(p.client, OZV_SO_TYPE, &type, &length), 0);
    EXPECT_EQ(type, 0x100u);
    std::uint8_t on = 1;
    EXPECT_EQ(ozv_net_setsockopt(p.client, OZV_SO_TCP_NODELAY, &on, 1), 0);
    std::uint8_t flag = 0;
    length = 1;
    EXPECT_EQ(ozv_net_getsockopt(p.client, OZV_SO_TCP_NODELAY, &flag, &length), 0);
    EXPECT_EQ(flag, 1);
    std::uint32_t addr = 0;
    std::uint16_t port = 0;
    EXPECT_EQ(ozv_net_getpeername(p.client, &addr, &port), 0);
    EXPECT_EQ(addr, Loopback());
}

TEST(Lz77Sock, StreamsFromAPlainPeerDecodeAsTheyComeAndNoiseDoesNoHarm)
{
    // A hand-made stream split mid-pair, then a stream cut short by the close: what was whole is
    // delivered, and the end reads as zero.
    {
        Pair p(OZV_NET_TCP, OZV_NET_LZ77SOCK);
        const std::uint8_t stream[] = {0x01, 0x58, 0x00, 0x1F, 0x00, 0x00, 0x01, 'Z'};
        EXPECT_EQ(ozv_net_send(p.client, stream, 2), 2);
        EXPECT_EQ(ozv_net_send(p.client, stream + 2, sizeof stream - 2),
                  static_cast<std::int32_t>(sizeof stream - 2));
        ozv_net_close(p.client);
        p.client = 0;
        std::vector<std::uint8_t> got = nettest::ReceiveAll(p.server, 1000, {7});
        std::string text(got.begin(), got.end());
        EXPECT_EQ(text.substr(0, 19), std::string(19, 'X'));
        EXPECT_LE(text.size(), 20u);
    }
    // Random bytes decode to something bounded by the window's expansion, never past the caller's
    // room, and the stream still ends with the peer.
    for (std::uint32_t seed : {3u, 17u, 99u})
    {
        Pair p(OZV_NET_TCP, OZV_NET_LZ77SOCK);
        std::vector<std::uint8_t> noise = nettest::Pattern(20000, seed);
        ASSERT_TRUE(nettest::SendAll(p.client, noise.data(), noise.size(), {333}));
        ozv_net_close(p.client);
        p.client = 0;
        std::vector<std::uint8_t> got = nettest::ReceiveAll(p.server, 1u << 24, {1, 4095, 65536});
        EXPECT_LE(got.size(), noise.size() * 18 / 2 + 18);
    }
}

} // namespace
