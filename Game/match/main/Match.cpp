#include "Game/match/main/Match.h"

#include "Game/match/collision/CollisionManager.h"
#include "Game/match/control/BallControl.h"
#include "Game/match/control/MatchControl.h"
#include "Game/match/control/RecordControl.h"
#include "Game/match/control/TutorialPanel.h"
#include "Game/match/listener/CommandListener.h"
#include "Game/match/listener/MatchListeners.h"
#include "Game/match/listener/RecordReplayListener.h"
#include "Game/match/main/BlockRoles.h"
#include "Game/match/main/DebugSwitches.h"
#include "Game/match/main/LoadData.h"
#include "Game/match/main/MatchInfoRoles.h"
#include "Game/match/main/MatchMessages.h"
#include "Game/match/main/RunningMatch.h"
#include "Game/seam/Animation.h"
#include "Game/seam/CutScenes.h"
#include "Game/seam/GameServices.h"
#include "Game/seam/MatchDrawing.h"
#include "Game/seam/MatchSound.h"
#include "Game/match/registry/OnlineInterface.h"
#include "Game/seam/Players.h"
#include "Game/seam/RenderCommands.h"
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/game/dispatcher/Dispatcher.h"
#include "vorta/game/dispatcher/Queue.h"
#include "vorta/system/profile/Profile.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
constexpr std::uint64_t kProfileLimit = 10000;
constexpr std::uint32_t kLoadDataList = 14;
constexpr std::uint32_t kAnimationList = 15;
constexpr const char* kSourcePath = "Game/match/main/Match.cpp";
constexpr const char* kSituationFolder = "cpk_dat/common/match/situation/";

const char* const kStepNames[MatchRetryWork::kStepCount] = {
    "STEP_INIT",
    "STEP_INIT2",
    "STEP_ANIMEDATA_LOAD",
    "STEP_ANIMEDATA_WAIT_LOAD",
    "STEP_INIT3",
    "STEP_SETUP",
    "STEP_LOAD_HOME_00",
    "STEP_LOAD_HOME_01",
    "STEP_LOAD_HOME_02",
    "STEP_LOAD_HOME_03",
    "STEP_LOAD_HOME_04",
    "STEP_LOAD_HOME_05",
    "STEP_LOAD_HOME_06",
    "STEP_LOAD_HOME_07",
    "STEP_LOAD_HOME_08",
    "STEP_LOAD_HOME_09",
    "STEP_LOAD_HOME_10",
    "STEP_LOAD_AWAY_00",
    "STEP_LOAD_AWAY_01",
    "STEP_LOAD_AWAY_02",
    "STEP_LOAD_AWAY_03",
    "STEP_LOAD_AWAY_04",
    "STEP_LOAD_AWAY_05",
    "STEP_LOAD_AWAY_06",
    "STEP_LOAD_AWAY_07",
    "STEP_LOAD_AWAY_08",
    "STEP_LOAD_AWAY_09",
    "STEP_LOAD_AWAY_10",
    "STEP_WAIT_LOAD",
    "STEP_MAIN",
    "STEP_RELOADHUMAN_START",
    "STEP_RELOADHUMAN_LOAD_HOME_00",
    "STEP_RELOADHUMAN_LOAD_HOME_01",
    "STEP_RELOADHUMAN_LOAD_HOME_02",
    "STEP_RELOADHUMAN_LOAD_HOME_03",
    "STEP_RELOADHUMAN_LOAD_HOME_04",
    "STEP_RELOADHUMAN_LOAD_HOME_05",
    "STEP_RELOADHUMAN_LOAD_HOME_06",
    "STEP_RELOADHUMAN_LOAD_HOME_07",
    "STEP_RELOADHUMAN_LOAD_HOME_08",
    "STEP_RELOADHUMAN_LOAD_HOME_09",
    "STEP_RELOADHUMAN_LOAD_HOME_10",
    "STEP_RELOADHUMAN_LOAD_AWAY_00",
    "STEP_RELOADHUMAN_LOAD_AWAY_01",
    "STEP_RELOADHUMAN_LOAD_AWAY_02",
    "STEP_RELOADHUMAN_LOAD_AWAY_03",
    "STEP_RELOADHUMAN_LOAD_AWAY_04",
    "STEP_RELOADHUMAN_LOAD_AWAY_05",
    "STEP_RELOADHUMAN_LOAD_AWAY_06",
    "STEP_RELOADHUMAN_LOAD_AWAY_07",
    "STEP_RELOADHUMAN_LOAD_AWAY_08",
    "STEP_RELOADHUMAN_LOAD_AWAY_09",
    "STEP_RELOADHUMAN_LOAD_AWAY_10",
    "STEP_RELOADHUMAN_WAIT_LOAD",
    "STEP_RELOADHUMAN_WAIT_LOAD2",
    "STEP_LOAD_SITUATION_START",
    "STEP_LOAD_SITUATION_LOAD0",
    "STEP_LOAD_SITUATION_LOAD1",
    "STEP_LOAD_SITUATION_WAIT_LOAD",
    "STEP_ONLINE_WAIT_LOAD",
    "STEP_CHANGE_UNIFORM_0",
    "STEP_CHANGE_UNIFORM_1",
};

