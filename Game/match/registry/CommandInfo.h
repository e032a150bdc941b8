#pragma once
// The commands of a tick: per receiver (the 22 players, the two teams, the 24 seats) eleven command
// slots, each slot holding the one command of its kinds. A command is a kind 0..117 with a small
// payload whose layout (its format) the kind fixes. Online matches exchange a receiver's slots with
// the peer as a packed list: only the used slots, each as its kind byte followed by its format's
// payload bytes, the last kind byte carrying bit 7. That byte form is a wire format; the packer and
// the unpacker below are its only writer and reader.
// Key "COMMAND", category "PLAYER", Pointer block.
#include "Game/match/registry/CursorInfo.h"
#include "Game/match/registry/RefBase.h"
#include "vorta/system/Result.h"

#include <cstddef>
#include <cstdint>

namespace match
{
namespace registry
{
// Refusals of a packed command list (the game module's codes).
constexpr vorta::Result kCommandListTruncated = 0x5000020; // the bytes end inside the list
constexpr vorta::Result kCommandListOversized = 0x5000021; // more than 11 commands, or bytes after the list

constexpr std::uint32_t kCommandKinds = 118;
// A kind byte from 248 on is no command (format 12).
constexpr std::uint8_t kNoCommandByte = 248;
constexpr std::uint8_t kLastCommandFlag = 0x80;
// Eleven commands of the largest format.
constexpr std::size_t kMaxPackedListSize = 11 * 11;

struct MatchCommand
{
    // Decoded payloads: ratios back in 0..1 (stored x 127), centi-values in units (stored x 100),
    // counts as floats, bytes and flags as they are.
    struct Format2
    {
        float a = 0.0f;
        float r = 0.0f;
        std::uint8_t b = 0;
    };
    struct Format3
    {
        float a = 0.0f, r1 = 0.0f, r2 = 0.0f;
        std::uint8_t b = 0;
        float c = 0.0f, r3 = 0.0f;
        std::uint8_t d = 0;
    };
    struct Format4
    {
        float r = 0.0f, c1 = 0.0f, c2 = 0.0f, c3 = 0.0f;
        std::uint8_t b = 0, e = 0, g = 0;
    };
    struct Format5
    {
        float a = 0.0f, r = 0.0f;
        std::uint8_t b = 0, c = 0;
    };
    struct Format6
    {
        float r = 0.0f, c1 = 0.0f, c2 = 0.0f;
        std::uint8_t b = 0;
    };
    struct Format7
    {
        float a = 0.0f, r = 0.0f;
        std::uint8_t b = 0;
        bool flag = false;
        std::uint8_t d = 0, e = 0;
    };
    struct Format8
    {
        std::uint8_t b = 0;
        float a = 0.0f, r = 0.0f;
        bool flag = false;
    };
    struct Format9
    {
        float a = 0.0f, r = 0.0f;
        std::uint8_t b = 0, c = 0;
    };
    struct Format11
    {
        std::uint8_t value2 = 0;
        bool flagA = false, flagB = false;
        std::uint8_t value5 = 0;
        CursorInfo::Settings settings;
    };

    void Clear() { *this = MatchCommand(); }
    // kind & 0x7F: the last flag is cleared.
    void SetKind(std::uint32_t kind) { kindByte = static_cast<std::uint8_t>(kind & 0x7F); }
    void SetKindAndByte(std::uint32_t kind, std::uint8_t byte);
    // The kind, 0 for a kind byte of 248 or more.
    std::uint32_t GetKind() const { return kindByte >= kNoCommandByte ? 0 : kindByte & 0x7Fu; }
    bool IsLast() const { return (kindByte & kLastCommandFlag) != 0; }
    bool IsEmpty() const { return GetKind() == 0; }
    // 12 for a kind byte of 248 or more.
    std::uint32_t GetFormat() const;
    std::uint32_t GetPackedSize() const;
    // The payload bytes of a format (1..11) and their number; null with 0 for formats 0 and 12.
    std::uint8_t* Payload(std::uint32_t format, std::size_t& size);
    const std::uint8_t* Payload(std::uint32_t format, std::size_t& size) const;

