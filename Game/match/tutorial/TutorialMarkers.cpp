#include "Game/match/tutorial/TutorialMarkers.h"

#include "Game/match/registry/RefTable.h"
#include "vorta/game/dispatcher/Allocation.h"

#include <new>

namespace match
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};

constexpr const char* kSignpost = "model/game2d/t_signpost/t_signpost.xml";
constexpr const char* kSignpostDashed = "model/game2d/t_signpost/t_signpost_dash.xml";
constexpr const char* kLines[kTutorialLineModels] = {
    "model/game2d/t_line/t_line_start.xml",         "model/game2d/t_line/t_line_end.xml",
    "model/game2d/t_line/t_line_staywithin.xml",    "model/game2d/t_line/t_line_staywithin_6.xml",
    "model/game2d/t_line/t_line_staywithin_10.xml", "model/game2d/t_line/t_line_staywithin_14.xml",
    "model/game2d/t_line/t_line_staywithin_28.xml", "model/game2d/t_line/t_line_staywithin_42.xml",
    "model/game2d/t_line/t_line_target.xml",        "model/game2d/t_line/t_line_target_6.xml",
    "model/game2d/t_line/t_line_target_10.xml",     "model/game2d/t_line/t_line_target_14.xml",
    "model/game2d/t_line/t_line_target_28.xml",     "model/game2d/t_line/t_line_target_42.xml",
    "model/game2d/t_line/t_line_tocross.xml",       "model/game2d/t_line/t_line_tocross_6.xml",
    "model/game2d/t_line/t_line_tocross_10.xml",    "model/game2d/t_line/t_line_tocross_14.xml",
    "model/game2d/t_line/t_line_tocross_28.xml",    "model/game2d/t_line/t_line_tocross_42.xml",
};
constexpr const char* kAreas[kTutorialAreaModels] = {
    "model/game2d/t_line/t_area_green.xml",  "model/game2d/t_line/t_area_red.xml",
    "model/game2d/t_line/t_area_yellow.xml", "model/game2d/t_line/t_area_white.xml",
    "model/game2d/t_line/t_area_penalty_kicks.xml",
};

constexpr std::int32_t kPassTouchKind = 14;
constexpr std::uint32_t kPassWord = 12;

bool Create(draw::Object*& slot, const draw::AssetKey& key)
{
    if (slot != nullptr || key.modelPath == nullptr)
        return false;
    void* block = vorta::game::impl::AllocateBlock(kMatchHeap, sizeof(draw::Object), 16);
    if (block == nullptr)
        return false;
    auto* marker = new (block) draw::Object();
    marker->Setup(key);
    marker->Hide();
    slot = marker;
    return true;
}
} // namespace

const char* TutorialLineModel(std::uint32_t index)
{
    return index < kTutorialLineModels ? kLines[index] : nullptr;
}

const char* TutorialAreaModel(std::uint32_t index)
{
    return index < kTutorialAreaModels ? kAreas[index] : nullptr;
}

bool CreateSignpostMarker(draw::Object*& slot, std::uint32_t id, bool dashed)
{
    return Create(slot, {id, id + 1, dashed ? kSignpostDashed : kSignpost});
}

bool CreateLineMarker(draw::Object*& slot, std::uint32_t id, std::uint32_t line)
{
    return Create(slot, {id, 1, TutorialLineModel(line)});
}

bool CreateAreaMarker(draw::Object*& slot, std::uint32_t id, std::uint32_t area)
{
    return Create(slot, {id, 0, TutorialAreaModel(area)});
}

void DestroyMarker(draw::Object*& slot)
{
    if (slot == nullptr)
        return;
    slot->~Object();
    vorta::heap::Free(kMatchHeap, slot);
    slot = nullptr;
}

bool IsTutorialPassTouch(const registry::PointerRefSet& blocks)
{
    registry::PointerRefSet own;
    own.need = blocks.need;
    own.need.Set(registry::kBlockRecord);
    own.Acquire();
    bool pass = false;
    if (const registry::RecordInfo* record = own.recordInfo.GetCached())
    {
        const BallTouchRecord touch = record->GetRecentEventData(0);
        std::uint32_t words[BallTouchRecord::kWords];
        touch.ToWords(words);
        pass = touch.touchKind == kPassTouchKind && (words[kPassWord] == 1 || words[kPassWord] == 2);
    }
    own.Release();
    return pass;
}
} // namespace match
