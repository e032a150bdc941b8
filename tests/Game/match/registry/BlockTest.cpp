#include "Game/match/registry/Catalogue.h"
#include "Game/match/support/MatchTestSupport.h"

#include <atomic>

namespace match_test
{
namespace
{
namespace mr = match::registry;
namespace jr = vorta::jobgraph::reference;
using vorta::game::util::ReferenceCopy;
using vorta::game::util::ReferencePointer;

struct Counted
{
    static inline std::atomic<int> alive{0};
    int value = 0;
    Counted() { ++alive; }
    Counted(const Counted& other) : value(other.value) { ++alive; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --alive; }
};

class CountedRef : public ReferenceCopy<Counted>
{
public:
    const char* GetName() const override { return "TEST"; }
    const char* GetCategory() const override { return "COUNTED"; }
};

using Blocks = GameFixture;

TEST_F(Blocks, CopyBlocksPublishTheirWriteCopyOnlyAtTheNextCommitAndOnlyWhenAsked)
{
    mr::RandomInfoRef writer;
    mr::RandomInfoRef reader;
    mr::RandomInfo* write = writer.GetWrite();
    ASSERT_NE(write, nullptr);
    Tick(); // the new block enters the registry
    mr::RandomInfo* read = reader.Get();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(reader.GetBlock(), writer.GetBlock()) << "the second handle found the registry's block";
    EXPECT_NE(static_cast<void*>(read), static_cast<void*>(write));

    write->current.value = 7;
    Tick();
    EXPECT_EQ(read->current.value, 0) << "a write without a commit request is never published";

    EXPECT_EQ(writer.RequestCommit(), vorta::result::kOk);
    EXPECT_NE(writer.RequestCommit(), vorta::result::kOk) << "the second request in a tick adds nothing";
    EXPECT_TRUE(writer.GetBlock()->IsCommitPending());
    EXPECT_EQ(read->current.value, 0) << "published at the commit point, not before";
    Tick();
    EXPECT_EQ(read->current.value, 7);
    EXPECT_FALSE(writer.GetBlock()->IsCommitPending());

    // The read copy sits right after the storage count, the write copy one record further.
    auto* storage = writer.GetBlock()->GetStorage();
    EXPECT_EQ(static_cast<void*>(storage->At(0)), static_cast<void*>(read));
    EXPECT_EQ(reinterpret_cast<char*>(write) - reinterpret_cast<char*>(read),
              static_cast<std::ptrdiff_t>(sizeof(mr::RandomInfo)));
}

TEST_F(Blocks, PointerBlocksShareOneRecordAndHaveNothingToCommit)
{
    mr::FieldInfoRef field;
    ASSERT_NE(field.Get(), nullptr);
    EXPECT_EQ(field.Get(), field.GetWrite());
    EXPECT_EQ(field.GetBlock()->GetRead(), field.GetBlock()->GetWrite());
    EXPECT_EQ(field.RequestCommit(), vorta::result::kOk);
    EXPECT_EQ(field.GetBlock()->GetShared(), nullptr);
    // Only the one-byte block type answers the shared object.
    ReferenceCopy<unsigned char> page;
    page.Attach("DEBUG_REPLAY", "PAGE");
    ASSERT_NE(page.GetBlock(), nullptr);
    EXPECT_NE(page.GetBlock()->GetShared(), nullptr);
}

TEST_F(Blocks, TwoBindingsBeforeTheCommitMakeTwoBlocksAndTheRegistryKeepsOne)
{
    mr::BallInfoRef first;
    mr::BallInfoRef second;
    first.Attach();
    second.Attach();
    ASSERT_NE(first.GetBlock(), nullptr);
    ASSERT_NE(second.GetBlock(), nullptr);
    EXPECT_NE(first.GetBlock(), second.GetBlock());
    Tick();
    vorta::registry::Reference* kept = Registry()->GetReference("BALL", "INFO");
    EXPECT_TRUE(kept == first.GetBlock() || kept == second.GetBlock());
    mr::BallInfoRef third;
    third.Attach();
    EXPECT_EQ(third.GetBlock(), kept);
}

TEST_F(Blocks, TheLastHolderOfABlockWithAQueuedCommitLetsGoAfterTheCommitRan)
{
    {
        CountedRef handle;
        handle.GetWrite()->value = 5;
        Tick();
        Registry()->RemoveKey("TEST");
        Tick();
        ASSERT_EQ(handle.GetBlock()->GetRefCount(), 1) << "only the handle holds it now";
        EXPECT_EQ(Counted::alive.load(), 2);
        ASSERT_EQ(handle.RequestCommit(), vorta::result::kOk);
    } // the handle's release goes through the registry
    EXPECT_EQ(Counted::alive.load(), 2) << "still there for the queued commit";
    Tick();
    EXPECT_EQ(Counted::alive.load(), 0);
}

TEST_F(Blocks, ABlockOfAnotherRecordTypeUnderTheSameNamesIsNotHandedOut)
{
    mr::BallInfoRef ball;
    ball.Attach();
    Tick();
    class Impostor : public ReferenceCopy<Counted>
    {
    public:
        const char* GetName() const override { return "BALL"; }
        const char* GetCategory() const override { return "INFO"; }
    } impostor;
    EXPECT_EQ(impostor.Get(), nullptr);
    EXPECT_TRUE(impostor.IsAttached());
}

TEST(BlocksWithoutGame, AHandleAttachedWithoutAGameStaysEmptyUntilDetached)
{
    ASSERT_EQ(gu::GetGame(), nullptr);
    mr::MatchInfoRef handle;
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_TRUE(handle.IsAttached());
    // A game appears: the attached handle does not try again...
    InstallMatchHeaps();
    ASSERT_EQ(vg::Initialize(), vorta::result::kOk);
    ASSERT_NE(gu::CreateGame(gu::CreateRecord{}), nullptr);
    EXPECT_EQ(handle.Get(), nullptr);
    // ...until its owner detaches it.
    handle.Detach();
    EXPECT_NE(handle.Get(), nullptr);
    handle.Release();
    gu::DestroyGame();
    EXPECT_EQ(vg::Finalize(), vorta::result::kOk);
}

// Storage that can be made to fail, to see the storage failure.
struct FailingAllocator
{
    static inline int failAfter = -1; // allocations left before the failure; -1 never
    static void* Allocate(std::size_t size, std::size_t alignment)
    {
        if (failAfter == 0)
        {
            failAfter = -1;
            return nullptr;
        }
        if (failAfter > 0)
            --failAfter;
        return vorta::game::util::impl::Allocator::Allocate(size, alignment);
    }
    static void Free(void* block) { vorta::game::util::impl::Allocator::Free(block); }
    static void FreeCurrent(void* block) { vorta::game::util::impl::Allocator::FreeCurrent(block); }
};

TEST(BlockStorage, AnObjectWhoseStorageCannotBeMadeAnswersNullAndTheStorageResult)
{
    vorta::registry::Initialize(); // installs the registry heap
    using Block = jr::Copy<int, vorta::game::util::impl::Logger, FailingAllocator,
                           vorta::game::util::impl::TypedReferenceBase<int>>;
    FailingAllocator::failAfter = 1; // the object, then not the storage
    Block* block = Block::Create();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetRead(), nullptr);
    EXPECT_EQ(block->GetWrite(), nullptr);
    EXPECT_NE(block->RequestCommit(), vorta::result::kOk);
    EXPECT_FALSE(block->IsCommitPending()) << "a commit that was not queued leaves no flag behind";
    // Ensuring allocates when there is nothing; replacing always.
    EXPECT_EQ(block->AllocateStorage(false), vorta::result::kOk);
    int* read = static_cast<int*>(block->GetRead());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(block->AllocateStorage(false), vorta::result::kOk);
    EXPECT_EQ(block->GetRead(), read);
    FailingAllocator::failAfter = 0;
    EXPECT_EQ(block->AllocateStorage(true), jr::kStorageExhausted);
    EXPECT_EQ(block->GetRead(), nullptr);
    block->Release();
    FailingAllocator::failAfter = 0;
    EXPECT_EQ(Block::Create(), nullptr);
    vorta::registry::Finalize();
}

TEST(BlockNames, CharacterSideAndCameraKeysAreFormattedAsTheMatchNamesThem)
{
    char key[32];
    const std::pair<std::uint32_t, const char*> characters[] = {
        {0, "PLAYER_H00"},  {10, "PLAYER_H10"}, {11, "PLAYER_A00"}, {21, "PLAYER_A10"},
        {22, "PLAYER_R00"}, {24, "PLAYER_R02"}, {25, "PLAYER_R04"}, {1000, "PLAYER_R04"}};
    for (const auto& [character, name] : characters)
        EXPECT_STREQ(mr::PlayerBlockName(key, character), name) << character;
    EXPECT_STREQ(mr::TeamAIInfo::GetBlockName(0), "TEAMAI_H");
    EXPECT_STREQ(mr::TeamAIInfo::GetBlockName(7), "TEAMAI_A");
    EXPECT_STREQ(mr::OrderInfo::GetBlockName(key, 0), "ORDER_H");
    EXPECT_STREQ(mr::OrderInfo::GetBlockName(key, 2), "ORDER_A");
    mr::CameraTargetInfoRef target;
    target.SetTarget(2, 27);
    EXPECT_STREQ(target.GetName(), "CAMERA_TARGET_0227");
    EXPECT_EQ(mr::PlayerInfoRef().GetName(), nullptr) << "formatted keys come from the owner";
    EXPECT_STREQ(mr::PlayDataRef().GetCategory(), "WORK");
    EXPECT_STREQ(mr::PairAnimeInfoRef().GetCategory(), "SET_ANIME");
}
} // namespace
} // namespace match_test
