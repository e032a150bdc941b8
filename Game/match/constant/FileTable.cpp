#include "Game/match/constant/ConstantManager.h"

namespace constant
{
namespace
{
template <class Class> ConstantData* CreateData()
{
    return new Class;
}

#define SV_CONSTANT_PATH(directory, name) "cpk_dat/common/match/constant/" directory "/" name ".json"

// The row order is part of the interface: match code asks for rows by index.
const FileEntry kFileTable[kFileCount] = {
    {SV_CONSTANT_PATH("match", "ball"), &CreateData<Ball>}, // 0
    {SV_CONSTANT_PATH("match", "blockDebug"), &CreateData<BlockDebug>}, // 1
    {SV_CONSTANT_PATH("match", "command"), &CreateData<Command>}, // 2
    {SV_CONSTANT_PATH("match", "cpuLevel"), &CreateData<CpuLevel>}, // 3
    {SV_CONSTANT_PATH("match", "cursor"), &CreateData<Cursor>}, // 4
    {SV_CONSTANT_PATH("match", "feint"), &CreateData<Feint>}, // 5
    {SV_CONSTANT_PATH("match", "injury"), &CreateData<Injury>}, // 6
    {SV_CONSTANT_PATH("match", "modeMatchup"), &CreateData<ModeMatchup>}, // 7
    {SV_CONSTANT_PATH("match", "vik15Test"), &CreateData<Vik15Test>}, // 8
    {SV_CONSTANT_PATH("match", "rating"), &CreateData<Rating>}, // 9
    {SV_CONSTANT_PATH("match", "setplayGuideCommon"), &CreateData<SetplayGuideCommon>}, // 10
    {SV_CONSTANT_PATH("match", "setplayGuideCornerKick"), &CreateData<SetplayGuideCornerKick>}, // 11
    {SV_CONSTANT_PATH("match", "setplayGuideFreeKickFar"), &CreateData<SetplayGuideFreeKickFar>}, // 12
    {SV_CONSTANT_PATH("match", "setplayGuideFreeKickMiddle"), &CreateData<SetplayGuideFreeKickMiddle>}, // 13
    {SV_CONSTANT_PATH("match", "setplayGuideFreeKickNear"), &CreateData<SetplayGuideFreeKickNear>}, // 14
    {SV_CONSTANT_PATH("match", "setplayGuideGoalKick"), &CreateData<SetplayGuideGoalKick>}, // 15
    {SV_CONSTANT_PATH("match", "teamEmotion"), &CreateData<TeamEmotion>}, // 16
    {SV_CONSTANT_PATH("match", "throwin"), &CreateData<Throwin>}, // 17
    {SV_CONSTANT_PATH("player", "avoid"), &CreateData<Avoid>}, // 18
    {SV_CONSTANT_PATH("player", "ballplayer"), &CreateData<Ballplayer>}, // 19
    {SV_CONSTANT_PATH("player", "ballplayerAnalyze"), &CreateData<BallplayerAnalyze>}, // 20
    {SV_CONSTANT_PATH("player", "ballplayerClear"), &CreateData<BallplayerClear>}, // 21
    {SV_CONSTANT_PATH("player", "ballplayerDebug"), &CreateData<BallplayerDebug>}, // 22
    {SV_CONSTANT_PATH("player", "ballplayerDribble"), &CreateData<BallplayerDribble>}, // 23
    {SV_CONSTANT_PATH("player", "ballplayerFeint"), &CreateData<BallplayerFeint>}, // 24
    {SV_CONSTANT_PATH("player", "ballplayerGk"), &CreateData<BallplayerGk>}, // 25
    {SV_CONSTANT_PATH("player", "ballplayerPass"), &CreateData<BallplayerPass>}, // 26
    {SV_CONSTANT_PATH("player", "ballplayerSetplay"), &CreateData<BallplayerSetplay>}, // 27
    {SV_CONSTANT_PATH("player", "ballplayerShoot"), &CreateData<BallplayerShoot>}, // 28
    {SV_CONSTANT_PATH("player", "block"), &CreateData<Block>}, // 29
    {SV_CONSTANT_PATH("player", "centering"), &CreateData<Centering>}, // 30
    {SV_CONSTANT_PATH("player", "contact"), &CreateData<Contact>}, // 31
    {SV_CONSTANT_PATH("player", "freekick"), &CreateData<Freekick>}, // 32
    {SV_CONSTANT_PATH("player", "gk"), &CreateData<Gk>}, // 33
    {SV_CONSTANT_PATH("player", "goalKick"), &CreateData<GoalKick>}, // 34
    {SV_CONSTANT_PATH("player", "longPass"), &CreateData<LongPass>}, // 35
    {SV_CONSTANT_PATH("player", "matchup"), &CreateData<Matchup>}, // 36
    {SV_CONSTANT_PATH("player", "motivation"), &CreateData<Motivation>}, // 37
    {SV_CONSTANT_PATH("player", "moveOnPass"), &CreateData<MoveOnPass>}, // 38
    {SV_CONSTANT_PATH("player", "passget"), &CreateData<Passget>}, // 39
    {SV_CONSTANT_PATH("player", "penaltykick"), &CreateData<Penaltykick>}, // 40
    {SV_CONSTANT_PATH("player", "playStyle"), &CreateData<PlayStyle>}, // 41
    {SV_CONSTANT_PATH("player", "press"), &CreateData<Press>}, // 42
    {SV_CONSTANT_PATH("player", "shoot"), &CreateData<Shoot>}, // 43
    {SV_CONSTANT_PATH("player", "sliding"), &CreateData<Sliding>}, // 44
    {SV_CONSTANT_PATH("player", "tackle"), &CreateData<Tackle>}, // 45
    {SV_CONSTANT_PATH("player", "throughpass"), &CreateData<Throughpass>}, // 46
    {SV_CONSTANT_PATH("stadium", "demoarea_st001"), &CreateData<StudiumPositionData>}, // 47
    {SV_CONSTANT_PATH("stadium", "demoarea_st003"), &CreateData<StudiumPositionData>}, // 48
    {SV_CONSTANT_PATH("stadium", "demoarea_st005"), &CreateData<StudiumPositionData>}, // 49
    {SV_CONSTANT_PATH("stadium", "demoarea_st007"), &CreateData<StudiumPositionData>}, // 50
    {SV_CONSTANT_PATH("stadium", "demoarea_st008"), &CreateData<StudiumPositionData>}, // 51
    {SV_CONSTANT_PATH("stadium", "demoarea_st011"), &CreateData<StudiumPositionData>}, // 52
    {SV_CONSTANT_PATH("stadium", "demoarea_st012"), &CreateData<StudiumPositionData>}, // 53
    {SV_CONSTANT_PATH("stadium", "demoarea_st013"), &CreateData<StudiumPositionData>}, // 54
    {SV_CONSTANT_PATH("stadium", "demoarea_st014"), &CreateData<StudiumPositionData>}, // 55
    {SV_CONSTANT_PATH("stadium", "demoarea_st015"), &CreateData<StudiumPositionData>}, // 56
    {SV_CONSTANT_PATH("stadium", "demoarea_st016"), &CreateData<StudiumPositionData>}, // 57
    {SV_CONSTANT_PATH("stadium", "demoarea_st017"), &CreateData<StudiumPositionData>}, // 58
    {SV_CONSTANT_PATH("stadium", "demoarea_st020"), &CreateData<StudiumPositionData>}, // 59
    {SV_CONSTANT_PATH("stadium", "demoarea_st021"), &CreateData<StudiumPositionData>}, // 60
    {SV_CONSTANT_PATH("stadium", "demoarea_st022"), &CreateData<StudiumPositionData>}, // 61
    {SV_CONSTANT_PATH("stadium", "demoarea_st023"), &CreateData<StudiumPositionData>}, // 62
    {SV_CONSTANT_PATH("stadium", "demoarea_st024"), &CreateData<StudiumPositionData>}, // 63
    {SV_CONSTANT_PATH("stadium", "demoarea_st025"), &CreateData<StudiumPositionData>}, // 64
    {SV_CONSTANT_PATH("stadium", "demoarea_st026"), &CreateData<StudiumPositionData>}, // 65
    {SV_CONSTANT_PATH("stadium", "demoarea_st027"), &CreateData<StudiumPositionData>}, // 66
    {SV_CONSTANT_PATH("stadium", "demoarea_st028"), &CreateData<StudiumPositionData>}, // 67
    {SV_CONSTANT_PATH("stadium", "demoarea_st029"), &CreateData<StudiumPositionData>}, // 68
    {SV_CONSTANT_PATH("stadium", "demoarea_st030"), &CreateData<StudiumPositionData>}, // 69
    {SV_CONSTANT_PATH("stadium", "demoarea_st031"), &CreateData<StudiumPositionData>}, // 70
    {SV_CONSTANT_PATH("stadium", "studiumPositionData"), &CreateData<StudiumPositionData>}, // 71
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st000"), &CreateData<StudiumPositionData>}, // 72
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st006"), &CreateData<StudiumPositionData>}, // 73
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st009"), &CreateData<StudiumPositionData>}, // 74
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st010"), &CreateData<StudiumPositionData>}, // 75
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st018"), &CreateData<StudiumPositionData>}, // 76
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st019"), &CreateData<StudiumPositionData>}, // 77
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st032"), &CreateData<StudiumPositionData>}, // 78
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st033"), &CreateData<StudiumPositionData>}, // 79
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st034"), &CreateData<StudiumPositionData>}, // 80
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st035"), &CreateData<StudiumPositionData>}, // 81
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st036"), &CreateData<StudiumPositionData>}, // 82
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st037"), &CreateData<StudiumPositionData>}, // 83
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st038"), &CreateData<StudiumPositionData>}, // 84
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st039"), &CreateData<StudiumPositionData>}, // 85
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st040"), &CreateData<StudiumPositionData>}, // 86
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st041"), &CreateData<StudiumPositionData>}, // 87
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st042"), &CreateData<StudiumPositionData>}, // 88
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st043"), &CreateData<StudiumPositionData>}, // 89
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st044"), &CreateData<StudiumPositionData>}, // 90
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st045"), &CreateData<StudiumPositionData>}, // 91
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st046"), &CreateData<StudiumPositionData>}, // 92
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st047"), &CreateData<StudiumPositionData>}, // 93
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st048"), &CreateData<StudiumPositionData>}, // 94
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st049"), &CreateData<StudiumPositionData>}, // 95
    {SV_CONSTANT_PATH("stadiumReserve", "demoarea_st050"), &CreateData<StudiumPositionData>}, // 96
    {SV_CONSTANT_PATH("team", "basePosition"), &CreateData<BasePosition>}, // 97
    {SV_CONSTANT_PATH("team", "centeringGet"), &CreateData<CenteringGet>}, // 98
    {SV_CONSTANT_PATH("team", "combination"), &CreateData<Combination>}, // 99
    {SV_CONSTANT_PATH("team", "defence"), &CreateData<Defence>}, // 100
    {SV_CONSTANT_PATH("team", "defenceCover"), &CreateData<DefenceCover>}, // 101
    {SV_CONSTANT_PATH("team", "defenceMark"), &CreateData<DefenceMark>}, // 102
    {SV_CONSTANT_PATH("team", "diagonalRun"), &CreateData<DiagonalRun>}, // 103
    {SV_CONSTANT_PATH("team", "lineBreak"), &CreateData<LineBreak>}, // 104
    {SV_CONSTANT_PATH("team", "overlap"), &CreateData<Overlap>}, // 105
    {SV_CONSTANT_PATH("team", "pairAnime"), &CreateData<PairAnime>}, // 106
    {SV_CONSTANT_PATH("team", "pullAway"), &CreateData<PullAway>}, // 107
    {SV_CONSTANT_PATH("team", "selectorVision"), &CreateData<SelectorVision>}, // 108
    {SV_CONSTANT_PATH("team", "spaceRun"), &CreateData<SpaceRun>}, // 109
    {SV_CONSTANT_PATH("team", "support"), &CreateData<Support>}, // 110
    {SV_CONSTANT_PATH("team", "teamId"), &CreateData<TeamId>}, // 111
    {SV_CONSTANT_PATH("tutorial", "Chip_shot"), &CreateData<TutorialNone>}, // 112
    {SV_CONSTANT_PATH("tutorial", "Clearing_the_ball"), &CreateData<TutorialNone>}, // 113
    {SV_CONSTANT_PATH("tutorial", "Controlled_shot"), &CreateData<TutorialNone>}, // 114
    {SV_CONSTANT_PATH("tutorial", "Corner_kick"), &CreateData<TutorialNone>}, // 115
    {SV_CONSTANT_PATH("tutorial", "Crossing"), &CreateData<TutorialNone>}, // 116
    {SV_CONSTANT_PATH("tutorial", "Dribbling"), &CreateData<TutorialNone>}, // 117
    {SV_CONSTANT_PATH("tutorial", "FeintsAndTricks"), &CreateData<TutorialNone>}, // 118
    {SV_CONSTANT_PATH("tutorial", "Free_kicks"), &CreateData<TutorialNone>}, // 119
    {SV_CONSTANT_PATH("tutorial", "Jinking_run"), &CreateData<TutorialNone>}, // 120
    {SV_CONSTANT_PATH("tutorial", "Lobbed_through_ball"), &CreateData<TutorialNone>}, // 121
    {SV_CONSTANT_PATH("tutorial", "One_vs_one"), &CreateData<TutorialNone>}, // 122
    {SV_CONSTANT_PATH("tutorial", "Passing"), &CreateData<TutorialNone>}, // 123
    {SV_CONSTANT_PATH("tutorial", "Pass_and_move"), &CreateData<TutorialNone>}, // 124
    {SV_CONSTANT_PATH("tutorial", "Penalty_kick"), &CreateData<TutorialNone>}, // 125
    {SV_CONSTANT_PATH("tutorial", "Penalty_kick_GK"), &CreateData<TutorialNone>}, // 126
    {SV_CONSTANT_PATH("tutorial", "Shooting"), &CreateData<TutorialNone>}, // 127
    {SV_CONSTANT_PATH("tutorial", "Sliding_tackle"), &CreateData<TutorialNone>}, // 128
    {SV_CONSTANT_PATH("tutorial", "Sprint"), &CreateData<TutorialNone>}, // 129
    {SV_CONSTANT_PATH("tutorial", "Switch_sides"), &CreateData<TutorialNone>}, // 130
    {SV_CONSTANT_PATH("tutorial", "Tackling"), &CreateData<TutorialNone>}, // 131
    {SV_CONSTANT_PATH("tutorial", "Teammate_contain"), &CreateData<TutorialNone>}, // 132
    {SV_CONSTANT_PATH("tutorial", "Through_ball"), &CreateData<TutorialNone>}, // 133
    {SV_CONSTANT_PATH("tutorial", "tutorialNone"), &CreateData<TutorialNone>}, // 134
    {SV_CONSTANT_PATH("tutorial", "tutorialSetting"), &CreateData<TutorialSetting>}, // 135
    {SV_CONSTANT_PATH("tutorial", "Volley"), &CreateData<TutorialNone>}, // 136
};

#undef SV_CONSTANT_PATH
} // namespace

std::int32_t GetFileCount()
{
    return kFileCount;
}

const FileEntry* GetFileEntry(std::int32_t row)
{
    return row >= 0 && row < kFileCount ? &kFileTable[row] : nullptr;
}
} // namespace constant
