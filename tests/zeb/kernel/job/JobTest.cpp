#include "zeb/kernel/job/Job.h"
#include "zeb/kernel/job/JobPool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
std::uint32_t Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return r | (g << 8) | (b << 16) | 0xff000000u;
}

class TestJob : public zeb::BigJob
{
public:
    explicit TestJob(std::uint32_t inputs = 0, std::uint32_t outputs = 0)
    {
        SetInputCount(inputs);
        SetOutputCount(outputs);
    }
    void Execute(const zeb::JobContext* context) override
    {
        seenContext = GetCurrentContext();
        passedContext = context;
        ++runs;
    }
    zeb::ErrorCode Prepare() override { return zeb::kSuccess; }

    const zeb::JobContext* seenContext = nullptr;
    const zeb::JobContext* passedContext = nullptr;
    int runs = 0;
};

class TestTask : public zeb::Task
{
public:
    void Execute(const zeb::JobContext*) override { ++runs; }
    void OnCancel() override { ++cancels; }
    int runs = 0;
    int cancels = 0;
};
} // namespace

TEST(JobType, ColoursAreTruncatedAndClamped)
{
    struct Case
    {
        float c;
        std::uint32_t byte;
    };
    const Case cases[] = {{0.5f, 127},
                          {0.8f, 204},
                          {1.0f, 255},
                          {0.0f, 0},
                          {-0.5f, 0},
                          {2.0f, 255},
                          {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases)
    {
        zeb::JobTypeRecord record;
        EXPECT_EQ(zeb::RegisterJobType(&record, "Cat", "Name", c.c, 0.0f, 1.0f), &record);
        EXPECT_EQ(record.colour, Rgb(c.byte, 0, 255)) << c.c;
    }
    EXPECT_EQ(zeb::RegisterJobType(nullptr, "Cat", "Name", 0, 0, 0), nullptr);
}

TEST(JobType, SystemTableMatchesItsColours)
{
    const zeb::JobTypes& t = zeb::GetJobTypes();
    struct Row
    {
        const zeb::JobTypeRecord* record;
        const char* name;
        const char* category;
        std::uint32_t colour;
    };
    const Row rows[] = {
        {&t.blockHelper, "BlockHelper", "Block", Rgb(140, 117, 255)},
        {&t.messageManagerJob, "MessageManagerJob", "ZebCore", Rgb(144, 176, 208)},
        {&t.blockController, "BlockController", "Block", Rgb(127, 204, 255)},
        {&t.hidDummyDriver, "Hid Dummy Driver", "HID", Rgb(127, 204, 255)},
        {&t.actorJob, "ActorJob", "ActorCollector", Rgb(204, 204, 255)},
        {&t.startAct, "StartAct", "ActorCollector", Rgb(153, 153, 255)},
        {&t.finishAct, "FinishAct", "ActorCollector", Rgb(178, 178, 255)},
        {&t.actorLevel, "ActorLevel", "ActorCollector", Rgb(204, 204, 255)},
        {&t.packageHelper, "PackageHelper", "Block", Rgb(84, 70, 153)},
        {&t.fsCommandJob, "FsCommandJob", "Fs", Rgb(160, 160, 224)},
        {&t.defaultTask, "No-Name", "No-Category", Rgb(127, 127, 127)},
        {&t.defaultJob, "NoName", "NoCategory", Rgb(127, 127, 127)},
        {&t.tinyJob, "NoName", "TinyJob", Rgb(127, 127, 127)},
        {&t.task, "Task", "Task", Rgb(170, 155, 196)},
    };
    for (const Row& r : rows)
    {
        EXPECT_STREQ(r.record->name, r.name);
        EXPECT_STREQ(r.record->category, r.category);
        EXPECT_EQ(r.record->colour, r.colour) << r.name;
    }
}

TEST(Job, ConstructedWithDefaults)
{
    TestJob job;
    EXPECT_EQ(job.GetKind(), 0);
    EXPECT_EQ(job.GetType(), &zeb::GetJobTypes().defaultJob);
    EXPECT_STREQ(job.GetName(), "NoName");
    EXPECT_EQ(job.GetState(), zeb::kJobDetached);
    EXPECT_EQ(job.GetSchedulingWord(), 0x1000000u);
    EXPECT_EQ(job.GetReadyClass(), 1u);
    EXPECT_EQ(job.GetPool(), nullptr);
    EXPECT_EQ(job.GetRefCount(), 0);
    job.SetType(nullptr);
    EXPECT_STREQ(job.GetName(), "Unnamed");
    EXPECT_EQ(job.Request(), zeb::kJobNotInPool);
    EXPECT_FALSE(job.AreInputsReady(0)); // not waiting
}

TEST(Job, RunMakesTheContextCurrentOnlyWhileExecuting)
{
    TestJob job;
    zeb::JobContext context{3, 0, nullptr};
    job.Run(&context);
    EXPECT_EQ(job.runs, 1);
    EXPECT_EQ(job.seenContext, &context);
    EXPECT_EQ(job.passedContext, &context);
    EXPECT_EQ(job.GetCurrentContext(), nullptr);
}

TEST(Job, LinkingPacketsTakesAndDropsReferences)
{
    zeb::SharedPtr<zeb::JobPacket> a(new zeb::JobPacket());
    zeb::SharedPtr<zeb::JobPacket> b(new zeb::JobPacket());
    {
        zeb::SharedPtr<TestJob> job(new TestJob(2, 1));
        job->SetInput(0, a.Get());
        job->SetInput(1, a.Get());
        job->SetOutput(0, b.Get());
        EXPECT_EQ(a->GetRefCount(), 3);
        EXPECT_EQ(a->GetReaderSlotCount(), 2u);
        EXPECT_EQ(b->GetWriterSlotCount(), 1u);
        EXPECT_EQ(b->GetWriterCount(), 0); // only registered writers count

        // The same packet again changes nothing.
        job->SetInput(0, a.Get());
        EXPECT_EQ(a->GetRefCount(), 3);
        EXPECT_EQ(a->GetReaderSlotCount(), 2u);

        job->SetInput(1, b.Get());
        EXPECT_EQ(a->GetRefCount(), 2);
        EXPECT_EQ(b->GetReaderSlotCount(), 1u);
        EXPECT_EQ(job->GetInput(1), b.Get());
        job->SetInput(5, b.Get()); // out of range: ignored
        EXPECT_EQ(job->GetInput(5), nullptr);

        // Resizing unlinks what the old slots held.
        job->SetOutputCount(2);
        EXPECT_EQ(b->GetWriterSlotCount(), 0u);
        EXPECT_EQ(b->GetRefCount(), 2);
    }
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(b->GetRefCount(), 1);
    EXPECT_EQ(a->GetReaderSlotCount(), 0u);
    EXPECT_EQ(b->GetReaderSlotCount(), 0u);
}

TEST(JobPacket, SyncPacketAndKernelSlot)
{
    zeb::SharedPtr<zeb::JobPacket> packet = zeb::CreateSyncJobPacket();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->GetKind(), zeb::kJobPacketSync);
    EXPECT_EQ(packet->GetCompletedGeneration(), 0);
    EXPECT_EQ(packet->GetCurrentGeneration(), -1);
    EXPECT_EQ(packet->GetPool(), nullptr);

    zeb::SetKernelPacket(0, packet.Get());
    EXPECT_EQ(zeb::GetKernelPacket(0), packet.Get());
    EXPECT_EQ(packet->GetRefCount(), 2);
    EXPECT_EQ(zeb::GetKernelPacket(1), nullptr);
    zeb::SetKernelPacket(1, packet.Get()); // no such entry
    zeb::ClearKernelSyncPacket();
    EXPECT_EQ(zeb::GetKernelPacket(0), nullptr);
    EXPECT_EQ(packet->GetRefCount(), 1);
}

