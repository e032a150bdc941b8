#pragma once
// Every online question the match asks goes through one interface object, reached through one
// global pointer. The default object answers as an offline match does; the online layer installs
// its own while an online match runs and puts the default back afterwards. Slots without a name
// take their meaning from the caller and the online implementation; the names given are the
// slots the match code leans on.
#include <cstdint>

namespace match
{
namespace registry
{
namespace online
{
class Interface
{
public:
    // What slot 92 fills: three 32-bit words.
    struct StatusRecord
    {
        std::uint32_t words[3] = {};
    };

    Interface() = default;
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    virtual bool IsSessionReady() { return true; }
    virtual void Slot1() {}
    virtual void Slot2() {}
    virtual void Slot3() {}
    virtual bool Slot4() { return true; }
    virtual void Slot5() {}
    virtual void Slot6() {}
    virtual void* GetSession() { return nullptr; }
    virtual void Slot8(std::int32_t) {}
    virtual void Slot9(std::int32_t) {}
    virtual bool Slot10(std::int32_t) { return false; }
    virtual bool Slot11() { return false; }
    virtual bool IsOnlineMatch() { return false; }
    virtual bool Slot13() { return false; }
    virtual std::uint32_t GetLocalSide() { return 255; }
    virtual bool Slot15(std::int32_t) { return true; }
    virtual bool Slot16() { return false; }
    virtual bool Slot17(std::int32_t) { return false; }
    virtual void Slot18(std::int32_t) {}
    virtual bool Slot19(std::int32_t) { return false; }
    virtual void Slot20(std::int32_t) {}
    virtual void Slot21(std::int32_t) {}
    virtual void Slot22() {}
    virtual void Slot23() {}
    virtual void Slot24() {}
    virtual void Slot25() {}
    virtual bool Slot26() { return false; }
    virtual void Slot27() {}
    virtual void Slot28() {}
    virtual void Slot29(std::int32_t, std::int32_t) {}
    virtual void Slot30() {}
    virtual void Slot31() {}
    virtual bool Slot32() { return false; }
    virtual void Slot33() {}
    virtual bool Slot34() { return false; }
    virtual void Slot35(std::int32_t) {}
    virtual std::int32_t Slot36() { return 0; }
    virtual void Slot37() {}
    virtual bool Slot38() { return true; }
    virtual void Slot39() {}
    virtual void Slot40() {}
    virtual void Slot41() {}
    virtual void Slot42() {}
    virtual void Slot43(std::int32_t, std::int32_t) {}
    virtual void Slot44() {}
    virtual void Slot45() {}
    virtual bool Slot46() { return true; }
    virtual void Slot47() {}
    virtual bool Slot48() { return true; }
    virtual void Slot49(std::int32_t, std::int32_t) {}
    virtual std::int32_t Slot50(std::int32_t) { return 0; }
    virtual void Slot51() {}
    virtual void Slot52(std::int32_t) {}
    virtual bool Slot53() { return false; }
    virtual void Slot54(std::int32_t) {}
    virtual bool Slot55(std::int32_t, std::int32_t) { return false; }
    virtual bool Slot56(std::int32_t) { return false; }
    // Slot 57.
    virtual ~Interface() = default;
    virtual bool Slot58() { return false; }
    virtual void Slot59(std::int32_t) {}
    virtual void Slot60() {}
    virtual void Slot61() {}
    virtual void Slot62() {}
    virtual void Slot63() {}
    virtual void Slot64() {}
    virtual void Slot65() {}
    virtual void Slot66() {}
    virtual void Slot67() {}
    virtual bool Slot68() { return true; }
    virtual void Slot69(std::int32_t, std::int32_t) {}
    virtual float Slot70() { return 0.0f; }
    virtual void Slot71() {}
    virtual void Slot72(std::int32_t, std::int32_t) {}
    virtual void Slot73(std::int32_t) {}
    virtual void Slot74(std::int32_t) {}
    virtual void Slot75() {}
    virtual bool Slot76() { return true; }
    virtual bool Slot77(std::int32_t, std::int32_t) { return true; }
    virtual std::int32_t Slot78(std::int32_t, std::int32_t, std::int32_t) { return 0; }
    virtual std::int32_t Slot79() { return 0; }
    virtual bool Slot80() { return false; }
    virtual void Slot81() {}
    virtual void Slot82() {}
    virtual bool Slot83() { return false; }
    virtual void Slot84(std::int32_t) {}
    virtual bool Slot85() { return false; }
    virtual void Slot86(std::int32_t) {}
    virtual bool Slot87() { return false; }
    virtual void Slot88(std::int32_t) {}
    virtual void Slot89(std::int32_t) {}
    virtual bool Slot90() { return false; }
    virtual void Slot91(std::int32_t) {}
    virtual StatusRecord* FillStatusRecord(StatusRecord* record);
    virtual void Slot93(std::int32_t, std::int32_t, std::int32_t) {}
    virtual bool Slot94() { return false; }
    virtual void Slot95(std::int32_t) {}
};

// The installed interface; the default object unless the online layer installed its own.
Interface* GetInterface();
// Null puts the default object back.
void SetInterface(Interface* online);

// One entry of the online pad assignment table.
struct PadAssignment
{
    std::int32_t owner = -1;
    std::int32_t member = -1;
    std::uint16_t value = 0;
    std::int32_t slot = 24;
};
constexpr std::uint32_t kPadAssignments = 24;
// Entry n (0..23) of the table; null outside it.
PadAssignment* GetPadAssignment(std::uint32_t n);
} // namespace online
} // namespace registry
} // namespace match
