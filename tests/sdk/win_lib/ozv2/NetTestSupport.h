// Helpers shared by the network layer's tests: the loopback address, library threads for the peer
// side of a connection, listening sockets on ephemeral ports and a deterministic byte pattern.
#pragma once

#include "sdk/win_lib/ozv2/OzvTestSupport.h"
#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-net.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "sdk/win_lib/ozv2/ozv-log.h"

namespace nettest
{

inline std::uint32_t Loopback()
{
    return htonl(INADDR_LOOPBACK);
}

// An IPv4 address in network byte order from its four numbers.
inline std::uint32_t Ip(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
{
    std::uint8_t bytes[4] = {a, b, c, d};
    std::uint32_t v = 0;
    std::memcpy(&v, bytes, 4);
    return v;
}

constexpr std::int32_t Code(std::uint32_t code)
{
    return static_cast<std::int32_t>(0x80080000u | code);
}

// Runs a function on a library thread (so that it may wait on the library's condition states and
// take its own heap arena) and joins it.
class LibThread
{
public:
    explicit LibThread(std::function<void()> body) : body_(std::move(body))
    {
        tid_ = ozv_thread_create(&Run, this, 256 * 1024, 2);
        EXPECT_GT(tid_, 0);
    }
    ~LibThread() { Join(); }
    LibThread(const LibThread&) = delete;
    LibThread& operator=(const LibThread&) = delete;

    void Join()
    {
        if (tid_ > 0)
        {
            ozv_thread_join(tid_, nullptr);
            ozv_thread_destroy(tid_);
            tid_ = 0;
        }
    }

private:
    static std::int32_t Run(void* self)
    {
        static_cast<LibThread*>(self)->body_();
        return 0;
    }

    std::function<void()> body_;
    std::int32_t tid_ = 0;
};

// A socket of the protocol bound to the loopback address on an ephemeral port.
inline std::int32_t BoundSocket(std::uint32_t protocol, std::uint16_t* port)
{
    std::int32_t sd = ozv_net_socket(protocol);
    EXPECT_GT(sd, 0);
    EXPECT_EQ(ozv_net_bind(sd, Loopback(), 0), 0);
    std::uint32_t addr = 0;
    EXPECT_EQ(ozv_net_getsockname(sd, &addr, port), 0);
    return sd;
}

inline std::int32_t Listener(std::uint32_t protocol, std::uint16_t* port)
{
    std::int32_t sd = BoundSocket(protocol, port);
    EXPECT_EQ(ozv_net_listen(sd, 8), 0);
    return sd;
}

// A free run of consecutive loopback ports for a protocol that binds several (each tried in turn
// from a point that differs per process, so parallel tests do not meet).
inline std::int32_t ListenerOnRun(std::uint32_t protocol, std::uint16_t* port)
{
    static std::atomic<std::uint32_t> next{20000u + static_cast<std::uint32_t>(getpid() % 2000) * 16u};
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        std::uint16_t base = static_cast<std::uint16_t>(20000u + next.fetch_add(7) % 40000u);
        std::int32_t sd = ozv_net_socket(protocol);
        if (sd <= 0)
            return sd;
        std::uint8_t on = 1;
        ozv_net_setsockopt(sd, OZV_SO_REUSEADDR, &on, 1);
        if (ozv_net_bind(sd, Loopback(), base) == 0 && ozv_net_listen(sd, 8) == 0)
        {
            *port = base;
            return sd;
        }
        ozv_net_close(sd);
    }
    ADD_FAILURE() << "no free run of ports";
    return 0;
}

inline void SetTimeout(std::int32_t sd, std::int32_t option, std::uint64_t ms)
{
    ASSERT_EQ(ozv_net_setsockopt(sd, option, &ms, sizeof ms), 0);
}

inline std::vector<std::uint8_t> Pattern(std::size_t size, std::uint32_t seed = 2463534242u)
{
    std::vector<std::uint8_t> data(size);
    std::uint32_t x = seed;
    for (std::size_t i = 0; i < size; ++i)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // Runs of repeated text among noise, so that compression has something to find.
        data[i] = (i / 64) % 3 == 0 ? static_cast<std::uint8_t>("the quick brown fox "[i % 20])
                                    : static_cast<std::uint8_t>(x);
    }
    return data;
}

// Sends everything, in pieces of the given sizes taken in turn.
inline bool SendAll(std::int32_t sd, const std::uint8_t* data, std::size_t size,
                    const std::vector<std::size_t>& pieces = {65536})
{
    std::size_t at = 0;
    std::size_t k = 0;
    while (at < size)
    {
        std::size_t want = std::min(pieces[k++ % pieces.size()], size - at);
        std::int32_t r = ozv_net_send(sd, data + at, static_cast<std::int32_t>(want));
        if (r < 0 && r != Code(NET_TIMEOUT))
            return false;
        if (r > 0)
            at += static_cast<std::size_t>(r);
    }
    return true;
}

// Receives until the peer closes or the size is reached, in reads of the given sizes.
inline std::vector<std::uint8_t> ReceiveAll(std::int32_t sd, std::size_t limit,
                                            const std::vector<std::size_t>& pieces = {65536})
{
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> buffer(1 << 17);
    std::size_t k = 0;
    while (out.size() < limit)
    {
        std::size_t want = std::min(pieces[k++ % pieces.size()], limit - out.size());
        std::int32_t r = ozv_net_recv(sd, buffer.data(), static_cast<std::int32_t>(want));
        if (r == Code(NET_TIMEOUT))
            continue;
        if (r <= 0)
            break;
        out.insert(out.end(), buffer.begin(), buffer.begin() + r);
    }
    return out;
}

// Reads exactly count bytes, or fewer when the stream ends or fails first.
inline std::vector<std::uint8_t> ReadExactly(std::int32_t sd, std::size_t count)
{
    std::vector<std::uint8_t> out(count);
    std::size_t at = 0;
    while (at < count)
    {
        std::int32_t r = ozv_net_recv(sd, out.data() + at, static_cast<std::int32_t>(count - at));
        if (r <= 0)
            break;
        at += static_cast<std::size_t>(r);
    }
    out.resize(at);
    return out;
}

// For death tests: a fatal line ends the child with exit status 1 after copying the captured log
// to standard error, where the death test matches it.
extern "C" inline void ExitWithCapturedLog()
{
    std::string text = ozvtest::LogCapture::Get().Text();
    ssize_t ignored = write(2, text.data(), text.size());
    (void)ignored;
    std::_Exit(1);
}

inline void ExitOnFatal()
{
    ozv_logger_ctrl(2, ExitWithCapturedLog);
}

// Everything the network tests' library boot sets beyond the shared test settings.
inline void FillNetConfig(ozvtest::ConfigTree& c)
{
    c.Bool("log/varnel/enable", false);
    c.U32("log/sz_buf", 0);
    c.U16("net/nr_socket", 96);
    c.Bool("net/enable_raw", true);
    c.Bool("net/lz77sock/enable", true);
    c.Bool("net/multisock/enable", true);
    c.Bool("net/addrinfo_log", true);
    c.U16("net/addrinfo_nr_cache", 4);
    c.U16("net/addrinfo_expire", 5);
    c.Bool("sntp/qb_on", false);
}

} // namespace nettest
