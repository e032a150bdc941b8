// The network core: protocol registration and search, socket records and descriptors, the option
// checks, partial transfers and the argument checks of the public calls. A recording protocol
// stands in where the test needs to see exactly what the layer hands a protocol.
#include "sdk/win_lib/ozv2/NetTestSupport.h"

#include "sdk/win_lib/ozv2/ozv-desc.h"

#include <cstring>
#include <vector>

using nettest::Code;
using ozvtest::LogCapture;

namespace
{

// What the recording protocol saw and what it answers.
struct Recorder
{
    std::vector<std::size_t> lengths;
    std::vector<const void*> bases;
    std::int32_t answer = 0; // < 0: fail with it; else send this many bytes (capped at the total)
    void* work_seen = nullptr;
    int initialized_protocols = 0;
};
Recorder g_rec;

std::int32_t RecInitProtocol(void* work)
{
    g_rec.work_seen = work;
    ++g_rec.initialized_protocols;
    return 0;
}
void RecNothing(void*) {}
std::int32_t RecZero(void*) { return 0; }
std::int32_t RecInitSocket(void*) { return 2; }
std::int32_t RecSetOpt(void*, std::int32_t, const void*, std::uint32_t) { return 0; }
std::int32_t RecGetOpt(void*, std::int32_t, void*, std::uint32_t*) { return 0; }
std::int32_t RecAddr(void*, std::uint32_t, std::uint16_t) { return 0; }
std::int32_t RecListen(void*, std::int32_t) { return 0; }
std::int32_t RecAccept(void*, void*, std::uint32_t*, std::uint16_t*) { return 1; }
std::int32_t RecShutdown(void*, std::int32_t) { return 0; }
std::int32_t RecSend(void*, const ozv_iovec* iov, std::int32_t count, std::uint32_t, std::uint16_t)
{
    g_rec.lengths.clear();
    g_rec.bases.clear();
    std::size_t total = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        g_rec.lengths.push_back(iov[i].len);
        g_rec.bases.push_back(iov[i].base);
        total += iov[i].len;
    }
    if (g_rec.answer < 0)
        return g_rec.answer;
    return static_cast<std::int32_t>(std::min<std::size_t>(total, static_cast<std::size_t>(g_rec.answer)));
}
std::int32_t RecRecv(void* s, const ozv_iovec* iov, std::int32_t count, std::uint32_t*, std::uint16_t*)
{
    return RecSend(s, iov, count, 0, 0);
}
void RecPollAdd(void*, ozv_net_pollfd* fds, std::int32_t, ozv_net_pollfd* request)
{
    fds[0] = {-1, request->events, 0, 0};
    fds[1] = {-1, 0, 0, 0};
}
void RecPollGet(void*, ozv_net_pollfd*, ozv_net_pollfd*) {}
std::int32_t RecPeer(void*, std::uint8_t, std::uint32_t*, std::uint16_t*) { return 0; }

const ozv_net_protocol_ops kRecOps = {RecInitProtocol, RecNothing, RecZero,    RecNothing,  RecInitSocket,
                                      RecNothing,      RecSetOpt,  RecGetOpt,  RecAddr,     RecAddr,
                                      RecListen,       RecAccept,  RecZero,    RecShutdown, RecSend,
                                      RecRecv,         RecPollAdd, RecPollGet, RecPeer};

// Registers the recording protocol once under an id of the first group left free.
std::uint32_t RecorderId()
{
    static const std::uint32_t id = [] {
        const ozv_net_protocol p = {&kRecOps, OZV_NET_PROTOCOL_MAGIC, 0x005, 64, 32};
        EXPECT_EQ(ozv_net_add_protocol(&p), 0);
        return 0x005u;
    }();
    return id;
}

