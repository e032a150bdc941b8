#include "GameTestSupport.h"

#include "vorta/game/input/GameInput.h"
#include "vorta/game/name/Name.h"
#include "vorta/me/jobgraph/Library.h"
#include "vorta/system/heap/Heap.h"

#include <atomic>
#include <string>
#include <thread>

namespace game_util_test
{
namespace
{
namespace result = vorta::result;
namespace registry = vorta::registry;

TEST(GameLibrary, CountedStartBringsUpTheGameLoopServices)
{
    EXPECT_EQ(vg::Finalize(), result::kNotStarted);
    EXPECT_EQ(gu::Finalize(), result::kNotStarted);
    ASSERT_EQ(vg::Initialize(), result::kOk);
    EXPECT_TRUE(vg::NamePool::IsRunning());
    EXPECT_NE(vorta::me::jobgraph::IsStarted(), 0);
    EXPECT_EQ(vg::Initialize(), result::kAlreadyStarted);
    // The utility library has a counter of its own under the game library's.
    EXPECT_EQ(gu::Initialize(), result::kAlreadyStarted);
    EXPECT_EQ(gu::Finalize(), result::kOk);

    EXPECT_EQ(vg::Finalize(), result::kOk);
    EXPECT_TRUE(vg::NamePool::IsRunning());
    EXPECT_EQ(vg::Finalize(), result::kOk);
    EXPECT_FALSE(vg::NamePool::IsRunning());
    EXPECT_EQ(vorta::me::jobgraph::IsStarted(), 0);
    EXPECT_EQ(vg::Finalize(), result::kNotStarted);
}

TEST(GameLibrary, AStartThatFindsTheLibraryStartingReturnsOnlyOnceItRuns)
{
    for (int round = 0; round < 50; ++round)
    {
        std::atomic<bool> go{false};
        std::atomic<int> notRunning{0};
        auto start = [&]
        {
            while (!go.load())
                std::this_thread::yield();
            const vorta::Result started = vg::Initialize();
            EXPECT_TRUE(started == result::kOk || started == result::kAlreadyStarted);
            // Whichever start returns, the services it brings up run from then on.
            if (!vg::NamePool::IsRunning() || vorta::me::jobgraph::IsStarted() == 0)
                notRunning.fetch_add(1);
        };
        std::thread first(start);
        std::thread second(start);
        go.store(true);
        first.join();
        second.join();
        EXPECT_EQ(notRunning.load(), 0) << "round " << round;
        EXPECT_EQ(vg::Finalize(), result::kOk);
        EXPECT_EQ(vg::Finalize(), result::kOk);
        EXPECT_FALSE(vg::NamePool::IsRunning());
    }
}

class Block final : public registry::Reference
{
public:
    explicit Block(std::atomic<int>* destroyed) : m_destroyed(destroyed) {}
    int value = 0;
    std::uint32_t heapAtDestruction = 0;
    static inline std::uint32_t lastHeap = 0;

protected:
    ~Block() override
    {
        lastHeap = vorta::heap::GetCurrentHeap().id;
        m_destroyed->fetch_add(1);
    }

private:
    std::atomic<int>* m_destroyed;
};

using GameObject = GameFixture;

TEST_F(GameObject, IsTheOneProcessWideObject)
{
    EXPECT_EQ(gu::GetGame(), game);
    EXPECT_EQ(gu::CreateGame(RecordWithWorkers(1)), nullptr) << "a second one is refused";
    EXPECT_EQ(gu::GetGame(), game);
    ASSERT_NE(gu::GetRegistry(), nullptr);
    EXPECT_EQ(*game->GetRegistryHolder(), gu::GetRegistry());
    EXPECT_EQ(static_cast<gu::GameImpl*>(game)->GetSettings().workerCount, 2u);
}

TEST_F(GameObject, TickCommitsTheRegistryAndHandsItsContextToTheMembers)
{
    registry::Registry* reg = game->GetRegistry();
    registry::Value* value = reg->CreateValue("MATCH/INFO", "frame", 4, 1);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(reg->GetValue("MATCH/INFO", "frame"), nullptr) << "inserted at the commit";

    std::mutex mutex;
    std::vector<vg::Context> seen;
    game->GetDispatcher()->AddListener(new FunctionListener(
                                           [&](const vg::Context& c, const vg::MessageRecord& m)
                                           {
                                               if (m.kind == vg::kMessageTick)
                                               {
                                                   std::lock_guard<std::mutex> lock(mutex);
                                                   seen.push_back(c);
                                               }
                                               return 0;
                                           }),
                                       "exec", 1);
    Tick();
    EXPECT_EQ(reg->GetValue("MATCH/INFO", "frame"), value);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].registry, reg);
    EXPECT_EQ(seen[0].dispatcher, game->GetDispatcher());
    EXPECT_NE(seen[0].output, nullptr);
}

TEST_F(GameObject, StopShutsTheDispatcherDownAndTheNextTickDropsEveryMember)
{
    std::atomic<int> destroyed{0};
    std::atomic<int> runs{0};
    game->GetDispatcher()->AddListener(new FunctionListener(
                                           [&](const vg::Context&, const vg::MessageRecord&)
                                           {
                                               ++runs;
                                               return 0;
                                           },
                                           &destroyed),
                                       "basic", 1);
    Tick();
    ASSERT_EQ(runs.load(), 1);
    game->Stop();
    Tick();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(destroyed.load(), 1);
    // Offers after the stop are refused and destroyed at once.
    game->GetDispatcher()->AddListener(new FunctionListener(nullptr, &destroyed), "basic", 1);
    EXPECT_EQ(destroyed.load(), 2);
}

