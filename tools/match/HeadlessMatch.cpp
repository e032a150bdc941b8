#include "tools/match/HeadlessMatch.h"

#include "Game/match/input/TeamData.h"
#include "Game/match/main/DebugSwitches.h"
#include "Game/match/main/LoadData.h"
#include "Game/match/main/Match.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/RefTable.h"
#include "Game/seam/TeamAI.h"
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/dispatcher/GameCategories.h"
#include "vorta/game/dispatcher/Queue.h"
#include "vorta/game/util/Game.h"
#include "vorta/system/heap/GroupAllocator.h"
#include "vorta/system/heap/Heap.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <fstream>
#include <iterator>
#include <set>
#include <type_traits>

namespace svtools
{
namespace
{
namespace vg = vorta::game;
namespace gu = vorta::game::util;
namespace mr = match::registry;
namespace info = match::info;
namespace msg = match::message;

constexpr vorta::heap::HeapId kMatchHeap{32};
// Below the match's own priorities, as the match-mode listener's is.
constexpr std::uint32_t kModePriority = 0x4010000;
constexpr std::int32_t kEventKickTaken = 6;
constexpr float kSixtiethsPerMinute = 3600.0f;
// Ticks the flow's break screen shows before it lets the match go on.
constexpr std::uint32_t kBreakTicks = 120;

constexpr std::uint64_t kHashSeed = 0xCBF29CE484222325ull;

// FNV-1a over bytes, continued from `hash`.
std::uint64_t HashBytes(std::uint64_t hash, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= bytes[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// Fills the stack below the caller's frame, where the next call's frame and its temporaries go.
[[gnu::noinline]] void FillStack(unsigned char fill)
{
    unsigned char area[64 * 1024];
    std::memset(area, fill, sizeof area);
    asm volatile("" : : "r"(area) : "memory");
}

template <class Record> [[gnu::noinline]] void BuildOver(void* place, unsigned char fill)
{
    std::memset(place, fill, sizeof(Record));
    // The fill must survive to the construction: a store before an object's lifetime begins is
    // otherwise dead to the optimiser.
    asm volatile("" : : "r"(place) : "memory");
    ::new (place) Record;
    asm volatile("" : : "r"(place) : "memory");
}

// Which bytes of a record its default construction leaves to chance: the padding it never writes
// and the padding a whole member assigned from a temporary brings along from the stack. Found by
// building the record twice, over zeros with the stack below filled with zeros, and over ones
// with ones.
template <class Record> const std::vector<std::uint8_t>& UnsetBytes()
{
    static const std::vector<std::uint8_t> unset = []
    {
        const std::size_t words = (sizeof(Record) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        std::vector<std::max_align_t> built[2] = {std::vector<std::max_align_t>(words),
                                                  std::vector<std::max_align_t>(words)};
        for (int i = 0; i < 2; ++i)
        {
            const unsigned char fill = i == 0 ? 0x00 : 0xFF;
            FillStack(fill);
            BuildOver<Record>(built[i].data(), fill);
        }
        const auto* zeros = reinterpret_cast<const std::uint8_t*>(built[0].data());
        const auto* ones = reinterpret_cast<const std::uint8_t*>(built[1].data());
        std::vector<std::uint8_t> mask(sizeof(Record));
        for (std::size_t i = 0; i < sizeof(Record); ++i)
            mask[i] = zeros[i] != ones[i] ? 1 : 0;
        // Records with virtual tables (the analysis's concept data) are ended properly.
        if constexpr (!std::is_trivially_destructible_v<Record>)
            for (std::vector<std::max_align_t>& record : built)
                std::launder(reinterpret_cast<Record*>(record.data()))->~Record();
        return mask;
    }();
    return unset;
}

template <class Record> void ClearUnsetBytes(unsigned char* bytes)
{
    const std::vector<std::uint8_t>& unset = UnsetBytes<Record>();
    for (std::size_t i = 0; i < unset.size(); ++i)
        if (unset[i] != 0)
            bytes[i] = 0;
}

// Hashes of each block's read copy, taken without touching the handles' caches, named so that a
// mismatch can say which block differs. Padding is no state: a whole record assigned from a
// temporary brings along whatever stack bytes filled the temporary's padding, so each record is
// hashed from a copy with its padding cleared (what the compiler knows as padding, and the bytes
// the record's construction leaves to chance).
class BlockHasher
{
public:
    explicit BlockHasher(std::vector<BlockHash>& out) : m_out(out) { m_out.clear(); }

    template <class Handle> void Add(const char* name, const Handle& handle)
    {
        using Record = typename Handle::Record;
        // Blocks whose layout is still empty carry no state (their one byte is never written).
        if constexpr (std::is_empty_v<Record>)
            return;
        static_assert(alignof(Record) <= alignof(std::max_align_t));
        std::uint64_t hash = kHashSeed;
        if (auto* block = handle.GetBlock(); block != nullptr && block->GetRead() != nullptr)
        {
            m_scratch.resize((sizeof(Record) + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t));
            std::memcpy(m_scratch.data(), block->GetRead(), sizeof(Record));
            if constexpr (std::is_trivially_copyable_v<Record>)
                __builtin_clear_padding(reinterpret_cast<Record*>(m_scratch.data()));
            // The compiler's padding clear misses some records' padding (seen with arrays in
            // larger records), and cannot take a record with its own copy.
            ClearUnsetBytes<Record>(reinterpret_cast<unsigned char*>(m_scratch.data()));
            hash = HashBytes(hash, m_scratch.data(), sizeof(Record));
        }
        else
            hash = HashBytes(hash, "-", 1);
        m_out.push_back({name, hash});
    }

    template <class Handles> void AddAll(const char* name, const Handles& handles)
    {
        for (const auto& handle : handles)
            Add(name, handle);
    }

private:
    std::vector<BlockHash>& m_out;
    std::vector<std::max_align_t> m_scratch;
};

void HashAllBlocks(const mr::RefTable& t, std::vector<BlockHash>& out)
{
    BlockHasher h(out);
    h.Add("BALL", t.ball);
    h.Add("CURSOR", t.cursor);
    h.Add("DEMO", t.demo);
    h.Add("DEMO_ANIME", t.demoAnime);
    h.Add("MATCH/INFO", t.matchInfo);
    h.Add("MATCH/ENV", t.matchEnv);
    h.Add("RANDOM", t.random);
    h.Add("REPLAY", t.replay);
    h.Add("TRAINING", t.training);
    h.Add("SYSTEM_SETTINGS", t.systemSettings);
    h.Add("GENERAL_SETTINGS", t.generalSettings);
    h.Add("CAMERA_SETTINGS", t.cameraSettings);
    h.Add("PKMATCH", t.pkMatch);
    h.Add("STEPUP_TUTORIAL", t.stepupTutorial);
    h.Add("NO_OPERATION_LEAVE", t.noOperationLeave);
    h.Add("CLOTH_JUDGE", t.clothJudge);
    h.Add("SCREEN2D", t.screen2d);
    h.Add("PLAY_DATA", t.playData);
    h.Add("GP_ACHIEVEMENT", t.gpAchievement);
    h.AddAll("TEAMAI", t.teamAI);
    h.AddAll("ORDER", t.order);
    h.AddAll("ANIME", t.anime);
    h.AddAll("MOVE", t.move);
    h.AddAll("PLAYER", t.player);
    h.Add("ANALYZE", t.analyze);
    h.Add("CAMERA", t.camera);
    h.Add("COMMAND", t.command);
    h.Add("PAD_INPUT", t.padInput);
    h.Add("PAIR_ANIME", t.pairAnime);
    h.Add("RAGDOLL", t.ragdoll);
    h.Add("RECORD", t.recordInfo);
    h.Add("BALL_ATTACH", t.ballAttach);
    h.Add("SITUATION", t.situation);
    h.Add("FIELD", t.field);
    h.Add("MODE", t.mode);
    h.AddAll("BALL_FORCE", t.ballForce);
}

std::uint64_t CombineHashes(const std::vector<BlockHash>& hashes)
{
    std::uint64_t hash = kHashSeed;
    for (const BlockHash& block : hashes)
        hash = HashBytes(hash, &block.hash, sizeof block.hash);
    return hash;
}

std::vector<std::string> RootKeys(vorta::registry::Registry* registry)
{
    std::vector<std::string> keys;
    if (registry == nullptr)
        return keys;
    for (auto it = registry->EnumerateKeys(); it != nullptr && it->Get() != nullptr; it->Next())
        keys.emplace_back(it->GetName());
    return keys;
}

// The match heap (32) and the file heap (10) as group proxies of heap 1, as the start-up installs them.
void InstallMatchHeaps()
{
    for (std::uint32_t id : {10u, 32u})
        vorta::heap::SetHeap(vorta::heap::HeapId{id}, vorta::heap::GetGroupAllocator(vorta::heap::kDefaultHeap));
}

const char* PeriodName(std::uint32_t period)
{
    static const char* const names[] = {"before kick-off", "first half",    "half-time",      "second half",
                                        "before extra time", "extra time 1", "extra time 2", "before shoot-out",
                                        "shoot-out",        "match over"};
    return period < 10 ? names[period] : "?";
}

const char* RestartName(std::int32_t kind)
{
    static const char* const names[] = {"none",      "kick-off",     "throw-in",     "goal kick",
                                        "corner kick", "free kick", "penalty kick", "end of period"};
    return kind >= 0 && kind < 8 ? names[kind] : "?";
}
} // namespace

// The driver's match-mode listener, in category "exec".
class MatchDriver::ModeListener final : public vg::Listener
{
public:
    ModeListener(const MatchDriverOptions& options, const match::MatchSetup& setup, MatchDriverSummary& summary)
        : m_options(options), m_setup(setup), m_summary(summary)
    {
    }

    std::int32_t Execute(const vg::Context& context, const vg::MessageRecord& message) override
    {
        switch (message.kind)
        {
        case msg::kTick:
            Tick(context);
            break;
        case msg::kRestartSetUp:
            m_situationAsked = true;
            break;
        case msg::kPauseRequest:
            m_resumeAsked = true;
            break;
        case msg::kMatchOver:
            m_matchOverSeen = true;
            break;
        case msg::kPeriodOver:
            m_periodOverSeen = true;
            break;
        case msg::kPeriodChange:
            // The flow shows its break screen for a while, then acknowledges it.
            m_breakTicks = kBreakTicks;
            break;
        default:
            break;
        }
        return 0;
    }

    bool IsFinished() const { return m_state == State::kFinished; }
    bool HasMatch() const { return m_match != nullptr; }
    std::int32_t GetSetupStep() const { return m_match != nullptr ? m_match->step : -1; }

    // Deletes a match still running (a run cut short by maxTicks).
    void Abandon(vorta::registry::Registry* registry)
    {
        if (m_match != nullptr)
        {
            vg::impl::DeleteAnyHeap(m_match);
            m_match = nullptr;
        }
        if (mr::RefTable::GetInstance() != nullptr)
            mr::RefTable::DestroyAll(registry);
        m_state = State::kFinished;
    }

private:
    enum class State
    {
        kCreate,
        kCreateMatch,
        kSetUp,
        kPlaying,
        kRemoving,
        kDestroying,
        kFinished,
    };

    void Post(const vg::Context& context, std::uint32_t kind)
    {
        vg::impl::Queue::PostMessage(context.output, kind, 0, 0, nullptr, 0);
    }

    void Tick(const vg::Context& context)
    {
        ++m_tick;
        switch (m_state)
        {
        case State::kCreate:
            CreateTable();
            m_state = State::kCreateMatch;
            return;
        case State::kCreateMatch:
            // A block is registered at the commit that ends the tick that made it, so the match's own
            // handles find the table's blocks only from the next tick on.
            CreateMatch(context);
            m_state = State::kSetUp;
            [[fallthrough]];
        case State::kSetUp:
            StepMatch(context);
            if (m_match->step == match::Match::STEP_MAIN)
            {
                Post(context, msg::kStart);
                Post(context, msg::kResume);
                m_summary.setupDoneTick = m_tick;
                m_state = State::kPlaying;
            }
            return;
        case State::kPlaying:
            Play(context);
            return;
        case State::kRemoving:
            // The match's listeners removed themselves on the message; the match goes, then its blocks.
            vg::impl::DeleteAnyHeap(m_match);
            m_match = nullptr;
            mr::RefTable::DestroyAll(dynamic_cast<vorta::registry::Registry*>(context.registry));
            m_state = State::kDestroying;
            return;
        case State::kDestroying:
            // One tick for the registry to commit the key removals.
            m_state = State::kFinished;
            return;
        case State::kFinished:
            return;
        }
    }

    void CreateTable()
    {
        (void)mr::RefTable::Create(nullptr, "", "");
        if (mr::RefTable* table = mr::RefTable::GetInstance())
        {
            if (mr::MatchEnv* env = table->matchEnv.GetWrite())
            {
                env->realMinutes = m_options.realMinutes;
                table->matchEnv.RequestCommit();
            }
            table->matchEnv.ClearWrite();
        }
    }

    void CreateMatch(const vg::Context& context)
    {
        m_match = vg::impl::NewOnHeap<match::Match>(kMatchHeap);
        m_match->CreateListenerForDemo(context, false);
        m_match->ApplyTeamData(m_setup);
    }

    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        char stamped[300];
        std::snprintf(stamped, sizeof stamped, "tick %6u  %s", m_tick, line);
        m_summary.log.emplace_back(stamped);
    }

    void AddEvent(const mr::MatchInfo& matchInfo, mr::RecordEvent event)
    {
        mr::RefTable* table = mr::RefTable::GetInstance();
        auto* block = table != nullptr ? table->recordInfo.GetBlock() : nullptr;
        auto* record = block != nullptr ? static_cast<mr::RecordInfo*>(block->GetWrite()) : nullptr;
        if (record == nullptr)
            return;
        event.Stamp(matchInfo);
        record->AddEvent(event);
    }

    // One step of the match's set-up machine, logging where it went.
    void StepMatch(const vg::Context& context)
    {
        const std::int32_t before = m_match->step;
        m_steps.insert(before);
        m_match->Step(&context);
        if (m_match->step != before)
        {
            m_steps.insert(m_match->step);
            Log("set-up %s -> %s", match::Match::GetStepName(before), match::Match::GetStepName(m_match->step));
        }
    }

    void Play(const vg::Context& context)
    {
        StepMatch(context);
        if (m_breakTicks != 0 && --m_breakTicks == 0)
        {
            if (!m_reloadDone && m_match->step == match::Match::STEP_MAIN)
            {
                // Changes in the break load the players' models again.
                Log("the players' models are loaded again in the break");
                Post(context, msg::kIgnored24);
                m_match->step = match::Match::STEP_RELOADHUMAN_START;
                m_reloadDone = true;
                m_reloading = true;
            }
            else
                m_breakOver = true;
        }
        if (m_reloading && m_match->step == match::Match::STEP_MAIN)
        {
            m_reloading = false;
            m_breakOver = true;
        }
        if (m_breakOver)
        {
            // The match suspended itself for the break; the mode listener resumes it.
            m_breakOver = false;
            Log("the flow acknowledges the end of the period");
            Post(context, msg::kAllowStoppageDemo);
            Post(context, msg::kResume);
        }
        if (m_periodOverSeen)
        {
            m_periodOverSeen = false;
            Log("the match reports the period over");
        }
        if (m_resumeAsked)
        {
            m_resumeAsked = false;
            Post(context, msg::kResume);
        }
        if (m_situationAsked && m_match->step == match::Match::STEP_MAIN)
        {
            m_situationAsked = false;
            m_match->step = match::Match::STEP_LOAD_SITUATION_START;
            ++m_summary.situationsLoaded;
        }

        mr::RefTable* table = mr::RefTable::GetInstance();
        auto* block = table != nullptr ? table->matchInfo.GetBlock() : nullptr;
        const auto* matchInfo = block != nullptr ? static_cast<const mr::MatchInfo*>(block->GetRead()) : nullptr;
        if (matchInfo == nullptr)
            return;
        const std::uint32_t period = info::Period(*matchInfo);
        const std::uint32_t playState = info::PlayState(*matchInfo);
        const std::int32_t restart = info::RestartKind(*matchInfo);
        if (period != m_period || playState != m_playState || restart != m_restart)
        {
            Log("%-16s play state %u  restart %-13s clock %6.2f min", PeriodName(period), playState,
                RestartName(restart), static_cast<double>(info::Clock(*matchInfo) / kSixtiethsPerMinute));
            if (playState == info::kStopped && m_playState == info::kInPlay)
                ++m_summary.stoppages;
            if (playState == info::kInPlay && m_playState == info::kRestartPending)
            {
                // The restart record is cleared as play starts: the kind taken is the one pending.
                ++m_summary.restartsTaken;
                if (m_restart == info::kKickOff && period == info::kFirstHalf && m_summary.firstKickOffTick == 0)
                    m_summary.firstKickOffTick = m_tick;
                if (m_restart == info::kKickOff && period == info::kSecondHalf && m_summary.secondHalfTick == 0)
                    m_summary.secondHalfTick = m_tick;
            }
            if (period == info::kHalfTime && m_summary.halfTimeTick == 0)
                m_summary.halfTimeTick = m_tick;

            m_period = period;
            m_playState = playState;
            m_restart = restart;
            m_pendingTicks = 0;
        }

        const float minute = info::Clock(*matchInfo) / kSixtiethsPerMinute;
        if (playState == info::kRestartPending)
        {
            // A player takes the restart.
            if (++m_pendingTicks == m_options.takerDelay)
            {
                mr::RecordEvent taken = mr::RecordEvent::Fresh();
                taken.kind = kEventKickTaken;
                AddEvent(*matchInfo, taken);
            }
        }
        else if (playState == info::kInPlay && period == info::kFirstHalf && !m_cornerDone &&
                 m_options.cornerMinute >= 0.0f && minute >= m_options.cornerMinute)
        {
            // The ball goes out over the away goal line off a defender: a corner to the home side.
            m_cornerDone = true;
            mr::RecordEvent out = mr::RecordEvent::Fresh();
            out.kind = match::ai::kEventOutOfPlay;
            out.data[0] = 0;
            out.data[1] = static_cast<std::uint32_t>(info::kCornerKick);
            match::ai::StoreCompactPosition({52.5f, 0.0f, 34.0f}, out.data, 2);
            AddEvent(*matchInfo, out);
            Log("scripted: the ball goes out for a corner to the home side");
        }
        else if (playState == info::kInPlay && period == info::kSecondHalf && !m_goalDone &&
                 m_options.goalMinute >= 0.0f && minute >= m_options.goalMinute)
        {
            m_goalDone = true;
            mr::RecordEvent goal = mr::RecordEvent::Fresh();
            goal.kind = match::ai::kEventGoal;
            goal.tail[mr::RecordEvent::kGoalSideWord] = 0;
            AddEvent(*matchInfo, goal);
            Log("scripted: the home side scores");
        }

        if (m_matchOverSeen)
        {
            if (m_summary.matchOverTick == 0)
                m_summary.matchOverTick = m_tick;
            if (const mr::RecordInfo* record = table->recordInfo.GetBlock() != nullptr
                                                   ? static_cast<const mr::RecordInfo*>(table->recordInfo.GetBlock()->GetRead())
                                                   : nullptr)
            {
                m_summary.homeGoals = record->teamGoals[0].count;
                m_summary.awayGoals = record->teamGoals[1].count;
            }
            m_summary.setupSteps.assign(m_steps.begin(), m_steps.end());
            Log("the match is over; tearing it down");
            Post(context, msg::kStop);
            Post(context, msg::kRemove);
            m_state = State::kRemoving;
        }
    }

    const MatchDriverOptions& m_options;
    const match::MatchSetup& m_setup;
    MatchDriverSummary& m_summary;
    State m_state = State::kCreate;
    match::Match* m_match = nullptr;
    std::uint32_t m_tick = 0;
    std::set<std::int32_t> m_steps;
    bool m_situationAsked = false;
    bool m_resumeAsked = false;
    bool m_matchOverSeen = false;
    bool m_periodOverSeen = false;
    std::uint32_t m_breakTicks = 0;
    bool m_reloadDone = false;
    bool m_reloading = false;
    bool m_breakOver = false;
    bool m_cornerDone = false;
    bool m_goalDone = false;
    std::uint32_t m_period = 99;
    std::uint32_t m_playState = 99;
    std::int32_t m_restart = -1;
    std::uint32_t m_pendingTicks = 0;
};

MatchDriver::MatchDriver(MatchDriverOptions options) : m_options(std::move(options)) {}

MatchDriver::~MatchDriver() = default;

MatchDriverSummary MatchDriver::Run(const std::function<void(const MatchTickReport&)>& onTick)
{
    MatchDriverSummary summary;
    std::ifstream in(m_options.teamsFile, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<match::TeamRecord> teams;
    summary.result = match::ReadTeamData(bytes.data(), bytes.size(), teams);
    if (summary.result != vorta::result::kOk)
        return summary;
    if (m_options.homeTeam >= teams.size() || m_options.awayTeam >= teams.size())
    {
        summary.result = match::kTeamDataOutOfRange;
        return summary;
    }
    auto setup = std::make_unique<match::MatchSetup>(
        match::MatchSetup::FromTeams(teams[m_options.homeTeam], teams[m_options.awayTeam]));

    InstallMatchHeaps();
    summary.result = vg::Initialize();
    if (summary.result != vorta::result::kOk)
        return summary;
    gu::CreateRecord record;
    record.settings.workerCount = m_options.workerCount;
    record.settings.flags = vg::DispatcherSettings::kWorkerCountGiven;
    gu::Game* game = gu::CreateGame(record);
    if (game == nullptr || game->SetupCategories(vg::BuildGameCategoryRows()) != vorta::result::kOk)
    {
        summary.result = 0x1000003;
        gu::DestroyGame();
        (void)vg::Finalize();
        return summary;
    }
    match::SetDebugSwitch(match::kSwitchRandomSeed, m_options.seed);
    // The game module's start-up step, as the spine runs it.
    match::CreateDataManagers();
    m_keysBefore = RootKeys(game->GetRegistry());

    auto* mode = vg::impl::NewOnHeap<ModeListener>(vorta::heap::kDefaultHeap, m_options, *setup, summary);
    game->GetDispatcher()->AddListener(mode, vg::TextRef("exec"), kModePriority);

    MatchTickReport report;
    while (!mode->IsFinished() && report.tick < m_options.maxTicks)
    {
        game->Tick(nullptr, 0);
        ++report.tick;
        report.setupStep = mode->GetSetupStep();
        mr::RefTable* table = mr::RefTable::GetInstance();
        auto* block = table != nullptr ? table->matchInfo.GetBlock() : nullptr;
        if (const auto* matchInfo = block != nullptr ? static_cast<const mr::MatchInfo*>(block->GetRead()) : nullptr)
        {
            report.period = info::Period(*matchInfo);
            report.playState = info::PlayState(*matchInfo);
            report.restartKind = info::RestartKind(*matchInfo);
            report.clock = info::Clock(*matchInfo);
            report.frame = matchInfo->tick;
        }
        report.blocks.clear();
        if (m_options.hashBlocks && table != nullptr)
            HashAllBlocks(*table, report.blocks);
        report.blockHash = report.blocks.empty() ? 0 : CombineHashes(report.blocks);
        if (onTick)
            onTick(report);
    }
    summary.ticks = report.tick;
    if (!mode->IsFinished())
    {
        summary.result = 0x1000003;
        mode->Abandon(game->GetRegistry());
        game->Tick(nullptr, 0);
    }
    m_keysAfter = RootKeys(game->GetRegistry());
    game->GetDispatcher()->RemoveListener(mode, kModePriority);
    game->Tick(nullptr, 0);
    match::ReleaseLoadData(0);
    match::DestroyDataManagers();
    gu::DestroyGame();
    (void)vg::Finalize();
    return summary;
}
} // namespace svtools