void ReleaseObject(match_system::ObjectInterface*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

template <class T> void ReleaseHeld(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}
} // namespace

const char* MatchRetryWork::GetStepName(std::int32_t step)
{
    return step >= 0 && step < kStepCount ? kStepNames[step] : "";
}

Match::Match(std::int32_t basePriority) : m_basePriority(basePriority)
{
    vorta::profile::RecordTime("Match_Setup", "match::Match::Match", kProfileLimit);
    m_blocks.need.SetAll();
    m_blocks.AttachFlagged(m_blocks.need);
    char key[32];
    m_teamAI[0].Attach(registry::TeamAIInfo::GetBlockName(0), "INFO");
    m_order[0].Attach(registry::OrderInfo::GetBlockName(key, 0), "INFO");
    m_teamAI[1].Attach(registry::TeamAIInfo::GetBlockName(1), "INFO");
    m_order[1].Attach(registry::OrderInfo::GetBlockName(key, 1), "INFO");
    m_matchInfo.Attach();
    m_matchEnv.Attach();
    m_demoInfo.Attach();
    m_collisionAcquired = collision::Manager::Create();
    m_drawObject = draw::MatchDrawObject::Create();
    SetRunningMatch(this);
    registry::RefTable::CacheReadPointers();
}

Match::~Match()
{
    vorta::profile::RecordTime("Match_Setup", "match::Match::~Match", kProfileLimit);
    if (GetRunningMatch() == this)
        SetRunningMatch(nullptr);
    registry::RefTable::ClearCache();
    for (std::uint32_t slot = 0; slot < kObjectSlots; ++slot)
        ReleaseObject(m_objects[slot]);
    ReleaseHeld(m_matchControl);
    ReleaseHeld(m_main);
    ReleaseHeld(m_sub);
    ReleaseHeld(m_ballControl);
    ReleaseHeld(m_recordControl);
    if (m_collisionAcquired)
        collision::Manager::Release();
    draw::MatchDrawObject::Release(m_drawObject);
    situation::DeleteLoader(m_situationLoader);
    vorta::game::impl::DeleteAnyHeap(m_stadiumHitLoader);
    m_blocks.Release();
}

Match* Match::GetCurrent()
{
    return GetRunningMatch();
}

void Match::Post(const vorta::game::Context* context, std::uint32_t kind)
{
    if (context != nullptr && context->output != nullptr)
        vorta::game::impl::Queue::PostMessage(context->output, kind, 0, 0, nullptr, 0);
}

bool Match::AddListener(const vorta::game::Context& context, vorta::game::Listener* listener, const char* category,
                        std::int32_t priority)
{
    if (listener == nullptr)
        return false;
    if (context.dispatcher == nullptr)
    {
        listener->Delete();
        return false;
    }
    context.dispatcher->AddListener(listener, vorta::game::TextRef(category), static_cast<std::uint32_t>(priority));
    return true;
}

// ---- the set-up machine ------------------------------------------------------------------------

