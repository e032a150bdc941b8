#include "Game/match/input/TeamData.h"

#include <cmath>
#include <cstring>

namespace match
{
namespace
{
constexpr std::uint8_t kMagic[4] = {'S', 'V', 'T', 'M'};
constexpr std::uint32_t kVersion = 1;

// Little-endian reads that fail, rather than read past the end.
class In
{
public:
    In(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Bytes(void* out, std::size_t n)
    {
        if (m_failed || n > m_size - m_at)
        {
            m_failed = true;
            return false;
        }
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return true;
    }
    std::uint32_t U32()
    {
        std::uint8_t b[4] = {};
        Bytes(b, 4);
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint16_t U16()
    {
        std::uint8_t b[2] = {};
        Bytes(b, 2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint8_t U8()
    {
        std::uint8_t b = 0;
        Bytes(&b, 1);
        return b;
    }
    float F32()
    {
        const std::uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    bool Failed() const { return m_failed; }
    std::size_t Left() const { return m_size - m_at; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
    bool m_failed = false;
};

class Out
{
public:
    explicit Out(std::vector<std::uint8_t>& bytes) : m_bytes(bytes) {}
    void Bytes(const void* data, std::size_t n)
    {
        const auto* p = static_cast<const std::uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void U16(std::uint16_t v)
    {
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void I16(std::int16_t v) { U16(static_cast<std::uint16_t>(v)); }
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void F32(float v)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        U32(bits);
    }

private:
    std::vector<std::uint8_t>& m_bytes;
};

bool ReadParameter(In& in, input::TeamParameter& p)
{
    p.formationSet = in.U32();
    for (auto& set : p.formation)
        for (auto& slot : set)
            for (std::int32_t& value : slot)
                value = in.I32();
    p.captain = in.I32();
    for (std::int32_t& n : p.formationNumbers)
        n = in.I32();
    for (std::int32_t& n : p.cornerSettings)
        n = in.I32();
    for (std::int32_t& n : p.values)
        n = in.I32();
    for (std::int16_t& n : p.shorts)
        n = in.I16();
    in.Bytes(p.bytes, sizeof p.bytes);
    const std::uint16_t packed = in.U16();
    p.packed14 = packed & 0x3FFF;
    return p.formationSet < input::TeamParameter::kSets && (packed & 0xC000) == 0 && p.captain >= 0 && p.captain < 32;
}

void WriteParameter(Out& out, const input::TeamParameter& p)
{
    out.U32(p.formationSet);
    for (const auto& set : p.formation)
        for (const auto& slot : set)
            for (std::int32_t value : slot)
                out.I32(value);
    out.I32(p.captain);
    for (std::int32_t n : p.formationNumbers)
        out.I32(n);
    for (std::int32_t n : p.cornerSettings)
        out.I32(n);
    for (std::int32_t n : p.values)
        out.I32(n);
    for (std::int16_t n : p.shorts)
        out.I16(n);
    out.Bytes(p.bytes, sizeof p.bytes);
    out.U16(p.packed14);
}

bool ReadPlayer(In& in, TeamPlayer& player)
{
    player.id = in.I16();
    in.Bytes(player.name, sizeof player.name);
    player.name[sizeof player.name - 1] = '\0';
    player.height = in.F32();
    player.build = in.F32();
    player.modelKeyShort = in.I16();
    player.modelKeyWord = in.I32();
    player.memberSetting = in.U8();
    in.Bytes(player.aptitude, sizeof player.aptitude);
    in.Bytes(player.abilities, sizeof player.abilities);
    player.playStyles = in.U32();
    return player.id >= 0 && std::isfinite(player.height) && player.height >= 100.0f && player.height <= 250.0f &&
           std::isfinite(player.build);
}
} // namespace

vorta::Result ReadTeamData(const void* data, std::size_t size, std::vector<TeamRecord>& out)
{
    if (data == nullptr || size < 12)
        return kTeamDataShort;
    In in(static_cast<const std::uint8_t*>(data), size);
    std::uint8_t magic[4];
    in.Bytes(magic, 4);
    if (std::memcmp(magic, kMagic, 4) != 0)
        return kTeamDataBadMagic;
    if (in.U32() != kVersion)
        return kTeamDataBadVersion;
    const std::uint32_t count = in.U32();
    if (count > kMaxTeamRecords)
        return kTeamDataOutOfRange;
    std::vector<TeamRecord> teams(count);
    for (TeamRecord& team : teams)
    {
        team.id = in.U32();
        in.Bytes(team.name, sizeof team.name);
        team.name[sizeof team.name - 1] = '\0';
        if (!ReadParameter(in, team.parameter) && !in.Failed())
            return kTeamDataOutOfRange;
        in.Bytes(team.setting, sizeof team.setting);
        in.Bytes(team.lineUp, sizeof team.lineUp);
        const std::uint32_t players = in.U32();
        if (in.Failed())
            return kTeamDataShort;
        if (players > TeamRecord::kMaxPlayers)
            return kTeamDataOutOfRange;
        team.players.resize(players);
        for (TeamPlayer& player : team.players)
            if (!ReadPlayer(in, player) && !in.Failed())
                return kTeamDataOutOfRange;
        if (in.Failed())
            return kTeamDataShort;
        for (std::uint8_t member : team.lineUp)
            if (member != 255 && member >= players)
                return kTeamDataOutOfRange;
    }
    if (in.Left() != 0)
        return kTeamDataTrailing;
    out = std::move(teams);
    return vorta::result::kOk;
}

void WriteTeamData(const std::vector<TeamRecord>& teams, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    Out out(bytes);
    out.Bytes(kMagic, 4);
    out.U32(kVersion);
    out.U32(static_cast<std::uint32_t>(teams.size()));
    for (const TeamRecord& team : teams)
    {
        out.U32(team.id);
        out.Bytes(team.name, sizeof team.name);
        WriteParameter(out, team.parameter);
        out.Bytes(team.setting, sizeof team.setting);
        out.Bytes(team.lineUp, sizeof team.lineUp);
        out.U32(static_cast<std::uint32_t>(team.players.size()));
        for (const TeamPlayer& player : team.players)
        {
            out.I16(player.id);
            out.Bytes(player.name, sizeof player.name);
            out.F32(player.height);
            out.F32(player.build);
            out.I16(player.modelKeyShort);
            out.I32(player.modelKeyWord);
            out.U8(player.memberSetting);
            out.Bytes(player.aptitude, sizeof player.aptitude);
            out.Bytes(player.abilities, sizeof player.abilities);
            out.U32(player.playStyles);
        }
    }
}

MatchSetup MatchSetup::FromTeams(const TeamRecord& home, const TeamRecord& away)
{
    MatchSetup setup;
    const TeamRecord* teams[2] = {&home, &away};
    for (std::uint32_t side = 0; side < 2; ++side)
    {
        const TeamRecord& team = *teams[side];
        Side& out = setup.sides[side];
        for (std::uint32_t slot = 0; slot < 32; ++slot)
            out.lineUp[slot] = team.lineUp[slot];
        out.parameter = team.parameter;
        std::memcpy(out.setting, team.setting, sizeof out.setting);
        for (std::uint32_t member = 0; member < team.players.size() && member < 32; ++member)
        {
            const TeamPlayer& player = team.players[member];
            PlayerData& data = out.squad[member];
            data.ref.id = player.id;
            std::memcpy(data.params.aptitude, player.aptitude, sizeof data.params.aptitude);
            std::memcpy(data.params.abilities, player.abilities, sizeof data.params.abilities);
            data.params.playStyles = player.playStyles;
            data.params.available = 1;
            data.appearance.modelKeyShort = player.modelKeyShort;
            data.appearance.modelKeyWord = player.modelKeyWord;
            data.appearance.height = player.height;
            data.appearance.build = player.build;
            data.appearance.memberSetting = player.memberSetting;
            std::memcpy(data.appearance.modelName, player.name, sizeof data.appearance.modelName);
        }
    }
    return setup;
}
} // namespace match
