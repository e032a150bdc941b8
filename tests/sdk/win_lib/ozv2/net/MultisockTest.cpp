// The multi-socket stream protocol over loopback: the chunks and descriptors of one write as plain
// TCP peers see them on the three lanes, 10 MB carried in odd pieces, a sender that fills its
// lanes and then closes, and peers that break the protocol.
#include "sdk/win_lib/ozv2/NetTestSupport.h"

#include <cstring>
#include <vector>

using nettest::Code;
using nettest::LibThread;
using nettest::Loopback;
using ozvtest::LogCapture;

namespace
{

using Bytes = std::vector<std::uint8_t>;

Bytes Header(std::uint32_t length, std::uint16_t seq, std::uint8_t lane, std::uint8_t kind)
{
    return {static_cast<std::uint8_t>(length >> 24), static_cast<std::uint8_t>(length >> 16),
            static_cast<std::uint8_t>(length >> 8),  static_cast<std::uint8_t>(length),
            static_cast<std::uint8_t>(seq >> 8),     static_cast<std::uint8_t>(seq),
            lane,                                    kind};
}

// A multisock stream's peer made of three plain TCP connections.
struct RawLanes
{
    std::int32_t lane[3] = {0, 0, 0};

    // Connects to a multisock listener's lanes; lane 2 may come from another local address.
    void Connect(std::uint16_t port, bool other_address_for_lane2 = false)
    {
        for (int i = 0; i < 3; ++i)
        {
            lane[i] = ozv_net_socket(OZV_NET_TCP);
            if (i == 2 && other_address_for_lane2)
            {
                EXPECT_EQ(ozv_net_bind(lane[i], nettest::Ip(127, 0, 0, 2), 0), 0);
            }
            EXPECT_EQ(ozv_net_connect(lane[i], Loopback(), static_cast<std::uint16_t>(port + i)), 0);
        }
    }
    void Send(int i, const Bytes& bytes)
    {
        EXPECT_EQ(ozv_net_send(lane[i], bytes.data(), static_cast<std::int32_t>(bytes.size())),
                  static_cast<std::int32_t>(bytes.size()));
    }
    ~RawLanes()
    {
        for (std::int32_t sd : lane)
            if (sd > 0)
                ozv_net_close(sd);
    }
};

// Three plain TCP listeners on a run of ports, and the connections a multisock client makes.
struct RawListeners
{
    std::int32_t listener = 0; // a multisock socket used only to hold the run of ports
    std::uint16_t port = 0;
    std::int32_t plain[3] = {0, 0, 0};
    std::int32_t accepted[3] = {0, 0, 0};

    RawListeners()
    {
        // Find a free run with a multisock, then hand the ports to plain listeners.
        listener = nettest::ListenerOnRun(OZV_NET_MULTISOCK, &port);
        ozv_net_close(listener);
        for (int i = 0; i < 3; ++i)
        {
            plain[i] = ozv_net_socket(OZV_NET_TCP);
            std::uint8_t on = 1;
            ozv_net_setsockopt(plain[i], OZV_SO_REUSEADDR, &on, 1);
            EXPECT_EQ(ozv_net_bind(plain[i], Loopback(), static_cast<std::uint16_t>(port + i)), 0);
            EXPECT_EQ(ozv_net_listen(plain[i], 4), 0);
        }
    }
    void Accept()
    {
        for (int i = 0; i < 3; ++i)
            accepted[i] = ozv_net_accept(plain[i], nullptr, nullptr);
    }
    ~RawListeners()
    {
        for (int i = 0; i < 3; ++i)
        {
            if (accepted[i] > 0)
                ozv_net_close(accepted[i]);
            ozv_net_close(plain[i]);
        }
    }
};

TEST(Multisock, OneLargeWriteOnTheThreeLanes)
{
    RawListeners raw;
    std::int32_t client = ozv_net_socket(OZV_NET_MULTISOCK);
    ASSERT_GT(client, 0);
    // Room for a whole 64 KiB write on each lane.
    std::uint32_t big = 1u << 20;
    ASSERT_EQ(ozv_net_setsockopt(client, OZV_SO_SNDBUF, &big, 4), 0);
    ASSERT_EQ(ozv_net_connect(client, Loopback(), raw.port), 0);
    raw.Accept();
    Bytes data = nettest::Pattern(100000, 17);
    ASSERT_EQ(ozv_net_send(client, data.data(), 100000), 100000);

    // The lane after the last used (lane 0 at the start) carries a header that describes
    // nothing and the first 65,528 bytes; the next its description and the rest; the third the
    // description of the rest.
    EXPECT_EQ(nettest::ReadExactly(raw.accepted[1], 8), Header(0, 0, 0, 0));
    Bytes first = nettest::ReadExactly(raw.accepted[1], 65528);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin()));
    EXPECT_EQ(nettest::ReadExactly(raw.accepted[2], 8), Header(65528, 0, 1, 2));
    Bytes second = nettest::ReadExactly(raw.accepted[2], 34472);
    EXPECT_TRUE(std::equal(second.begin(), second.end(), data.begin() + 65528));
    EXPECT_EQ(nettest::ReadExactly(raw.accepted[0], 8), Header(34472, 1, 2, 1));

    // The next write starts on the lane after the last one that carried data (lane 2), with a
    // header of its own; its description takes the next sequence number.
    ASSERT_EQ(ozv_net_send(client, "xy", 2), 2);
    EXPECT_EQ(nettest::ReadExactly(raw.accepted[0], 10), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 'x', 'y'}));
    EXPECT_EQ(nettest::ReadExactly(raw.accepted[1], 8), Header(2, 2, 0, 1));
    ozv_net_close(client);
}