void Match::Step(const vorta::game::Context* context)
{
    char label[128];
    std::snprintf(label, sizeof label, "%s|MatchRetryWork::%s", kSourcePath, GetStepName(step));
    vorta::profile::RecordTime("Match_Main", step >= 0 && step < kStepCount ? label : "", kProfileLimit);

    draw::load::ListManager& lists = draw::load::GetListManager();
    switch (step)
    {
    case STEP_INIT:
        if (lists.IsListLoaded(kLoadDataList) && FixDemoResources::AreAllReady())
        {
            CreateLoadData();
            StartStadiumLoad();
            step = STEP_INIT2;
        }
        return;
    case STEP_INIT2:
        if (IsStadiumReady() && context != nullptr)
            step = STEP_ANIMEDATA_LOAD;
        return;
    case STEP_ANIMEDATA_LOAD:
        if (!IsAnimationDataRequested())
        {
            m_animeDataRequest = draw::load::AnimationDataList::Request(0);
            SetAnimationDataRequested(true);
        }
        step = STEP_ANIMEDATA_WAIT_LOAD;
        return;
    case STEP_ANIMEDATA_WAIT_LOAD:
        if (IsAnimationDataRequested() && lists.IsListLoaded(kAnimationList))
            step = STEP_INIT3;
        return;
    case STEP_INIT3:
        if (context == nullptr)
            return;
        CreateCharacters();
        CreateObjectsAndListeners(*context);
        step = STEP_SETUP;
        return;
    case STEP_SETUP:
        m_blocks.Acquire();
        sound::app::MatchManager::Instance().Prepare();
        m_blocks.Release();
        if (lists.AreAllLoaded())
        {
            m_blocks.Acquire();
            AddStaticCollision();
            m_blocks.Release();
            step = STEP_LOAD_HOME_00;
        }
        return;
    case STEP_WAIT_LOAD:
    {
        m_blocks.Acquire();
        const bool soundReady = sound::app::MatchManager::Instance().Prepare();
        m_blocks.Release();
        if (!soundReady || !lists.AreAllLoaded() || !AreLoadDataReady() || context == nullptr)
            return;
        m_blocks.Acquire();
        sound::app::MatchManager::Instance().StartMatchSound();
        m_blocks.Release();
        step = STEP_MAIN;
        [[fallthrough]];
    }
    case STEP_MAIN:
        anime::ResetTickFlag();
        return;
    case STEP_RELOADHUMAN_START:
        Post(context, message::kSuspend);
        step = STEP_RELOADHUMAN_LOAD_HOME_00;
        return;
    case STEP_RELOADHUMAN_LOAD_HOME_00:
        LoadPlayers(2, 11);
        step = STEP_RELOADHUMAN_WAIT_LOAD;
        return;
    case STEP_RELOADHUMAN_WAIT_LOAD:
        if (lists.AreAllLoaded())
        {
            for (std::uint32_t slot = 0; slot < 22; ++slot)
                if (auto* player = dynamic_cast<Player*>(m_objects[slot]); player != nullptr && player->HasModel())
                    player->ReapplyCaptainAndRefresh();
            step = STEP_MAIN;
        }
        return;
    case STEP_RELOADHUMAN_WAIT_LOAD2:
    case STEP_CHANGE_UNIFORM_0:
    case STEP_CHANGE_UNIFORM_1:
        return;
    case STEP_LOAD_SITUATION_START:
        Post(context, message::kSuspend);
        step = STEP_LOAD_SITUATION_LOAD0;
        return;
    case STEP_LOAD_SITUATION_LOAD0:
        LoadSituation(0);
        if (auto* panel = dynamic_cast<StepupTutorialObjectPanel*>(m_objects[kPanelSlot]))
            panel->Prepare();
        step = STEP_LOAD_SITUATION_LOAD1;
        return;
    case STEP_LOAD_SITUATION_LOAD1:
        if (ApplySituation())
        {
            LoadSituation(1);
            step = STEP_LOAD_SITUATION_WAIT_LOAD;
        }
        return;
    case STEP_LOAD_SITUATION_WAIT_LOAD:
        if (!ApplySituation())
            return;
        if (registry::online::GetInterface()->IsOnlineMatch())
        {
            registry::online::GetInterface()->StartSituationSync();
            step = STEP_ONLINE_WAIT_LOAD;
        }
        else
        {
            Post(context, message::kResume);
            step = STEP_MAIN;
        }
        return;
    case STEP_ONLINE_WAIT_LOAD:
        if (registry::online::GetInterface()->IsOnlineMatch() && !registry::online::GetInterface()->IsSituationSyncDone())
            return;
        Post(context, message::kResume);
        step = STEP_MAIN;
        return;
    default:
        break;
    }
    if (step >= STEP_LOAD_HOME_00 && step <= STEP_LOAD_AWAY_10)
    {
        if (step == STEP_LOAD_HOME_00 && loadAllAtOnce)
        {
            LoadPlayers(2, 11);
            step = STEP_WAIT_LOAD;
            return;
        }
        const std::int32_t index = step - STEP_LOAD_HOME_00;
        LoadPlayers(index < 11 ? 0 : 1, static_cast<std::uint32_t>(index % 11));
        if (step == STEP_LOAD_AWAY_10)
            lists.RequestAll();
        ++step;
    }
    else if (step > STEP_RELOADHUMAN_LOAD_HOME_00 && step <= STEP_RELOADHUMAN_LOAD_AWAY_10)
    {
        const std::int32_t index = step - STEP_RELOADHUMAN_LOAD_HOME_00;
        LoadPlayers(index < 11 ? 0 : 1, static_cast<std::uint32_t>(index % 11));
        ++step;
    }
}