    // Encoders: each stores the kind as SetKind does, then its format's payload.
    void SetFormat1(std::uint32_t kind, std::uint8_t byte);
    void SetFormat2(std::uint32_t kind, float a, float r, std::uint8_t b);
    void SetFormat3(std::uint32_t kind, float a, float r1, float r2, std::uint8_t b, float c, float r3, std::uint8_t d);
    void SetFormat4(std::uint32_t kind, float r, float c1, float c2, float c3, std::uint8_t b, std::uint8_t e,
                    std::uint8_t g);
    void SetFormat5(std::uint32_t kind, float a, float r, std::uint8_t b, std::uint8_t c);
    void SetFormat6(std::uint32_t kind, float r, float c1, float c2, std::uint8_t b);
    void SetFormat7(std::uint32_t kind, float a, float r, std::uint8_t b, bool flag, std::uint8_t d, std::uint8_t e);
    void SetFormat8(std::uint32_t kind, std::uint8_t b, float a, float r, bool flag);
    void SetFormat9(std::uint32_t kind, float a, float r, std::uint8_t b, std::uint8_t c);
    // p1 = b; p0 is carried unchanged.
    void SetFormat10(std::uint32_t kind, std::uint8_t b);
    void SetFormat11(std::uint32_t kind, std::uint8_t value2, bool flagA, bool flagB, std::uint8_t value5,
                     const CursorInfo::Settings& settings);
    // The never-packed value.
    void SetValue(std::uint32_t kind, std::int32_t v);

    std::uint8_t GetFormat1() const { return format1[0]; }
    Format2 GetFormat2() const;
    Format3 GetFormat3() const;
    Format4 GetFormat4() const;
    Format5 GetFormat5() const;
    Format6 GetFormat6() const;
    // Zeros unless the command's format is 7.
    Format7 GetFormat7() const;
    Format8 GetFormat8() const;
    Format9 GetFormat9() const;
    std::uint8_t GetFormat10() const { return format10[1]; }
    Format11 GetFormat11() const;
    std::int32_t GetValue() const { return value; }

    // The stick command of a seat (format 2): direction in degrees (the low 9 bits), strength
    // 0..1 (the next 7 bits) and the flag byte.
    std::uint32_t StickDirection() const;
    float StickStrength() const;
    std::uint8_t StickFlag() const { return format2[2]; }

    std::uint8_t kindByte = 0;
    std::uint8_t format2[3] = {};
    std::uint8_t format3[9] = {};
    std::uint8_t format5[5] = {};
    std::uint8_t format6[6] = {};
    std::uint8_t format4[10] = {};
    std::uint8_t format7[8] = {};
    std::uint8_t format8[4] = {};
    std::uint8_t format9[4] = {};
    std::uint8_t format10[2] = {};
    std::uint8_t format11[5] = {};
    std::int32_t value = 0;
    std::uint8_t format1[1] = {};

    friend bool operator==(const MatchCommand&, const MatchCommand&) = default;
};

// Value A of a kind (0 for kinds without one and above 117).
std::int32_t GetKindValue(std::uint32_t kind);
// Value C of a kind (0..2).
std::int32_t GetKindValueC(std::uint32_t kind);
// Format 0..12 of a kind; 12 for kinds above 117.
std::uint32_t FormatOfKind(std::uint32_t kind);
// Packed size in bytes, the kind byte included.
std::uint32_t PackedSizeOfKind(std::uint32_t kind);
std::uint32_t PackedSizeOfFormat(std::uint32_t format);
// The slot 0..10 of a kind.
std::uint32_t SlotOfKind(std::uint32_t kind);

// The eleven command slots of a receiver.
struct CommandSlots
{
    static constexpr std::uint32_t kSlots = 11;

