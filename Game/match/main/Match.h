#pragma once
// The one object that owns a match while it is played. The match-mode listener creates it, calls
// CreateListenerForDemo once and Step once per game-loop tick, and deletes it when the match ends.
// The match creates the simulated objects and the objects that run them, registers one listener
// per object group, and walks a staged set-up machine of 62 steps that waits for data over many
// ticks, loads the players' models and serves two restartable sequences afterwards: reloading the
// models and loading a set-piece situation.
#include "Game/match/input/TeamData.h"
#include "Game/match/main/ObjectInterface.h"
#include "Game/match/registry/RefTable.h"
#include "Game/match/situation/Loader.h"
#include "vorta/game/dispatcher/Context.h"
#include "vorta/game/dispatcher/Listener.h"

#include <cstdint>
#include <string>

namespace draw
{
class HavokFileLoader;
class MatchDrawObject;
} // namespace draw

namespace match
{
class BallControl;
class CameraListener;
class CommandListener;
class Main;
class MatchControl;
class RecordControl;
class RecordReplayListener;
class Sub;

// The state a retry restores into the match: the set-up step.
class MatchRetryWork
{
public:
    enum Step : std::int32_t
    {
        STEP_INIT = 0,
        STEP_INIT2 = 1,
        STEP_ANIMEDATA_LOAD = 2,
        STEP_ANIMEDATA_WAIT_LOAD = 3,
        STEP_INIT3 = 4,
        STEP_SETUP = 5,
        STEP_LOAD_HOME_00 = 6,
        STEP_LOAD_AWAY_00 = 17,
        STEP_LOAD_AWAY_10 = 27,
        STEP_WAIT_LOAD = 28,
        STEP_MAIN = 29,
        STEP_RELOADHUMAN_START = 30,
        STEP_RELOADHUMAN_LOAD_HOME_00 = 31,
        STEP_RELOADHUMAN_LOAD_AWAY_10 = 52,
        STEP_RELOADHUMAN_WAIT_LOAD = 53,
        STEP_RELOADHUMAN_WAIT_LOAD2 = 54,
        STEP_LOAD_SITUATION_START = 55,
        STEP_LOAD_SITUATION_LOAD0 = 56,
        STEP_LOAD_SITUATION_LOAD1 = 57,
        STEP_LOAD_SITUATION_WAIT_LOAD = 58,
        STEP_ONLINE_WAIT_LOAD = 59,
        STEP_CHANGE_UNIFORM_0 = 60,
        STEP_CHANGE_UNIFORM_1 = 61,
    };
    static constexpr std::int32_t kStepCount = 62;
    // "STEP_..." of an index; the empty name above 61.
    static const char* GetStepName(std::int32_t step);

    std::int32_t step = STEP_INIT;
};

class Match : public MatchRetryWork
{
public:
    static constexpr std::int32_t kDefaultBasePriority = 0x4020000;
    static constexpr std::uint32_t kObjectSlots = 26;
    static constexpr std::uint32_t kPanelSlot = 25;

    explicit Match(std::int32_t basePriority = kDefaultBasePriority);
    virtual ~Match();
    Match(const Match&) = delete;
    Match& operator=(const Match&) = delete;
    static Match* GetCurrent();

    // One set-up step (a step not ready is tried again on the next tick).
    virtual void Step(const vorta::game::Context* context);
    // The command listener (set up and registered in "command" at the priority), or null.
    virtual CommandListener* CreateCommandListener(const vorta::game::Context& context, std::int32_t priority);
    // The begin and end listeners; unless beginEndOnly, the record-replay, audience, sound and
    // record listeners with the ball control and the record control.
    void CreateListenerForDemo(const vorta::game::Context& context, bool beginEndOnly);

    // Team data, players, situations (the set-up machine's operations).
    void ApplyTeamData(const MatchSetup& setup);
    void LoadPlayers(std::uint32_t sides, std::uint32_t slots);
    void LoadSituation(std::uint32_t pass);
    bool ApplySituation();
    // The file a situation pass would open for the restart of MATCH/INFO (empty: none).
    std::string ChooseSituationFile(std::uint32_t pass);

    // Calls the match-mode listener makes through the match.
    void CallPlayersModeCall(std::uint32_t argument);
    void CallPlayersReplayStopBegin();
    void PlaceBall(float x, float y, float z);
    void ResetPlayersState();
    void FinishLoaders();
    bool AreLoadersDone() const;

    std::int32_t GetBasePriority() const { return m_basePriority; }
    match_system::ObjectInterface* GetObject(std::uint32_t slot) const
    {
        return slot < kObjectSlots ? m_objects[slot] : nullptr;
    }
    MatchControl* GetMatchControl() const { return m_matchControl; }
    Main* GetMain() const { return m_main; }
    Sub* GetSub() const { return m_sub; }
    BallControl* GetBallControl() const { return m_ballControl; }
    RecordControl* GetRecordControl() const { return m_recordControl; }
    CommandListener* GetCommandListener() const { return m_commandListener; }
    const std::string& GetStadiumHitPath() const { return m_stadiumHitPath; }
    const std::string& GetBillboardHitPath() const { return m_billboardHitPath; }
    const situation::Loader* GetSituationLoader() const { return m_situationLoader; }

    bool loadAllAtOnce = false;

private:
    bool AddListener(const vorta::game::Context& context, vorta::game::Listener* listener, const char* category,
                     std::int32_t priority);
    void CreateCharacters();
    void CreateObjectsAndListeners(const vorta::game::Context& context);
    void AddStaticCollision();
    void StartStadiumLoad();
    bool IsStadiumReady() const;
    void Post(const vorta::game::Context* context, std::uint32_t kind);
    void SetPlayerObject(std::uint32_t slot, match_system::ObjectInterface* object);

    std::int32_t m_basePriority;
    match_system::ObjectInterface* m_objects[kObjectSlots] = {};
    registry::PointerRefSet m_blocks;
    registry::MatchInfoRef m_matchInfo;
    registry::MatchEnvRef m_matchEnv;
    registry::DemoInfoRef m_demoInfo;
    registry::TeamAIInfoRef m_teamAI[2];
    registry::OrderInfoRef m_order[2];
    draw::HavokFileLoader* m_stadiumHitLoader = nullptr;
    situation::Loader* m_situationLoader = nullptr;
    std::uint32_t m_situationSide = 0;
    std::string m_stadiumHitPath;
    std::string m_billboardHitPath;
    RecordReplayListener* m_recordReplayListener = nullptr;
    MatchControl* m_matchControl = nullptr;
    Main* m_main = nullptr;
    Sub* m_sub = nullptr;
    RecordControl* m_recordControl = nullptr;
    CommandListener* m_commandListener = nullptr;
    CameraListener* m_cameraListener = nullptr;
    BallControl* m_ballControl = nullptr;
    std::uint32_t m_animeDataRequest = 0;
    draw::MatchDrawObject* m_drawObject = nullptr;
    bool m_collisionAcquired = false;
};
} // namespace match