TEST(Multisock, BindsAndConnectsLanesOnConsecutivePorts)
{
    std::uint16_t port = 0;
    std::int32_t listener = nettest::ListenerOnRun(OZV_NET_MULTISOCK, &port);
    ASSERT_GT(listener, 0);
    // Each port of the run is taken by one lane.
    for (int i = 0; i < 3; ++i)
    {
        std::int32_t probe = ozv_net_socket(OZV_NET_TCP);
        EXPECT_EQ(ozv_net_bind(probe, Loopback(), static_cast<std::uint16_t>(port + i)), Code(SC_ADDRINUSE));
        ozv_net_close(probe);
    }
    std::uint32_t type = 0;
    std::uint32_t length = 4;
    EXPECT_EQ(ozv_net_getsockopt(listener, OZV_SO_TYPE, &type, &length), 0);
    EXPECT_EQ(type, 0x101u);
    std::uint16_t bound = 0;
    EXPECT_EQ(ozv_net_getsockname(listener, nullptr, &bound), 0);
    EXPECT_EQ(bound, port);
    ozv_net_close(listener);
}

struct Stream
{
    std::int32_t listener = 0;
    std::int32_t client = 0;
    std::int32_t server = 0;

    Stream()
    {
        std::uint16_t port = 0;
        listener = nettest::ListenerOnRun(OZV_NET_MULTISOCK, &port);
        client = ozv_net_socket(OZV_NET_MULTISOCK);
        EXPECT_EQ(ozv_net_connect(client, Loopback(), port), 0);
        std::uint32_t addr = 0;
        server = ozv_net_accept(listener, &addr, nullptr);
        EXPECT_GT(server, 0);
        EXPECT_EQ(addr, Loopback());
    }
    ~Stream()
    {
        if (client > 0)
            ozv_net_close(client);
        if (server > 0)
            ozv_net_close(server);
        ozv_net_close(listener);
    }
};

TEST(Multisock, CarriesTenMegabytesInOddPiecesWithAnEarlyClose)
{
    const Bytes data = nettest::Pattern(10u << 20, 23);
    Stream s;
    // Small lane buffers make the lanes fill at different times.
    std::uint32_t small = 16384;
    ozv_net_setsockopt(s.client, OZV_SO_SNDBUF, &small, 4);
    ozv_net_setsockopt(s.server, OZV_SO_RCVBUF, &small, 4);
    bool sent = false;
    std::int32_t client = s.client;
    s.client = 0;
    LibThread peer([&] {
        sent = nettest::SendAll(client, data.data(), data.size(), {1, 8, 70000, 65536, 65529, 3, 200000});
        ozv_net_close(client);
    });
    Bytes got = nettest::ReceiveAll(s.server, data.size() + 1, {7, 65536, 100001, 1, 4096});
    peer.Join();
    EXPECT_TRUE(sent);
    ASSERT_EQ(got.size(), data.size());
    EXPECT_TRUE(got == data);
    char byte = 0;
    EXPECT_EQ(ozv_net_recv(s.server, &byte, 1), 0);
}