    MatchCommand commands[kSlots];
    std::int32_t word = 0;

    // Slot n (0..10), or all eleven for 11; other values do nothing.
    void ClearSlots(std::uint32_t n);
    friend bool operator==(const CommandSlots&, const CommandSlots&) = default;
};

struct CommandInfo
{
    static constexpr std::uint32_t kReceivers = 48;
    static constexpr std::uint32_t kHomeTeam = 22;
    static constexpr std::uint32_t kAwayTeam = 23;
    static constexpr std::uint32_t kFirstCursor = 24;

    // Null above 21.
    CommandSlots* GetPlayerSlots(std::uint32_t player);
    const CommandSlots* GetPlayerSlots(std::uint32_t player) const;
    // The seat's player's slots; a disabled seat's team slots; a waiting seat's own slots; else null.
    const CommandSlots* GetCursorSlots(std::uint32_t cursor, const CursorInfo* cursors) const;
    CommandSlots* GetCursorSlots(std::uint32_t cursor, const CursorInfo* cursors);
    const CommandSlots* FindSideFirstPlayerSlots(std::uint32_t side, const CursorInfo* cursors) const;
    const CommandSlots* FindSideTeamSlots(std::uint32_t side, const CursorInfo* cursors) const;

    // Per-seat values; a seat beyond 23 is ignored (read as 0 and none).
    void SetCursorValueA(std::uint32_t cursor, std::uint8_t v);
    std::uint8_t GetCursorValueA(std::uint32_t cursor) const;
    void SetCursorValuesBC(std::uint32_t cursor, std::uint8_t b, std::uint8_t c);
    std::uint8_t GetCursorValueB(std::uint32_t cursor) const;
    std::uint8_t GetCursorValueC(std::uint32_t cursor) const;
    void SetCursorPlayer(std::uint32_t cursor, std::int32_t player);
    bool HasCursorPlayer(std::uint32_t cursor) const;

    CommandSlots receivers[kReceivers];
    std::uint8_t cursorValueA[CursorInfo::kCursors] = {};
    std::uint8_t cursorValueB[CursorInfo::kCursors] = {};
    std::uint8_t cursorValueC[CursorInfo::kCursors] = {};
    std::int32_t cursorPlayer[CursorInfo::kCursors] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                                       255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
};

// The bytes PackCommandList writes for these slots (1 for a list without commands). Slot 9 is left
// out while the play state is 1.
std::size_t PackedListSize(const CommandSlots& slots, std::uint32_t playState);
// Writes the packed list into out (capacity bytes) and adds the bytes written to count.
// kBufferTooSmall, with nothing written, when it does not fit.
vorta::Result PackCommandList(const CommandSlots& slots, std::uint8_t* out, std::size_t capacity, std::size_t& count,
                              std::uint32_t playState);
// The same with the play state of this tick's MATCH/INFO (1 without one).
vorta::Result PackCommandList(const CommandSlots& slots, std::uint8_t* out, std::size_t capacity,
                              std::size_t& count);
// Reads one packed list from the front of the bytes: every slot is cleared, then each command goes
// to the slot of its kind (a later command of a slot replaces an earlier one) until a command with
// the last flag, a kind byte of 248 or more, or a kind 0. consumed is the list's length. Refused
// (slots untouched) with kCommandListTruncated when the bytes end first and with
// kCommandListOversized after 11 commands without an end.
vorta::Result UnpackCommandList(CommandSlots& slots, const std::uint8_t* in, std::size_t size, std::size_t& consumed);
// A packet holding exactly one list: bytes after its end are refused as kCommandListOversized.
vorta::Result UnpackCommandPacket(CommandSlots& slots, const std::uint8_t* in, std::size_t size);

class CommandInfoRef : public ReferencePointer<CommandInfo>
{
public:
    const char* GetName() const override { return "COMMAND"; }
    const char* GetCategory() const override { return "PLAYER"; }
};
} // namespace registry
} // namespace match