TEST(Task, StatesResetAndCancel)
{
    zeb::SharedPtr<TestTask> task(new TestTask());
    EXPECT_EQ(task->GetType(), &zeb::GetJobTypes().defaultTask);
    EXPECT_EQ(task->GetState(), zeb::kTaskIdle);
    EXPECT_EQ(task->Reset(), 0);

    // Cancelling an idle task does nothing.
    task->Cancel();
    EXPECT_EQ(task->cancels, 0);
    EXPECT_EQ(task->GetState(), zeb::kTaskIdle);

    zeb::impl::TaskQueue queue;
    ASSERT_EQ(queue.Submit(task.Get()), zeb::kSuccess);
    EXPECT_EQ(task->Reset(), -1);
    EXPECT_EQ(task->GetState(), zeb::kTaskQueued);
    task->Cancel();
    EXPECT_EQ(task->cancels, 1);
    EXPECT_EQ(task->GetState(), zeb::kTaskCancelled);

    // The queue drops it without running it.
    EXPECT_FALSE(queue.RunOne(zeb::JobContext{}));
    EXPECT_EQ(task->runs, 0);
    EXPECT_EQ(task->GetQueue(), nullptr);
    EXPECT_EQ(task->GetRefCount(), 1);
    EXPECT_EQ(task->Reset(), 0);
    EXPECT_EQ(queue.Submit(task.Get()), zeb::kSuccess);
    EXPECT_TRUE(queue.RunOne(zeb::JobContext{}));
    EXPECT_EQ(task->runs, 1);
}

TEST(Task, LockAndRunAgainRequest)
{
    zeb::TimeCounter::Initialize();
    zeb::SharedPtr<TestTask> task(new TestTask());
    EXPECT_TRUE(task->TryLock());
    EXPECT_FALSE(task->TryLock());
    task->Unlock();
    task->WaitUntilUnlocked();
    task->RunAgainAfter(0.25);
    EXPECT_TRUE(task->IsRunAgainRequested());
    EXPECT_EQ(task->GetDelay(), zeb::TimeCounter::FromSeconds(0.25));
}

TEST(SharedPtr, DeletesOnLastRelease)
{
    static int deleted = 0;
    struct Counted : zeb::SharedObject
    {
        ~Counted() override { ++deleted; }
    };
    deleted = 0;
    Counted* raw = new Counted();
    {
        zeb::SharedPtr<Counted> a(raw);
        zeb::SharedPtr<Counted> b = a;
        EXPECT_EQ(raw->GetRefCount(), 2);
        b = a; // self-equal assignment keeps the object alive
        EXPECT_EQ(raw->GetRefCount(), 2);
        zeb::SharedPtr<Counted> c(std::move(b));
        EXPECT_FALSE(b);
        EXPECT_EQ(raw->GetRefCount(), 2);
    }
    EXPECT_EQ(deleted, 1);
}
