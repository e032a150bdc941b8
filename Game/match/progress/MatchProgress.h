#pragma once
// The match progress controller: a step program that carries the match from the ball in play to a
// stoppage, its presentation, the set-up of the restart, the wait for the taker, the end of a
// period, the shoot-out and the tutorials. Each tick the step at the index runs once; a finished
// step advances the index; some steps replace the whole program with the script chosen for the
// situation. Match control owns it, runs it once per tick between BeginFrame and EndFrame and
// publishes the output record it fills.
#include "Game/match/math/Random.h"
#include "Game/match/progress/ProgressView.h"
#include "Game/match/progress/StepupLessons.h"
#include "Game/match/registry/Catalogue.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/TeamMemberId.h"
#include "Game/seam/CutScenes.h"
#include "Game/seam/TeamAI.h"
#include "vorta/game/dispatcher/Context.h"

#include <cstdint>

namespace match
{
// What the controller decides each tick; the progress part of MATCH/INFO (match control publishes
// it, Game/match/main/MatchInfoRoles.h names where each field goes).
struct MatchProgressOutput
{
    // The progress header: period, play state (1 in play, 2 stopped, 3 restart pending), the play
    // clock and the added time.
    std::uint32_t period = 0;
    std::uint32_t playState = 0;
    float clock = 0.0f;
    float addedTime = 0.0f;
    // Ticks: 0 every tick (the frame counter), 1 in play, 2 every tick, 3 restart pending, 4 stopped,
    // 5 restart pending with the second hand-over byte set.
    std::uint32_t counters[6] = {};
    // The progress flags (set-up stage, restart-change marker, hand-over bytes, fourteen flags, the
    // quick restarts' players and kind).
    registry::MatchInfo::StateRecord flags;
    // The team-state record: its taker-ready word, the presentation end flag and the word after it,
    // then the 25 words that step 30 sets.
    registry::MatchInfo::CharacterTable teamState;
    // The decided match (losing side, 2 or 1, the score bytes), then the set-piece option word.
    std::int32_t sideRecord[3] = {2, 0, 0};
    registry::MatchInfo::IdList optionRecord;
    std::uint32_t goalKickFlag = 0;
    // For each side six substitutions {member coming on, member replaced, flag}, then the frame.
    registry::MatchInfo::ExchangeEntry substitutions[2][6];
    std::uint32_t substitutionFrame = 0;
    std::uint32_t currentStep = 0;
    std::uint32_t pendingRestartSlots[2] = {255, 255};
    std::uint8_t cursorsChanged = 0;
    std::int32_t cursorPlayer[24] = {22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22,
                                     22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22, 22};
    ai::JudgeRecord judgement;
    // Overlay notices: a byte, a 16-bit word and a byte.
    std::uint8_t overlayByte = 0;
    std::uint16_t overlayWord = 0;
    std::uint8_t overlayByte2 = 0;
    std::uint8_t presence[22] = {};
    std::uint8_t leaving[22] = {};
    float kickOffClock = 0.0f;
    std::uint8_t playing = 0;
    // The match's three event flags (match control counts them) and the foul-update flag.
    std::uint8_t eventFlags[3] = {};
    std::uint8_t foulUpdate = 0;
    // Line-up requests {member, slot, value}; 255 in member or slot skips an entry.
    std::uint32_t lineUpRequests[6][3] = {{255, 255, 0}, {255, 255, 0}, {255, 255, 0},
                                          {255, 255, 0}, {255, 255, 0}, {255, 255, 0}};

    void SetPlayerPresent(std::uint32_t player, bool flag)
    {
        if (player < 22)
            presence[player] = flag ? 1 : 0;
    }
    void SetPlayerLeaving(std::uint32_t player, bool flag)
    {
        if (player < 22)
            leaving[player] = flag ? 1 : 0;
    }
    void ResetSubstitutions();
};

// Indexes of the fourteen progress flags.
namespace progress_flag
{
constexpr std::uint32_t kSetupWait = 0;
constexpr std::uint32_t kSetupReady = 1;
constexpr std::uint32_t kPresentation = 2;
constexpr std::uint32_t kTrainingCamera = 3;
constexpr std::uint32_t kOverlay0 = 4; // the three overlay bytes
constexpr std::uint32_t kHighlight = 7;
constexpr std::uint32_t kSubstitution = 8;
constexpr std::uint32_t kSubstitutionDone = 9;
constexpr std::uint32_t kCursorSnapshot = 10;
constexpr std::uint32_t kCursorUpdate = 11;
constexpr std::uint32_t kTeamTalk = 12;
constexpr std::uint32_t kLeavingNotice = 13;
} // namespace progress_flag

class MatchProgress
{
public:
    static constexpr std::uint32_t kMaxSteps = 20;
    static constexpr std::uint32_t kFiller = 68;