TEST(NetProtocol, AddProtocolChecksEveryMemberByName)
{
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_net_add_protocol(nullptr), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: add_protocol: protocol==NULL"));

    ozv_net_protocol bad = {&kRecOps, 0x12345678u, 0x006, 0, 8};
    EXPECT_EQ(ozv_net_add_protocol(&bad), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: add_protocol: invalid MAGIC"));

    // The eighteenth member missing is named; so would any other be.
    ozv_net_protocol_ops ops = kRecOps;
    ops.pollfds_get = nullptr;
    ozv_net_protocol missing = {&ops, OZV_NET_PROTOCOL_MAGIC, 0x006, 0, 8};
    EXPECT_EQ(ozv_net_add_protocol(&missing), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: add_protocol: protocol->pollfds_get=="));
    ops = kRecOps;
    ops.initialize_protocol = nullptr;
    EXPECT_EQ(ozv_net_add_protocol(&missing), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("add_protocol: protocol->initialize_protocol=="));
    // Nothing of those refused calls took the slot.
    EXPECT_EQ(ozv_net_socket(0x006), Code(SC_INVAL));
}

TEST(NetProtocol, InvalidAndDuplicateIds)
{
    for (std::uint32_t id : {0x008u, 0x10Eu, 0x20Au, 0x300u})
    {
        LogCapture::Get().Clear();
        const ozv_net_protocol p = {&kRecOps, OZV_NET_PROTOCOL_MAGIC, id, 0, 8};
        EXPECT_EQ(ozv_net_add_protocol(&p), Code(SC_INVAL));
        char line[64];
        std::snprintf(line, sizeof line, "protocol_regist: invalid,ID=%08x", id);
        EXPECT_TRUE(LogCapture::Get().Contains(line)) << line;
        EXPECT_EQ(ozv_net_socket(id), Code(SC_INVAL));
        std::snprintf(line, sizeof line, "protocol_search: invalid,ID=%08x", id);
        EXPECT_TRUE(LogCapture::Get().Contains(line)) << line;
    }
    LogCapture::Get().Clear();
    const ozv_net_protocol tcp_again = {&kRecOps, OZV_NET_PROTOCOL_MAGIC, OZV_NET_TCP, 0, 8};
    EXPECT_EQ(ozv_net_add_protocol(&tcp_again), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("refer_protocol: already registed,ID=00000000"));
    EXPECT_EQ(ozv_net_socket(0x007), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("protocol_search: unregistered,ID=00000007"));
}

TEST(NetProtocol, ProtocolWorkAreaReachesEverySocket)
{
    std::uint32_t id = RecorderId();
    EXPECT_EQ(g_rec.initialized_protocols, 1);
    ASSERT_NE(g_rec.work_seen, nullptr);
    std::int32_t error = 0;
    ozv_net_socket_rec* a = socket_open(id, &error);
    ozv_net_socket_rec* b = socket_open(id, &error);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(ozv_net_protocol_work(a->priv), g_rec.work_seen);
    EXPECT_EQ(ozv_net_protocol_work(b->priv), g_rec.work_seen);
    EXPECT_EQ(a->npoll, 0);
    EXPECT_EQ(socket_initialize(a), 2);
    EXPECT_EQ(a->npoll, 2);
    socket_destroy(a);
    socket_destroy(b);
}

TEST(NetSocket, SecondTcpEntryAndSocketType)
{
    std::int32_t sd = ozv_net_socket(OZV_NET_TCP2);
    ASSERT_GT(sd, 0);
    EXPECT_EQ(OZV_DESC_TYPE(sd), 15u);
    std::uint32_t type = 0;
    std::uint32_t length = 16;
    EXPECT_EQ(ozv_net_getsockopt(sd, OZV_SO_TYPE, &type, &length), 0);
    EXPECT_EQ(type, 0x102u);
    EXPECT_EQ(length, 4u);
    // It is a TCP socket: it connects to a TCP listener.
    std::uint16_t port = 0;
    std::int32_t listener = nettest::Listener(OZV_NET_TCP, &port);
    EXPECT_EQ(ozv_net_connect(sd, nettest::Loopback(), port), 0);
    ozv_net_close(sd);
    ozv_net_close(listener);

    std::int32_t q = ozv_net_socket(OZV_NET_QBUDP);
    ASSERT_GT(q, 0);
    length = 4;
    EXPECT_EQ(ozv_net_getsockopt(q, OZV_SO_TYPE, &type, &length), 0);
    EXPECT_EQ(type, 0x103u);
    ozv_net_close(q);
}

TEST(NetSocket, OptionChecks)
{
    std::int32_t sd = ozv_net_socket(OZV_NET_TCP);
    ASSERT_GT(sd, 0);
    LogCapture::Get().Clear();
    std::uint64_t ms = 600000;
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_SNDTIMEO, &ms, 8), 0);
    ms = 600001;
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_SNDTIMEO, &ms, 8), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("setsockopt(SO_SNDTIMEO): timeout(600001) exceeds 10 minutes"));
    ms = (1ull << 32) | 5u;
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_RCVTIMEO, &ms, 8), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("setsockopt(SO_RCVTIMEO): timeout(5) exceeds 10 minutes"));

    std::uint32_t word = 0x103;
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_TYPE, &word, 4), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("setsockopt: cannot set SO_TYPE"));
    EXPECT_EQ(ozv_net_setsockopt(sd, 18, &word, 4), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("setsockopt: invalid optname 00000012"));
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_SNDBUF, &word, 3), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("setsockopt(SO_SNDBUF): optlen(3) < 4"));
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_SSL_PROTOCOL, &word, 4), Code(SC_INVAL));
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_QBUDP_ENCRYPT, &word, 1), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("setsockopt: invalid optname 00000011"));
    std::uint32_t length = 8;
    EXPECT_EQ(ozv_net_getsockopt(sd, OZV_SO_TTL, &word, &length), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("getsockopt: invalid optname 0000000c"));

    // A boolean answers one byte whatever the room offered.
    std::uint8_t on = 1;
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_KEEPALIVE, &on, 1), 0);
    std::uint8_t answer[8] = {0xEE, 0xEE};
    length = 8;
    EXPECT_EQ(ozv_net_getsockopt(sd, OZV_SO_KEEPALIVE, answer, &length), 0);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(answer[0], 1);
    EXPECT_EQ(answer[1], 0xEE);

    // Timeouts read back as 64-bit milliseconds, the length unchanged.
    ms = 1500;
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_RCVTIMEO, &ms, 8), 0);
    std::uint64_t back = 0;
    length = 8;
    EXPECT_EQ(ozv_net_getsockopt(sd, OZV_SO_RCVTIMEO, &back, &length), 0);
    EXPECT_EQ(back, 1500u);
    EXPECT_EQ(length, 8u);

    // The buffer size goes to the system as given; the system may keep more.
    word = 65536;
    EXPECT_EQ(ozv_net_setsockopt(sd, OZV_SO_SNDBUF, &word, 4), 0);
    std::uint32_t size = 0;
    length = 4;
    EXPECT_EQ(ozv_net_getsockopt(sd, OZV_SO_SNDBUF, &size, &length), 0);
    EXPECT_GE(size, 65536u);
    ozv_net_close(sd);
}

