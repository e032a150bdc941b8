#pragma once
// The match's demonstration scenes as directed: after a goal, an out-of-play or a set-piece
// interruption, the team AI's demonstration director gives every character a kind, a target, a
// motion and a route, and the off-ball actions, the ball's out-of-play handling, the analysis and
// the animation layer read them back. Slots 0..10 are the home players, 11..21 the away players,
// 22..24 the characters that follow them.
// Key "MATCH", category "DEMO_ANIME", Copy block.
//
// The accessors of demoState, demoMode, motionKind and motionParam, the getters of slotValue and
// targetPoint and the route getter take the low 8 bits of the slot; the others take it whole.
// A slot beyond 24 either way reads slot 0 and writes nothing.
#include "Game/match/math/MatchMath.h"
#include "Game/match/registry/MoveRoute.h"
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct DemoAnimeInfo
{
    static constexpr std::uint32_t kSlots = 25;
    static constexpr std::int32_t kNoSituation = 18;
    static constexpr std::int32_t kOffBallMotionCode = 852;
    static constexpr std::int32_t kOffBallMotionGroup = 8;

    DemoAnimeInfo() { Reset(); }
    // Every value to its reset value and every route reset.
    void Reset();

    bool HasThirdPoint(std::uint32_t slot) const;
    // demoKind 1, 4, 5, 6, 11, 12 or 16: a slot the director assigned.
    bool IsDirectedKind(std::uint32_t slot) const;
    // demoMode 8, 12, 13, 15, 16 or 20..26.
    bool IsDirectedMode(std::uint32_t slot) const;
    void SetOffBallMotion(std::uint32_t slot);
    void MarkStarted() { startedFlag = 1; }

    // Per-slot values addressed by the slot's low 8 bits.
    std::int32_t GetDemoState(std::uint32_t slot) const { return demoState[Low(slot)]; }
    void SetDemoState(std::uint32_t slot, std::int32_t v) { Store(demoState, LowOrNone(slot), v); }
    std::int32_t GetDemoMode(std::uint32_t slot) const { return demoMode[Low(slot)]; }
    void SetDemoMode(std::uint32_t slot, std::int32_t v) { Store(demoMode, LowOrNone(slot), v); }
    std::int32_t GetMotionKind(std::uint32_t slot) const { return motionKind[Low(slot)]; }
    void SetMotionKind(std::uint32_t slot, std::int32_t v) { Store(motionKind, LowOrNone(slot), v); }
    std::int32_t GetMotionParam(std::uint32_t slot) const { return motionParam[Low(slot)]; }
    void SetMotionParam(std::uint32_t slot, std::int32_t v) { Store(motionParam, LowOrNone(slot), v); }
    std::int32_t GetSlotValue(std::uint32_t slot) const { return slotValue[Low(slot)]; }
    void SetSlotValue(std::uint32_t slot, std::int32_t v) { Store(slotValue, WholeOrNone(slot), v); }
    const math::Vector3& GetTargetPoint(std::uint32_t slot) const { return targetPoint[Low(slot)]; }
    void SetTargetPoint(std::uint32_t slot, const math::Vector3& p) { Store(targetPoint, WholeOrNone(slot), p); }
    MoveRoute GetRoute(std::uint32_t slot) const { return route[Low(slot)]; }
    void SetRoute(std::uint32_t slot, const MoveRoute& r) { Store(route, WholeOrNone(slot), r); }

    // Per-slot values addressed by the whole slot.
    std::uint8_t GetSlotFlag(std::uint32_t slot) const { return slotFlag[Whole(slot)]; }
    const math::Vector3& GetFacingPoint(std::uint32_t slot) const { return facingPoint[Whole(slot)]; }
    void SetFacingPoint(std::uint32_t slot, const math::Vector3& p) { Store(facingPoint, WholeOrNone(slot), p); }
    const math::Vector3& GetSecondPoint(std::uint32_t slot) const { return secondPoint[Whole(slot)]; }
    void SetSecondPoint(std::uint32_t slot, const math::Vector3& p) { Store(secondPoint, WholeOrNone(slot), p); }
    const math::Vector3& GetThirdPoint(std::uint32_t slot) const { return thirdPoint[Whole(slot)]; }
    void SetThirdPoint(std::uint32_t slot, const math::Vector3& p) { Store(thirdPoint, WholeOrNone(slot), p); }
    std::int32_t GetDemoKind(std::uint32_t slot) const { return demoKind[Whole(slot)]; }
    void SetDemoKind(std::uint32_t slot, std::int32_t v) { Store(demoKind, WholeOrNone(slot), v); }
    std::uint8_t GetEnabled(std::uint32_t slot) const { return enabled[Whole(slot)]; }
    void SetEnabled(std::uint32_t slot, std::uint8_t v) { Store(enabled, WholeOrNone(slot), v); }
    std::int32_t GetMotionCode(std::uint32_t slot) const { return motionCode[Whole(slot)]; }
    void SetMotionCode(std::uint32_t slot, std::int32_t v) { Store(motionCode, WholeOrNone(slot), v); }
    std::int32_t GetMotionGroup(std::uint32_t slot) const { return motionGroup[Whole(slot)]; }
    void SetMotionGroup(std::uint32_t slot, std::int32_t v) { Store(motionGroup, WholeOrNone(slot), v); }
    std::int32_t GetSlotWordB(std::uint32_t slot) const { return slotWordB[Whole(slot)]; }
    void SetSlotWordB(std::uint32_t slot, std::int32_t v) { Store(slotWordB, WholeOrNone(slot), v); }
    std::uint8_t GetSlotByteA(std::uint32_t slot) const { return slotByteA[Whole(slot)]; }
    void SetSlotByteA(std::uint32_t slot, std::uint8_t v) { Store(slotByteA, WholeOrNone(slot), v); }
    std::int32_t GetSlotWordC(std::uint32_t slot) const { return slotWordC[Whole(slot)]; }
    void SetSlotWordC(std::uint32_t slot, std::int32_t v) { Store(slotWordC, WholeOrNone(slot), v); }
    std::uint8_t GetSlotByteB(std::uint32_t slot) const { return slotByteB[Whole(slot)]; }
    void SetSlotByteB(std::uint32_t slot, std::uint8_t v) { Store(slotByteB, WholeOrNone(slot), v); }
    std::uint8_t GetSlotByteC(std::uint32_t slot) const { return slotByteC[Whole(slot)]; }
    void SetSlotByteC(std::uint32_t slot, std::uint8_t v) { Store(slotByteC, WholeOrNone(slot), v); }

    // Block-wide values.
    std::int32_t GetSharedValue() const { return sharedValue; }
    void SetSharedValue(std::int32_t v) { sharedValue = v; }
    std::int32_t GetSceneWord() const { return sceneWord; }
    void SetSceneWord(std::int32_t v) { sceneWord = v; }
    std::uint8_t GetActiveFlag() const { return activeFlag; }
    void SetActiveFlag(std::uint8_t v) { activeFlag = v; }
    float GetTimeValue() const { return timeValue; }
    void SetTimeValue(float v) { timeValue = v; }
    std::uint8_t GetDirectorFlag() const { return directorFlag; }
    void SetDirectorFlag(std::uint8_t v) { directorFlag = v; }
    std::int32_t GetPackedSetting() const { return packedSetting; }
    void SetPackedSetting(std::int32_t v) { packedSetting = v; }
    std::int32_t GetSettingB() const { return settingB; }
    void SetSettingB(std::int32_t v) { settingB = v; }
    std::int32_t GetSettingC() const { return settingC; }
    void SetSettingC(std::int32_t v) { settingC = v; }
    const math::Vector3& GetCameraPoint() const { return cameraPoint; }
    void SetCameraPoint(const math::Vector3& p) { cameraPoint = p; }
    std::int32_t GetSituation() const { return situation; }
    void SetSituation(std::int32_t v) { situation = v; }
    std::int32_t GetSituationB() const { return situationB; }
    void SetSituationB(std::int32_t v) { situationB = v; }
    std::uint8_t GetStartedFlag() const { return startedFlag; }
    std::uint8_t GetReverseFlag() const { return reverseFlag; }
    void SetReverseFlag(std::uint8_t v) { reverseFlag = v; }
    float GetFinalValue() const { return finalValue; }
    void SetFinalValue(float v) { finalValue = v; }

    std::int32_t demoState[kSlots];
    std::int32_t demoMode[kSlots];
    std::uint8_t slotFlag[kSlots];
    std::int32_t sharedValue;
    math::Vector3 facingPoint[kSlots];
    math::Vector3 targetPoint[kSlots];
    math::Vector3 secondPoint[kSlots];
    math::Vector3 thirdPoint[kSlots];
    std::int32_t slotValue[kSlots];
    MoveRoute route[kSlots];
    std::int32_t sceneWord;
    std::int32_t motionKind[kSlots];
    std::int32_t motionParam[kSlots];
    std::uint8_t activeFlag;
    float timeValue;
    std::uint8_t directorFlag;
    std::int32_t demoKind[kSlots];
    std::uint8_t enabled[kSlots];
    std::int32_t motionCode[kSlots];
    std::int32_t motionGroup[kSlots];
    std::int32_t packedSetting;
    std::int32_t settingB;
    std::int32_t settingC;
    math::Vector3 cameraPoint;
    std::int32_t slotWordB[kSlots];
    std::int32_t situation;
    std::int32_t situationB;
    std::uint8_t startedFlag;
    std::uint8_t reverseFlag;
    std::uint8_t slotByteA[kSlots];
    std::int32_t slotWordC[kSlots];
    std::uint8_t slotByteB[kSlots];
    std::uint8_t slotByteC[kSlots];
    float finalValue;

private:
    static constexpr std::uint32_t kNone = kSlots;
    static std::uint32_t Low(std::uint32_t slot) { return (slot & 0xFF) < kSlots ? (slot & 0xFF) : 0; }
    static std::uint32_t LowOrNone(std::uint32_t slot) { return (slot & 0xFF) < kSlots ? (slot & 0xFF) : kNone; }
    static std::uint32_t Whole(std::uint32_t slot) { return slot < kSlots ? slot : 0; }
    static std::uint32_t WholeOrNone(std::uint32_t slot) { return slot < kSlots ? slot : kNone; }
    template <class T, class V> static void Store(T (&array)[kSlots], std::uint32_t slot, const V& value)
    {
        if (slot < kSlots)
            array[slot] = value;
    }
};

class DemoAnimeInfoRef : public ReferenceCopy<DemoAnimeInfo>
{
public:
    const char* GetName() const override { return "MATCH"; }
    const char* GetCategory() const override { return "DEMO_ANIME"; }
};
} // namespace registry
} // namespace match