    struct RestartNotice
    {
        std::uint32_t kind = 0;
        std::uint32_t side = 3;
        std::uint8_t flags[11] = {};
        float values[3] = {};
    };
    struct TakerWatch
    {
        std::uint8_t first = 0;
        std::uint32_t word = 2;
        std::uint8_t watching = 0;
        std::uint16_t wait = 0;
        std::uint8_t state[26] = {};
    };
    struct TrainingRestart
    {
        float values[6] = {};
        std::uint32_t word = 0;
        registry::MatchInfo::KindRecord restart;
        std::uint8_t restartSet = 0;
    };
    struct BookingNotice
    {
        std::uint8_t shown = 0;
        std::uint32_t kind = 0;
        std::uint32_t side = 2;
        std::uint32_t member = 0;
    };

    // Builds every member, seeds its generator and binds its blocks; the program starts as [0].
    MatchProgress();
    ~MatchProgress();
    MatchProgress(const MatchProgress&) = delete;
    MatchProgress& operator=(const MatchProgress&) = delete;
    // The controller alive, or null.
    static MatchProgress* GetCurrent();

    void BeginFrame(MatchProgressOutput* output, const ProgressView* view);
    void EndFrame();
    // One tick: the players' flags, the skip signal, the no-operation and tutorial hooks, the step,
    // then the after-step bookkeeping; the output is copied to the caller's record. The step run.
    std::uint32_t Update(const vorta::game::Context& context, registry::DemoInfo* demo);
    void OnRecordEvent(const registry::RecordEvent& event);
    void AllowStoppageDemo() { m_allowStoppageDemo = 1; }
    void LessonMessage(const vorta::game::Context& context);
    void LessonSlot14();
    void LessonSlot15();
    void ForwardToDemo(const void* event);
    const TrainingRestart* GetTrainingRestart() const { return &m_trainingRestart; }
    void SetReplayFlag(std::uint8_t flag) { m_replayFlag = flag; }

    // The step program.
    void PushStep(std::uint32_t code);
    void ResetScript(std::uint32_t kind);
    bool WaitSeconds(float seconds);
    bool WaitSecondsSecond(float seconds);

    // Read access for match control and tests.
    std::uint32_t GetScriptKind() const { return m_scriptKind; }
    std::uint32_t GetStepCount() const { return m_stepCount; }
    std::uint32_t GetStepIndex() const { return m_stepIndex; }
    std::uint32_t GetStep(std::uint32_t index) const { return index < kMaxSteps ? m_steps[index] : kFiller; }
    std::int32_t GetProgressMode() const { return m_progressMode; }
    FixDemoManager* GetFixDemo() const { return m_fixDemo; }
    const math::GameRandom& GetRandom() const { return m_random; }
    std::uint32_t GetSeed() const { return m_seed; }
    const MatchProgressOutput& GetOutput() const { return m_output; }
    StepupLessonSet& GetLessons() { return m_lessons; }

private:
    // 7.132: the steps.
    bool RunStep(std::uint32_t code);
    void AfterStep();
    bool StepBallInPlayFirst();
    bool StepRecordStoppage();
    bool StepPresentRestart();
    bool StepPresentFoul();
    bool StepPresentPeriodEnd();
    bool StepPresentSetPiece();
    bool OpenPresentationStep(const registry::MatchInfo*& info);
    void PresentationTail(std::uint32_t code);
    bool StepFadeIn(float seconds);
    bool StepFadeOut(std::uint32_t kind, float seconds);
    bool StepRefreshPresence();
    bool StepPlayersOnPitch();
    bool StepPlayersOnPitchTraining();
    std::uint32_t ChoosePlayerToMove(std::uint32_t side);
    bool StepWaitPositions();
    bool StepWaitSetup();
    bool StepSubstitutions();
    bool StepQuickFreeKick();
    bool StepHandOver();
    bool StepWaitRestart();
    bool StepNextStoppage();
    bool StepBallInPlay();
    bool StepReplay();
    bool StepHighlight();
    bool StepTeamTalk();
    bool StepStoppageDemo();
    bool StepQuickThrowIn();
    std::uint32_t NextPeriodAfter(std::uint32_t period);
    void EndOfFadeSettings(registry::MatchInfo* write);
    void FadeOutSettings(registry::MatchInfo* write);

