#include "Game/match/registry/CameraSettings.h"
#include "Game/match/registry/GeneralSettings.h"
#include "Game/match/registry/Screen2dInfo.h"

#include <cstring>

namespace match
{
namespace
{
constexpr std::uint8_t kGeneralDefaults[GeneralSettingsRecord::kBytes] = {2, 10, 1, 5, 5, 0, 0, 3, 1, 1, 0, 0, 0, 0};
// The highest value each byte's setter accepts; byte 1 has no setter.
constexpr std::int32_t kGeneralLimits[GeneralSettingsRecord::kBytes] = {5, -1, 1, 5, 5, 1, 1, 6, 1, 1, 1, 1, 1, 1};
} // namespace

void GeneralSettingsRecord::Init()
{
    std::memcpy(bytes, kGeneralDefaults, sizeof bytes);
}

bool GeneralSettingsRecord::SetByte(std::uint32_t byte, std::uint8_t value)
{
    if (byte >= kBytes || static_cast<std::int32_t>(value) > kGeneralLimits[byte])
        return false;
    bytes[byte] = value;
    return true;
}

void GeneralSettingsRecord::SetByte0FromOption(std::int32_t option)
{
    const bool own = option == 0 || option == 1 || option == 3 || option == 4 || option == 5;
    SetByte(0, static_cast<std::uint8_t>(own ? option : 2));
}

void CameraSettingsRecord::Clear()
{
    std::memset(bytes, 0, sizeof bytes);
}

bool CameraSettingsRecord::SetByte(std::uint32_t byte, std::uint8_t value)
{
    const bool hasSetter = byte == 0 || byte == 1 || byte == 3 || byte == 4 || byte == 5;
    if (!hasSetter || value > 10)
        return false;
    bytes[byte] = value;
    return true;
}

namespace registry
{
void Screen2dInfo::Construct()
{
    for (SeatEntry& seat : seats)
        for (Triple& t : seat.triples)
            t = Triple();
    Reset();
}

void Screen2dInfo::Reset()
{
    Triple kept[24][5];
    for (std::uint32_t s = 0; s < 24; ++s)
        std::memcpy(kept[s], seats[s].triples, sizeof kept[s]);

    floatsA[0] = floatsA[1] = 0.0f;
    bytesA[0] = bytesA[1] = 0;
    for (float& f : floatsB)
        f = 0.0f;
    wordsA[0] = wordsA[1] = 255;
    bytesB[0] = bytesB[1] = 0;
    wordB = 0;
    wordC = 2;
    byteC = 0;
    std::memset(bytesD, 255, sizeof bytesD);
    wordsD[0] = wordsD[1] = 0;
    halfA = 0;
    byteE = 0;
    wordE = 0;
    wordF = 2;
    wordG = 0;
    halfB = 0;
    wordH = 2;
    halfC = 8192;
    byteF = 32;
    byteG = 0;
    wordI = 1;
    byteH = 0;
    wordJ = 0;
    byteI = 0;
    for (std::int32_t& w : wordsK)
        w = 0;
    floatC = 0.0f;
    halfD = 0;
    wordL = 0;
    byteJ = 0;
    wordM = 0;
    byteK = 0;
    floatD = 1.0f;
    byteL = 0;
    floatsE[0] = floatsE[1] = floatsE[2] = 0.0f;
    wordN = 255;
    halfE = 0;
    wordsO[0] = wordsO[1] = 255;
    byteM = 0;
    wordP = -1;
    floatF = 0.0f;
    byteN = 0;
    wordQ = 0;
    text[0] = '-';
    text[1] = '-';
    text[2] = text[3] = 0;
    halfF = 256;
    wordR = 0;
    for (Pair& p : marks)
        p = Pair();
    for (SeatEntry& seat : seats)
        seat = SeatEntry();
    for (PlayerEntry& p : players)
        p = PlayerEntry();
    for (Pair& p : sidePairs)
        p = Pair();
    for (SideFlagEntry& e : sideFlags)
        e = SideFlagEntry();
    for (SideWordEntry& e : sideWords)
        e = SideWordEntry();
    for (PointEntry& e : points)
        e = PointEntry();
    lastByte = 0;
    lastHalves[0] = lastHalves[1] = 0;

    for (std::uint32_t s = 0; s < 24; ++s)
        std::memcpy(seats[s].triples, kept[s], sizeof kept[s]);
}
} // namespace registry
} // namespace match