void Match::StartStadiumLoad()
{
    if (m_stadiumHitLoader == nullptr)
        m_stadiumHitLoader = vorta::game::impl::NewOnHeap<draw::HavokFileLoader>(kMatchHeap);
    // MATCH/ENV's stadium number is not laid out yet: stadium 0.
    (void)m_matchEnv.Get();
    m_matchEnv.ClearCache();
    char stadium[64];
    std::snprintf(stadium, sizeof stadium, "st%03d/", 0);
    m_stadiumHitPath = std::string("cpk_dat/common/render/model/bg/hit/stadium/") + stadium + "hit_stand.hkx";
    std::string boardSet;
    draw::GetStadiumBoardSetName(boardSet);
    m_billboardHitPath = "cpk_dat/common/render/model/bg/hit/bill/" + boardSet + "/hit_billboard.hkx";
    if (m_stadiumHitLoader == nullptr)
        return;
    if (sys::FileExists(m_stadiumHitPath.c_str()))
        m_stadiumHitLoader->Queue(m_stadiumHitPath);
    if (sys::FileExists(m_billboardHitPath.c_str()))
        m_stadiumHitLoader->Queue(m_billboardHitPath);
}

bool Match::IsStadiumReady() const
{
    // The game services' file requests finish as they start, so none is busy.
    if (m_stadiumHitLoader != nullptr && m_stadiumHitLoader->IsPending())
        return false;
    return FixDemoResources::AreAllReady();
}

void Match::AddStaticCollision()
{
    collision::Manager* manager = collision::Manager::GetInstance();
    if (manager == nullptr)
        return;
    const auto add = [manager](std::uint32_t kind, std::uint8_t layer, std::uint8_t shape, const char* model,
                               const math::Vector3& size, const math::Vector3& at)
    {
        collision::RequestParam params;
        params.ownerId = kind;
        params.layer = layer;
        params.systemGroup = 1;
        params.shape = shape;
        params.motionType = 2;
        params.dataReference = model;
        params.pointA = size;
        manager->AddRequest(params, at, math::Quaternion());
    };
    if (sys::FileExists(m_stadiumHitPath.c_str()))
        add(28, 9, collision::kShapeDataFile, m_stadiumHitPath.c_str(), {}, {});
    add(collision::kOwnerGround, collision::kLayerGround, collision::kShapeBox, nullptr, {100.0f, 0.5f, 100.0f},
        {0.0f, -1.01f, 0.0f});
    add(collision::kOwnerGoalFrames, collision::kLayerGoalFrames, collision::kShapeDataFile,
        "cpk_dat/common/render/model/bg/hit/goal/goal.hkx", {}, {});
    if (sys::FileExists(m_billboardHitPath.c_str()))
        add(30, 6, collision::kShapeDataFile, m_billboardHitPath.c_str(), {}, {});
    const math::Vector3 flags[4] = {{-52.5f, 0.0f, -34.0f}, {52.5f, 0.0f, -34.0f}, {-52.5f, 0.0f, 34.0f}, {52.5f, 0.0f, 34.0f}};
    for (const math::Vector3& at : flags)
    {
        collision::RequestParam params;
        params.ownerId = collision::kOwnerCornerFlag;
        params.layer = collision::kLayerCornerFlags;
        params.systemGroup = 1;
        params.shape = collision::kShapeCapsule;
        params.motionType = 2;
        params.radius = 0.015f;
        params.pointA = {0.0f, 0.0f, 0.0f};
        params.pointB = {0.0f, 1.558f, 0.0f};
        manager->AddRequest(params, at, math::Quaternion());
    }
}

void Match::SetPlayerObject(std::uint32_t slot, match_system::ObjectInterface* object)
{
    if (slot >= kObjectSlots)
        return;
    ReleaseObject(m_objects[slot]);
    m_objects[slot] = object;
    if (object != nullptr)
        object->AddRef();
}

void Match::CreateCharacters()
{
    if (!IsAnimationIndexBuilt())
    {
        anime::AnimationNameIndex::Build();
        SetAnimationIndexBuilt(true);
    }
    // MATCH/ENV's referee ids and appearance settings are not laid out yet: 0.
    (void)m_matchEnv.Get();
    m_matchEnv.ClearCache();
    for (std::uint32_t side = 0; side < 2; ++side)
        for (std::uint32_t slot = 0; slot < 11; ++slot)
            SetPlayerObject(side * 11 + slot, Player::Create(side, slot));
    const bool refereeOnly = registry::online::GetInterface()->IsOnlineMatch() ||
                             ReadDebugSwitch(kSwitchNoLinesmen, 0) == 1;
    for (std::uint32_t index = 0; index < (refereeOnly ? 1u : 3u); ++index)
        SetPlayerObject(22 + index, referee::CreateOfficial(index, draw::MakeRefereeDescription(index, 0, 0, 0)));
}

