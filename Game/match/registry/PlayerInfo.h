#pragma once
// The information block of a player (22): his per-match state as the player logic keeps it, with a
// gauge, its maximum and a time reserve derived from it. The player logic is its main writer.
// Category "INFO", Copy block; the key is formatted by its owner and passed to Attach.
#include "Game/match/registry/RefBase.h"

#include <cstdint>

namespace match
{
namespace registry
{
struct PlayerInfo
{
    static constexpr std::uint32_t kAbilityCount = 55;

    // The status record, written only whole.
    struct StatusRecord
    {
        std::uint32_t words[17] = {};
    };

    PlayerInfo();
    void Reset();

    // gauge = min(value, maximum); marks the block changed.
    void SetGauge(std::int32_t value);
    std::int32_t GetGauge() const { return gauge; }
    // The gauge is not adjusted.
    void SetGaugeMaximum(std::int32_t value) { gaugeMaximum = value; }
    // trunc(gauge x 100 / maximum); 0 for a maximum of 0.
    std::int32_t GetGaugePercent() const;
    // trunc(gauge percent x logic rate x 40 / 100): the reserve a full gauge allows is 40 seconds.
    std::int32_t GetReserveCap() const;
    // reserve = min(value, reserve cap).
    void SetReserve(std::int32_t value);
    std::int32_t GetReserve() const { return reserve; }
    // trunc(reserve x 100 / reserve cap); 0 for a cap of 0.
    std::int32_t GetReservePercent() const;
    void SetStatusRecord(const StatusRecord& record) { status = record; }
    void SetValueS(std::int32_t value) { valueS = value; }
    std::int32_t GetValueS() const { return valueS; }
    void SetByteT(std::uint8_t value) { byteT = value; }
    std::uint8_t GetByteT() const { return byteT; }
    void SetFloatU(float value) { floatU = value; }
    float GetFloatU() const { return floatU; }
    void SetFloatV(float value) { floatV = value; }
    float GetFloatV() const { return floatV; }
    void SetByteW(std::uint8_t value) { byteW = value; }
    std::uint8_t GetByteW() const { return byteW; }
    // The class byte, at most 4.
    std::uint8_t GetClass() const { return classByte > 4 ? 4 : classByte; }

    std::uint8_t changed = 0;
    StatusRecord status;
    std::int32_t valueS = 0;
    std::uint8_t byteT = 0;
    std::int32_t gauge = 0;
    std::int32_t gaugeMaximum = 99;
    // Ticks.
    std::int32_t reserve = 0;
    float floatU = 0.0f;
    float floatV = 0.0f;
    std::uint8_t byteW = 0;
    std::uint8_t classByte = 2;
    // Further values of the player logic, with their initial values.
    float logicFloat = -1.0f;
    std::int32_t logicIndex = 255;
    std::int32_t logicValues[2] = {111, 111};
    std::uint8_t logicByte = 180;
    std::int32_t logicWord = 4;
    // Set while the player takes part in what the logic marks, with the kind of it (read by the
    // player search of the team queries).
    std::uint8_t leadFlag = 0;
    std::int32_t infoKind = 0;
    // Body height in centimetres (reach heights scale with it).
    float bodyHeight = 180.0f;
    // The player's ability bytes, as his member parameters hold them.
    std::uint8_t abilities[kAbilityCount] = {};
};

class PlayerInfoRef : public ReferenceCopy<PlayerInfo>
{
public:
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
