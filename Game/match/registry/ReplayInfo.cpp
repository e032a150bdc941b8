#include "Game/match/registry/ReplayInfo.h"

#include "Game/match/registry/BlockReads.h"
#include "Game/match/registry/MatchClock.h"
#include "Game/match/registry/ReplayQueries.h"
#include "Game/match/registry/SystemSettings.h"
#include "Game/seam/GameServices.h"

#include <cstring>

namespace match
{
namespace registry
{
void ReplayScene::Reset()
{
    sceneKind = kNoScene;
    byte4 = 0;
    sideA = 2;
    sideB = 2;
    scoreA = 0;
    scoreB = 0;
    byte9 = 0;
    for (ModePlayerRef& ref : players)
        ref = ModePlayerRef();
    std::memset(playerBytes, 10, sizeof playerBytes);
    foulKind = kNoFoul;
    packedA = 0;
    packedB = 1024;
    packedC = 0;
    packedD = 5;
    first.flag = 0;
    for (float& v : first.values)
        v = 0.0f;
    first.word = 0x04FF0000u;
    for (math::Vector3& p : first.points)
        p = math::Vector3();
    first.tail[0] = first.tail[1] = 0;
    second.word = 0xFF00u;
    for (float& v : second.values)
        v = 0.0f;
    for (auto& run : second.runs)
        for (math::Vector3& p : run)
            p = math::Vector3();
    second.flag = 0;
    second.tail[0] = second.tail[1] = 255;
    tailByte = 0;
    tailWord = 0;
    tailHalf = 0xFF00u;
    tailPoint[0] = tailPoint[1] = tailPoint[2] = 0.0f;
    tailIds[0] = tailIds[1] = 255;
    tailValue = 6;
    tailFlags[0] = tailFlags[1] = 0;
    tailPoint2[0] = tailPoint2[1] = tailPoint2[2] = 0.0f;
    tailLast = 255;
}

void ReplayInfo::Reset()
{
    std::memset(header, 0, sizeof header);
    header[1] = 3;
    for (ReplayScene& scene : scenes)
        scene.Reset();
    trailerValue = 1.0f;
    trailerWords[0] = trailerWords[1] = 0;
    std::memset(trailerBytes, 0, sizeof trailerBytes);
    for (TrailerRecord& r : trailerRecords)
        r = TrailerRecord();
    trailerStart = 1;
    trailerPlayer = ModePlayerRef();
    trailerPair[0] = trailerPair[1] = 0;
    trailerLast = -1;
}

std::uint32_t FoulClassOf(std::uint32_t foulKind)
{
    switch (foulKind)
    {
    case 0: case 1: case 2: case 9: case 11: case 18:
        return 0;
    case 6: case 7: case 8: case 10: case 12: case 13: case 14: case 15: case 19: case 20: case 21:
        return 1;
    case 3: case 4: case 5: case 16: case 17:
        return 2;
    case 22:
        return 3;
    default:
        return 4;
    }
}

std::uint32_t ReplayScenes::ReplayState() const
{
    const std::uint32_t state = m_replay.header[0];
    return state > 4 ? 0 : state;
}

std::uint32_t ReplayScenes::Scene(std::int32_t index) const
{
    if (index == -1)
    {
        const std::uint32_t state = ReplayState();
        if (state == 1 || state == 2)
            return 0;
        if (state == 3 || state == 4)
            return m_replay.header[7] < ReplayInfo::kScenes ? m_replay.header[7] : kNone;
        return kNone;
    }
    return index >= 0 && index < static_cast<std::int32_t>(ReplayInfo::kScenes) ? static_cast<std::uint32_t>(index)
                                                                                : kNone;
}

const ReplayScene* ReplayScenes::Find(std::int32_t index) const
{
    const std::uint32_t scene = Scene(index);
    return scene != kNone ? &m_replay.scenes[scene] : nullptr;
}

std::uint32_t ReplayScenes::SceneFoulKind(const ReplayScene& scene)
{
    return scene.foulKind < ReplayScene::kNoFoul ? scene.foulKind : 23u;
}

std::uint32_t ReplayScenes::SceneFoulClass(std::int32_t index) const
{
    const ReplayScene* scene = Find(index);
    return scene != nullptr ? FoulClassOf(scene->foulKind) : 4u;
}

std::uint32_t ReplayScenes::SceneSide(std::int32_t index) const
{
    const ReplayScene* scene = Find(index);
    if (scene == nullptr)
        return 2;
    const std::uint32_t foulClass = FoulClassOf(scene->foulKind);
    if (foulClass == 4)
        return 2;
    const std::uint32_t side = foulClass == 2 || foulClass == 3 ? scene->sideB : scene->sideA;
    return side > 2 ? 2u : side;
}

std::uint32_t ReplayScenes::SceneKind(std::int32_t index) const
{
    const ReplayScene* scene = Find(index);
    if (scene == nullptr || scene->sceneKind < 0 || scene->sceneKind >= ReplayScene::kNoScene)
        return 5;
    return static_cast<std::uint32_t>(scene->sceneKind);
}

std::uint32_t ReplayScenes::SceneScore(std::uint32_t which, std::int32_t index) const
{
    const ReplayScene* scene = Find(index);
    if (scene == nullptr || which > 1)
        return 0;
    return which == 0 ? scene->scoreA : scene->scoreB;
}

std::uint32_t ReplayScenes::SceneByte4(std::int32_t index) const
{
    const ReplayScene* scene = Find(index);
    return scene != nullptr ? scene->byte4 : 0u;
}

void PositionHistory::ReadCurrent(math::Vector3 (&frame)[kPoints]) const
{
    for (std::uint32_t p = 0; p < 22; ++p)
    {
        const PlayerMove* move = ReadMove(p);
        frame[p] = move != nullptr ? move->position : math::Vector3();
    }
    const BallInfo* ball = ReadBallInfo();
    frame[22] = ball != nullptr ? ball->position : math::Vector3();
}

void PositionHistory::PushPositions()
{
    for (std::uint32_t f = kFrames - 1; f > 0; --f)
        std::memcpy(frames[f], frames[f - 1], sizeof frames[f]);
    ReadCurrent(frames[0]);
    if (frameCount <= 16)
        ++frameCount;
}

void PositionHistory::FillPositions()
{
    ReadCurrent(frames[0]);
    for (std::uint32_t f = 1; f < kFrames; ++f)
        std::memcpy(frames[f], frames[0], sizeof frames[f]);
    frameCount = 0;
}

void SetWord(std::int32_t* words, std::uint32_t index, std::int32_t value)
{
    words[index] = value;
}

std::int32_t GetWord(const std::int32_t* words, std::uint32_t index)
{
    return words[index];
}

void BlockPointerSnapshot::SnapshotBlockPointers(PointerRefSet& blocks)
{
    *this = BlockPointerSnapshot();
    const BlockFlags& need = blocks.need;
    if (need.IsSet(kBlockAnalyze))
        analyze = blocks.analyze.GetCached();
    if (need.IsSet(kBlockCommand))
        command = blocks.command.GetCached();
    if (need.IsSet(kBlockMode))
        if (RefTable* table = Table())
            mode = table->mode.GetCached();
    if (need.IsSet(kBlockPadInput))
        padInput = blocks.padInput.GetCached();
    if (need.IsSet(kBlockPairAnime))
        pairAnime = blocks.pairAnime.GetCached();
    if (need.IsSet(kBlockRecord))
        record = blocks.recordInfo.GetCached();
    if (need.IsSet(kBlockBallForce))
        for (std::uint32_t p = 0; p < 22; ++p)
            ballForce[p] = blocks.ballForce[p].GetCached();
}

void SelectionRecord::Reset()
{
    flag = 0;
    selections[0] = sys::PreferredSelectionA();
    selections[1] = sys::PreferredSelectionB();
}

SystemSettings::SystemSettings()
{
    values[0] = sys::PreferredSelectionA();
    values[1] = sys::PreferredSelectionB();
}

void SystemSettings::SetGameSpeed(std::uint8_t setting)
{
    if (setting <= 4)
        gameSpeed = setting;
}

std::uint32_t SystemSettings::TickRateForSpeed() const
{
    const std::uint32_t rate = GetLogicFrameRate();
    return gameSpeed <= 4 ? rate - 6 + 3u * gameSpeed : rate + 12;
}
} // namespace registry
} // namespace match
