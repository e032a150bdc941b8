// QBUDP datagrams over loopback: coded, checked and enciphered datagrams arrive intact; a wrong
// code, length or CRC is dropped while a blocking receive keeps waiting; the code list and the
// options behave as the protocol's table says. A plain UDP socket of the layer plays the stranger
// that sends damaged datagrams and reads what went on the wire.
#include "sdk/win_lib/ozv2/NetTestSupport.h"

#include <array>

namespace
{

using nettest::BoundSocket;
using nettest::Code;
using nettest::Loopback;

std::int32_t SetCodes(std::int32_t sd, const char* text)
{
    return ozv_net_setsockopt(sd, OZV_SO_QBUDP_MCODE, text,
                              static_cast<std::uint32_t>(std::strlen(text) + 1));
}

void SetByte(std::int32_t sd, std::int32_t option, std::uint8_t v)
{
    ASSERT_EQ(ozv_net_setsockopt(sd, option, &v, 1), 0);
}

std::string LastCode(std::int32_t sd)
{
    char code[8] = {1, 1, 1, 1};
    std::uint32_t length = sizeof code;
    EXPECT_EQ(ozv_net_getsockopt(sd, OZV_SO_QBUDP_MCODE, code, &length), 0);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(code[3], 0);
    return code;
}

std::vector<std::uint8_t> Receive(std::int32_t sd, std::size_t room = 1024)
{
    std::vector<std::uint8_t> buffer(room);
    std::int32_t n = ozv_net_recv(sd, buffer.data(), static_cast<std::int32_t>(room));
    EXPECT_GE(n, 0);
    buffer.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return buffer;
}

class Qbudp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sender_ = BoundSocket(OZV_NET_QBUDP, &sender_port_);
        receiver_ = BoundSocket(OZV_NET_QBUDP, &receiver_port_);
        plain_ = BoundSocket(OZV_NET_UDP, &plain_port_);
        ASSERT_EQ(SetCodes(sender_, "ABC"), 0);
        ASSERT_EQ(SetCodes(receiver_, "XY1:ABC"), 0);
        ASSERT_EQ(ozv_net_connect(sender_, Loopback(), receiver_port_), 0);
    }

    void TearDown() override
    {
        ozv_net_close(sender_);
        ozv_net_close(receiver_);
        ozv_net_close(plain_);
    }

    // The datagram as the sender put it on the wire, caught by the plain socket.
    std::vector<std::uint8_t> Wire(const std::vector<std::uint8_t>& payload)
    {
        EXPECT_EQ(ozv_net_sendto(sender_, payload.data(), static_cast<std::int32_t>(payload.size()),
                                 Loopback(), plain_port_),
                  static_cast<std::int32_t>(std::min<std::size_t>(payload.size(), 500)));
        return Receive(plain_, 2048);
    }

    void Inject(const std::vector<std::uint8_t>& datagram)
    {
        ASSERT_EQ(ozv_net_sendto(plain_, datagram.data(), static_cast<std::int32_t>(datagram.size()),
                                 Loopback(), receiver_port_),
                  static_cast<std::int32_t>(datagram.size()));
    }

    std::int32_t sender_ = 0, receiver_ = 0, plain_ = 0;
    std::uint16_t sender_port_ = 0, receiver_port_ = 0, plain_port_ = 0;
};

