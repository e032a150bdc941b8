// Commands on the manager threads: chunked reads, queue order, deferred and held commands, the drain
// at shutdown and running on the caller's thread when no manager exists.
#include "zeb/fs/command/CommandManager.h"
#include "zeb/fs/command/Command.h"
#include "zeb/fs/file/Stream.h"
#include "zeb/fs/stream/PackIndex.h"
#include "zeb/kernel/thread/Thread.h"

#include "../../fio/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zeb::fs;
using zeb::ErrorCode;
using zeb::kFsCancelled;
using zeb::kFsFailure;
using zeb::kFsNotOpen;
using zeb::kSuccess;
using zeb::SharedPtr;
using zeb::Thread;
using zeb::Tick;
using zeb::TimeCounter;

namespace
{
constexpr std::uint64_t kMiB = 0x100000;

std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + seed + (i >> 12)) & 0xFF);
    return bytes;
}

// What completion callbacks saw, in the order they ran.
struct Finished
{
    std::mutex mutex;
    std::vector<std::uint32_t> order;
    std::vector<std::int32_t> results;
    std::vector<std::uint64_t> values;
    std::vector<std::uint32_t> threads;

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        order.clear();
        results.clear();
        values.clear();
        threads.clear();
    }
};

Finished g_finished;

void RecordCompletion(CommandResult* result)
{
    std::lock_guard<std::mutex> lock(g_finished.mutex);
    g_finished.order.push_back(result->userData);
    g_finished.results.push_back(result->result);
    g_finished.values.push_back(result->value);
    g_finished.threads.push_back(Thread::GetCurrentThreadId());
}

CommandOptions Options(std::uint32_t id, std::uint32_t priority = kStreamCommandPriority,
                       bool deferred = false)
{
    CommandOptions options = StreamCommandOptions();
    options.callback = RecordCompletion;
    options.userData = id;
    options.priority = priority;
    options.deferred = deferred ? 1 : 0;
    return options;
}

// Tells with one step and no I/O.
SharedPtr<impl::Command> MakeTell(Stream& stream, const CommandOptions& options)
{
    return SharedPtr<impl::Command>(new impl::TellCommand(options, &stream, nullptr));
}

class CommandManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.IsValid());
        g_finished.Clear();
        impl::StartCommandManagers();
    }
    void TearDown() override
    {
        impl::StopCommandManagers();
        ClearPacks();
    }

    TempFolder temp;
};
} // namespace

TEST_F(CommandManagerTest, LargeReadTakesChunkedStepsAndOtherStreamsRunBetween)
{
    const std::string big = Pattern(3 * kMiB + kMiB / 2, 1);
    const std::string small = Pattern(100, 2);
    Stream bigStream;
    Stream smallStream;
    ErrorCode result = kFsFailure;
    bigStream.OpenFromMemory(result, big.data(), big.size(), 0);
    ASSERT_EQ(result, kSuccess);
    smallStream.OpenFromMemory(result, small.data(), small.size(), 0);
    ASSERT_EQ(result, kSuccess);

    std::string bigOut(big.size(), '\0');
    std::string smallOut(small.size(), '\0');
    std::uint64_t bigCount = 1;
    std::uint64_t smallCount = 1;
    // Deferred, so both reach the queue together when flushed.
    SharedPtr<impl::Command> bigRead(
        new impl::ReadCommand(Options(1, 128, true), &bigStream, bigOut.data(), bigOut.size(), &bigCount));
    SharedPtr<impl::Command> smallRead(new impl::ReadCommand(Options(2, 128, true), &smallStream,
                                                             smallOut.data(), smallOut.size(), &smallCount));
    EXPECT_EQ(bigCount, 0u);
    impl::PostCommand(bigRead, -1);
    impl::PostCommand(smallRead, -1);
    impl::FlushDeferredCommands();
    EXPECT_EQ(impl::WaitForCommand(bigRead.Get()), 0);
    EXPECT_EQ(impl::WaitForCommand(smallRead.Get()), 0);

    EXPECT_EQ(bigRead->GetSteps(), 4u);
    EXPECT_EQ(bigCount, big.size());
    EXPECT_EQ(bigRead->GetValue(), big.size());
    EXPECT_TRUE(bigOut == big);
    EXPECT_EQ(smallOut, small);
    EXPECT_EQ(smallCount, small.size());
    EXPECT_TRUE(bigRead->HasFlag(impl::kCommandDone));
    EXPECT_FALSE(bigRead->HasFlag(impl::kCommandQueued));
    // The small read ran after the big one's first step, not after its last.
    std::lock_guard<std::mutex> lock(g_finished.mutex);
    EXPECT_EQ(g_finished.order, (std::vector<std::uint32_t>{2, 1}));
    for (std::uint32_t thread : g_finished.threads)
        EXPECT_NE(thread, Thread::GetCurrentThreadId());
}