void Match::CreateObjectsAndListeners(const vorta::game::Context& context)
{
    const std::int32_t p = m_basePriority;

    m_main = vorta::game::impl::NewOnHeap<Main>(kMatchHeap);
    if (m_main != nullptr)
    {
        m_main->AddRef();
        m_main->CreateRandomControl();
    }
    m_sub = vorta::game::impl::NewOnHeap<Sub>(kMatchHeap);
    if (m_sub != nullptr)
        m_sub->AddRef();
    m_matchControl = vorta::game::impl::NewOnHeap<MatchControl>(kMatchHeap);
    if (m_matchControl != nullptr)
    {
        m_matchControl->AddRef();
        m_matchControl->CreateProgress();
    }
    registry::StepupTutorialRef tutorialRef;
    if (roles::LessonRunning(tutorialRef.Get()))
        SetPlayerObject(kPanelSlot, vorta::game::impl::NewOnHeap<StepupTutorialObjectPanel>(kMatchHeap));
    if (m_ballControl != nullptr)
        m_ballControl->Prepare();
    match_system::ObjectInterface* ball = m_ballControl;
    match_system::ObjectInterface* panel = m_objects[kPanelSlot];

    auto* pre = vorta::game::impl::NewOnHeap<PreCollisionListener>(kMatchHeap);
    auto* post = vorta::game::impl::NewOnHeap<PostCollisionListener>(kMatchHeap);
    auto* drawListener = vorta::game::impl::NewOnHeap<ExecDrawListener>(kMatchHeap);
    const auto withParallel = [](ObjectListener* listener, std::int32_t priority)
    {
        if (listener != nullptr)
            listener->CreateParallelListener(priority);
        return listener;
    };
    withParallel(pre, p + 1);
    withParallel(post, p + 2);
    withParallel(drawListener, p + 3);
    const auto addTo = [](ObjectListener* listener, match_system::ObjectInterface* object)
    {
        if (listener != nullptr && object != nullptr)
            listener->AddObject(object);
    };
    const auto addRecorded = [this](match_system::ObjectInterface* object)
    {
        if (m_recordReplayListener != nullptr && object != nullptr)
            m_recordReplayListener->AddObject(object);
    };
    addTo(pre, m_matchControl);
    addTo(post, m_matchControl);
    addTo(drawListener, m_matchControl);

    m_cameraListener = vorta::game::impl::NewOnHeap<CameraListener>(kMatchHeap, p + 4);
    auto* commit = vorta::game::impl::NewOnHeap<CommitRegistryListener>(kMatchHeap);
    addTo(commit, ball);

    std::int32_t next = p + 7;
    const auto execFor = [&](match_system::ObjectInterface* object, const char* category)
    {
        if (object == nullptr)
            return;
        auto* listener = withParallel(vorta::game::impl::NewOnHeap<ExecListener>(kMatchHeap), next);
        addTo(listener, object);
        AddListener(context, listener, category, next);
        ++next;
    };

    // The per-object listeners, in their numbering order.
    execFor(m_main, "anime");
    execFor(m_sub, "anime_end");
    {
        auto* collisionListener = vorta::game::impl::NewOnHeap<CollisionListener>(kMatchHeap);
        if (collisionListener != nullptr)
            collisionListener->CreateParallelListener(next);
        AddListener(context, collisionListener, "collision", next);
        ++next;
    }
    execFor(m_matchControl, "anime");
    for (std::uint32_t slot = 0; slot < 22; ++slot)
    {
        match_system::ObjectInterface* player = m_objects[slot];
        auto* exec = withParallel(vorta::game::impl::NewOnHeap<ExecListener>(kMatchHeap), next);
        auto* playerPost = withParallel(vorta::game::impl::NewOnHeap<PostCollisionListener>(kMatchHeap), next + 1);
        if (exec != nullptr && player != nullptr)
        {
            addTo(exec, player);
            addTo(playerPost, player);
            addTo(pre, player);
            addTo(drawListener, player);
            addRecorded(player);
        }
        AddListener(context, exec, "exec", next);
        AddListener(context, playerPost, "post_collision", next + 1);
        next += 2;
    }
    {
        auto* exec = withParallel(vorta::game::impl::NewOnHeap<ExecListener>(kMatchHeap), next);
        auto* officialsPost = withParallel(vorta::game::impl::NewOnHeap<PostCollisionListener>(kMatchHeap), next + 1);
        for (std::uint32_t slot = 22; slot < 25; ++slot)
        {
            match_system::ObjectInterface* official = m_objects[slot];
            if (official == nullptr || exec == nullptr)
                continue;
            addTo(exec, official);
            addTo(officialsPost, official);
            addTo(pre, official);
            addTo(drawListener, official);
            addRecorded(official);
        }
        addTo(officialsPost, ball);
        addTo(officialsPost, panel);
        AddListener(context, exec, "exec", next);
        AddListener(context, officialsPost, "post_collision", next + 1);
        next += 2;
    }
    execFor(ball, "exec");
    execFor(panel, "exec");
    for (match_system::ObjectInterface* object : {ball, panel})
    {
        addTo(pre, object);
        addTo(drawListener, object);
        addRecorded(object);
    }
    for (match_system::ObjectInterface* object :
         {static_cast<match_system::ObjectInterface*>(m_main), static_cast<match_system::ObjectInterface*>(m_sub),
          static_cast<match_system::ObjectInterface*>(m_matchControl)})
        addRecorded(object);

    AddListener(context, pre, "pre_collision", p + 1);
    AddListener(context, post, "post_collision", p + 2);
    AddListener(context, drawListener, "draw", p + 3);
    AddListener(context, m_cameraListener, "record_replay", p + 4);
    if (commit != nullptr)
        commit->CreateParallelListener(p + 5);
    AddListener(context, commit, "commit_registry", p + 5);
    CreateCommandListener(context, p + 6);
    m_recordReplayListener = nullptr;
}

