#include "TestEntities.h"

#include "zeb/entity/Entity.h"
#include "zeb/entity/EntityLoadContext.h"
#include "zeb/entity/EntityMemory.h"
#include "zeb/kernel/string/SharedStringTable.h"
#include "zeb/kernel/text/KernelString.h"
#include "zeb/reflection/string/Path.h"
#include "zeb/reflection/string/String.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace zeb;
using namespace zebtest;

namespace
{
using Handler = impl::HandlerT<Entity>;

// Memory the way a loader gives it to a load constructor: the class's size and alignment, zero-filled.
void* LoaderMemory()
{
    void* memory = AllocateEntityMemory(sizeof(TestBase), 16, Entity::kDefaultCategory);
    std::memset(memory, 0, sizeof(TestBase));
    return memory;
}

class RecordingCallback : public EntityLoadCallback
{
public:
    RecordingCallback(int id, std::vector<int>* order) : m_id(id), m_order(order) {}
    void Execute(EntityLoadContext& /*context*/) override { m_order->push_back(m_id); }
    int GetId() const { return m_id; }

private:
    int m_id;
    std::vector<int>* m_order;
};

class CountingFinalizer : public EntityLoadFinalizer
{
public:
    CountingFinalizer(int id, std::vector<int>* order, std::atomic<int>* destroyed)
        : m_id(id), m_order(order), m_destroyed(destroyed)
    {
    }
    ~CountingFinalizer() override { ++*m_destroyed; }
    void Finalize() override { m_order->push_back(m_id); }

private:
    int m_id;
    std::vector<int>* m_order;
    std::atomic<int>* m_destroyed;
};

class TableResolver : public EntityLoadResolver
{
public:
    void* Resolve(std::uint64_t value) override { return value == 7 ? this : nullptr; }
};
} // namespace

TEST(EntityLoadContextTest, RequestValuesAndResolverAreKept)
{
    int request = 0;
    TableResolver resolver;
    std::string name = "stage/a.zeb";
    EntityLoadContext context(&request, &resolver, 3, 9, name.c_str());
    name.assign("changed");
    EXPECT_EQ(context.GetRequest(), &request);
    EXPECT_EQ(context.GetValue0(), 3u);
    EXPECT_EQ(context.GetValue1(), 9u);
    EXPECT_STREQ(context.GetName(), "stage/a.zeb");
    EXPECT_EQ(context.Resolve(7), &resolver);
    EXPECT_EQ(context.Resolve(8), nullptr);

    EntityLoadContext bare;
    EXPECT_EQ(bare.Resolve(7), nullptr);
    EXPECT_STREQ(bare.GetName(), "");
}

TEST(EntityLoadContextTest, EntitiesByWrittenAddress)
{
    EntityLoadContext context;
    int a = 0;
    int b = 0;
    context.SetEntity(0x1000, &a);
    context.SetEntity(0xFFFFFFFF00000010ULL, &b);
    EXPECT_EQ(context.FindEntity(0x1000), &a);
    EXPECT_EQ(context.FindEntity(0xFFFFFFFF00000010ULL), &b);
    EXPECT_EQ(context.FindEntity(0x10), nullptr);
    EXPECT_EQ(context.FindEntity(0x1001), nullptr);
    context.SetEntity(0x1000, &b);
    EXPECT_EQ(context.FindEntity(0x1000), &b);
}

TEST(EntityLoadContextTest, WrittenAndNewAddressesDoNotCollide)
{
    EntityLoadContext context;
    SharedPtr<Handler> forNew(new Handler(nullptr));
    SharedPtr<Handler> forWritten(new Handler(nullptr));
    // A written address numerically equal to a new entity's memory address.
    alignas(16) static char memory[16];
    const std::uint64_t sameNumber = reinterpret_cast<std::uintptr_t>(memory);
    context.SetHandle(sameNumber, forNew.Get());
    context.SetHandle(sameNumber + 1, forWritten.Get());

    EXPECT_EQ(context.FindHandle(memory), forNew.Get());
    EXPECT_EQ(context.FindWrittenHandle(sameNumber), forWritten.Get());
    EXPECT_EQ(context.FindHandle(memory + 8), nullptr);
    EXPECT_EQ(context.FindWrittenHandle(sameNumber + 8), nullptr);

    // The context holds its own reference while it lives.
    EXPECT_EQ(forNew->GetRefCount(), 2);
    context.SetHandle(sameNumber, nullptr);
    EXPECT_EQ(context.FindHandle(memory), nullptr);
    EXPECT_EQ(forNew->GetRefCount(), 1);
}

