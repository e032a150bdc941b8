// The framework's locks and events against their standard equivalents, in one run.
#include "platform/Sync.h"
#include "vorta/system/thread/CriticalSection.h"
#include "vorta/system/thread/Event.h"
#include "vorta/system/thread/ReadWriteLock.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>
#include <shared_mutex>
#include <thread>

namespace
{
vorta::CriticalSection g_section;
std::mutex g_mutex;
std::recursive_mutex g_recursiveMutex;
vorta::ReadWriteLock g_rwLock;
std::shared_mutex g_sharedMutex;
std::uint64_t g_counter = 0;

void CriticalSectionLockUnlock(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_section.Lock();
        benchmark::DoNotOptimize(++g_counter);
        g_section.Unlock();
    }
}
BENCHMARK(CriticalSectionLockUnlock)->Threads(1)->Threads(4);

void StdMutexLockUnlock(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        benchmark::DoNotOptimize(++g_counter);
    }
}
BENCHMARK(StdMutexLockUnlock)->Threads(1)->Threads(4);

void StdRecursiveMutexLockUnlock(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::lock_guard<std::recursive_mutex> lock(g_recursiveMutex);
        benchmark::DoNotOptimize(++g_counter);
    }
}
BENCHMARK(StdRecursiveMutexLockUnlock)->Threads(1)->Threads(4);

void ReadWriteLockShared(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_rwLock.LockShared();
        benchmark::DoNotOptimize(g_counter);
        g_rwLock.UnlockShared();
    }
}
BENCHMARK(ReadWriteLockShared)->Threads(1)->Threads(4);

void StdSharedMutexShared(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::shared_lock<std::shared_mutex> lock(g_sharedMutex);
        benchmark::DoNotOptimize(g_counter);
    }
}
BENCHMARK(StdSharedMutexShared)->Threads(1)->Threads(4);

// One round trip between two threads per iteration.
void EventPingPong(benchmark::State& state)
{
    vorta::Event ping;
    vorta::Event pong;
    std::atomic<bool> stop{false};
    std::thread partner(
        [&]
        {
            for (;;)
            {
                ping.Wait();
                if (stop.load())
                    return;
                pong.Signal();
            }
        });
    for (auto _ : state)
    {
        ping.Signal();
        pong.Wait();
    }
    stop = true;
    ping.Signal();
    partner.join();
}
BENCHMARK(EventPingPong);

void StdConditionVariablePingPong(benchmark::State& state)
{
    std::mutex mutex;
    std::condition_variable cv;
    int turn = 0; // 1: partner's turn, 2: ours again
    bool stop = false;
    std::thread partner(
        [&]
        {
            std::unique_lock<std::mutex> lock(mutex);
            for (;;)
            {
                cv.wait(lock, [&] { return turn == 1 || stop; });
                if (stop)
                    return;
                turn = 2;
                cv.notify_all();
            }
        });
    for (auto _ : state)
    {
        std::unique_lock<std::mutex> lock(mutex);
        turn = 1;
        cv.notify_all();
        cv.wait(lock, [&] { return turn == 2; });
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    cv.notify_all();
    partner.join();
}
BENCHMARK(StdConditionVariablePingPong);
} // namespace
BENCHMARK_MAIN();