CommandListener* Match::CreateCommandListener(const vorta::game::Context& context, std::int32_t priority)
{
    auto* listener = vorta::game::impl::NewOnHeap<CommandListener>(kMatchHeap, priority);
    if (listener == nullptr)
        return nullptr;
    listener->Setup();
    if (!registry::online::GetInterface()->IsOnlineMatch())
        listener->RegisterReplayObject(m_recordReplayListener);
    if (!AddListener(context, listener, "command", priority))
        return nullptr;
    m_commandListener = listener;
    return listener;
}

void Match::CreateListenerForDemo(const vorta::game::Context& context, bool beginEndOnly)
{
    vorta::profile::RecordTime("Match_Setup", "match::Match::CreateListenerForDemo", kProfileLimit);
    const std::int32_t p = m_basePriority;
    AddListener(context, vorta::game::impl::NewOnHeap<BeginListener>(kMatchHeap, p + 128), "match_begin", p + 128);
    AddListener(context, vorta::game::impl::NewOnHeap<EndListener>(kMatchHeap, p + 129), "match_end", p + 129);
    if (beginEndOnly)
        return;

    auto* recordReplay = vorta::game::impl::NewOnHeap<RecordReplayListener>(kMatchHeap);
    if (recordReplay != nullptr)
    {
        recordReplay->CreateParallelListener(p + 130);
        recordReplay->CreateRecorder();
        recordReplay->CreateHighlights();
    }
    m_recordReplayListener = AddListener(context, recordReplay, "record_replay", p + 130) ? recordReplay : nullptr;

    registry::RefTable::CacheReadPointers();
    m_blocks.Acquire();
    // The audience is not built: no audience listeners or objects are made.
    if (m_recordReplayListener != nullptr)
        (void)match::mob::CreateListener();
    AddListener(context, sound::app::CreateExecListener(), "anime_end", p + 133);
    m_blocks.Release();
    registry::RefTable::ClearCache();

    m_ballControl = vorta::game::impl::NewOnHeap<BallControl>(kMatchHeap);
    if (m_ballControl != nullptr)
        m_ballControl->AddRef();
    m_recordControl = vorta::game::impl::NewOnHeap<RecordControl>(kMatchHeap);
    if (m_recordControl == nullptr)
        return;
    m_recordControl->AddRef();
    auto* record = vorta::game::impl::NewOnHeap<RecordListener>(kMatchHeap, p + 134);
    if (record != nullptr)
    {
        record->TakeRecordControl(m_recordControl);
        record->TakeBallControl(m_ballControl);
        (void)m_recordControl->CreateParts();
        AddListener(context, record, "analyze", p + 134);
    }
    if (m_recordReplayListener != nullptr)
        m_recordReplayListener->AddObject(m_recordControl);
}

// ---- team data, players and situations --------------------------------------------------------

void Match::ApplyTeamData(const MatchSetup& setup)
{
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        if (registry::OrderInfo* order = m_order[side].GetWrite())
        {
            order->SetupFromTeam(side, setup.sides[side].squad);
            for (std::uint32_t slot = 0; slot < 32; ++slot)
                order->SetMemberAtSlot(slot, setup.sides[side].lineUp[slot]);
            m_order[side].RequestCommit();
        }
        m_order[side].ClearWrite();
    }
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        if (registry::TeamAIInfo* team = m_teamAI[side].GetWrite())
        {
            team->teamParameter = setup.sides[side].parameter;
            m_teamAI[side].RequestCommit();
        }
        m_teamAI[side].ClearWrite();
    }
    // The 10-byte team setting has no field in the TEAMAI block yet; it stays with the set-up.
}

