#pragma once
// The match's standing handles. One reference table per match holds a handle to every block,
// caches the read records of the per-tick blocks once per tick and, at match end, removes the
// blocks' keys from the registry. A pointer handle set, embedded in the objects that need them,
// holds the per-frame working blocks that its owner flags.
#include "Game/match/registry/Catalogue.h"
#include "vorta/registry/Registry.h"

#include <cstdint>
#include <string_view>

namespace match
{
namespace registry
{
class RefTable
{
public:
    static constexpr std::uint32_t kCharacterHandles = 26; // 0..24 bound, 25 never

    RefTable() = default;
    RefTable(const RefTable&) = delete;
    RefTable& operator=(const RefTable&) = delete;

    // Match start (the game-mode listener): a filtered view of the registry when a filter text is
    // given (built and dropped), the page block set to 0, the wait controls reset, the table made
    // (heap 32) and bound unless one exists, the camera targets of group 0 and the command output
    // bound. 0, or the failure of the filtered view (0x7000002 without a registry, 0x7000003 when
    // it cannot be made); a table that cannot be allocated leaves the global table null.
    static vorta::Result Create(vorta::I** registryHolder, std::string_view filterText, std::string_view filter);
    // The global table, or null.
    static RefTable* GetInstance();

    // Binds every handle not yet attached, in the table's binding order.
    void AttachAll();
    // Both act on the global table when one exists: bind what is unbound and cache the read
    // record of every handle of the per-tick set, or null those caches.
    static void CacheReadPointers();
    static void ClearCache();
    bool AreCachesValid() const { return m_cachesValid != 0; }

    // Queues the removal of every table block's key and clears the handles' attached flags.
    void DetachAll(vorta::registry::Registry* registry);
    // Match end: forgets the running match, removes "DEBUG_REPLAY", "ANIME" and the camera-target
    // keys of groups 0 and 2, then detaches and destroys the global table.
    static void DestroyAll(vorta::registry::Registry* registry);
    static void Destroy(vorta::registry::Registry* registry);

    // Cached read records (never binding); an index out of range gives index 0.
    TeamAIInfo* GetTeamAIInfo(std::uint32_t side) const { return teamAI[side < 2 ? side : 0].GetCached(); }
    OrderInfo* GetOrderInfo(std::uint32_t side) const { return order[side < 2 ? side : 0].GetCached(); }
    AnimeInfo* GetAnimeInfo(std::uint32_t character) const
    {
        return anime[character < kCharacterHandles ? character : 0].GetCached();
    }
    PlayerMove* GetPlayerMove(std::uint32_t character) const
    {
        return move[character < kCharacterHandles ? character : 0].GetCached();
    }
    PlayerInfo* GetPlayerInfo(std::uint32_t index) const
    {
        return player[index < kPlayerCount ? index : 0].GetCached();
    }

    // The single blocks are read through their handles' own Get.
    BallInfoRef ball;
    CursorInfoRef cursor;
    DemoInfoRef demo;
    DemoAnimeInfoRef demoAnime;
    MatchInfoRef matchInfo;
    MatchEnvRef matchEnv;
    RandomInfoRef random;
    ReplayInfoRef replay;
    TrainingWorkRef training;
    SystemSettingsRef systemSettings;
    GeneralSettingsRef generalSettings;
    CameraSettingsRef cameraSettings;
    PkMatchRef pkMatch;
    StepupTutorialRef stepupTutorial;
    NoOperationLeaveInfoRef noOperationLeave;
    ClothJudgeInfoRef clothJudge;
    Screen2dInfoRef screen2d;
    PlayDataRef playData;
    GPAchievementInfoRef gpAchievement;
    TeamAIInfoRef teamAI[2];
    OrderInfoRef order[2];
    AnimeInfoRef anime[kCharacterHandles];
    PlayerMoveRef move[kCharacterHandles];
    PlayerInfoRef player[kPlayerCount];
    AnalyzeInfoRef analyze;
    CameraInfoRef camera;
    CommandInfoRef command;
    PadInputRef padInput;
    PairAnimeInfoRef pairAnime;
    RagdollInfoRef ragdoll;
    RecordInfoRef recordInfo;
    BallAttachRef ballAttach;
    SituationInfoRef situation;
    FieldInfoRef field;
    ModeInfoRef mode;
    BallExternalForceRef ballForce[kPlayerCount];

private:
    // Calls f on every single-block handle in binding order (handles 25, 1, 26, 27, 2, ...).
    template <class F> void ForEachSingleInBindingOrder(F&& f);
    // Calls f on every handle of the per-tick set in table order.
    template <class F> void ForEachCached(F&& f);
    void Cache();
    void Uncache();

    std::uint8_t m_cachesValid = 0;
};

// One byte per block kind; owners set the kinds they use before acquiring.
struct BlockFlags
{
    static constexpr std::uint32_t kCount = 32;
    std::uint8_t flags[kCount] = {};

    void SetAll();
    void ClearAll();
    void Set(std::uint32_t kind, bool on = true)
    {
        if (kind < kCount)
            flags[kind] = on ? 1 : 0;
    }
    bool IsSet(std::uint32_t kind) const { return kind < kCount && flags[kind] != 0; }
};

// Block kinds the pointer handle set serves.
enum BlockKind : std::uint32_t
{
    kBlockAnalyze = 0,
    kBlockCamera = 2,
    kBlockCommand = 3,
    kBlockMode = 10, // read through the table; the set holds no handle for it
    kBlockPadInput = 11,
    kBlockPairAnime = 12,
    kBlockRagdoll = 13,
    kBlockBallAttach = 14,
    kBlockRecord = 16,
    kBlockBallForce = 19,
};

class PointerRefSet
{
public:
    PointerRefSet() = default;
    PointerRefSet(const PointerRefSet&) = delete;
    PointerRefSet& operator=(const PointerRefSet&) = delete;

    // Binds the handle of every kind flagged in `flags` that is not attached.
    void AttachFlagged(const BlockFlags& flags);
    // Once until Release: binds and caches the read record of every kind of the set's own flags.
    void Acquire();
    // Nulls the cached records of the flagged kinds; the bindings stay.
    void Release();
    bool IsAcquired() const { return m_acquired != 0; }

    AnalyzeInfoRef analyze;
    CameraInfoRef camera;
    CommandInfoRef command;
    PadInputRef padInput;
    PairAnimeInfoRef pairAnime;
    RagdollInfoRef ragdoll;
    RecordInfoRef recordInfo;
    BallAttachRef ballAttach;
    BallExternalForceRef ballForce[kPlayerCount];
    BlockFlags need;

private:
    template <class F> void ForKind(std::uint32_t kind, F&& f);

    std::uint8_t m_acquired = 0;
};
} // namespace registry
} // namespace match