TEST_F(Qbudp, EncipheredDatagramsArriveIntactWithTheirHeader)
{
    std::vector<std::uint8_t> payload = nettest::Pattern(300);
    std::vector<std::uint8_t> wire = Wire(payload);
    ASSERT_EQ(wire.size(), 308u);
    EXPECT_EQ(std::string(wire.begin(), wire.begin() + 3), "ABC");
    EXPECT_EQ(wire[3], 1);
    EXPECT_EQ(wire[4] << 8 | wire[5], 308);
    EXPECT_NE(std::vector<std::uint8_t>(wire.begin() + 8, wire.end()), payload);

    // The same bytes delivered to the receiver come out plain.
    Inject(wire);
    EXPECT_EQ(Receive(receiver_), payload);
    EXPECT_EQ(LastCode(receiver_), "ABC");

    // And through the protocol's own send, with the sender's address.
    ASSERT_EQ(ozv_net_send(sender_, payload.data(), 300), 300);
    std::vector<std::uint8_t> buffer(600);
    std::uint32_t from = 0;
    std::uint16_t port = 0;
    ASSERT_EQ(ozv_net_recvfrom(receiver_, buffer.data(), 600, &from, &port), 300);
    buffer.resize(300);
    EXPECT_EQ(buffer, payload);
    EXPECT_EQ(from, Loopback());
    EXPECT_EQ(port, sender_port_);
}

TEST_F(Qbudp, PlainPayloadWhenEncryptionIsOffAndTheFlagDecides)
{
    SetByte(sender_, OZV_SO_QBUDP_ENCRYPT, 0);
    std::vector<std::uint8_t> payload = nettest::Pattern(64, 5);
    std::vector<std::uint8_t> wire = Wire(payload);
    ASSERT_EQ(wire.size(), 72u);
    EXPECT_EQ(wire[3], 0);
    EXPECT_EQ(std::vector<std::uint8_t>(wire.begin() + 8, wire.end()), payload);
    Inject(wire);
    EXPECT_EQ(Receive(receiver_), payload);
}

