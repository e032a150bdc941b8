#include "Game/match/main/LoadData.h"

#include "Game/match/constant/ConstantManager.h"
#include "Game/seam/Animation.h"
#include "Game/seam/CutScenes.h"
#include "Game/seam/MatchDrawing.h"
#include "vorta/system/profile/Profile.h"

#include <atomic>

namespace match
{
namespace
{
std::atomic<bool> g_loadData{false};
std::atomic<bool> g_animationData{false};
std::atomic<bool> g_animationIndex{false};
constexpr std::uint32_t kAnimationList = 15;
} // namespace

const char* const kConstantArchives[6] = {
    "cpk_dat/common/match/constant/constant_match.bin",   "cpk_dat/common/match/constant/constant_player.bin",
    "cpk_dat/common/match/constant/constant_stadium.bin", "cpk_dat/common/match/constant/constant_stadiumReserve.bin",
    "cpk_dat/common/match/constant/constant_team.bin",    "cpk_dat/common/match/constant/constant_tutorial.bin",
};

void CreateLoadData()
{
    vorta::profile::RecordTime("Match_Setup", "match::CreateLoadData", 10000);
    if (!g_loadData.exchange(true, std::memory_order_acq_rel))
    {
        anime::AnimeInfoManager::Instance().Load();
        anime::ParsedJsonAnimeTable::Instance().Load();
        anime::ParsedJsonPlayerID::Instance().Load();
        // The archives carry every row of the constant table; the AI decision-tree selectors are
        // not built and have no files to load.
        if (constant::AiDataManager* data = constant::AiDataManager::GetInstance())
            for (const char* archive : kConstantArchives)
                data->LoadAiFile(archive);
    }
    FixDemoResources::Update();
}

void ReleaseLoadData(std::uint32_t listArgument)
{
    if (!g_loadData.exchange(false, std::memory_order_acq_rel))
        return;
    anime::AnimeInfoManager::Instance().Unload();
    anime::ParsedJsonAnimeTable::Instance().Unload();
    anime::ParsedJsonPlayerID::Instance().Unload();
    if (constant::AiDataManager* data = constant::AiDataManager::GetInstance())
        for (const char* archive : kConstantArchives)
            data->UnloadAiFile(archive);
    draw::load::GetListManager().ReleaseList(kAnimationList, listArgument, false);
    g_animationData.store(false, std::memory_order_release);
    g_animationIndex.store(false, std::memory_order_release);
}

bool AreLoadDataReady()
{
    const constant::AiDataManager* data = constant::AiDataManager::GetInstance();
    if (data == nullptr)
        return false;
    for (std::uint32_t slot = 0; slot < data->GetSlotCount(); ++slot)
        if (const constant::AiDataEntry* entry = data->GetSlot(slot); entry != nullptr && entry->file != nullptr)
            return false;
    return anime::AnimeInfoManager::Instance().IsReady() && anime::ParsedJsonAnimeTable::Instance().IsReady() &&
           anime::ParsedJsonPlayerID::Instance().IsReady();
}

bool IsLoadDataRequested()
{
    return g_loadData.load(std::memory_order_acquire);
}

void CreateDataManagers()
{
    (void)constant::Manager::Create();
    (void)constant::AiDataManager::Create();
}

void DestroyDataManagers()
{
    constant::AiDataManager::Destroy();
    constant::Manager::Destroy();
}

void StartupStep()
{
    CreateDataManagers();
}

void EndSteps()
{
    DestroyDataManagers();
}

bool IsAnimationDataRequested()
{
    return g_animationData.load(std::memory_order_acquire);
}

void SetAnimationDataRequested(bool requested)
{
    g_animationData.store(requested, std::memory_order_release);
}

bool IsAnimationIndexBuilt()
{
    return g_animationIndex.load(std::memory_order_acquire);
}

void SetAnimationIndexBuilt(bool built)
{
    g_animationIndex.store(built, std::memory_order_release);
}
} // namespace match