void Match::LoadPlayers(std::uint32_t sides, std::uint32_t slots)
{
    registry::StepupTutorialRef tutorialRef;
    const bool tutorial = roles::LessonRunning(tutorialRef.Get());
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        if (sides != 2 && sides != side)
            continue;
        registry::OrderInfo* order = m_order[side].GetWrite();
        const registry::TeamAIInfo* team = m_teamAI[side].Get();
        if (order == nullptr || team == nullptr)
        {
            m_order[side].ClearWrite();
            m_teamAI[side].ClearCache();
            continue;
        }
        const std::uint32_t captainSlot =
            team->teamParameter.captain >= 0 ? order->FindSlotOfMember(static_cast<std::uint32_t>(team->teamParameter.captain))
                                             : 255;
        for (std::uint32_t slot = 0; slot < 11; ++slot)
        {
            if (slots != 11 && slots != slot)
                continue;
            auto* player = dynamic_cast<Player*>(m_objects[side * 11 + slot]);
            if (player == nullptr)
                continue;
            const registry::OrderInfo::MemberData& member = order->GetMemberDataAtSlot(slot);
            const PlayerAppearance& look = member.playerData.appearance;
            PlayerLoadDescription description;
            description.modelKeyShort = look.modelKeyShort;
            description.modelKeyWord = look.modelKeyWord;
            description.height = look.height;
            description.build = look.build;
            description.bodySize = vorta::rc::GetBodySize(look.height, look.build);
            description.flags = static_cast<std::uint8_t>((side == 1 ? PlayerLoadDescription::kFlagAway : 0) |
                                                          (team->teamParameter.GetPositionRole(slot) == 0
                                                               ? PlayerLoadDescription::kFlagGoalkeeper
                                                               : 0));
            description.tutorial = side == 1 && tutorial ? 1 : 0;
            description.memberSetting = look.memberSetting;
            std::memcpy(description.modelName, look.modelName, sizeof description.modelName);
            description.modelName[sizeof description.modelName - 1] = '\0';
            const Player::ModelKey key{description.modelKeyShort, description.modelKeyWord};
            if (player->HasModel() && !(player->GetModelKey() == key))
                player->ReleaseModel();
            player->ApplyLoadDescription(description);
            player->SetCaptain(slot == captainSlot);
            if (order->slotChanged[slot] != 0)
            {
                player->RefreshMember(m_blocks);
                order->slotChanged[slot] = 0;
            }
        }
        m_order[side].RequestCommit();
        m_order[side].ClearWrite();
        m_teamAI[side].ClearCache();
    }
    if (sides == 2 && slots == 11)
        draw::load::GetListManager().RequestAll();
}

std::string Match::ChooseSituationFile(std::uint32_t pass)
{
    const registry::MatchInfo* info = m_matchInfo.Get();
    if (info == nullptr)
        return {};
    const std::int32_t kind = info::RestartKind(*info);
    const std::int32_t restartSide = info::RestartSide(*info);
    const std::uint32_t setPieceSide = restartSide == 1 ? 1 : 0;
    const std::uint32_t side = pass == 0 ? setPieceSide : 1 - setPieceSide;
    const registry::TeamAIInfo* team = m_teamAI[side].Get();
    if (team == nullptr)
        return {};
    const input::TeamParameter& parameter = team->teamParameter;
    char name[128];
    std::string file;
    if (kind == info::kKickOff)
    {
        std::int32_t n[4] = {parameter.formationNumbers[0], parameter.formationNumbers[1],
                             parameter.formationNumbers[2], parameter.formationNumbers[3]};
        if (n[0] == 3 && n[1] == 0)
        {
            n[1] = 1;
            n[2] -= 1;
        }
        if (n[0] + n[1] + n[2] + n[3] == 0)
        {
            n[0] = 4;
            n[1] = 2;
            n[2] = 3;
            n[3] = 1;
        }
        const char* passName = pass == 0 ? "offence" : "defence";
        std::snprintf(name, sizeof name, "%spositionKickOff_%d_%d_%d_%d_%s%s", kSituationFolder, n[0], n[1], n[2],
                      n[3], passName, ".bin");
        file = name;
        if (!sys::FileExists(file.c_str()))
        {
            std::snprintf(name, sizeof name, "%spositionKickOff_%d_%d_%d_%d_%s%s", kSituationFolder, 4, 2, 3, 1,
                          passName, ".bin");
            file = name;
        }
    }
    else if (pass == 0 && (kind == info::kCornerKick || (kind == info::kFreeKick && [&]
                                                         {
                                                             // The set-piece position test: a free kick
                                                             // from the wide area of the final third.
                                                             const math::Vector3& at = info::RestartPosition(*info);
                                                             return std::fabs(at.x) > 36.14f && std::fabs(at.z) > 20.12f;
                                                         }())))
    {
        std::snprintf(name, sizeof name, "%spositionCK_%d_%d%s", kSituationFolder, parameter.cornerSettings[0],
                      parameter.cornerSettings[1], ".bin");
        file = name;
        if (!sys::FileExists(file.c_str()))
        {
            std::snprintf(name, sizeof name, "%spositionCK_%d_%d%s", kSituationFolder, 5, 1, ".bin");
            file = name;
        }
    }
    else if (pass == 0 && kind == info::kPenaltyKick)
    {
        const std::int32_t number = parameter.formationNumbers[0];
        if (number >= 2 && number <= 5)
        {
            std::snprintf(name, sizeof name, "%spositionPK_%d.bin", kSituationFolder, number);
            file = name;
        }
    }
    m_teamAI[side].ClearCache();
    m_matchInfo.ClearCache();
    return file;
}

