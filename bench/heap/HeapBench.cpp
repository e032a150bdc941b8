// Default heap against glibc malloc/free for small blocks (16 to 256 bytes), on one thread and
// on eight. Each pair of benchmarks runs the same size sequence, so the ratio can be read.
#include "vorta/system/heap/Heap.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int kBatch = 256;

struct Pattern
{
    std::vector<std::size_t> sizes;
    std::vector<int> freeOrder;

    Pattern()
    {
        std::uint64_t state = 0x9e3779b97f4a7c15ull;
        auto next = [&state]
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return static_cast<std::uint32_t>(state >> 33);
        };
        for (int i = 0; i < kBatch; ++i)
        {
            sizes.push_back(16 + next() % 241);
            freeOrder.push_back(i);
        }
        for (int i = kBatch - 1; i > 0; --i)
        {
            std::swap(freeOrder[static_cast<std::size_t>(i)],
                      freeOrder[next() % static_cast<std::uint32_t>(i + 1)]);
        }
    }
};

const Pattern& GetPattern()
{
    static const Pattern pattern;
    return pattern;
}

struct HeapOps
{
    static void* Alloc(std::size_t size) { return vorta::heap::Allocate(vorta::heap::kDefaultHeap, size); }
    static void Release(void* p) { vorta::heap::Free(vorta::heap::kDefaultHeap, p); }
};

struct MallocOps
{
    static void* Alloc(std::size_t size) { return std::malloc(size); }
    static void Release(void* p) { std::free(p); }
};

struct NewDeleteOps
{
    static void* Alloc(std::size_t size) { return ::operator new(size); }
    static void Release(void* p) { ::operator delete(p); }
};

// Allocate and free at once: the hot path of short-lived objects.
template <typename Ops> void Pairs(benchmark::State& state)
{
    const Pattern& pattern = GetPattern();
    std::size_t i = static_cast<std::size_t>(state.thread_index()) * 17;
    for (auto _ : state)
    {
        void* p = Ops::Alloc(pattern.sizes[i % kBatch]);
        benchmark::DoNotOptimize(p);
        Ops::Release(p);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// 256 blocks of mixed sizes held together, then freed in shuffled order.
template <typename Ops> void Batches(benchmark::State& state)
{
    const Pattern& pattern = GetPattern();
    std::vector<void*> blocks(kBatch);
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[static_cast<std::size_t>(i)] = Ops::Alloc(pattern.sizes[static_cast<std::size_t>(i)]);
        }
        benchmark::DoNotOptimize(blocks.data());
        for (int i : pattern.freeOrder)
        {
            Ops::Release(blocks[static_cast<std::size_t>(i)]);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK_TEMPLATE(Pairs, MallocOps)->Name("Pairs/glibc")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(Pairs, HeapOps)->Name("Pairs/heap")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(Pairs, NewDeleteOps)->Name("Pairs/operator_new")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(Batches, MallocOps)->Name("Batches/glibc")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(Batches, HeapOps)->Name("Batches/heap")->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK_TEMPLATE(Batches, NewDeleteOps)
    ->Name("Batches/operator_new")
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime();
} // namespace

BENCHMARK_MAIN();
