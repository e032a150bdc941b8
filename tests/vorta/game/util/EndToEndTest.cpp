// One game loop end to end: the game driver's thread ticks the game object with the game's own
// category table while this thread, as the main thread, plays the command packets back.
#include "GameTestSupport.h"

#include "vorta/core/dispatcher/Dispatcher.h"
#include "vorta/core/driver/GameDriver.h"
#include "vorta/game/dispatcher/Queue.h"
#include "vorta/game/util/Loophole.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace game_util_test
{
namespace
{
namespace vc = vorta::core;
namespace result = vorta::result;

constexpr std::uint32_t kKindTickKey = 10;      // one key record per packet: the tick number
constexpr std::uint32_t kKindBallPosition = 11; // one interpolated object per packet
constexpr std::uint32_t kMessageCode = vg::MakeMessageCode(0x50, 1, 1);
constexpr int kTicks = 60;

std::uint32_t ReadWord(const void* record, std::size_t offset)
{
    std::uint32_t word;
    std::memcpy(&word, static_cast<const std::uint8_t*>(record) + offset, sizeof word);
    return word;
}

void WriteRecord(vc::Queue* queue, std::uint32_t kind, std::uint32_t key, std::uint32_t tick)
{
    void* record = vc::AllocateRecord(*queue, kind, key, 16);
    ASSERT_NE(record, nullptr);
    std::memcpy(static_cast<std::uint8_t*>(record) + 8, &tick, sizeof tick);
}

struct Playback
{
    std::vector<std::uint32_t> keys;       // tick numbers of the key records played
    std::vector<std::uint32_t> aheadOfKey; // how far the producer was ahead at that moment
    std::vector<std::pair<std::uint32_t, std::uint32_t>> interpolations; // (record, next) ticks
    std::atomic<int> destructed{0};
    std::atomic<std::uint32_t>* producerTick = nullptr;
};

class KeyRecorder final : public vc::KeyHandler
{
public:
    explicit KeyRecorder(Playback* log) : m_log(log) {}
    std::int32_t Handle(void* record) override
    {
        const std::uint32_t tick = ReadWord(record, 8);
        m_log->keys.push_back(tick);
        m_log->aheadOfKey.push_back(m_log->producerTick->load() - tick);
        return 0;
    }

private:
    Playback* m_log;
};

class InterpolateRecorder final : public vc::InterpolateHandler
{
public:
    explicit InterpolateRecorder(Playback* log) : m_log(log) {}
    std::int32_t Handle(void* record, void* next, std::uint32_t, std::uint32_t, std::uint32_t) override
    {
        m_log->interpolations.emplace_back(ReadWord(record, 8), ReadWord(next, 8));
        return 0;
    }

private:
    Playback* m_log;
};

class DestructCounter final : public vc::DestructHandler
{
public:
    explicit DestructCounter(Playback* log) : m_log(log) {}
    std::int32_t Handle(void*) override
    {
        m_log->destructed.fetch_add(1);
        return 0;
    }

private:
    Playback* m_log;
};

struct LoopLog
{
    std::atomic<std::uint32_t> tick{0}; // set by the START job: 1 for the first tick
    std::atomic<std::uint32_t> lastJobs{0};
    std::atomic<int> errors{0};
    std::mutex mutex;
    std::vector<std::string> notes;
    std::atomic<std::uint32_t> deliveredToBasic{0};
    std::atomic<std::uint32_t> deliveredToMatchBegin{0};
    std::atomic<std::uint32_t> registryChecks{0};
    std::atomic<std::uint32_t> transientTicks{0};

    void Fail(const std::string& what)
    {
        errors.fetch_add(1);
        std::lock_guard<std::mutex> lock(mutex);
        if (notes.size() < 10)
            notes.push_back(what);
    }
};

// Posts {poster, tick} to "OUT" on every tick message.
std::int32_t PostOnTick(LoopLog& log, std::uint32_t poster, const vg::Context& context,
                        const vg::MessageRecord& m)
{
    if (m.kind != vg::kMessageTick)
        return 0;
    const std::uint32_t payload[2] = {poster, log.tick.load()};
    if (vg::impl::Queue::PostMessage(context.output, kMessageCode, 0, 0, payload, sizeof payload) == nullptr)
        log.Fail("post failed");
    return 0;
}

// Checks what arrives through "IN": exactly the three posts of the previous tick.
vg::Listener* MakeInReader(LoopLog& log, std::atomic<std::uint32_t>* delivered)
{
    auto seen = std::make_shared<std::vector<std::uint32_t>>();
    return new FunctionListener(
        [&log, delivered, seen](const vg::Context&, const vg::MessageRecord& m)
        {
            const std::uint32_t tick = log.tick.load();
            if (m.kind == kMessageCode)
            {
                std::uint32_t words[2];
                std::memcpy(words, m.Payload(), sizeof words);
                if (words[1] + 1 != tick)
                    log.Fail("a post of tick " + std::to_string(words[1]) + " arrived in tick " +
                             std::to_string(tick));
                seen->push_back(words[0]);
            }
            else if (m.kind == vg::kMessageTick)
            {
                // The tick message comes after the input has been delivered.
                std::sort(seen->begin(), seen->end());
                if (tick > 1 && *seen != std::vector<std::uint32_t>{1, 2, 3})
                    log.Fail("tick " + std::to_string(tick) + " got " + std::to_string(seen->size()) +
                             " posts");
                if (tick > 1)
                    delivered->fetch_add(1);
                seen->clear();
            }
            return 0;
        });
}

class ToggleListener final : public vg::Listener
{
public:
    explicit ToggleListener(std::atomic<std::uint32_t>* ticks) : m_ticks(ticks) {}
    std::int32_t Execute(const vg::Context&, const vg::MessageRecord& m) override
    {
        if (m.kind == vg::kMessageTick)
            m_ticks->fetch_add(1);
        return 0;
    }

private:
    std::atomic<std::uint32_t>* m_ticks;
};

TEST(GameLoopEndToEnd, DriverTicksTheGameWhileTheMainThreadPlaysThePacketsBack)
{
    ASSERT_EQ(vg::Initialize(), result::kOk);
    gu::Game* game = gu::CreateGame(RecordWithWorkers(3));
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->SetupCategories(GameCategoryTable()), result::kOk);
    vg::Dispatcher* dispatcher = game->GetDispatcher();
    ASSERT_NE(dispatcher, nullptr);
    vorta::registry::Registry* reg = game->GetRegistry();

    // A registry value the listeners write and read; present from the first tick.
    std::uint8_t wordType = 0;
    while (vorta::registry::GetValueElementSize(wordType) != 4)
        ++wordType;
    vorta::registry::Value* frame = reg->CreateValue("MATCH/INFO", "frame", wordType, 1);
    ASSERT_NE(frame, nullptr);
    reg->Commit();

    LoopLog log;
    dispatcher->AddJob(new FunctionJob(
                           [&](const vg::Context& c)
                           {
                               const std::uint32_t tick = log.tick.fetch_add(1) + 1;
                               WriteRecord(c.commandQueue, kKindTickKey, vc::kKeyRecord, tick);
                           }),
                       "START");
    dispatcher->AddJob(new FunctionJob(
                           [&](const vg::Context& c)
                           {
                               const std::uint32_t tick = log.tick.load();
                               if (log.lastJobs.fetch_add(1) + 1 != tick)
                                   log.Fail("LAST ran out of step");
                               WriteRecord(c.commandQueue, kKindBallPosition, 40, tick);
                           }),
                       "LAST");
    // Three categories that write "OUT", two that read "IN".
    dispatcher->AddListener(new FunctionListener([&](const vg::Context& c, const vg::MessageRecord& m)
                                                 { return PostOnTick(log, 1, c, m); }),
                            "basic", 0x1);
    dispatcher->AddListener(new FunctionListener([&](const vg::Context& c, const vg::MessageRecord& m)
                                                 { return PostOnTick(log, 2, c, m); }),
                            "draw_2d", 0x2);
    dispatcher->AddListener(new FunctionListener([&](const vg::Context& c, const vg::MessageRecord& m)
                                                 { return PostOnTick(log, 3, c, m); }),
                            "match_end", 0x4);
    dispatcher->AddListener(MakeInReader(log, &log.deliveredToBasic), "basic", 0x8);
    dispatcher->AddListener(MakeInReader(log, &log.deliveredToMatchBegin), "match_begin", 0x10);
    // "exec" writes the registry; "draw", later in the same tick, still reads last tick's value.
    dispatcher->AddListener(new FunctionListener(
                                [&](const vg::Context& c, const vg::MessageRecord& m)
                                {
                                    if (m.kind == vg::kMessageTick)
                                    {
                                        auto* r = static_cast<vorta::registry::Registry*>(c.registry);
                                        vorta::registry::Value* v = r->GetValue("MATCH/INFO", "frame");
                                        if (v == nullptr || !v->Write<std::uint32_t>(log.tick.load()))
                                            log.Fail("registry write");
                                    }
                                    return 0;
                                }),
                            "exec", 0x20);
    dispatcher->AddListener(new FunctionListener(
                                [&](const vg::Context& c, const vg::MessageRecord& m)
                                {
                                    if (m.kind == vg::kMessageTick)
                                    {
                                        auto* r = static_cast<vorta::registry::Registry*>(c.registry);
                                        const std::uint32_t seen =
                                            r->GetValue("MATCH/INFO", "frame")->Read<std::uint32_t>();
                                        if (seen + 1 != log.tick.load())
                                            log.Fail("registry read " + std::to_string(seen) + " in tick " +
                                                     std::to_string(log.tick.load()));
                                        log.registryChecks.fetch_add(1);
                                    }
                                    return 0;
                                }),
                            "draw", 0x40);

    // The main thread's side.
    vorta::RefPtr<vc::Dispatcher> core;
    ASSERT_EQ(vc::CreateDispatcher(&core, {0x100000, true}), result::kOk);
    Playback playback;
    playback.producerTick = &log.tick;
    core->SetKeyHandler(kKindTickKey, new KeyRecorder(&playback));
    core->SetInterpolateHandler(kKindBallPosition, new InterpolateRecorder(&playback));
    core->SetDestructHandler(kKindTickKey, new DestructCounter(&playback));
    core->SetDestructHandler(kKindBallPosition, new DestructCounter(&playback));

    vorta::thread::StartParameters parameters;
    parameters.name = "game";
    parameters.priority = vorta::thread::kPriorityHighest;
    parameters.stackSize = 0x10000;
    vorta::RefPtr<vc::GameDriver> driver;
    ASSERT_EQ(vc::CreateGameDriver(&driver, game, core->GetQueue(), &parameters), result::kOk);
    driver->SetPacingMode(vc::kPacingDropLateTight);
    driver->SetTickRate(250);
    ASSERT_EQ(driver->Start(), result::kOk);

    // Registrations from another thread while the loop runs; each applied between ticks.
    std::atomic<bool> stopToggling{false};
    std::atomic<int> toggles{0};
    std::thread toggler(
        [&]
        {
            while (!stopToggling.load())
            {
                auto* listener = new ToggleListener(&log.transientTicks);
                dispatcher->AddListener(listener, "flow", 0x80);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
                dispatcher->RemoveListener(listener, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                toggles.fetch_add(1);
            }
        });
    // And a loophole batch now and then.
    std::atomic<int> loopholeRuns{0};
    struct Count final : gu::LoopholeCallback
    {
        explicit Count(std::atomic<int>* n) : n(n) {}
        void Run(const vg::Context&) override { n->fetch_add(1); }
        std::atomic<int>* n;
    };

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int batches = 0;
    while (playback.keys.size() < static_cast<std::size_t>(kTicks) &&
           std::chrono::steady_clock::now() < deadline)
    {
        core->Update(4000.0);
        if (batches < 5 && playback.keys.size() > static_cast<std::size_t>(batches * 10))
        {
            gu::BeginLoophole();
            EXPECT_TRUE(gu::AddLoopholeCallback(new Count(&loopholeRuns)));
            gu::EndLoophole();
            ++batches;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stopToggling = true;
    toggler.join();

    // Shutdown as the main thread does it: stop, keep playing until the thread has ended.
    const std::size_t playedWhileRunning = playback.keys.size();
    driver->RequestStop();
    while (!driver->HasEnded() && std::chrono::steady_clock::now() < deadline)
    {
        core->Update(4000.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(driver->HasEnded());
    driver = nullptr;
    gu::DestroyGame();
    core->RequestStop();
    core->Drain();

    ASSERT_GE(playback.keys.size(), static_cast<std::size_t>(kTicks));
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        for (const std::string& note : log.notes)
            ADD_FAILURE() << note;
    }
    EXPECT_EQ(log.errors.load(), 0);
    // Every packet played once, in order; while the loop ran, behind the producer (the last ones
    // are played by the drain at shutdown).
    for (std::size_t i = 0; i < playback.keys.size(); ++i)
    {
        EXPECT_EQ(playback.keys[i], i + 1) << i;
        if (i < playedWhileRunning)
        {
            EXPECT_GE(playback.aheadOfKey[i], 1u) << "a later packet was closed when " << i + 1 << " played";
        }
    }
    // Playback starts once a third packet has been begun; that tick's START job may not have
    // counted it yet, so the producer is seen at least one tick ahead. The exact start rule is
    // checked with a hand-moved clock in the core dispatcher's own tests.
    EXPECT_GE(playback.aheadOfKey[0], 1u) << "playback starts once three packets have been begun";
    for (const auto& [record, next] : playback.interpolations)
        EXPECT_TRUE(next == record + 1 || next == record) << record << " -> " << next;
    EXPECT_FALSE(playback.interpolations.empty());
    // Every record was destroyed when its packet was retired.
    EXPECT_EQ(playback.destructed.load(), static_cast<int>(2 * log.tick.load()));
    EXPECT_EQ(log.lastJobs.load(), log.tick.load());
    EXPECT_GE(log.deliveredToBasic.load(), static_cast<std::uint32_t>(kTicks - 1));
    EXPECT_EQ(log.deliveredToBasic.load(), log.deliveredToMatchBegin.load());
    EXPECT_GE(log.registryChecks.load(), static_cast<std::uint32_t>(kTicks));
    EXPECT_GT(toggles.load(), 0);
    EXPECT_EQ(loopholeRuns.load(), batches);

    core = nullptr;
    EXPECT_EQ(vg::Finalize(), result::kOk);
}
} // namespace
} // namespace game_util_test