TEST_F(CommandManagerTest, PackReadsGoInOneStepAndShortFilesEndEarly)
{
    const std::string packBytes = Pattern(2 * kMiB + 64, 3);
    temp.WriteFile("main.pak", packBytes);
    const PackIndex* pack = RegisterPack(
        std::make_unique<PackIndex>("main", (temp / "main.pak").c_str(),
                                    std::vector<PackEntry>{{0x42, 0, static_cast<std::uint32_t>(2 * kMiB)}}));
    ASSERT_NE(pack, nullptr);

    Stream packed;
    ErrorCode result = kFsFailure;
    const OpenParameters parameters{pack, 0x42};
    packed.Open(result, FilePath("main/a.bin"), &parameters, 0x1);
    ASSERT_EQ(result, kSuccess);
    EXPECT_EQ(packed.GetMode() & kModeInPack, kModeInPack);
    std::string out(2 * kMiB, '\0');
    std::uint64_t count = 0;
    SharedPtr<impl::Command> read(new impl::ReadCommand(Options(1), &packed, out.data(), out.size(), &count));
    impl::PostCommand(read, -1);
    EXPECT_EQ(impl::WaitForCommand(read.Get()), 0);
    EXPECT_EQ(read->GetSteps(), 1u);
    EXPECT_EQ(count, out.size());
    EXPECT_TRUE(out == packBytes.substr(0, out.size()));

    // A read past the end finishes with what there was.
    const std::string ten = "0123456789";
    Stream memory;
    memory.OpenFromMemory(result, ten.data(), ten.size(), 0);
    std::string buffer(100, '\0');
    memory.Read(result, buffer.data(), buffer.size(), &count);
    EXPECT_EQ(result, kSuccess);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(buffer.substr(0, 10), ten);
}

TEST_F(CommandManagerTest, QueueOrderFollowsPriorityDeadlineAndCreation)
{
    Stream a;
    Stream b;
    const Tick now = TimeCounter::Now();
    CommandOptions urgent = Options(3, 200, true);
    urgent.deadline = now + TimeCounter::FromSeconds(0.5);
    // Made in this order; all reach the queue together.
    SharedPtr<impl::Command> low = MakeTell(a, Options(1, 1, true));
    SharedPtr<impl::Command> bulk = MakeTell(a, Options(2, 128, true));
    SharedPtr<impl::Command> deadline = MakeTell(b, urgent);
    SharedPtr<impl::Command> firstOfA = MakeTell(a, Options(4, 0, true));
    SharedPtr<impl::Command> secondOfA = MakeTell(a, Options(5, 0, true));

    EXPECT_EQ(impl::EffectivePriority(*deadline.Get(), now), 0u);
    EXPECT_EQ(impl::EffectivePriority(*deadline.Get(), now - TimeCounter::FromSeconds(5)), 200u);
    // The queue is picked from its end: "precedes" means "runs later".
    EXPECT_TRUE(impl::CommandPrecedes(*low.Get(), *deadline.Get(), now));
    EXPECT_TRUE(impl::CommandPrecedes(*secondOfA.Get(), *firstOfA.Get(), now));
    EXPECT_FALSE(impl::CommandPrecedes(*firstOfA.Get(), *secondOfA.Get(), now));

    for (const auto* command : {&low, &bulk, &deadline, &firstOfA, &secondOfA})
        impl::PostCommand(*command, -1);
    impl::FlushDeferredCommands();
    for (const auto* command : {&low, &bulk, &deadline, &firstOfA, &secondOfA})
        impl::WaitForCommand(command->Get());
    std::lock_guard<std::mutex> lock(g_finished.mutex);
    // Priority 0 first: the deadline one (made before the two of stream a), then a's two in the
    // order they were made, then priorities 1 and 128.
    EXPECT_EQ(g_finished.order, (std::vector<std::uint32_t>{3, 4, 5, 1, 2}));
}