void Match::LoadSituation(std::uint32_t pass)
{
    const registry::MatchInfo* info = m_matchInfo.Get();
    if (info == nullptr)
        return;
    const std::uint32_t setPieceSide = info::RestartSide(*info) == 1 ? 1 : 0;
    m_matchInfo.ClearCache();
    if (pass == 0)
        for (auto& teamRef : m_teamAI)
        {
            if (registry::TeamAIInfo* team = teamRef.GetWrite())
            {
                roles::ClearSituationData(*team);
                teamRef.RequestCommit();
            }
            teamRef.ClearWrite();
        }
    const std::string file = ChooseSituationFile(pass);
    if (file.empty())
        return;
    situation::DeleteLoader(m_situationLoader);
    m_situationLoader = situation::Loader::Create(file.c_str());
    m_situationSide = pass == 0 ? setPieceSide : 1 - setPieceSide;
}

bool Match::ApplySituation()
{
    if (m_situationLoader == nullptr)
        return true;
    if (!m_situationLoader->Poll())
        return false;
    const registry::MatchInfo* info = m_matchInfo.Get();
    const std::int32_t kind = info != nullptr ? info::RestartKind(*info) : 0;
    const std::uint32_t setPieceSide = info != nullptr && info::RestartSide(*info) == 1 ? 1 : 0;
    const math::Vector3 spot = info != nullptr ? info::RestartPosition(*info) : math::Vector3{};
    m_matchInfo.ClearCache();
    const registry::TeamAIInfo* setPieceTeam = m_teamAI[setPieceSide].Get();
    const float direction = setPieceTeam != nullptr ? static_cast<float>(setPieceTeam->attackDirection) : 1.0f;
    m_teamAI[setPieceSide].ClearCache();

    registry::TeamAIInfo* teams[2] = {m_teamAI[0].GetWrite(), m_teamAI[1].GetWrite()};
    const situation::Record& record = m_situationLoader->GetRecord();
    for (std::uint32_t index = 0; index < 22; ++index)
    {
        const situation::Record::Player& entry = record.players[index];
        if (entry.present == 0)
            continue;
        math::Vector3 position{entry.position.x * direction, entry.position.y * direction, entry.position.z * direction};
        std::uint32_t side = m_situationSide;
        if (index >= 11)
        {
            side = 1 - m_situationSide;
            if (kind == info::kKickOff)
                position = {-position.x, -position.y, -position.z};
        }
        if ((kind == info::kCornerKick || kind == info::kFreeKick) && direction * spot.z < 0.0f)
            position.z = -position.z;
        if (teams[side] != nullptr)
            roles::SetSituationPlayer(*teams[side], index % 11, position, entry.route, index < 11);
    }
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        if (teams[side] != nullptr)
            m_teamAI[side].RequestCommit();
        m_teamAI[side].ClearWrite();
    }
    situation::DeleteLoader(m_situationLoader);
    m_situationLoader = nullptr;
    return true;
}

// ---- calls for the match-mode listener ---------------------------------------------------------

void Match::CallPlayersModeCall(std::uint32_t argument)
{
    for (std::uint32_t slot = 0; slot < 25; ++slot)
        if (m_objects[slot] != nullptr)
            m_objects[slot]->SetDrawState(argument);
}

void Match::CallPlayersReplayStopBegin()
{
    for (std::uint32_t slot = 0; slot < 25; ++slot)
        if (m_objects[slot] != nullptr)
            m_objects[slot]->OnMessage105000c();
}

void Match::PlaceBall(float x, float y, float z)
{
    if (m_ballControl != nullptr)
        m_ballControl->PlaceBall(x, y, z);
}

void Match::ResetPlayersState()
{
    for (std::uint32_t slot = 0; slot < 22; ++slot)
        if (auto* player = dynamic_cast<Player*>(m_objects[slot]))
            player->ResetState();
}

void Match::FinishLoaders()
{
    // The end-of-match release of the data managers is ReleaseLoadData's; the visual settings read
    // their file again.
    draw::GetVisualSetting().Reload();
}

bool Match::AreLoadersDone() const
{
    return AreLoadDataReady() && anime::ParsedJsonAnimeTable::Instance().IsReady();
}
} // namespace match