TEST(Multisock, AFullNonBlockingSenderKeepsItsChunksAndItsCloseSendsTheLastDescription)
{
    Stream s;
    std::uint32_t small = 4096;
    ozv_net_setsockopt(s.client, OZV_SO_SNDBUF, &small, 4);
    ozv_net_setsockopt(s.server, OZV_SO_RCVBUF, &small, 4);
    std::uint8_t on = 1;
    ASSERT_EQ(ozv_net_setsockopt(s.client, OZV_SO_NONBLOCK, &on, 1), 0);
    Bytes taken;
    Bytes chunk(3000);
    int refusals = 0;
    for (int i = 0; i < 20000 && refusals < 20; ++i)
    {
        for (std::size_t k = 0; k < chunk.size(); ++k)
            chunk[k] = static_cast<std::uint8_t>(k * 7 + i);
        std::int32_t r = ozv_net_send(s.client, chunk.data(), static_cast<std::int32_t>(chunk.size()));
        if (r > 0)
            taken.insert(taken.end(), chunk.begin(), chunk.begin() + r);
        else
            EXPECT_EQ(r, Code(NET_TIMEOUT));
        refusals += r != static_cast<std::int32_t>(chunk.size());
    }
    ASSERT_GT(refusals, 0);
    // The reader starts; the sender closes, which sends the description still pending.
    std::int32_t client = s.client;
    s.client = 0;
    LibThread closer([&] { ozv_net_close(client); });
    Bytes got = nettest::ReceiveAll(s.server, taken.size() + 1, {65536});
    closer.Join();
    ASSERT_EQ(got.size(), taken.size());
    EXPECT_TRUE(got == taken);
}

struct Served
{
    std::int32_t listener = 0;
    std::int32_t server = 0;
    RawLanes peer;

    explicit Served(bool other_address = false, std::uint64_t accept_timeout = 0)
    {
        std::uint16_t port = 0;
        listener = nettest::ListenerOnRun(OZV_NET_MULTISOCK, &port);
        if (accept_timeout != 0)
            nettest::SetTimeout(listener, OZV_SO_RCVTIMEO, accept_timeout);
        peer.Connect(port, other_address);
        server = ozv_net_accept(listener, nullptr, nullptr);
    }
    ~Served()
    {
        if (server > 0)
            ozv_net_close(server);
        ozv_net_close(listener);
    }
};

TEST(Multisock, HandMadeChunksAreReassembledInOrder)
{
    Served s;
    ASSERT_GT(s.server, 0);
    Bytes a = Header(0, 0, 0, 0);
    a.insert(a.end(), {'h', 'e', 'l', 'l', 'o'});
    Bytes b = Header(5, 0, 1, 2);
    b.insert(b.end(), {' ', 'w', 'o', 'r', 'l', 'd'});
    // The description of the second chunk arrives first, before its data's own header.
    s.peer.Send(0, Header(6, 1, 2, 1));
    s.peer.Send(2, b);
    s.peer.Send(1, a);
    Bytes got = nettest::ReceiveAll(s.server, 11, {3, 100});
    EXPECT_EQ(std::string(got.begin(), got.end()), "hello world");

    // A description of a chunk older than the next one expected breaks the stream.
    LogCapture::Get().Clear();
    s.peer.Send(1, Header(3, 0, 0, 1));
    char byte = 0;
    EXPECT_EQ(ozv_net_recv(s.server, &byte, 1), Code(SC_CONNREFUSED));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: multisock: invalid chunk seq, 00000003:0000:00:01 (next=0002)"));
}