TEST_F(CommandManagerTest, DeferredCommandWaitsForTheFlush)
{
    Stream stream;
    SharedPtr<impl::Command> command = MakeTell(stream, Options(7, 128, true));
    impl::PostCommand(command, -1);
    std::atomic<bool> returned{false};
    std::thread waiter(
        [&]
        {
            impl::WaitForCommand(command.Get());
            returned = true;
        });
    for (int i = 0; i < 20 && impl::GetCommandManager(0)->GetDeferredSize() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(impl::GetCommandManager(0)->GetDeferredSize(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(command->GetSteps(), 0u);
    impl::FlushDeferredCommands();
    waiter.join();
    EXPECT_TRUE(returned.load());
    EXPECT_TRUE(command->HasFlag(impl::kCommandDone));
    // Never opened: the stream answers that it is not open.
    EXPECT_EQ(command->GetResult(), static_cast<std::int32_t>(kFsNotOpen));
}

TEST_F(CommandManagerTest, HeldCommandRunsOnceResumed)
{
    Stream stream;
    SharedPtr<impl::Command> command = MakeTell(stream, Options(8));
    command->SetFlag(impl::kCommandHeld);
    impl::PostCommand(command, -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(command->GetSteps(), 0u);
    impl::ResumeStreamCommands(&stream);
    impl::WaitForCommand(command.Get());
    EXPECT_TRUE(command->HasFlag(impl::kCommandDone));
}

TEST_F(CommandManagerTest, StopCancelsWhatIsLeftAndLaterPostsRunOnTheCaller)
{
    Stream stream;
    SharedPtr<impl::Command> deferred = MakeTell(stream, Options(1, 128, true));
    SharedPtr<impl::Command> held = MakeTell(stream, Options(2));
    held->SetFlag(impl::kCommandHeld);
    impl::PostCommand(deferred, -1);
    impl::PostCommand(held, -1);
    std::atomic<int> woken{0};
    std::thread waiter(
        [&]
        {
            impl::WaitForCommand(deferred.Get());
            impl::WaitForCommand(held.Get());
            ++woken;
        });
    impl::StopCommandManagers();
    waiter.join();
    EXPECT_EQ(woken.load(), 1);
    EXPECT_FALSE(impl::AreCommandManagersRunning());
    for (const auto* command : {&deferred, &held})
    {
        EXPECT_TRUE((*command)->HasFlag(impl::kCommandCancelled));
        EXPECT_EQ((*command)->GetResult(), static_cast<std::int32_t>(kFsCancelled));
        EXPECT_EQ((*command)->GetSteps(), 0u);
    }
    {
        std::lock_guard<std::mutex> lock(g_finished.mutex);
        ASSERT_EQ(g_finished.order.size(), 2u);
        EXPECT_EQ(g_finished.results[0], static_cast<std::int32_t>(kFsCancelled));
        EXPECT_EQ(g_finished.results[1], static_cast<std::int32_t>(kFsCancelled));
    }
    g_finished.Clear();

    // No manager: the command runs to its end on this thread, and the wait returns at once.
    const std::string bytes = Pattern(64, 9);
    ErrorCode opened = kFsFailure;
    stream.OpenFromMemory(opened, bytes.data(), bytes.size(), 0);
    EXPECT_EQ(opened, kSuccess);
    std::string out(64, '\0');
    SharedPtr<impl::Command> read(
        new impl::ReadCommand(Options(9), &stream, out.data(), out.size(), nullptr));
    impl::PostCommand(read, -1);
    EXPECT_TRUE(read->HasFlag(impl::kCommandDone));
    EXPECT_FALSE(read->HasFlag(impl::kCommandQueued));
    EXPECT_EQ(impl::WaitForCommand(read.Get()), 0);
    EXPECT_EQ(out, bytes);
    std::lock_guard<std::mutex> lock(g_finished.mutex);
    ASSERT_EQ(g_finished.threads.size(), 1u);
    EXPECT_EQ(g_finished.threads[0], Thread::GetCurrentThreadId());
    EXPECT_EQ(g_finished.values[0], 64u);
}

TEST(CommandWait, CommandWithoutAStreamGivesMinusOne)
{
    SharedPtr<impl::Command> command(new impl::CloseCommand(StreamCommandOptions(), nullptr));
    impl::PostCommand(command, -1);
    EXPECT_EQ(command->GetResult(), 0);
    EXPECT_EQ(impl::WaitForCommand(command.Get()), -1);
    EXPECT_EQ(impl::WaitForCommand(nullptr), -1);
}

namespace
{
// A one-step command that records the manager's cancel hook.
class HookedCommand final : public impl::Command
{
public:
    HookedCommand(const CommandOptions& options, Stream* stream) : Command(options, stream) {}
    std::int32_t Execute() override { return impl::kStepFinished; }
    void OnCancelled() override
    {
        ++hooks;
        queuedAtHook = HasFlag(impl::kCommandQueued);
        cancelledAtHook = HasFlag(impl::kCommandCancelled);
    }

    std::atomic<int> hooks{0};
    bool queuedAtHook = true;
    bool cancelledAtHook = false;
};
} // namespace

TEST_F(CommandManagerTest, CancelHookRunsOnceForEachCancelledCommandOnceItHasLeftTheQueue)
{
    Stream stream;
    SharedPtr<HookedCommand> ran(new HookedCommand(Options(1), &stream));
    SharedPtr<HookedCommand> early(new HookedCommand(Options(2), &stream));
    SharedPtr<HookedCommand> held(new HookedCommand(Options(3), &stream));
    SharedPtr<HookedCommand> deferred(new HookedCommand(Options(4, 128, true), &stream));

    impl::PostCommand(SharedPtr<impl::Command>(ran), -1);
    impl::WaitForCommand(ran.Get());
    // Marked cancelled before its turn: the manager skips its steps and calls the hook.
    early->SetFlag(impl::kCommandCancelled);
    impl::PostCommand(SharedPtr<impl::Command>(early), -1);
    impl::WaitForCommand(early.Get());
    for (int i = 0; i < 500 && early->hooks.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(early->hooks.load(), 1);
    EXPECT_EQ(early->GetSteps(), 0u);

    held->SetFlag(impl::kCommandHeld);
    impl::PostCommand(SharedPtr<impl::Command>(held), -1);
    impl::PostCommand(SharedPtr<impl::Command>(deferred), -1);
    impl::StopCommandManagers();

    EXPECT_EQ(ran->hooks.load(), 0);
    for (HookedCommand* command : {early.Get(), held.Get(), deferred.Get()})
    {
        EXPECT_EQ(command->hooks.load(), 1) << command->GetOptions().userData;
        EXPECT_FALSE(command->queuedAtHook) << command->GetOptions().userData;
        EXPECT_TRUE(command->cancelledAtHook) << command->GetOptions().userData;
        // Nothing but the test holds it any more.
        EXPECT_EQ(command->GetRefCount(), 1) << command->GetOptions().userData;
    }
}
