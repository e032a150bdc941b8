#include "Game/match/registry/RefTable.h"

#include "Game/match/main/RunningMatch.h"
#include "Game/match/registry/WaitControl.h"
#include "vorta/game/dispatcher/Allocation.h"
#include "vorta/registry/FilteredRegistry.h"

#include <atomic>
#include <string>

namespace match
{
namespace registry
{
namespace
{
constexpr vorta::heap::HeapId kMatchHeap{32};
std::atomic<RefTable*> g_table{nullptr};

// Binds a handle under explicit names unless it is attached.
template <class Handle> void Bind(Handle& handle, const char* name, const char* category)
{
    if (!handle.IsAttached())
        handle.Attach(name, category);
}

template <class Handle> void Remove(vorta::registry::Registry* registry, Handle& handle, const char* key)
{
    if (registry != nullptr && key != nullptr)
        registry->RemoveKey(key);
    handle.Detach();
}

void RemoveCameraTargets(vorta::registry::Registry* registry, std::uint32_t group)
{
    for (std::uint32_t i = 0; i < CameraTargetInfoRef::kTargetsPerGroup; ++i)
    {
        CameraTargetInfoRef target;
        target.SetTarget(group, i);
        if (registry != nullptr)
            registry->RemoveKey(target.GetName());
    }
}
} // namespace

template <class F> void RefTable::ForEachSingleInBindingOrder(F&& f)
{
    f(analyze);
    f(ball);
    f(camera);
    f(command);
    f(cursor);
    f(demo);
    f(demoAnime);
    f(field);
    f(matchInfo);
    f(matchEnv);
    f(mode);
    f(padInput);
    f(pairAnime);
    f(ragdoll);
    f(random);
    f(recordInfo);
    f(replay);
    f(training);
    f(systemSettings);
    f(generalSettings);
    f(cameraSettings);
    f(pkMatch);
    f(stepupTutorial);
    f(noOperationLeave);
    f(clothJudge);
    f(situation);
    f(screen2d);
    f(ballAttach);
    f(playData);
    f(gpAchievement);
}

template <class F> void RefTable::ForEachCached(F&& f)
{
    f(ball, nullptr);
    f(cursor, nullptr);
    f(demo, nullptr);
    f(demoAnime, nullptr);
    f(matchInfo, nullptr);
    f(matchEnv, nullptr);
    f(random, nullptr);
    f(replay, nullptr);
    f(training, nullptr);
    f(systemSettings, nullptr);
    f(generalSettings, nullptr);
    f(cameraSettings, nullptr);
    f(pkMatch, nullptr);
    f(stepupTutorial, nullptr);
    f(noOperationLeave, nullptr);
    f(clothJudge, nullptr);
    f(screen2d, nullptr);
    f(playData, nullptr);
    f(gpAchievement, nullptr);
    f(situation, nullptr);
    f(field, nullptr);
    f(mode, nullptr);
    char key[32];
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        f(teamAI[side], TeamAIInfo::GetBlockName(side));
        f(order[side], OrderInfo::GetBlockName(key, side));
    }
    for (std::uint32_t c = 0; c < kPlayerCount; ++c)
    {
        PlayerBlockName(key, c);
        f(anime[c], key);
        f(move[c], key);
        f(player[c], key);
    }
    for (std::uint32_t c = kPlayerCount; c < kCharacterCount; ++c)
    {
        PlayerBlockName(key, c);
        f(anime[c], key);
        f(move[c], key);
    }
}

vorta::Result RefTable::Create(vorta::I** registryHolder, std::string_view filterText, std::string_view filter)
{
    vorta::Result result = vorta::result::kOk;
    if (registryHolder != nullptr && !filterText.empty())
    {
        auto* underlying = dynamic_cast<vorta::registry::Registry*>(*registryHolder);
        const std::string rules[2] = {std::string(filterText), std::string(filter)};
        vorta::RefPtr<vorta::registry::Registry> view;
        result = vorta::registry::CreateFilteredRegistry(&view, underlying, rules);
    }

    PageRef page;
    page.Attach(kPageKey, kPageCategory);
    if (unsigned char* write = page.GetWrite())
    {
        *write = 0;
        page.CopyWriteToRead();
    }

    for (std::uint32_t i = 0; i < kWaitControlCount; ++i)
        GetWaitControl(i).Reset();

    if (g_table.load(std::memory_order_acquire) == nullptr)
    {
        RefTable* table = vorta::game::impl::NewOnHeap<RefTable>(kMatchHeap);
        if (table != nullptr)
        {
            g_table.store(table, std::memory_order_release);
            table->AttachAll();
        }
    }

    {
        CameraTargetGroup targets;
        targets.Select(0);
    }
    {
        CommandOutputRef output;
        output.Attach();
    }
    page.Release();
    return result;
}

RefTable* RefTable::GetInstance()
{
    return g_table.load(std::memory_order_acquire);
}

void RefTable::AttachAll()
{
    ForEachSingleInBindingOrder([](auto& handle) { Bind(handle, handle.GetName(), handle.GetCategory()); });
    char key[32];
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        Bind(teamAI[side], TeamAIInfo::GetBlockName(side), teamAI[side].GetCategory());
        Bind(order[side], OrderInfo::GetBlockName(key, side), order[side].GetCategory());
    }
    for (std::uint32_t c = 0; c < kPlayerCount; ++c)
    {
        PlayerBlockName(key, c);
        Bind(anime[c], key, anime[c].GetCategory());
        Bind(move[c], key, move[c].GetCategory());
        Bind(player[c], key, player[c].GetCategory());
        Bind(ballForce[c], key, ballForce[c].GetCategory());
    }
    for (std::uint32_t c = kPlayerCount; c < kCharacterCount; ++c)
    {
        PlayerBlockName(key, c);
        Bind(anime[c], key, anime[c].GetCategory());
        Bind(move[c], key, move[c].GetCategory());
    }
}

