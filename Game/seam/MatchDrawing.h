#pragma once
// What the match core needs of match scene drawing and asset loading, and no more: the draw asset
// lists, the draw-side match object, the collision-model file loader, the stadium's board set and
// scoreboard, referee descriptions, the render camera, the goal-net drawing, the visual settings,
// the audience and the drawable match objects the tutorial markers are. Drawing is not built: the asset lists hold no requests, so every list reports
// loaded; there is no stadium (no board set, no scoreboard), no audience and no render camera; the
// collision-model loader loads nothing itself (the collision manager reads the model files); the
// calls that would draw do nothing, and a drawable object keeps its asset key and whether it is
// shown and loads no model (said once in the log). This moves to the match drawing, under
// the same names, when it is written.
#include "Game/match/math/MatchMath.h"
#include "Game/match/math/Matrix44.h"
#include "vorta/game/dispatcher/Listener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace draw
{
namespace load
{
class ListManager
{
public:
    static constexpr std::uint32_t kListCount = 22;
    // Whether every entry list n was asked to load has loaded.
    bool IsListLoaded(std::uint32_t list) const;
    bool AreAllLoaded() const;
    void ReleaseUnused(std::uint32_t list);
    void RequestAll();
    void ReleaseList(std::uint32_t list, std::uint32_t argument, bool flag);
};
ListManager& GetListManager();

// The request of draw list 15 (animation data); a request handle.
class AnimationDataList
{
public:
    static std::uint32_t Request(std::uint32_t argument);
};
} // namespace load

// The draw side's match object ("DRAW").
class MatchDrawObject
{
public:
    // The new object becomes the current one; the release forgets it.
    static MatchDrawObject* Create();
    static void Release(MatchDrawObject* object);
    static MatchDrawObject* GetCurrent();
    void PreCollision();
};

class HavokFileLoader
{
public:
    void Queue(const std::string& path);
    bool IsPending() const { return false; }
    const std::vector<std::string>& GetQueued() const { return m_queued; }

private:
    std::vector<std::string> m_queued;
};

// The board set of the current stadium; left unchanged when there is no stadium.
void GetStadiumBoardSetName(std::string& out);
void SetStadiumScoreboard(std::uint8_t goals0, std::uint8_t goals1);

struct RefereeDescription
{
    std::uint32_t index = 0;
    std::uint32_t officialId = 0;
    std::uint8_t appearance[2] = {};
};
RefereeDescription MakeRefereeDescription(std::uint32_t index, std::uint32_t officialId, std::uint8_t appearanceA,
                                          std::uint8_t appearanceB);

struct RenderCamera
{
    float fieldOfView = 0.0f;
    math::Matrix44 transform;
    std::int32_t value = 0;
};
const RenderCamera& GetRenderCamera();

class GoalNet
{
public:
    static void ApplyContact(std::uint32_t side, std::uint32_t contact, const math::Vector3& position, float radius,
                             bool flag);
    static void Update(std::uint32_t side, bool flag);
};

class VisualSetting
{
public:
    // Reads "cpk_dat/common/parameter/MatchVisualSetting.json" again.
    void Reload();
};
VisualSetting& GetVisualSetting();

// The asset of a drawable: two ids and the model path.
struct AssetKey
{
    std::uint32_t firstId = 0;
    std::uint32_t secondId = 0;
    const char* modelPath = nullptr;
};

class Object
{
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Loads the asset's model.
    void Setup(const AssetKey& key);
    void Hide() { m_shown = false; }
    void Show() { m_shown = true; }
    bool IsShown() const { return m_shown; }
    std::uint32_t GetFirstId() const { return m_firstId; }
    std::uint32_t GetSecondId() const { return m_secondId; }
    const std::string& GetModelPath() const { return m_modelPath; }

private:
    std::uint32_t m_firstId = 0;
    std::uint32_t m_secondId = 0;
    std::string m_modelPath;
    bool m_shown = true;
};
} // namespace draw

namespace match
{
namespace mob
{
// The audience: the match's audience listener and its two objects. Null: no audience is built.
vorta::game::Listener* CreateListener();
} // namespace mob
} // namespace match
