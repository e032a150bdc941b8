#include "Game/match/registry/DemoAnimeInfo.h"

namespace match
{
namespace registry
{
void DemoAnimeInfo::Reset()
{
    for (std::uint32_t s = 0; s < kSlots; ++s)
    {
        demoState[s] = 0;
        demoMode[s] = 0;
        motionKind[s] = 0;
        motionParam[s] = 0;
        slotFlag[s] = 0;
        slotValue[s] = 0;
        route[s].Reset();
        facingPoint[s] = {};
        targetPoint[s] = {};
        secondPoint[s] = {};
        thirdPoint[s] = {};
        demoKind[s] = 0;
        enabled[s] = 1;
        motionCode[s] = 1292;
        motionGroup[s] = 17;
        slotWordB[s] = 0;
        slotByteA[s] = 0;
        slotWordC[s] = 255;
        slotByteB[s] = 0;
        slotByteC[s] = 0;
    }
    timeValue = 0.0f;
    sharedValue = 255;
    sceneWord = 0;
    activeFlag = 0;
    directorFlag = 0;
    packedSetting = 0x80032;
    settingB = 3;
    settingC = 255;
    cameraPoint = {};
    finalValue = 0.0f;
    startedFlag = 0;
    reverseFlag = 0;
    situation = kNoSituation;
    situationB = 12;
}

bool DemoAnimeInfo::HasThirdPoint(std::uint32_t slot) const
{
    const math::Vector3& p = GetThirdPoint(slot);
    return p.x != 0.0f || p.y != 0.0f || p.z != 0.0f;
}

bool DemoAnimeInfo::IsDirectedKind(std::uint32_t slot) const
{
    switch (GetDemoKind(slot))
    {
    case 1:
    case 4:
    case 5:
    case 6:
    case 11:
    case 12:
    case 16:
        return true;
    default:
        return false;
    }
}

bool DemoAnimeInfo::IsDirectedMode(std::uint32_t slot) const
{
    const std::int32_t mode = GetDemoMode(slot);
    return mode == 8 || mode == 12 || mode == 13 || mode == 15 || mode == 16 || (mode >= 20 && mode <= 26);
}

void DemoAnimeInfo::SetOffBallMotion(std::uint32_t slot)
{
    SetMotionCode(slot, kOffBallMotionCode);
    SetMotionGroup(slot, kOffBallMotionGroup);
}
} // namespace registry
} // namespace match
