#include "Game/match/registry/DemoInfo.h"

namespace match
{
namespace
{
bool In(std::uint32_t code, std::uint32_t first, std::uint32_t last)
{
    return code >= first && code <= last;
}
} // namespace

std::uint32_t DemoCodeGroup(std::uint32_t code, std::uint32_t subCode)
{
    if (In(code, 0x10001, 0x10030))
        return 0;
    if (In(subCode, 0x20001, 0x20017))
        return 1;
    if (In(subCode, 0x40001, 0x400D0))
        return 2;
    if (In(subCode, 0x50001, 0x5000E))
        return 7;
    if (In(subCode, 0x60001, 0x60008))
        return 8;
    if (In(subCode, 0x70001, 0x90006))
        return 9;
    return 0;
}

bool IsFoulDemo(std::uint32_t code)
{
    return In(code, 0x20001, 0x20017);
}
bool IsFoulDemoA(std::uint32_t code)
{
    return In(code, 0x20001, 0x20004);
}
bool IsFoulDemoB(std::uint32_t code)
{
    return In(code, 0x20005, 0x20008);
}
bool IsFoulDemoC(std::uint32_t code)
{
    return code == 0x20004 || In(code, 0x20008, 0x20010);
}
bool IsFoulDemoD(std::uint32_t code)
{
    return code == 0x20002 || code == 0x20003 || code == 0x20006 || code == 0x20007 || In(code, 0x20011, 0x20017);
}
bool IsFoulDemoE(std::uint32_t code)
{
    return code == 0x20001 || code == 0x20005;
}
bool IsFoulDemoF(std::uint32_t code)
{
    return code == 0x2000A;
}
bool IsInjuryDemo(std::uint32_t code)
{
    return In(code, 0x30001, 0x30004);
}
bool IsGroup4DemoA(std::uint32_t code)
{
    return code == 0x40001;
}
bool IsGroup4DemoB(std::uint32_t code)
{
    return In(code, 0x40002, 0x40004);
}
bool IsSubstitutionDemo(std::uint32_t code)
{
    return In(code, 0x60001, 0x60008);
}
bool IsEndMatchDemoPart(std::uint32_t code)
{
    return In(code, 0x8000E, 0x80022);
}

namespace registry
{
std::uint32_t DemoInfo::GroupOfCurrent() const
{
    const CodePair& first = requests[0].codes[0];
    return DemoCodeGroup(first.code, first.subCode);
}

void DemoInfo::Reset()
{
    const DemoInfo fresh;
    control = fresh.control;
    playing = 0;
    entering = 0;
    controlShort = 0;
    for (Request& request : requests)
        request = Request();
    partIndex = 0;
    for (std::uint32_t i = 0; i < kParts; ++i)
    {
        partCodes[i] = 0;
        partClasses[i] = 0;
    }
    statusA = statusB = statusC = statusD = 0;
    tailWords[0] = tailWords[1] = 0;
}

void DemoInfo::ResetWithProgress()
{
    if (playing != 0 || entering != 0)
    {
        std::uint32_t n = 0;
        while (n < kParts && partCodes[n] != 0)
            ++n;
        const std::uint32_t code = requests[0].codes[0].code;
        if (In(code, 0x10001, 0x10031))
        {
            const std::uint32_t played = partIndex > 1 ? partIndex - 1 : 0;
            partProgress = static_cast<std::uint8_t>(n == 0 ? 0 : (played * 100) / n);
        }
        // Kept as the demo code gives it: the range below is empty, so the value stays 0 until the
        // codes it is meant for are known.
        if (code >= 0x80029 && code <= 0x7001B)
            secondProgress = static_cast<std::uint8_t>(n == 0 ? 0 : ((partIndex + 1) * 100) / n);
    }
    Reset();
}

void DemoInfo::ClassifyParts()
{
    std::uint32_t special = 0; // parts of class 11 or 14 so far
    std::uint32_t plain = 0;   // parts of the default class so far
    for (std::uint32_t p = 0; p < kParts; ++p)
    {
        const std::uint32_t code = partCodes[p];
        std::uint8_t cls = 0;
        if (!In(code, 0x10001, 0x10044))
            cls = 0;
        else if (In(code, 0x10001, 0x10003))
            cls = 1;
        else if (code == 0x10004)
            cls = 2;
        else if (code == 0x10019)
            cls = 3;
        else if (In(code, 0x10005, 0x10007))
            cls = 4;
        else if (In(code, 0x10008, 0x1000C) || In(code, 0x10014, 0x10018))
            cls = 5;
        else if (In(code, 0x1000D, 0x10013) || code == 0x10032)
            cls = plain > 0 ? 6 : 5;
        else if (code == 0x10024 || code == 0x10025)
            cls = 8;
        else if (In(code, 0x1002B, 0x1002D))
            cls = special == 0 ? (plain > 0 ? 10 : 6) : 12;
        else if (In(code, 0x1002E, 0x10031))
            cls = plain > 0 ? 10 : 5;
        else if (code == 0x10033 || code == 0x1003E)
            cls = 10;
        else if (In(code, 0x10034, 0x10037))
        {
            cls = 11;
            ++special;
        }
        else if (code == 0x10038 || code == 0x10039)
        {
            cls = 14;
            ++special;
        }
        else if (In(code, 0x1003A, 0x1003D) || code == 0x10043 || code == 0x10044)
            cls = 12;
        else if (In(code, 0x1003F, 0x10041))
            cls = 15;
        else if (code == 0x10042)
            cls = special == 1 ? 12 : 15;
        else
        {
            cls = plain > 0 ? 9 : 7;
            ++plain;
        }
        partClasses[p] = cls;
    }
}

bool DemoInfo::IsEntranceKindA() const
{
    return In(demoKind, 0x10002, 0x10004) || demoKind == 0x10010 || demoKind == 0x10020 ||
           In(demoKind, 0x10027, 0x10029);
}
bool DemoInfo::IsEntranceKindB() const
{
    return In(demoKind, 0x10011, 0x10015) || demoKind == 0x10017;
}
bool DemoInfo::IsEntranceKindC() const
{
    return demoKind == 0x10026;
}
bool DemoInfo::IsEntranceKindD() const
{
    return In(demoKind, 0x10009, 0x1000E) || In(demoKind, 0x10019, 0x1001E);
}
} // namespace registry
} // namespace match