TEST_F(GameObject, DestructionEmptiesTheRegistry)
{
    std::atomic<int> destroyed{0};
    registry::Registry* reg = game->GetRegistry();
    auto* block = new Block(&destroyed);
    ASSERT_EQ(reg->SetReference("MATCH", "INFO", block), result::kOk);
    reg->CreateKey("PLAYERS/0");
    block->Release(); // the registry keeps its own count
    Tick();
    ASSERT_EQ(reg->GetReference("MATCH", "INFO"), block);
    EXPECT_EQ(destroyed.load(), 0);

    gu::DestroyGame();
    game = nullptr;
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(Block::lastHeap, 6u);
}

// ---- registry references ----

struct BindLog
{
    static inline int prepared = 0;
    static inline int created = 0;
    static inline int attached = 0;
    static inline std::atomic<int> destroyed{0};
    static void Reset()
    {
        prepared = created = attached = 0;
        destroyed = 0;
    }
};

void Prepare()
{
    ++BindLog::prepared;
}
registry::Reference* Create()
{
    ++BindLog::created;
    return new Block(&BindLog::destroyed);
}
void Attach(registry::Reference** holder, registry::Reference* block)
{
    ++BindLog::attached;
    block->AddRef();
    *holder = block;
}
bool BelongsToRegistry(registry::Reference*)
{
    return true;
}
bool Private(registry::Reference*)
{
    return false;
}

TEST_F(GameObject, BindingCreatesOnceThenAttachesToTheRegistrysBlock)
{
    BindLog::Reset();
    registry::Registry* reg = game->GetRegistry();
    registry::Reference* first = nullptr;
    gu::BindReference("MATCH", "INFO", &first, Prepare, Create, Attach, BelongsToRegistry);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(BindLog::prepared, 1);
    EXPECT_EQ(BindLog::created, 1);
    EXPECT_EQ(reg->GetReference("MATCH", "INFO"), nullptr) << "stored at the next commit";

    Tick();
    ASSERT_EQ(reg->GetReference("MATCH", "INFO"), first);
    EXPECT_EQ(first->GetRefCount(), 2) << "holder and registry";

    registry::Reference* second = nullptr;
    gu::BindReference("MATCH", "INFO", &second, Prepare, Create, Attach, BelongsToRegistry);
    EXPECT_EQ(second, first);
    EXPECT_EQ(BindLog::created, 1);
    EXPECT_EQ(BindLog::attached, 1);
    EXPECT_EQ(first->GetRefCount(), 3);

    // Binding again releases the registry block through the registry: its count drops at the
    // end of the next commit, not now.
    gu::BindReference("MATCH", "INFO", &second, Prepare, Create, Attach, BelongsToRegistry);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetRefCount(), 4);
    Tick();
    EXPECT_EQ(first->GetRefCount(), 3);

    gu::ReleaseReference(first, true);
    gu::ReleaseReference(second, true);
    Tick();
    EXPECT_EQ(reg->GetReference("MATCH", "INFO")->GetRefCount(), 1) << "only the registry's count";
    EXPECT_EQ(BindLog::destroyed.load(), 0);
}

TEST_F(GameObject, ReleasingAPrivateBlockDropsOneCountAndDeletesOnTheLast)
{
    std::atomic<int> destroyed{0};
    auto* block = new Block(&destroyed);
    block->AddRef();
    gu::ReleaseReference(block, false);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(block->GetRefCount(), 1);
    Block::lastHeap = 0;
    gu::ReleaseReference(block, false);
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(Block::lastHeap, 6u);
    gu::ReleaseReference(nullptr, false);
}

TEST(RegistryReferences, WithoutAGameBindingOnlyReleasesTheOldBlock)
{
    ASSERT_EQ(gu::GetGame(), nullptr);
    BindLog::Reset();
    registry::Reference* holder = new Block(&BindLog::destroyed);
    gu::BindReference("MATCH", "INFO", &holder, Prepare, Create, Attach, Private);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(BindLog::destroyed.load(), 1);
    EXPECT_EQ(BindLog::created, 0);

    // A registry block released without a registry just drops its count.
    registry::Reference* other = new Block(&BindLog::destroyed);
    gu::ReleaseReference(other, true);
    EXPECT_EQ(BindLog::destroyed.load(), 2);
}

// ---- the input manager ----

class FrameworkManager final : public vorta::hid::HidMan
{
};
class Source final : public vorta::hid::DeviceSource
{
};
class Module final : public vorta::hid::DeviceModule
{
public:
    vorta::hid::DeviceSource* GetDeviceSource() override { return source.Get(); }
    RefPtr<Source> source{new Source};
};

TEST_F(GameObject, AsksForTheInputManagerEveryTickUntilItHasOne)
{
    auto* impl = static_cast<gu::GameImpl*>(game);
    EXPECT_EQ(impl->GetInputManager(), nullptr) << "no device module yet";
    Tick();
    EXPECT_EQ(impl->GetInputManager(), nullptr);

    vorta::hid::seam::InputLayer layer;
    layer.createManager = [](vorta::hid::DeviceSource*, RefPtr<vorta::hid::HidMan>* holder) -> vorta::Result
    {
        *holder = RefPtr<vorta::hid::HidMan>(new FrameworkManager);
        return result::kOk;
    };
    vorta::hid::seam::SetInputLayer(layer);
    Module module;
    ASSERT_EQ(vorta::hid::StartLibrary({&module}), result::kOk);
    Tick();
    EXPECT_NE(impl->GetInputManager(), nullptr);

    gu::DestroyGame();
    game = nullptr;
    EXPECT_EQ(vorta::hid::EndLibrary(), result::kOk);
    vorta::hid::seam::SetInputLayer({});
}
} // namespace
} // namespace game_util_test
