// The runtime's general heap (per-thread arenas over the memory manager) against glibc malloc,
// on one thread and on eight. The eight-thread runs start eight threads per iteration, library
// threads for the general heap (each then has its own arena) and plain threads for malloc; the
// thread start is in both measurements. OZV_BENCH_NO_STAT=1 boots without the statistics hook,
// whose one spin lock all threads share.
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{

constexpr int kBatch = 256;
constexpr int kRounds = 200;

struct Pattern
{
    std::vector<std::size_t> sizes;
    std::vector<int> free_order;

    Pattern()
    {
        uint64_t s = 0x9e3779b97f4a7c15ull;
        auto next = [&s] {
            s = s * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<uint32_t>(s >> 33);
        };
        for (int i = 0; i < kBatch; ++i)
        {
            sizes.push_back(16 + next() % 241);
            free_order.push_back(i);
        }
        for (int i = kBatch - 1; i > 0; --i)
            std::swap(free_order[static_cast<std::size_t>(i)], free_order[next() % static_cast<uint32_t>(i + 1)]);
    }
};

const Pattern& GetPattern()
{
    static const Pattern pattern;
    return pattern;
}

struct Glibc
{
    static void* Alloc(std::size_t n) { return std::malloc(n); }
    static void Free(void* p) { std::free(p); }
};

// Every new block of the general heap comes zeroed, so calloc is the like-for-like C call.
struct GlibcCalloc
{
    static void* Alloc(std::size_t n) { return std::calloc(1, n); }
    static void Free(void* p) { std::free(p); }
};

struct Gheap
{
    static void* Alloc(std::size_t n) { return ozv_gheap_alloc(nullptr, n, 0); }
    static void Free(void* p) { ozv_gheap_free(p); }
};

template <typename Ops>
void Rounds(int rounds)
{
    const Pattern& pattern = GetPattern();
    void* blocks[kBatch];
    for (int r = 0; r < rounds; ++r)
    {
        for (int i = 0; i < kBatch; ++i)
            blocks[i] = Ops::Alloc(pattern.sizes[static_cast<std::size_t>(i)]);
        benchmark::DoNotOptimize(blocks);
        for (int i : pattern.free_order)
            Ops::Free(blocks[i]);
    }
}

template <typename Ops>
void OneThread(benchmark::State& state)
{
    for (auto _ : state)
        Rounds<Ops>(1);
    state.SetItemsProcessed(state.iterations() * kBatch);
}

int32_t GheapWorker(void*)
{
    Rounds<Gheap>(kRounds);
    return 0;
}

void EightLibraryThreads(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        int32_t tids[8];
        for (int32_t& tid : tids)
            tid = ozv_thread_create(GheapWorker, nullptr, 65536, 2);
        for (int32_t tid : tids)
        {
            ozv_thread_join(tid, nullptr);
            ozv_thread_destroy(tid);
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * 8 * kRounds * kBatch);
}

template <typename Ops>
void EightPlainThreads(benchmark::State& state)
{
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([] { Rounds<Ops>(kRounds); });
        for (std::thread& t : threads)
            t.join();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * 8 * kRounds * kBatch);
}

BENCHMARK_TEMPLATE(OneThread, Glibc)->Name("Batches/1thread/glibc");
BENCHMARK_TEMPLATE(OneThread, GlibcCalloc)->Name("Batches/1thread/glibc_calloc");
BENCHMARK_TEMPLATE(OneThread, Gheap)->Name("Batches/1thread/gheap");
BENCHMARK_TEMPLATE(EightPlainThreads, Glibc)->Name("Batches/8threads/glibc")->UseManualTime();
BENCHMARK_TEMPLATE(EightPlainThreads, GlibcCalloc)->Name("Batches/8threads/glibc_calloc")->UseManualTime();
BENCHMARK(EightLibraryThreads)->Name("Batches/8threads/gheap")->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // The library lives in a block of its own; the benchmark's main thread becomes its system
    // thread, so the one-thread runs use that thread's arena.
    static std::vector<uint64_t> heap((256u << 20) / 8);
    static std::vector<uint64_t> tree_memory(8192);
    property* tree = property_create(0x17, tree_memory.data(), static_cast<uint32_t>(tree_memory.size() * 8));
    property_node* config = property_node_create(tree, nullptr, PROPERTY_TYPE_VOID, "/config");
    property_node_create(nullptr, config, PROPERTY_TYPE_STR, "log/level", "disable");
    property_node_create(nullptr, config, PROPERTY_TYPE_BOOL, "log/file/enable", 0);
    property_node_create(nullptr, config, PROPERTY_TYPE_U16, "thread/nr_thread", 16);
    if (std::getenv("OZV_BENCH_NO_STAT"))
        property_node_create(nullptr, config, PROPERTY_TYPE_BOOL, "heap/enable_stat", 0);
    if (ozv_boot(config, heap.data(), heap.size() * 8, nullptr, nullptr, nullptr) == 0)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ozv_shutdown();
    return 0;
}