void RefTable::Cache()
{
    if (m_cachesValid != 0)
        return;
    ForEachCached(
        [](auto& handle, const char* key)
        {
            Bind(handle, key != nullptr ? key : handle.GetName(), handle.GetCategory());
            handle.Get();
        });
    m_cachesValid = 1;
}

void RefTable::Uncache()
{
    if (m_cachesValid == 0)
        return;
    ForEachCached([](auto& handle, const char*) { handle.ClearCache(); });
    m_cachesValid = 0;
}

void RefTable::CacheReadPointers()
{
    if (RefTable* table = GetInstance())
        table->Cache();
}

void RefTable::ClearCache()
{
    if (RefTable* table = GetInstance())
        table->Uncache();
}

void RefTable::DetachAll(vorta::registry::Registry* registry)
{
    ForEachSingleInBindingOrder([registry](auto& handle) { Remove(registry, handle, handle.GetName()); });
    char key[32];
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        Remove(registry, teamAI[side], TeamAIInfo::GetBlockName(side));
        Remove(registry, order[side], OrderInfo::GetBlockName(key, side));
    }
    for (std::uint32_t c = 0; c < kCharacterCount; ++c)
    {
        PlayerBlockName(key, c);
        Remove(registry, anime[c], key);
        Remove(registry, move[c], key);
    }
    for (std::uint32_t c = 0; c < kPlayerCount; ++c)
    {
        PlayerBlockName(key, c);
        Remove(registry, player[c], key);
        Remove(registry, ballForce[c], key);
    }
}

void RefTable::Destroy(vorta::registry::Registry* registry)
{
    RefTable* table = g_table.exchange(nullptr, std::memory_order_acq_rel);
    if (table == nullptr)
        return;
    table->DetachAll(registry);
    vorta::heap::ScopedHeap scope(kMatchHeap);
    table->~RefTable();
    vorta::heap::Free(kMatchHeap, table);
}

void RefTable::DestroyAll(vorta::registry::Registry* registry)
{
    SetRunningMatch(nullptr);
    if (registry != nullptr)
    {
        registry->RemoveKey(kPageKey);
        registry->RemoveKey("ANIME");
    }
    RemoveCameraTargets(registry, 0);
    RemoveCameraTargets(registry, 2);
    Destroy(registry);
}

void BlockFlags::SetAll()
{
    for (std::uint8_t& flag : flags)
        flag = 1;
}

void BlockFlags::ClearAll()
{
    for (std::uint8_t& flag : flags)
        flag = 0;
}

template <class F> void PointerRefSet::ForKind(std::uint32_t kind, F&& f)
{
    char key[32];
    switch (kind)
    {
    case kBlockAnalyze:
        f(analyze, analyze.GetName());
        break;
    case kBlockCamera:
        f(camera, camera.GetName());
        break;
    case kBlockCommand:
        f(command, command.GetName());
        break;
    case kBlockPadInput:
        f(padInput, padInput.GetName());
        break;
    case kBlockPairAnime:
        f(pairAnime, pairAnime.GetName());
        break;
    case kBlockRagdoll:
        f(ragdoll, ragdoll.GetName());
        break;
    case kBlockBallAttach:
        f(ballAttach, ballAttach.GetName());
        break;
    case kBlockRecord:
        f(recordInfo, recordInfo.GetName());
        break;
    case kBlockBallForce:
        for (std::uint32_t p = 0; p < kPlayerCount; ++p)
            f(ballForce[p], PlayerBlockName(key, p));
        break;
    default:
        break;
    }
}

void PointerRefSet::AttachFlagged(const BlockFlags& flags)
{
    for (std::uint32_t kind = 0; kind < BlockFlags::kCount; ++kind)
        if (flags.IsSet(kind))
            ForKind(kind, [](auto& handle, const char* key) { Bind(handle, key, handle.GetCategory()); });
}

void PointerRefSet::Acquire()
{
    if (m_acquired != 0)
        return;
    for (std::uint32_t kind = 0; kind < BlockFlags::kCount; ++kind)
        if (need.IsSet(kind))
            ForKind(kind,
                    [](auto& handle, const char* key)
                    {
                        Bind(handle, key, handle.GetCategory());
                        handle.Get();
                    });
    m_acquired = 1;
}

void PointerRefSet::Release()
{
    if (m_acquired == 0)
        return;
    for (std::uint32_t kind = 0; kind < BlockFlags::kCount; ++kind)
        if (need.IsSet(kind))
            ForKind(kind, [](auto& handle, const char*) { handle.ClearCache(); });
    m_acquired = 0;
}
} // namespace registry
} // namespace match