TEST(EntityLoadContextTest, LoadConstructorAdoptsTheReservedHandle)
{
    EntityLoadContext context;
    void* memory = LoaderMemory();
    context.SetEntity(0x4000, memory);
    context.ReserveHandle(0x4000, memory, new Handler(nullptr));
    Handler* reserved = context.FindHandle(memory);
    ASSERT_NE(reserved, nullptr);
    EXPECT_EQ(context.FindWrittenHandle(0x4000), reserved);

    EntityHandle kept;
    {
        EntityPtr entity(new (memory) TestBase(&context));
        EXPECT_EQ(entity->GetHandle().GetHandler(), reserved);
        EXPECT_EQ(reserved->GetTarget(), entity.Get());
        EXPECT_FALSE(reserved->IsDead());
        kept = EntityHandle(context.FindWrittenHandle(0x4000));
        EXPECT_EQ(kept.Lock().Get(), entity.Get());
    }
    // Gone with the entity: the handle the file's address stood for no longer resolves.
    EXPECT_FALSE(kept.Lock());
    EXPECT_TRUE(reserved->IsDead());
}

TEST(EntityLoadContextTest, LoadConstructorWithoutReservationHasNoHandle)
{
    EntityLoadContext context;
    void* memory = LoaderMemory();
    EntityPtr entity(new (memory) TestBase(&context));
    EXPECT_TRUE(entity->GetHandle().IsNull());

    // Outside a load the entity still gets a handle of its own.
    EntityPtr own(new TestBase(nullptr));
    EXPECT_EQ(own->GetHandle().Lock().Get(), own.Get());
}

TEST(EntityLoadContextTest, HandlerReservedForTwoEntitiesNamesOnlyTheFirst)
{
    EntityLoadContext context;
    void* first = LoaderMemory();
    void* second = LoaderMemory();
    SharedPtr<Handler> shared(new Handler(nullptr));
    context.ReserveHandle(0x10, first, shared.Get());
    context.ReserveHandle(0x20, second, shared.Get());
    EntityPtr a(new (first) TestBase(&context));
    EntityPtr b(new (second) TestBase(&context));
    EXPECT_EQ(a->GetHandle().GetHandler(), shared.Get());
    EXPECT_NE(b->GetHandle().GetHandler(), shared.Get());
    EXPECT_EQ(a->GetHandle().Lock().Get(), a.Get());
    EXPECT_EQ(b->GetHandle().Lock().Get(), b.Get());
}

TEST(EntityLoadContextTest, StringsAndPathsRestoreThroughTheContext)
{
    EntityLoadContext context;
    const String first("load/context/name");
    context.AddString(first);
    EXPECT_EQ(context.FindString(first.GetId()).ToKernelString(), KernelString("load/context/name"));
    EXPECT_EQ(context.FindString(String("never added").GetId()), String::GetEmpty());

    // A value read as a bare id restores from the context like from any load dictionary.
    context.AddPath(0x1234, KernelString("data/stage/a.zeb"));
    EXPECT_EQ(context.FindPath(0x1234), KernelString("data/stage/a.zeb"));
    EXPECT_TRUE(context.FindPath(0x1235).IsEmpty());
    context.AddPath(0x1234, KernelString("data/stage/b.zeb"));
    EXPECT_EQ(context.FindPath(0x1234), KernelString("data/stage/b.zeb"));

    const Path path("data/stage/c.zeb");
    context.AddPath(path.GetId(), KernelString("data/stage/c.zeb"));
    Path restored;
    restored.StoreBareId(path.GetId());
    restored.RestoreFromDictionary(context);
    EXPECT_EQ(restored, path);
    EXPECT_EQ(restored.GetText(), KernelString("data/stage/c.zeb"));
}

TEST(EntityLoadContextTest, SameStringIdTwiceKeepsOneReference)
{
    // A second string forced to the first one's identifier: the pool keeps one text per identifier,
    // so both hold the one record.
    const String first("entity load context first");
    const std::uint64_t id = first.GetId().value;
    String second;
    second.Assign("entity load context second", 26, StringId{id});
    ASSERT_EQ(first.GetId(), second.GetId());

    SharedStringTable& pool = SharedStringTable::GetInstance();
    auto references = [&pool, id]
    {
        const SharedStringRef ref = pool.Find(StringId{id});
        const std::int32_t count = ref.record != nullptr ? ref.record->count - 1 : -1;
        if (ref.record != nullptr)
            pool.RemoveReference(ref.id, ref.record);
        return count;
    };
    const std::int32_t before = references();
    EXPECT_EQ(before, 2); // first and second
    {
        EntityLoadContext context;
        context.AddString(first);
        EXPECT_EQ(references(), before + 1);
        context.AddString(second);
        // The entry was replaced, not added: still one reference held by the load.
        EXPECT_EQ(references(), before + 1);
        EXPECT_EQ(context.GetStringCount(), 1u);
        EXPECT_EQ(context.FindString(StringId{id}), second);
    }
    EXPECT_EQ(references(), before);
    EXPECT_EQ(second.ToKernelString(), KernelString("entity load context first"));
}

