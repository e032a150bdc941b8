// The LZ77 codec against zlib at level 1 on the same mixed data (text runs among noise and
// records), and loopback TCP throughput through the runtime's socket layer against plain sockets.
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-cstream.h"
#include "sdk/win_lib/ozv2/ozv-net.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr std::size_t kDataSize = 4u << 20;
constexpr std::size_t kTransfer = 16u << 20;
constexpr std::size_t kPiece = 64u << 10;

const std::vector<uint8_t>& Data()
{
    static std::vector<uint8_t> data = [] {
        std::vector<uint8_t> d(kDataSize);
        uint32_t x = 2463534242u;
        static const char kText[] = "the home side press high and the keeper claims the cross; ";
        for (std::size_t i = 0; i < d.size(); ++i)
        {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            switch ((i / 256) % 4)
            {
            case 0:
            case 1:
                d[i] = static_cast<uint8_t>(kText[i % (sizeof kText - 1)]);
                break;
            case 2:
                d[i] = static_cast<uint8_t>(i % 16 < 4 ? (i / 16) & 0xFF : (i % 16) * 3);
                break;
            default:
                d[i] = static_cast<uint8_t>(x);
            }
        }
        return d;
    }();
    return data;
}

std::size_t Lz77(uint32_t op, const uint8_t* in, std::size_t size, std::vector<uint8_t>& out)
{
    ozv_cstream* s = ozv_cstream_create(op);
    s->next_in = in;
    s->avail_in = static_cast<int32_t>(size);
    s->next_out = out.data();
    s->avail_out = static_cast<int32_t>(out.size());
    while (!ozv_cstream_operate(s))
        if (s->avail_in == 0)
            s->avail_in = -1;
    std::size_t n = static_cast<std::size_t>(s->next_out - out.data());
    ozv_cstream_finish(s);
    ozv_cstream_destroy(s);
    return n;
}

void Lz77Compress(benchmark::State& state)
{
    const auto& data = Data();
    std::vector<uint8_t> out(data.size() * 2);
    std::size_t n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(n = Lz77(OZV_CSTREAM_LZ77_DEFLATE, data.data(), data.size(), out));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(n) / static_cast<double>(data.size());
}