TEST(NetSocket, ArgumentChecksComeBeforeTheDescriptor)
{
    std::int32_t not_socket = 0x40003; // the alarm thread's id: kind 2
    char byte = 0;
    LogCapture::Get().Clear();
    EXPECT_EQ(ozv_net_send(not_socket, nullptr, 1), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: send: buf==NULL"));
    EXPECT_FALSE(LogCapture::Get().Contains("OZV_DTYPE_SOCKET"));
    EXPECT_EQ(ozv_net_setsockopt(not_socket, OZV_SO_KEEPALIVE, nullptr, 1), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: setsockopt: optval==NULL"));
    EXPECT_EQ(ozv_net_sendv(not_socket, nullptr, -1), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("sendv: iovec==NULL"));
    EXPECT_TRUE(LogCapture::Get().Contains("sendv: iovec_len < 0"));
    EXPECT_EQ(ozv_net_recvv(not_socket, nullptr, 0), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("recvv: iovec==NULL"));

    EXPECT_EQ(ozv_net_send(not_socket, &byte, 1), Code(SC_BADF));
    EXPECT_TRUE(LogCapture::Get().Contains("W:net: send: desc 00040003 != OZV_DTYPE_SOCKET"));
    EXPECT_EQ(ozv_net_recvfrom(not_socket, &byte, 1, nullptr, nullptr), Code(SC_BADF));
    EXPECT_TRUE(LogCapture::Get().Contains("recvfrom: desc 00040003 != OZV_DTYPE_SOCKET"));

    std::int32_t sd = ozv_net_socket(OZV_NET_UDP);
    ASSERT_GT(sd, 0);
    EXPECT_EQ(ozv_net_close(sd), 0);
    // The descriptor is gone: its kind is right but it no longer resolves.
    EXPECT_EQ(ozv_net_close(sd), Code(SC_BADF));
    EXPECT_EQ(ozv_net_send(sd, &byte, 1), Code(SC_BADF));
}

TEST(NetSocket, BackEndCloseTwice)
{
    std::int32_t error = 0;
    ozv_net_socket_rec* s = socket_open(OZV_NET_UDP, &error);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(socket_initialize(s), 1);
    EXPECT_EQ(socket_close(s), 0);
    EXPECT_EQ(socket_close(s), Code(SC_BADF));
    socket_finalize(s);
    socket_destroy(s);
}

TEST(NetSocket, ShutdownHowIsChecked)
{
    std::int32_t error = 0;
    ozv_net_socket_rec* s = socket_open(RecorderId(), &error);
    ASSERT_NE(s, nullptr);
    LogCapture::Get().Clear();
    EXPECT_EQ(socket_shutdown(s, 3), Code(SC_INVAL));
    EXPECT_TRUE(LogCapture::Get().Contains("shutdown: invalid how 00000003"));
    EXPECT_EQ(socket_shutdown(s, 2), 0);
    socket_destroy(s);
}

TEST(NetSocket, RecordsRunOutAsNoMemory)
{
    std::vector<std::int32_t> open;
    std::int32_t r = 0;
    for (int i = 0; i < 1000; ++i)
    {
        r = ozv_net_socket(OZV_NET_UDP);
        if (r <= 0)
            break;
        open.push_back(r);
    }
    EXPECT_EQ(r, Code(SC_NOMEM));
    EXPECT_GT(open.size(), 10u);
    for (std::int32_t sd : open)
        EXPECT_EQ(ozv_net_close(sd), 0);
    // Every record came back.
    std::int32_t again = ozv_net_socket(OZV_NET_UDP);
    EXPECT_GT(again, 0);
    ozv_net_close(again);
}

class PartialTransfer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::int32_t error = 0;
        sock_ = socket_open(RecorderId(), &error);
        ASSERT_NE(sock_, nullptr);
        for (int i = 0; i < 3; ++i)
            iov_[i] = {buffers_[i], 10};
    }
    void TearDown() override { socket_destroy(sock_); }

    ozv_net_socket_rec* sock_ = nullptr;
    char buffers_[3][10] = {};
    ozv_iovec iov_[3];
};