TEST(Multisock, UnknownHeaderKindBreaksTheStream)
{
    Served s;
    ASSERT_GT(s.server, 0);
    LogCapture::Get().Clear();
    s.peer.Send(0, Header(0x12, 0x3456, 1, 3));
    char byte = 0;
    EXPECT_EQ(ozv_net_recv(s.server, &byte, 1), Code(SC_CONNREFUSED));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: multisock: invalid chunk header, 00000012:3456:01:03"));
}

TEST(Multisock, ADescriptionNamingNoLaneBreaksTheStream)
{
    Served s;
    ASSERT_GT(s.server, 0);
    s.peer.Send(0, Header(4, 0, 7, 1));
    char byte = 0;
    EXPECT_EQ(ozv_net_recv(s.server, &byte, 1), Code(SC_CONNREFUSED));
}

TEST(Multisock, TooManyAnnouncedChunksBreakTheStream)
{
    Served s;
    ASSERT_GT(s.server, 0);
    // Lane 0 says its data follows but sends none; lane 1 announces more chunks than are kept.
    s.peer.Send(0, Header(0, 0, 0, 0));
    Bytes many;
    for (std::uint16_t seq = 0; seq < 7; ++seq)
    {
        Bytes h = Header(1, seq, 0, 1);
        many.insert(many.end(), h.begin(), h.end());
    }
    s.peer.Send(1, many);
    std::int32_t r = 0;
    std::vector<std::uint8_t> buffer(16);
    for (int i = 0; i < 20 && r >= 0; ++i)
        r = ozv_net_recv(s.server, buffer.data(), 16);
    EXPECT_EQ(r, Code(SC_CONNREFUSED));
}

TEST(Multisock, LanesFromDifferentPeersAreNotOneStream)
{
    Served s(true, 300);
    EXPECT_EQ(s.server, Code(NET_TIMEOUT));
    // The lanes it took in that pass were closed: the peers see the end of their connections.
    for (int i = 0; i < 3; ++i)
    {
        nettest::SetTimeout(s.peer.lane[i], OZV_SO_RCVTIMEO, 2000);
        char byte = 0;
        std::int32_t r = ozv_net_recv(s.peer.lane[i], &byte, 1);
        EXPECT_TRUE(r == 0 || r == Code(SC_CONNRESET)) << i << " " << std::hex << r;
    }
}

TEST(Multisock, PollAnswersWhenOneLaneHasSomethingToRead)
{
    Stream s;
    std::int32_t sds[1] = {s.server};
    ozv_net_pollfd req = {0, OZV_NET_EV_READ, 0, 0};
    EXPECT_EQ(ozv_net_poll(sds, &req, 1, -1, 0), 0);
    ASSERT_EQ(ozv_net_send(s.client, "abc", 3), 3);
    EXPECT_EQ(ozv_net_poll(sds, &req, 1, 0, 0), 1);
    EXPECT_EQ(req.revents, OZV_NET_EV_READ);
    Bytes got = nettest::ReceiveAll(s.server, 3, {3});
    EXPECT_EQ(std::string(got.begin(), got.end()), "abc");
    // Every lane writable: the stream is.
    std::int32_t client[1] = {s.client};
    req = {0, OZV_NET_EV_WRITE, 0, 0};
    EXPECT_EQ(ozv_net_poll(client, &req, 1, 0, 0), 1);
    EXPECT_EQ(req.revents, OZV_NET_EV_WRITE);
}

TEST(Multisock, TimeoutOptionsBelongToTheStream)
{
    std::int32_t sd = ozv_net_socket(OZV_NET_MULTISOCK);
    ASSERT_GT(sd, 0);
    nettest::SetTimeout(sd, OZV_SO_RCVTIMEO, 1234);
    std::uint64_t ms = 0;
    std::uint32_t length = 8;
    EXPECT_EQ(ozv_net_getsockopt(sd, OZV_SO_RCVTIMEO, &ms, &length), 0);
    EXPECT_EQ(ms, 1234u);
    std::uint8_t on = 1;
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_NONBLOCK, &on, 1), 0);
    std::uint8_t flag = 0;
    length = 1;
    EXPECT_EQ(ozv_net_getsockopt(sd, OZV_SO_NONBLOCK, &flag, &length), 0);
    EXPECT_EQ(flag, 1);
    ozv_net_close(sd);
}

} // namespace
