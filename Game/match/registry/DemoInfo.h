#pragma once
// The in-match cut-scene (demo) being played and the demos requested: entrances, foul judgements,
// injuries, substitutions, goals, the ends of periods and of the match. The fixed-demo manager of
// the cut-scenes writes it; commentary, crowd sound, the analysis and the overlay read it.
// Key "DEMO", category "INFO", Copy block.
//
// A demo code is (group << 16) | number: group 1 entrance and kick-off demos, 2 foul judgements,
// 3 injuries, 4 and 5 further in-play demos, 6 substitutions, 7 to 9 goals and the ends of periods
// and of the match.
#include "Game/match/registry/RefBase.h"
#include "Game/seam/Players.h"

#include <cstdint>

namespace match
{
// The class of a request's code pair for the commentary: 0 for the entrance codes 0x10001 to
// 0x10030; otherwise by the sub-code: 1 foul judgement, 2 group 4, 7 group 5, 8 substitution, 9
// goal and end codes (0x70001 to 0x90006), 0 anything else.
std::uint32_t DemoCodeGroup(std::uint32_t code, std::uint32_t subCode);

bool IsFoulDemo(std::uint32_t code);
bool IsFoulDemoA(std::uint32_t code);
bool IsFoulDemoB(std::uint32_t code);
bool IsFoulDemoC(std::uint32_t code);
bool IsFoulDemoD(std::uint32_t code);
bool IsFoulDemoE(std::uint32_t code);
bool IsFoulDemoF(std::uint32_t code);
bool IsInjuryDemo(std::uint32_t code);
bool IsGroup4DemoA(std::uint32_t code);
bool IsGroup4DemoB(std::uint32_t code);
bool IsSubstitutionDemo(std::uint32_t code);
bool IsEndMatchDemoPart(std::uint32_t code);

namespace registry
{
struct DemoInfo
{
    static constexpr std::uint32_t kRequests = 20;
    static constexpr std::uint32_t kParts = 40;

    struct CodePair
    {
        std::uint32_t code = 0;
        std::uint32_t subCode = 0;
    };

    // A demo request; entry 0 is the demo now playing.
    struct Request
    {
        std::int32_t kind = 9;
        std::uint8_t flag = 0;
        std::int32_t value = 0;
        std::uint8_t secondFlag = 0;
        std::int32_t mode = 2;
        PlayerRef player;
        CodePair codes[2];
        std::uint32_t members[4] = {32, 32, 32, 32};
    };

    DemoInfo() = default;

    const Request& GetCurrentRequest() const { return requests[0]; }
    // statusB when at most 3, statusC when at most 6; 0 otherwise.
    std::uint8_t GetStatusB() const { return statusB <= 3 ? statusB : 0; }
    std::uint8_t GetStatusC() const { return statusC <= 6 ? statusC : 0; }
    std::uint32_t GroupOfCurrent() const;

    // The demo-control fields, the requests, the part list and the status back to their defaults;
    // the demo kind, the other control words and the progress values are kept.
    void Reset();
    // Records how far an entrance demo's parts had got, then resets.
    void ResetWithProgress();
    // The class of every part code of an entrance demo.
    void ClassifyParts();

    // Entrance kinds of the running demo.
    bool IsEntranceKindA() const;
    bool IsEntranceKindB() const;
    bool IsEntranceKindC() const;
    bool IsEntranceKindD() const;

    std::int32_t control = 0;
    std::uint32_t demoKind = 0;
    std::int32_t controlWords[6] = {};
    std::uint8_t playing = 0;
    std::uint8_t entering = 0;
    std::uint16_t controlShort = 0;
    Request requests[kRequests];
    std::uint32_t partIndex = 0;
    std::uint32_t partCodes[kParts] = {};
    std::uint8_t partClasses[kParts] = {};
    std::uint8_t statusA = 0;
    std::uint8_t statusB = 0;
    std::uint8_t statusC = 0;
    std::uint8_t statusD = 0;
    std::int32_t tailWords[2] = {};
    // Percentage of an entrance demo's parts already played when it ended.
    std::uint8_t partProgress = 0;
    std::uint8_t secondProgress = 0;
};

class DemoInfoRef : public ReferenceCopy<DemoInfo>
{
public:
    const char* GetName() const override { return "DEMO"; }
    const char* GetCategory() const override { return InfoCategory(); }
};
} // namespace registry
} // namespace match