TEST_F(PartialTransfer, LimitAtAnEntryEndSendsThatEntryAndNamesTheNext)
{
    g_rec.answer = 1000;
    ozv_iovec* next = nullptr;
    EXPECT_EQ(socket_sendtov_partial(sock_, iov_, 3, 10, 0, 0xFFFF, &next), 10);
    ASSERT_EQ(g_rec.lengths.size(), 2u);
    EXPECT_EQ(g_rec.lengths[0], 10u);
    EXPECT_EQ(g_rec.lengths[1], 0u);
    EXPECT_EQ(next, &iov_[1]);
    EXPECT_EQ(iov_[1].len, 10u);
    EXPECT_EQ(iov_[1].base, buffers_[1]);
}

TEST_F(PartialTransfer, CutEntryIsAdvancedPastWhatWent)
{
    g_rec.answer = 1000;
    ozv_iovec* next = nullptr;
    EXPECT_EQ(socket_recvfromv_partial(sock_, iov_, 3, 14, nullptr, nullptr, &next), 14);
    ASSERT_EQ(g_rec.lengths.size(), 2u);
    EXPECT_EQ(g_rec.lengths[1], 4u);
    EXPECT_EQ(next, &iov_[1]);
    EXPECT_EQ(iov_[1].base, buffers_[1] + 4);
    EXPECT_EQ(iov_[1].len, 6u);

    // A transfer shorter than asked consumes only what went.
    g_rec.answer = 3;
    EXPECT_EQ(socket_sendtov_partial(sock_, next, 2, 100, 0, 0xFFFF, &next), 3);
    EXPECT_EQ(next, &iov_[1]);
    EXPECT_EQ(iov_[1].base, buffers_[1] + 7);

    // Everything consumed leaves no next entry.
    g_rec.answer = 1000;
    EXPECT_EQ(socket_sendtov_partial(sock_, next, 2, 100, 0, 0xFFFF, &next), 13);
    EXPECT_EQ(next, nullptr);
}

TEST_F(PartialTransfer, FailureLeavesTheArrayAsItWas)
{
    g_rec.answer = Code(NET_TIMEOUT);
    ozv_iovec* next = reinterpret_cast<ozv_iovec*>(this);
    EXPECT_EQ(socket_sendtov_partial(sock_, iov_, 3, 15, 0, 0xFFFF, &next), Code(NET_TIMEOUT));
    EXPECT_EQ(g_rec.lengths.size(), 2u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(iov_[i].base, buffers_[i]);
        EXPECT_EQ(iov_[i].len, 10u);
    }
}

TEST(NetSocket, PollEntriesMustFit)
{
    std::int32_t error = 0;
    ozv_net_socket_rec* s = socket_open(RecorderId(), &error);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(socket_initialize(s), 2);
    ozv_net_pollfd fds[2];
    ozv_net_pollfd request = {0, OZV_NET_EV_READ, 0, 0};
    EXPECT_EQ(socket_pollfds_add(s, fds, 1, &request), Code(SC_NOMEM));
    EXPECT_EQ(socket_pollfds_add(s, fds, 2, nullptr), 0);
    EXPECT_EQ(fds[0].events, 0);
    EXPECT_EQ(socket_pollfds_add(s, fds, 2, &request), 0);
    EXPECT_EQ(fds[0].events, OZV_NET_EV_READ);
    socket_destroy(s);
}

} // namespace