TEST(EntityLoadContextTest, CallbacksComeOutFirstInFirstOut)
{
    EntityLoadContext context;
    std::vector<int> order;
    EXPECT_FALSE(context.HasCallbacks());
    EXPECT_FALSE(context.PopCallback());

    context.PushCallback(SharedPtr<EntityLoadCallback>(new RecordingCallback(1, &order)));
    context.PushCallback(SharedPtr<EntityLoadCallback>(new RecordingCallback(2, &order)));
    context.PushCallback(SharedPtr<EntityLoadCallback>());
    EXPECT_TRUE(context.HasCallbacks());
    while (SharedPtr<EntityLoadCallback> callback = context.PopCallback())
    {
        EXPECT_EQ(callback->GetRefCount(), 1);
        EXPECT_EQ(callback->wait, 0.0);
        EXPECT_FALSE(callback->again);
        callback->Execute(context);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(context.HasCallbacks());

    // After the queue ran dry it starts again from its beginning.
    context.PushCallback(SharedPtr<EntityLoadCallback>(new RecordingCallback(3, &order)));
    SharedPtr<EntityLoadCallback> next = context.PopCallback();
    ASSERT_TRUE(next);
    EXPECT_EQ(static_cast<RecordingCallback*>(next.Get())->GetId(), 3);
    EXPECT_FALSE(context.PopCallback());
}

TEST(EntityLoadContextTest, DeferredRunInOrderOnceAndAreReleased)
{
    std::vector<int> order;
    std::atomic<int> destroyed{0};
    {
        EntityLoadContext context;
        SharedPtr<EntityLoadFinalizer> kept(new CountingFinalizer(1, &order, &destroyed));
        context.AddDeferred(kept);
        context.AddDeferred(SharedPtr<EntityLoadFinalizer>(new CountingFinalizer(2, &order, &destroyed)));
        EXPECT_EQ(context.GetDeferredCount(), 2u);
        context.RunDeferred();
        EXPECT_EQ(order, (std::vector<int>{1, 2}));
        EXPECT_EQ(context.GetDeferredCount(), 0u);
        EXPECT_EQ(destroyed.load(), 1);
        EXPECT_EQ(kept->GetRefCount(), 1);
        context.RunDeferred();
        EXPECT_EQ(order.size(), 2u);

        // Left unrun: released with the context, never told.
        context.AddDeferred(SharedPtr<EntityLoadFinalizer>(new CountingFinalizer(3, &order, &destroyed)));
        context.PushCallback(SharedPtr<EntityLoadCallback>(new RecordingCallback(4, &order)));
    }
    EXPECT_EQ(destroyed.load(), 3);
    EXPECT_EQ(order.size(), 2u);
}

TEST(EntityLoadContextTest, FinalizerAddingAnotherWaitsForTheNextRun)
{
    class Chaining : public EntityLoadFinalizer
    {
    public:
        Chaining(EntityLoadContext* context, int* runs) : m_context(context), m_runs(runs) {}
        void Finalize() override
        {
            if (++*m_runs == 1)
            {
                m_context->AddDeferred(SharedPtr<EntityLoadFinalizer>(new Chaining(m_context, m_runs)));
            }
        }

    private:
        EntityLoadContext* m_context;
        int* m_runs;
    };
    EntityLoadContext context;
    int runs = 0;
    context.AddDeferred(SharedPtr<EntityLoadFinalizer>(new Chaining(&context, &runs)));
    context.RunDeferred();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(context.GetDeferredCount(), 1u);
    context.RunDeferred();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(context.GetDeferredCount(), 0u);
}

TEST(EntityLoadContextTest, ConstructingThreadsQueueWhileTheReaderDrains)
{
    EntityLoadContext context;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<int> unused;
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&context, &unused, t]
            {
                for (int i = 0; i < kPerThread; ++i)
                {
                    context.PushCallback(SharedPtr<EntityLoadCallback>(new RecordingCallback(t, &unused)));
                }
            });
    }
    int popped = 0;
    std::thread reader(
        [&]
        {
            while (!done.load() || context.HasCallbacks())
            {
                if (context.PopCallback())
                {
                    ++popped;
                }
            }
        });
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(popped, kThreads * kPerThread);
}

TEST(EntityLoadFileCollectorTest, EachPathOnceInFirstSeenOrder)
{
    EntityLoadFileCollector files;
    EXPECT_TRUE(files.Add(Path("data/b.zeb")));
    EXPECT_TRUE(files.Add(Path("data/a.zeb")));
    EXPECT_FALSE(files.Add(Path("data/b.zeb")));
    EXPECT_TRUE(files.Add(Path()));
    EXPECT_FALSE(files.Add(Path::GetEmpty()));
    EXPECT_TRUE(files.Contains(Path("data/a.zeb")));
    EXPECT_FALSE(files.Contains(Path("data/c.zeb")));
    ASSERT_EQ(files.GetCount(), 3u);
    const std::vector<Path> paths = files.GetPaths();
    EXPECT_EQ(paths[0], Path("data/b.zeb"));
    EXPECT_EQ(paths[1], Path("data/a.zeb"));
    EXPECT_TRUE(paths[2].IsEmpty());
}
