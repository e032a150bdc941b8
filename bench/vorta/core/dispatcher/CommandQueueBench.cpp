// One game tick's worth of command records written, played back and retired: the core command
// queue with its synchronous dispatcher against a mutex-guarded std::deque of packets whose
// records are separate std::vector buffers, in the same run.
#include "vorta/core/dispatcher/Dispatcher.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

namespace
{
constexpr std::uint32_t kKind = 16;

class CountingHandler final : public vorta::core::KeyHandler
{
public:
    std::int32_t Handle(void* record) override
    {
        std::uint32_t word;
        std::memcpy(&word, record, sizeof word);
        sum += word;
        return 0;
    }
    std::uint64_t sum = 0;
};

void CoreQueueTick(benchmark::State& state)
{
    vorta::core::Initialize();
    const auto records = static_cast<std::uint32_t>(state.range(0));
    const auto size = static_cast<std::uint32_t>(state.range(1));
    vorta::RefPtr<vorta::core::Dispatcher> dispatcher;
    vorta::core::CreateDispatcher(&dispatcher, {0x100000, false});
    auto* handler = new CountingHandler;
    dispatcher->SetKeyHandler(kKind, handler);
    vorta::core::Queue& queue = *dispatcher->GetQueue();
    std::uint64_t stamp = 0;
    for (auto _ : state)
    {
        queue.BeginPacket(stamp);
        for (std::uint32_t i = 0; i < records; ++i)
        {
            void* record = vorta::core::AllocateRecord(queue, kKind, 0, size);
            std::memset(static_cast<std::uint8_t*>(record) + 4, static_cast<int>(i), size - 4);
        }
        queue.EndPacket(stamp + 1);
        stamp += 16667;
        dispatcher->Update(16666.67);
    }
    benchmark::DoNotOptimize(handler->sum);
    dispatcher.Reset();
    vorta::core::Finalize();
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(CoreQueueTick)->Args({200, 64})->Args({2000, 64})->Args({50, 4096});

class StdHandler
{
public:
    virtual ~StdHandler() = default;
    virtual void Handle(const std::byte* record) = 0;
};

class StdCountingHandler final : public StdHandler
{
public:
    void Handle(const std::byte* record) override
    {
        std::uint32_t word;
        std::memcpy(&word, record, sizeof word);
        sum += word;
    }
    std::uint64_t sum = 0;
};

void StdDequeTick(benchmark::State& state)
{
    const auto records = static_cast<std::uint32_t>(state.range(0));
    const auto size = static_cast<std::uint32_t>(state.range(1));
    std::mutex lock;
    std::deque<std::vector<std::vector<std::byte>>> packets;
    StdCountingHandler counting;
    StdHandler* handler = &counting;
    for (auto _ : state)
    {
        std::vector<std::vector<std::byte>> packet;
        for (std::uint32_t i = 0; i < records; ++i)
        {
            std::lock_guard<std::mutex> guard(lock);
            packet.emplace_back(size);
            std::memset(packet.back().data() + 4, static_cast<int>(i), size - 4);
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            packets.push_back(std::move(packet));
        }
        std::vector<std::vector<std::byte>> played;
        {
            std::lock_guard<std::mutex> guard(lock);
            played = std::move(packets.front());
            packets.pop_front();
        }
        for (const auto& record : played)
            handler->Handle(record.data());
    }
    benchmark::DoNotOptimize(counting.sum);
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(StdDequeTick)->Args({200, 64})->Args({2000, 64})->Args({50, 4096});
} // namespace

BENCHMARK_MAIN();