void ZlibCompress(benchmark::State& state)
{
    const auto& data = Data();
    std::vector<uint8_t> out(compressBound(data.size()));
    uLongf n = 0;
    for (auto _ : state)
    {
        n = out.size();
        compress2(out.data(), &n, data.data(), data.size(), 1);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
    state.counters["ratio"] = static_cast<double>(n) / static_cast<double>(data.size());
}

void Lz77Decompress(benchmark::State& state)
{
    const auto& data = Data();
    std::vector<uint8_t> packed(data.size() * 2);
    packed.resize(Lz77(OZV_CSTREAM_LZ77_DEFLATE, data.data(), data.size(), packed));
    std::vector<uint8_t> out(data.size() + 1);
    for (auto _ : state)
        if (Lz77(OZV_CSTREAM_LZ77_INFLATE, packed.data(), packed.size(), out) != data.size())
            state.SkipWithError("round trip");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void ZlibDecompress(benchmark::State& state)
{
    const auto& data = Data();
    std::vector<uint8_t> packed(compressBound(data.size()));
    uLongf n = packed.size();
    compress2(packed.data(), &n, data.data(), data.size(), 1);
    std::vector<uint8_t> out(data.size());
    for (auto _ : state)
    {
        uLongf m = out.size();
        if (uncompress(out.data(), &m, packed.data(), n) != Z_OK || m != data.size())
            state.SkipWithError("round trip");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

// ---- Loopback TCP ----

// What the reader on the far end has taken so far.
struct Drain
{
    std::atomic<uint64_t> received{0};
};

// Sends kTransfer bytes an iteration through send (a count, or 0 or less on failure) and waits
// until the reader has taken them.
template <typename Send>
void Pump(benchmark::State& state, Drain& drain, Send send)
{
    const auto& data = Data();
    uint64_t sent = 0;
    for (auto _ : state)
    {
        for (std::size_t at = 0; at < kTransfer; at += kPiece)
        {
            const uint8_t* p = data.data() + at % data.size();
            std::size_t left = kPiece;
            while (left > 0)
            {
                int64_t r = send(p, left);
                if (r <= 0)
                {
                    state.SkipWithError("send");
                    return;
                }
                p += r;
                left -= static_cast<std::size_t>(r);
            }
        }
        sent += kTransfer;
        while (drain.received.load(std::memory_order_acquire) < sent)
            std::this_thread::yield();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTransfer));
}

int32_t ApiReader(void* arg)
{
    auto* pair = static_cast<std::pair<int32_t, Drain*>*>(arg);
    std::vector<uint8_t> buffer(kPiece);
    for (;;)
    {
        int32_t r = ozv_net_recv(pair->first, buffer.data(), static_cast<int32_t>(buffer.size()));
        if (r <= 0)
            return 0;
        pair->second->received.fetch_add(static_cast<uint64_t>(r), std::memory_order_release);
    }
}

void TcpThroughApi(benchmark::State& state)
{
    uint32_t loopback = htonl(INADDR_LOOPBACK);
    int32_t listener = ozv_net_socket(OZV_NET_TCP);
    uint16_t port = 0;
    uint32_t addr = 0;
    ozv_net_bind(listener, loopback, 0);
    ozv_net_getsockname(listener, &addr, &port);
    ozv_net_listen(listener, 1);
    int32_t client = ozv_net_socket(OZV_NET_TCP);
    if (ozv_net_connect(client, loopback, port) != 0)
    {
        state.SkipWithError("connect");
        return;
    }
    int32_t server = ozv_net_accept(listener, &addr, &port);
    Drain drain;
    std::pair<int32_t, Drain*> arg{server, &drain};
    int32_t tid = ozv_thread_create(ApiReader, &arg, 256 * 1024, 2);
    Pump(state, drain, [&](const uint8_t* p, std::size_t n) -> int64_t {
        return ozv_net_send(client, p, static_cast<int32_t>(n));
    });
    ozv_net_close(client);
    ozv_thread_join(tid, nullptr);
    ozv_thread_destroy(tid);
    ozv_net_close(server);
    ozv_net_close(listener);
}

void TcpPlain(benchmark::State& state)
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    listen(listener, 1);
    int client = socket(AF_INET, SOCK_STREAM, 0);
    if (connect(client, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
    {
        state.SkipWithError("connect");
        return;
    }
    int server = accept(listener, nullptr, nullptr);
    Drain drain;
    std::thread reader([&] {
        std::vector<uint8_t> buffer(kPiece);
        for (;;)
        {
            ssize_t r = recv(server, buffer.data(), buffer.size(), 0);
            if (r <= 0)
                return;
            drain.received.fetch_add(static_cast<uint64_t>(r), std::memory_order_release);
        }
    });
    Pump(state, drain, [&](const uint8_t* p, std::size_t n) -> int64_t { return send(client, p, n, 0); });
    close(client);
    reader.join();
    close(server);
    close(listener);
}

BENCHMARK(Lz77Compress)->Name("Codec/compress/lz77")->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibCompress)->Name("Codec/compress/zlib1")->Unit(benchmark::kMillisecond);
BENCHMARK(Lz77Decompress)->Name("Codec/decompress/lz77")->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibDecompress)->Name("Codec/decompress/zlib")->Unit(benchmark::kMillisecond);
BENCHMARK(TcpThroughApi)->Name("Loopback/tcp/socket_api")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TcpPlain)->Name("Loopback/tcp/plain")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The library boots with its network layer; its files live in a temporary folder.
    std::string root = (std::filesystem::temp_directory_path() / "ozv-netbench-XXXXXX").string();
    if (mkdtemp(root.data()) == nullptr)
        return 1;
    static std::vector<uint64_t> heap((128u << 20) / 8);
    static std::vector<uint64_t> tree_memory(8192);
    property* tree = property_create(0x17, tree_memory.data(), static_cast<uint32_t>(tree_memory.size() * 8));
    property_node* config = property_node_create(tree, nullptr, PROPERTY_TYPE_VOID, "/config");
    property_node_create(nullptr, config, PROPERTY_TYPE_STR, "fs/root/device", root.c_str());
    property_node_create(nullptr, config, PROPERTY_TYPE_STR, "log/level", "disable");
    property_node_create(nullptr, config, PROPERTY_TYPE_BOOL, "log/file/enable", 0);
    property_node_create(nullptr, config, PROPERTY_TYPE_BOOL, "log/varnel/enable", 0);
    property_node_create(nullptr, config, PROPERTY_TYPE_U16, "thread/nr_thread", 16);
    property_node_create(nullptr, config, PROPERTY_TYPE_U16, "desc/nr_desc", 256);
    property_node_create(nullptr, config, PROPERTY_TYPE_BOOL, "sntp/qb_on", 0);
    if (ozv_boot_main(OZV_BOOT_FULL, config, heap.data(), heap.size() * 8, nullptr, nullptr, nullptr) !=
        OZV_BOOT_FULL)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ozv_shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