TEST_F(Qbudp, ASendOfSixHundredBytesCarriesFiveHundred)
{
    std::vector<std::uint8_t> payload = nettest::Pattern(600, 9);
    std::vector<std::uint8_t> wire = Wire(payload);
    EXPECT_EQ(wire.size(), 508u);
    Inject(wire);
    EXPECT_EQ(Receive(receiver_), std::vector<std::uint8_t>(payload.begin(), payload.begin() + 500));

    // Vectored: the payload is taken from the entries in order.
    std::uint8_t a[3] = {1, 2, 3}, b[2] = {4, 5};
    ozv_iovec iov[2] = {{a, 3}, {b, 2}};
    ASSERT_EQ(ozv_net_sendv(sender_, iov, 2), 5);
    EXPECT_EQ(Receive(receiver_), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(Qbudp, DamagedDatagramsAreDroppedWhileABlockingReceiveWaits)
{
    std::vector<std::uint8_t> good = Wire(nettest::Pattern(40, 3));
    std::vector<std::vector<std::uint8_t>> damaged;
    auto wrong_code = good;
    wrong_code[2] = 'D';
    damaged.push_back(wrong_code);
    auto long_field = good;
    long_field[5] += 1;
    damaged.push_back(long_field);
    auto short_field = good;
    short_field[5] -= 1;
    damaged.push_back(short_field);
    auto bad_crc = good;
    bad_crc[7] ^= 0x40;
    damaged.push_back(bad_crc);
    auto bad_payload = good;
    bad_payload[20] ^= 1;
    damaged.push_back(bad_payload);
    damaged.push_back(std::vector<std::uint8_t>(good.begin(), good.begin() + 7));
    auto truncated = good;
    truncated.pop_back();
    damaged.push_back(truncated);
    auto oversized = good;
    oversized.resize(900, 0x55);
    damaged.push_back(oversized);
    damaged.push_back(nettest::Pattern(512, 11));
    for (const auto& d : damaged)
        Inject(d);
    Inject(good);
    // Blocking without a time limit: every damaged one is skipped and the good one delivered.
    EXPECT_EQ(Receive(receiver_), nettest::Pattern(40, 3));

    // Non-blocking, each damaged datagram reads as a time-out once it is there, and delivers nothing.
    SetByte(receiver_, OZV_SO_NONBLOCK, 1);
    for (const auto& d : damaged)
    {
        Inject(d);
        ozv_net_pollfd request = {0, OZV_NET_EV_READ, 0, 0};
        ASSERT_EQ(ozv_net_poll(&receiver_, &request, 1, 0, 0), 1);
        std::uint8_t buffer[600];
        EXPECT_EQ(ozv_net_recv(receiver_, buffer, sizeof buffer), Code(NET_TIMEOUT));
    }
}

TEST_F(Qbudp, ATimedReceiveEndsWhenOnlyStrangersArrive)
{
    std::uint64_t ms = 30;
    ASSERT_EQ(ozv_net_setsockopt(receiver_, OZV_SO_RCVTIMEO, &ms, sizeof ms), 0);
    Inject(nettest::Pattern(100, 4));
    std::uint8_t buffer[600];
    EXPECT_EQ(ozv_net_recv(receiver_, buffer, sizeof buffer), Code(NET_TIMEOUT));
    std::uint64_t back = 0;
    std::uint32_t length = sizeof back;
    ASSERT_EQ(ozv_net_getsockopt(receiver_, OZV_SO_RCVTIMEO, &back, &length), 0);
    EXPECT_EQ(back, 30u);
    EXPECT_EQ(length, 8u);
}

TEST_F(Qbudp, TheCodeInFrontOfThePayload)
{
    EXPECT_EQ(LastCode(receiver_), "");
    SetByte(receiver_, OZV_SO_QBUDP_COPY_MCODE, 1);
    ASSERT_EQ(ozv_net_send(sender_, "hello", 5), 5);
    EXPECT_EQ(Receive(receiver_), (std::vector<std::uint8_t>{'A', 'B', 'C', 0, 'h', 'e', 'l', 'l', 'o'}));
    // A buffer of three bytes takes the code's characters and the rest is dropped.
    ASSERT_EQ(ozv_net_send(sender_, "hello", 5), 5);
    EXPECT_EQ(Receive(receiver_, 3), (std::vector<std::uint8_t>{'A', 'B', 'C'}));
    char small[3];
    std::uint32_t length = sizeof small;
    EXPECT_EQ(ozv_net_getsockopt(receiver_, OZV_SO_QBUDP_MCODE, small, &length), Code(SC_INVAL));
}

TEST(QbudpCodes, SlotsFillOnceAndBadTextIsRefused)
{
    std::uint16_t port = 0;
    std::int32_t sd = BoundSocket(OZV_NET_QBUDP, &port);
    // No code yet: nothing can be sent.
    EXPECT_EQ(ozv_net_sendto(sd, "x", 1, Loopback(), port), Code(SC_INVAL));
    EXPECT_EQ(SetCodes(sd, "ABC:XY1"), 0);
    EXPECT_EQ(SetCodes(sd, "DEF"), 0); // slot 0 is taken: nothing changes
    EXPECT_EQ(SetCodes(sd, "ABC;DEF"), Code(SC_INVAL));
    EXPECT_EQ(SetCodes(sd, "ABC:XY1:Q"), Code(SC_INVAL)); // ends inside a code
    EXPECT_EQ(SetCodes(sd, "ABC:XY1:QQ2"), 0);
    // The code sent is still the first: the datagram comes back to this socket and is accepted.
    ASSERT_EQ(ozv_net_sendto(sd, "z", 1, Loopback(), port), 1);
    std::uint8_t buffer[16];
    EXPECT_EQ(ozv_net_recv(sd, buffer, sizeof buffer), 1);
    EXPECT_EQ(LastCode(sd), "ABC");

    std::int32_t other = ozv_net_socket(OZV_NET_QBUDP);
    EXPECT_EQ(SetCodes(other, "ab1"), Code(SC_INVAL));
    EXPECT_EQ(SetCodes(other, "AB"), Code(SC_INVAL));
    // After the eighth slot the rest of the text is not read.
    EXPECT_EQ(SetCodes(other, "AA1:AA2:AA3:AA4:AA5:AA6:AA7:AA8:bad"), 0);
    EXPECT_EQ(SetCodes(other, "AA1:AA2:AA3:AA4:AA5:AA6:AA7:AA8:AA9"), 0);
    ozv_net_close(other);
    ozv_net_close(sd);
}

TEST(QbudpCodes, RefusedOperationsAndTheOptionTable)
{
    std::int32_t sd = ozv_net_socket(OZV_NET_QBUDP);
    ASSERT_GT(sd, 0);
    EXPECT_EQ(ozv_net_listen(sd, 1), Code(SC_OPNOTSUPP));
    std::uint32_t addr = 0;
    std::uint16_t port = 0;
    EXPECT_EQ(ozv_net_accept(sd, &addr, &port), Code(SC_OPNOTSUPP));
    EXPECT_EQ(ozv_net_shutdown(sd, 2), Code(SC_NOTCONN));
    std::uint8_t byte = 7;
    std::uint32_t length = 1;
    ASSERT_EQ(ozv_net_getsockopt(sd, OZV_SO_QBUDP_ENCRYPT, &byte, &length), 0);
    EXPECT_EQ(byte, 1);
    ASSERT_EQ(ozv_net_getsockopt(sd, OZV_SO_NONBLOCK, &byte, &length), 0);
    EXPECT_EQ(byte, 0);
    std::uint64_t ms = 1234;
    ASSERT_EQ(ozv_net_setsockopt(sd, OZV_SO_SNDTIMEO, &ms, sizeof ms), 0);
    ms = 0;
    length = sizeof ms;
    ASSERT_EQ(ozv_net_getsockopt(sd, OZV_SO_SNDTIMEO, &ms, &length), 0);
    EXPECT_EQ(ms, 1234u);
    // Non-blocking with nothing queued.
    byte = 1;
    ASSERT_EQ(ozv_net_setsockopt(sd, OZV_SO_NONBLOCK, &byte, 1), 0);
    ASSERT_EQ(ozv_net_bind(sd, Loopback(), 0), 0);
    std::uint8_t buffer[8];
    EXPECT_EQ(ozv_net_recv(sd, buffer, sizeof buffer), Code(NET_TIMEOUT));
    ozv_net_close(sd);
}

TEST(QbudpCodes, TheCheckRejectsEveryDamagedForm)
{
    const std::uint32_t codes[8] = {'A' | 'B' << 8 | 'C' << 16};
    std::uint8_t text[] = "payload";
    ozv_iovec iov = {text, 7};
    std::uint8_t d[512];
    std::int32_t size = qbudp_encode(codes[0], 1, &iov, 1, d);
    ASSERT_EQ(size, 15);
    EXPECT_EQ(qbudp_check(codes, d, size), codes[0]);
    for (std::int32_t cut = 0; cut < size; ++cut)
        EXPECT_EQ(qbudp_check(codes, d, cut), 0u) << cut;
    for (std::int32_t at = 0; at < size; ++at)
        for (int bit = 0; bit < 8; ++bit)
        {
            d[at] ^= static_cast<std::uint8_t>(1 << bit);
            // The encryption flag is covered by the CRC like every other byte.
            EXPECT_EQ(qbudp_check(codes, d, size), 0u) << at << ":" << bit;
            d[at] ^= static_cast<std::uint8_t>(1 << bit);
        }
    std::uint8_t out[16];
    ozv_iovec into = {out, sizeof out};
    ASSERT_EQ(qbudp_deliver(d, size, 0, &into, 1), 7);
    EXPECT_EQ(std::memcmp(out, "payload", 7), 0);
    // Random bytes never pass, even when their code is one held.
    for (std::uint32_t seed = 1; seed < 200; ++seed)
    {
        std::vector<std::uint8_t> noise = nettest::Pattern(8 + seed, seed);
        noise[0] = 'A';
        noise[1] = 'B';
        noise[2] = 'C';
        noise[4] = static_cast<std::uint8_t>(noise.size() >> 8);
        noise[5] = static_cast<std::uint8_t>(noise.size());
        EXPECT_EQ(qbudp_check(codes, noise.data(), static_cast<std::int32_t>(noise.size())), 0u) << seed;
    }
}

} // namespace
