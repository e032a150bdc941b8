#include "vorta/movie/Movie.h"
#include "vorta/movie/PendingMovieModule.h"
#include "vorta/system/base/ServiceStart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorta::movie
{
namespace
{
class CountingModule : public impl::MovieModule
{
public:
    explicit CountingModule(Result startResult) : m_startResult(startResult) {}
    Result Start() override
    {
        ++starts;
        return m_startResult;
    }
    Result Call() override
    {
        ++calls;
        return 0x42;
    }
    int starts = 0;
    int calls = 0;

private:
    Result m_startResult;
};

TEST(MovieLibrary, CountedStartKeepsAndStartsTheModule)
{
    EXPECT_EQ(Finalize(), result::kNotStarted);
    EXPECT_EQ(CallModule(), kResultNoModule);

    RefPtr<CountingModule> module(new CountingModule(result::kAlreadyStarted));
    const std::int32_t systemStarts = system::impl::GetStartCount();
    EXPECT_EQ(Initialize(module.Get()), result::kOk); // the module's 0x1000002 counts as success
    EXPECT_EQ(system::impl::GetStartCount(), systemStarts + 1);
    EXPECT_EQ(module->RefCount(), 1); // ours and the library's
    EXPECT_EQ(module->starts, 1);
    EXPECT_EQ(Initialize(module.Get()), result::kAlreadyStarted);
    EXPECT_EQ(module->starts, 1);
    EXPECT_EQ(CallModule(), 0x42u);
    EXPECT_EQ(module->calls, 1);
    EXPECT_EQ(CallHeld(RefPtr<impl::MovieModule>(module)), 0x42u);
    EXPECT_EQ(CallHeld(RefPtr<impl::MovieModule>()), result::kOk);

    EXPECT_EQ(Finalize(), result::kOk);
    EXPECT_EQ(GetModule(), module.Get());
    EXPECT_EQ(Finalize(), result::kOk);
    EXPECT_EQ(GetModule(), nullptr);
    EXPECT_EQ(module->RefCount(), 0);
    EXPECT_EQ(system::impl::GetStartCount(), systemStarts);
}

TEST(MovieLibrary, StartWithoutAModuleOrWithAFailingOne)
{
    EXPECT_EQ(Initialize(nullptr), kResultInvalidArgument);
    EXPECT_EQ(CallModule(), kResultNoModule);
    EXPECT_EQ(Finalize(), result::kOk);

    RefPtr<CountingModule> failing(new CountingModule(0x12000099));
    EXPECT_EQ(Initialize(failing.Get()), 0x12000099u);
    EXPECT_EQ(Finalize(), result::kOk);
}

TEST(MovieLibrary, PendingModuleSaysOnceThatMoviesAreSkipped)
{
    RefPtr<PendingMovieModule> module(CreatePendingMovieModule());
    ASSERT_NE(module.Get(), nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Initialize(module.Get()), result::kOk);
    EXPECT_EQ(module->Start(), result::kOk);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(HasReportedPendingMovies());
    EXPECT_EQ(log, "movie: the movie layer is not built yet; movies are skipped\n");
    EXPECT_EQ(CallModule(), result::kOk);
    EXPECT_EQ(Finalize(), result::kOk);
}

TEST(MovieGlue, MemoryCallbacksUseTheNamedHeapWith32ByteAlignment)
{
    for (std::uintptr_t heapId : {1u, 2u})
    {
        void* user = reinterpret_cast<void*>(heapId);
        void* block = AllocateForMiddleware(user, 1000);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 32, 0u);
        FreeForMiddleware(user, block);
    }
    FreeForMiddleware(reinterpret_cast<void*>(1), nullptr);
}

TEST(MovieGlue, ModuleFlagTakesOnlyZeroOrOne)
{
    CountingModule module(0);
    EXPECT_EQ(SetModuleFlag(module, 1), result::kOk);
    EXPECT_EQ(module.GetFlag(), 1);
    EXPECT_EQ(SetModuleFlag(module, 2), kResultInvalidArgument);
    EXPECT_EQ(module.GetFlag(), 1);
    EXPECT_EQ(SetModuleFlag(module, 0), result::kOk);
    EXPECT_EQ(module.GetFlag(), 0);
}

class FakePlayer : public MiddlewarePlayer
{
public:
    std::int32_t GetStatus() override { return status; }
    void Stop() override { calls.push_back("stop"); }
    void SetPause(bool on) override { calls.push_back(on ? "pause on" : "pause off"); }
    void SetSecondSwitch(bool on) override { calls.push_back(on ? "second on" : "second off"); }
    void SetVolume(float volume) override { calls.push_back("volume " + std::to_string(volume)); }
    void Destroy() override { calls.push_back("destroy"); }

    std::int32_t status = 0;
    std::vector<std::string> calls;
};

TEST(MovieGlue, HaltingAndDestroyingPlayers)
{
    struct Case
    {
        std::int32_t status;
        bool halted;
    };
    for (const Case c : {Case{0, true}, Case{6, true}, Case{1, false}, Case{5, false}, Case{7, false}})
    {
        FakePlayer player;
        player.status = c.status;
        EXPECT_EQ(HaltPlayer(player), c.halted) << c.status;
        EXPECT_EQ(player.calls.size(), c.halted ? 0u : 1u) << c.status;
    }

    FakePlayer playing;
    FakePlayer next;
    PlayerPair pair{&playing, &next};
    DestroyPlaying(pair);
    EXPECT_EQ(pair.playing, nullptr);
    EXPECT_EQ(pair.next, &next);
    DestroyNext(pair);
    DestroyNext(pair); // nothing left
    EXPECT_EQ(pair.next, nullptr);
    EXPECT_EQ(playing.calls, std::vector<std::string>{"destroy"});
    EXPECT_EQ(next.calls, std::vector<std::string>{"destroy"});
}

TEST(MovieGlue, PendingRequestsAreAppliedInOrderAndCleared)
{
    CriticalSection lock;
    struct Case
    {
        std::uint32_t pending;
        std::uint8_t stateBefore;
        std::uint8_t stateAfter;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0, kStatePlaying, kStatePlaying, {}},
        {kRequestPause, kStatePlaying, kStatePaused, {"pause on"}},
        {kRequestResume, kStatePaused, kStatePlaying, {"pause off"}},
        {kRequestPause | kRequestResume, kStatePlaying, kStatePlaying, {"pause on", "pause off"}},
        {kRequestVolume | kRequestSecondOn | kRequestSecondOff,
         kStatePaused,
         kStatePaused,
         {"volume 0.250000", "second on", "second off"}},
        {0x1FF, 7, kStatePlaying, {"pause on", "pause off", "volume 0.250000", "second on", "second off"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pending);
        PlayerState state{&lock, c.stateBefore, c.pending, 0.25f};
        FakePlayer player;
        ApplyPendingRequests(state, player);
        EXPECT_EQ(player.calls, c.calls);
        EXPECT_EQ(state.state, c.stateAfter);
        EXPECT_EQ(state.pending, c.pending & ~0xF8u); // bits the glue does not know stay
    }
}
} // namespace
} // namespace vorta::movie