    // Blocks and messages of the tick.
    const registry::MatchInfo* Info() const { return m_frameView != nullptr ? m_frameView->info : nullptr; }
    registry::MatchInfo* InfoWrite() { return m_matchInfoRef.GetWrite(); }
    void CommitInfo();
    registry::RecordInfo* Record() const;
    void Post(std::uint32_t kind);
    // A 32-byte record of the kind with four payload words.
    void PostRecord(std::uint32_t kind, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);
    void SetFilterSwitch(std::uint8_t value);
    bool IsTrainingActive();
    bool IsLessonRunning();
    bool PresentationSkipped() const;
    bool SkipTest();
    // 7.133: stoppages and play.
    void StartStoppage();
    bool StepChooseScript();
    void ScriptForCause(std::int32_t cause, std::int32_t kind);
    void ScriptGoalOrAdvantage();
    void ScriptThrowIn();
    void ScriptGoalKick();
    void ScriptCornerKick();
    void ScriptFreeKick();
    void DecideFreeKickOption();
    bool QuickFreeKickAllowed();
    bool QuickFreeKickAbandoned();
    bool QuickThrowInAllowed();
    bool QuickThrowInAbandoned(bool firstPhase);
    std::uint32_t ChooseThrower(std::uint32_t side);
    void CheckPadLoss();
    void CheckPauseButtons();
    std::uint32_t TeamTalkSide();
    bool ChooseScript();
    void AppendRestartTail(std::uint32_t code);
    void AppendPresentation(std::uint32_t type, bool withHandOver);
    void StartPlay();
    void StartRetryScript();
    void StartEndOfPeriodScript();
    void RecordBookingNotice();
    // 7.134: tutorial scripts.
    void StartTutorialScript();
    StepupTutorialBase& GetCurrentLesson();
    bool RunTutorialStep(std::uint32_t code);
    bool StepLessonSetUp();
    bool StepLessonBall();
    bool StepLessonStart();
    bool StepLessonPlay();
    void FillRestartFromLesson(const registry::StepupTutorial& tutorial);

    // State shared by the steps.
    RestartNotice m_restartNotice;
    float m_stepTime = 0.0f;
    std::uint32_t m_stepCountdown = 0;
    std::uint8_t m_stepFlag = 0;
    ai::DemoDirector m_demoDirector;
    std::uint32_t m_scriptKind = 0;
    std::uint32_t m_steps[kMaxSteps];
    std::uint8_t m_stepIndex = 0;
    std::uint8_t m_stepCount = 0;
    std::uint8_t m_stepPhase = 0;
    std::uint8_t m_phaseCountdown = 0;
    std::uint8_t m_phaseCounter = 0;
    std::uint32_t m_restartWaitFrames = 0;
    std::int32_t m_stepFrames = 0;
    std::uint8_t m_allowStoppageDemo = 1;
    ai::Judge m_judge;
    MatchProgressOutput m_output;
    std::int32_t m_progressMode = 0;
    std::int32_t m_progressSub = 2;
    std::uint32_t m_demoId = 0;
    std::uint32_t m_demoRequestCount = 0;
    std::uint8_t m_demoSkipped = 0;
    std::uint8_t m_demoDone = 0;
    std::uint32_t m_seed = 0;
    math::GameRandom m_random{2};
    TakerWatch m_takerWatch;
    TeamMemberId m_controlledPlayer[24];
    std::uint8_t m_replayFlag = 0;
    std::int32_t m_secondWaitFrames = 0;
    TrainingRestart m_trainingRestart;
    std::uint32_t m_lastDemoValues[2] = {};
    StepupLessonSet m_lessons;
    FixDemoManager* m_fixDemo = nullptr;
    MatchProgressOutput* m_frameOutput = nullptr;
    const ProgressView* m_frameView = nullptr;
    // The tick's queue and DEMO record, between the start and the end of Update.
    const vorta::game::Context* m_context = nullptr;
    registry::DemoInfo* m_demoRecord = nullptr;
    bool m_skipSignal = false;

    registry::DemoAnimeInfoRef m_demoAnimeRef;
    registry::BallInfoRef m_ballRef;
    registry::Screen2dInfoRef m_screen2dRef;
    registry::DemoInfoRef m_demoRef;
    BookingNotice m_bookingNotice;
    std::uint32_t m_noticeSlot[2] = {255, 255};
    std::int32_t m_lastNoticeMinute[2] = {-1, -1};
    registry::TrainingWorkRef m_trainingRef;
    registry::PkMatchRef m_pkMatchRef;
    registry::MatchInfoRef m_matchInfoRef;
    registry::MatchEnvRef m_matchEnvRef;
    registry::CursorInfoRef m_cursorRef;
    registry::PadInputRef m_padInputRef;
    registry::GeneralSettingsRef m_generalSettingsRef;
    registry::TeamAIInfoRef m_teamAIRef[2];
    registry::OrderInfoRef m_orderRef[2];
    registry::CameraSettingsRef m_cameraSettingsRef;
    registry::NoOperationLeaveInfoRef m_noOperationLeaveRef;
    registry::StepupTutorialRef m_stepupRef;
};
} // namespace match
