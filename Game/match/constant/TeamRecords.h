#pragma once
// The value records of the rows of team/: base positions, defence, off-ball runs and the team identifiers.
// Each record lists its members in the order of its keys, which is also the order of its values
// in a binary image; Visit hands every member with its key to a reader, writer or comparer.
#include <cstdint>
#include <string>

namespace constant
{
struct BasePositionBase
{
    float adjustAngle_FreeKickSupport = 0.0f, adjustBackOF = 0.0f, adjustCloseZRate_FreeKick = 0.0f,
        adjustDefenceLine_ForeCheck = 0.0f, adjustDefenceLine_Retreat = 0.0f,
        adjustDfLineWidth_GoalKick = 0.0f, adjustDistX_Throwin_CB = 0.0f, adjustDiv = 0.0f;
    std::int32_t adjustEnemyZ = 0;
    float adjustFrontOF = 0.0f, adjustFwLine = 0.0f;
    std::int32_t adjustGapDfLine = 0;
    bool adjustGapDfLineAction = false;
    std::int32_t adjustMoveEnemySide = 0;
    float adjustReturnDist = 0.0f;
    bool adjustSetplay = false;
    float adjustSideZ = 0.0f, adjustSideZ_concept_side = 0.0f;
    bool adjustSlideMoveSpeed = false;
    float adjustSpaceCoverRate = 0.0f, adjustSupportDist_FreeKick = 0.0f, adjustXCompactFW = 0.0f,
        adjustXFromAttackAwareness3 = 0.0f, adjustXFromAttackAwareness4 = 0.0f, adjustX_FreeKick = 0.0f,
        adjustZCompact = 0.0f, adjustZMinCompact = 0.0f, adjustZOneSideCut = 0.0f, adjustZRate_cover = 0.0f,
        adjustZ_FreeKick = 0.0f;
    std::int32_t attackLevel = 0;
    float attackLevelAdjustX = 0.0f;
    std::int32_t backOffsideLine = 0, ballSideOpen = 0;
    float baseCloseZRate_FreeKick = 0.0f, baseDist_FreeKick = 0.0f, baseMfTargetLineWidth = 0.0f;
    bool changeDefenceNumberFromSituation = false;
    float changeWidthRate = 0.0f, checkAdjustDist = 0.0f, checkBaseDist = 0.0f, checkReturnDist = 0.0f,
        checkReturnDistX = 0.0f, checkReturnDistZ = 0.0f, checkZRate_cover = 0.0f, closePenetrateZRate = 0.0f,
        closeRate_DF_FW = 0.0f, closeRate_DF_FW_Retreat = 0.0f, closeSideZRate = 0.0f,
        closeZRateThrowin = 0.0f;
    std::int32_t cornerKickOffencePlayerNumber = 0, cornerKickType = 0;
    float cornerkickDefenceMFSide = 0.0f, cornerkickDefenceMFWidth = 0.0f, coverLimitXRate = 0.0f,
        coverRateZ = 0.0f;
    std::int32_t defenceCompact = 0;
    bool defenceFormationTest1 = false, defenceFormationTest2 = false, dfAdjustZ = false;
    float dfAdjustZCheckLenMax = 0.0f, dfAdjustZCheckLenMin = 0.0f, dfAdjustZCheckWidthMax = 0.0f,
        dfAdjustZCheckWidthMin = 0.0f, dfAdjustZRateMax = 0.0f, dfAttackWidthBack = 0.0f;
    bool dfAttackWidthForce = false;
    float dfAttackWidthFront = 0.0f, dfAttackWidthMarginBack = 0.0f, dfAttackWidthMarginFront = 0.0f;
    bool dfCoverAdjustX = false, dfCoverEnable = false, dfForceAverageZ = false;
    float dfGroupRate = 0.0f;
    std::int32_t dfLine = 0;
    float dfLineAdjustMax = 0.0f, dfLineAdjustMin = 0.0f, dfLineBack = 0.0f, dfLineCenterAdjustMax = 0.0f,
        dfLineCenterAdjustMin = 0.0f, dfLineCloseRate = 0.0f, dfLineRate = 0.0f, dfLineRate_goalKick = 0.0f,
        dfLineWidth_3 = 0.0f, dfLineWidth_4 = 0.0f, dfLineWidth_5 = 0.0f, dfLineWidth_Corner = 0.0f;
    bool dfUserPositionAdjustEnable = false;
    float dfUserPositionAdjustRate = 0.0f;
    std::int32_t dfUserPositionAdjustTime = 0;
    float diffRestartX_End = 0.0f, diffRestartX_Start = 0.0f, forceDashDistDefence = 0.0f,
        forceDashDistOffence = 0.0f, forceJogDist = 0.0f, forceWalkDist = 0.0f, freeKickAdjustRateX_MF = 0.0f,
        freeKickAdjustRateZ = 0.0f, freeKickAdjustRateZ_FW = 0.0f;
    std::int32_t freekickAttackAddNum = 0, freekickAttackForce0 = 0, freekickAttackForce1 = 0,
        freekickAttackForce2 = 0;
    float fwGroupRate = 0.0f, gklAdjustRateX = 0.0f, gklAdjustRateZ_DF = 0.0f, gklAdjustRateZ_FW = 0.0f,
        gklAdjustRateZ_MF = 0.0f, gklBaseX = 0.0f, gklBaseZRate = 0.0f, gklDefenceBackRate = 0.0f,
        gklSupportRate = 0.0f, gklWidthZ = 0.0f, gksAdjustRateX = 0.0f, gksAdjustRateZ_DF = 0.0f,
        gksAdjustRateZ_FW = 0.0f, gksAdjustRateZ_MF = 0.0f, gksBaseX = 0.0f, gksBaseZRate = 0.0f,
        gksDefenceBackRate = 0.0f, gksHalfLineRateX_SB = 0.0f, gksPenaltyLineRateX_DF = 0.0f,
        gksSideLineRateZ_SB = 0.0f, gksWidthZ = 0.0f;
    std::int32_t isAdverse = 0;
    bool isUseDashSituation = false;
    float jogMfLineScore = 0.0f;
    std::int32_t keepDfTargetLineX = 0;
    float kickoffDfLineX = 0.0f, lastLineCloseMaxRate = 0.0f, lengthDf = 0.0f, lengthDf_Retreat = 0.0f,
        lengthOf = 0.0f, limitBesideWidth = 0.0f, limitBesideWidth_df = 0.0f;
    std::int32_t lineControl = 0;
    float lowerConnectionParam = 0.0f;
    std::int32_t marginPredictionFrameAdjust = 0, marginPredictionFrameBase = 0;
    float marginSide = 0.0f, marginTargetLineX = 0.0f, margin_restartX = 0.0f, matchUpContinueRate = 0.0f,
        matchUpContinueRate_FW_MF = 0.0f, maxCloseXRate_FreeKick = 0.0f, maxWaitTime = 0.0f,
        mfAdjustMaxRateX = 0.0f, mfGroupRate = 0.0f, mfLineRate = 0.0f, mfLineScore_adjustMax = 0.0f,
        mfPushUpRate = 0.0f, mfPushUpRate_offencive = 0.0f, minDistMF_DF = 0.0f, minDistMF_FW = 0.0f,
        minWidth = 0.0f, minWidth_GoalKick = 0.0f, moveStartDist = 0.0f, offenceWideLength = 0.0f,
        offenceWideLength_concept_side = 0.0f;
    bool offenceZposiAdjust = false;
    float offenceZposiAdjustDist = 0.0f;
    bool onPassCourse = false;
    float openSideAdjustZRate = 0.0f, player_count_backDistX = 0.0f, player_count_frontDistX = 0.0f,
        player_count_height = 0.0f, pressRate = 0.0f;
    std::int32_t pushUpSide = 0, pushUpSideBack = 0;
    float rangeX_Throwin_CB = 0.0f, setPlayDeclineRate = 0.0f, setplayToInplayHeightMax = 0.0f,
        setplayToInplayHeightMin = 0.0f, sideBackPushUpRate = 0.0f;
    std::int32_t sideClose = 0;
    float sideCloseRate = 0.0f;
    bool slide = false;
    float slideDistMax = 0.0f, slideDistMin = 0.0f, slideJudgeWidthBase = 0.0f, slideJudgeWidthMargin = 0.0f;
    std::int32_t slideKind = 0;
    float slideWidth = 0.0f;
    std::int32_t slowDownArrivalFrame = 0, slowDownDefenceLine = 0;
    bool slowDownFw = false;
    std::int32_t slowDownMySide = 0, slowDownPassFrame = 0;
    float spaceCoverRate = 0.0f, speedDownRunDist = 0.0f, speedUpRunDist = 0.0f;
    std::int32_t speedUpTargetLine = 0;
    float supportDist_FreeKick = 0.0f, targetLineXVariation = 0.0f, targetLineZVariation = 0.0f;
    bool teamToGroupAdjustEnable = false;
    float teamToGroupAdjustEnd = 0.0f, teamToGroupAdjustStart = 0.0f, throwinLengthDf = 0.0f,
        throwinWidthZ = 0.0f;
    std::int32_t transitionOpenZ = 0, transitionPriorityX = 0, transitionSec = 0, transitionSmooth = 0;
    float upperConnectionParam = 0.0f, walkMfLineScore = 0.0f, wideRate = 0.0f;
    bool xposiRateCustom = false;

    template <class V> void Visit(V& v)
    {
        v("adjustAngle_FreeKickSupport", adjustAngle_FreeKickSupport);
        v("adjustBackOF", adjustBackOF);
        v("adjustCloseZRate_FreeKick", adjustCloseZRate_FreeKick);
        v("adjustDefenceLine_ForeCheck", adjustDefenceLine_ForeCheck);
        v("adjustDefenceLine_Retreat", adjustDefenceLine_Retreat);
        v("adjustDfLineWidth_GoalKick", adjustDfLineWidth_GoalKick);
        v("adjustDistX_Throwin_CB", adjustDistX_Throwin_CB);
        v("adjustDiv", adjustDiv);
        v("adjustEnemyZ", adjustEnemyZ);
        v("adjustFrontOF", adjustFrontOF);
        v("adjustFwLine", adjustFwLine);
        v("adjustGapDfLine", adjustGapDfLine);
        v("adjustGapDfLineAction", adjustGapDfLineAction);
        v("adjustMoveEnemySide", adjustMoveEnemySide);
        v("adjustReturnDist", adjustReturnDist);
        v("adjustSetplay", adjustSetplay);
        v("adjustSideZ", adjustSideZ);
        v("adjustSideZ_concept_side", adjustSideZ_concept_side);
        v("adjustSlideMoveSpeed", adjustSlideMoveSpeed);
        v("adjustSpaceCoverRate", adjustSpaceCoverRate);
        v("adjustSupportDist_FreeKick", adjustSupportDist_FreeKick);
        v("adjustXCompactFW", adjustXCompactFW);
        v("adjustXFromAttackAwareness3", adjustXFromAttackAwareness3);
        v("adjustXFromAttackAwareness4", adjustXFromAttackAwareness4);
        v("adjustX_FreeKick", adjustX_FreeKick);
        v("adjustZCompact", adjustZCompact);
        v("adjustZMinCompact", adjustZMinCompact);
        v("adjustZOneSideCut", adjustZOneSideCut);
        v("adjustZRate_cover", adjustZRate_cover);
        v("adjustZ_FreeKick", adjustZ_FreeKick);
        v("attackLevel", attackLevel);
        v("attackLevelAdjustX", attackLevelAdjustX);
        v("backOffsideLine", backOffsideLine);
        v("ballSideOpen", ballSideOpen);
        v("baseCloseZRate_FreeKick", baseCloseZRate_FreeKick);
        v("baseDist_FreeKick", baseDist_FreeKick);
        v("baseMfTargetLineWidth", baseMfTargetLineWidth);
        v("changeDefenceNumberFromSituation", changeDefenceNumberFromSituation);
        v("changeWidthRate", changeWidthRate);
        v("checkAdjustDist", checkAdjustDist);
        v("checkBaseDist", checkBaseDist);
        v("checkReturnDist", checkReturnDist);
        v("checkReturnDistX", checkReturnDistX);
        v("checkReturnDistZ", checkReturnDistZ);
        v("checkZRate_cover", checkZRate_cover);
        v("closePenetrateZRate", closePenetrateZRate);
        v("closeRate_DF_FW", closeRate_DF_FW);
        v("closeRate_DF_FW_Retreat", closeRate_DF_FW_Retreat);
        v("closeSideZRate", closeSideZRate);
        v("closeZRateThrowin", closeZRateThrowin);
        v("cornerKickOffencePlayerNumber", cornerKickOffencePlayerNumber);
        v("cornerKickType", cornerKickType);
        v("cornerkickDefenceMFSide", cornerkickDefenceMFSide);
        v("cornerkickDefenceMFWidth", cornerkickDefenceMFWidth);
        v("coverLimitXRate", coverLimitXRate);
        v("coverRateZ", coverRateZ);
        v("defenceCompact", defenceCompact);
        v("defenceFormationTest1", defenceFormationTest1);
        v("defenceFormationTest2", defenceFormationTest2);
        v("dfAdjustZ", dfAdjustZ);
        v("dfAdjustZCheckLenMax", dfAdjustZCheckLenMax);
        v("dfAdjustZCheckLenMin", dfAdjustZCheckLenMin);
        v("dfAdjustZCheckWidthMax", dfAdjustZCheckWidthMax);
        v("dfAdjustZCheckWidthMin", dfAdjustZCheckWidthMin);
        v("dfAdjustZRateMax", dfAdjustZRateMax);
        v("dfAttackWidthBack", dfAttackWidthBack);
        v("dfAttackWidthForce", dfAttackWidthForce);
        v("dfAttackWidthFront", dfAttackWidthFront);
        v("dfAttackWidthMarginBack", dfAttackWidthMarginBack);
        v("dfAttackWidthMarginFront", dfAttackWidthMarginFront);
        v("dfCoverAdjustX", dfCoverAdjustX);
        v("dfCoverEnable", dfCoverEnable);
        v("dfForceAverageZ", dfForceAverageZ);
        v("dfGroupRate", dfGroupRate);
        v("dfLine", dfLine);
        v("dfLineAdjustMax", dfLineAdjustMax);
        v("dfLineAdjustMin", dfLineAdjustMin);
        v("dfLineBack", dfLineBack);
        v("dfLineCenterAdjustMax", dfLineCenterAdjustMax);
        v("dfLineCenterAdjustMin", dfLineCenterAdjustMin);
        v("dfLineCloseRate", dfLineCloseRate);
        v("dfLineRate", dfLineRate);
        v("dfLineRate_goalKick", dfLineRate_goalKick);
        v("dfLineWidth_3", dfLineWidth_3);
        v("dfLineWidth_4", dfLineWidth_4);
        v("dfLineWidth_5", dfLineWidth_5);
        v("dfLineWidth_Corner", dfLineWidth_Corner);
        v("dfUserPositionAdjustEnable", dfUserPositionAdjustEnable);
        v("dfUserPositionAdjustRate", dfUserPositionAdjustRate);
        v("dfUserPositionAdjustTime", dfUserPositionAdjustTime);
        v("diffRestartX_End", diffRestartX_End);
        v("diffRestartX_Start", diffRestartX_Start);
        v("forceDashDistDefence", forceDashDistDefence);
        v("forceDashDistOffence", forceDashDistOffence);
        v("forceJogDist", forceJogDist);
        v("forceWalkDist", forceWalkDist);
        v("freeKickAdjustRateX_MF", freeKickAdjustRateX_MF);
        v("freeKickAdjustRateZ", freeKickAdjustRateZ);
        v("freeKickAdjustRateZ_FW", freeKickAdjustRateZ_FW);
        v("freekickAttackAddNum", freekickAttackAddNum);
        v("freekickAttackForce0", freekickAttackForce0);
        v("freekickAttackForce1", freekickAttackForce1);
        v("freekickAttackForce2", freekickAttackForce2);
        v("fwGroupRate", fwGroupRate);
        v("gklAdjustRateX", gklAdjustRateX);
        v("gklAdjustRateZ_DF", gklAdjustRateZ_DF);
        v("gklAdjustRateZ_FW", gklAdjustRateZ_FW);
        v("gklAdjustRateZ_MF", gklAdjustRateZ_MF);
        v("gklBaseX", gklBaseX);
        v("gklBaseZRate", gklBaseZRate);
        v("gklDefenceBackRate", gklDefenceBackRate);
        v("gklSupportRate", gklSupportRate);
        v("gklWidthZ", gklWidthZ);
        v("gksAdjustRateX", gksAdjustRateX);
        v("gksAdjustRateZ_DF", gksAdjustRateZ_DF);
        v("gksAdjustRateZ_FW", gksAdjustRateZ_FW);
        v("gksAdjustRateZ_MF", gksAdjustRateZ_MF);
        v("gksBaseX", gksBaseX);
        v("gksBaseZRate", gksBaseZRate);
        v("gksDefenceBackRate", gksDefenceBackRate);
        v("gksHalfLineRateX_SB", gksHalfLineRateX_SB);
        v("gksPenaltyLineRateX_DF", gksPenaltyLineRateX_DF);
        v("gksSideLineRateZ_SB", gksSideLineRateZ_SB);
        v("gksWidthZ", gksWidthZ);
        v("isAdverse", isAdverse);
        v("isUseDashSituation", isUseDashSituation);
        v("jogMfLineScore", jogMfLineScore);
        v("keepDfTargetLineX", keepDfTargetLineX);
        v("kickoffDfLineX", kickoffDfLineX);
        v("lastLineCloseMaxRate", lastLineCloseMaxRate);
        v("lengthDf", lengthDf);
        v("lengthDf_Retreat", lengthDf_Retreat);
        v("lengthOf", lengthOf);
        v("limitBesideWidth", limitBesideWidth);
        v("limitBesideWidth_df", limitBesideWidth_df);
        v("lineControl", lineControl);
        v("lowerConnectionParam", lowerConnectionParam);
        v("marginPredictionFrameAdjust", marginPredictionFrameAdjust);
        v("marginPredictionFrameBase", marginPredictionFrameBase);
        v("marginSide", marginSide);
        v("marginTargetLineX", marginTargetLineX);
        v("margin_restartX", margin_restartX);
        v("matchUpContinueRate", matchUpContinueRate);
        v("matchUpContinueRate_FW_MF", matchUpContinueRate_FW_MF);
        v("maxCloseXRate_FreeKick", maxCloseXRate_FreeKick);
        v("maxWaitTime", maxWaitTime);
        v("mfAdjustMaxRateX", mfAdjustMaxRateX);
        v("mfGroupRate", mfGroupRate);
        v("mfLineRate", mfLineRate);
        v("mfLineScore_adjustMax", mfLineScore_adjustMax);
        v("mfPushUpRate", mfPushUpRate);
        v("mfPushUpRate_offencive", mfPushUpRate_offencive);
        v("minDistMF_DF", minDistMF_DF);
        v("minDistMF_FW", minDistMF_FW);
        v("minWidth", minWidth);
        v("minWidth_GoalKick", minWidth_GoalKick);
        v("moveStartDist", moveStartDist);
        v("offenceWideLength", offenceWideLength);
        v("offenceWideLength_concept_side", offenceWideLength_concept_side);
        v("offenceZposiAdjust", offenceZposiAdjust);
        v("offenceZposiAdjustDist", offenceZposiAdjustDist);
        v("onPassCourse", onPassCourse);
        v("openSideAdjustZRate", openSideAdjustZRate);
        v("player_count_backDistX", player_count_backDistX);
        v("player_count_frontDistX", player_count_frontDistX);
        v("player_count_height", player_count_height);
        v("pressRate", pressRate);
        v("pushUpSide", pushUpSide);
        v("pushUpSideBack", pushUpSideBack);
        v("rangeX_Throwin_CB", rangeX_Throwin_CB);
        v("setPlayDeclineRate", setPlayDeclineRate);
        v("setplayToInplayHeightMax", setplayToInplayHeightMax);
        v("setplayToInplayHeightMin", setplayToInplayHeightMin);
        v("sideBackPushUpRate", sideBackPushUpRate);
        v("sideClose", sideClose);
        v("sideCloseRate", sideCloseRate);
        v("slide", slide);
        v("slideDistMax", slideDistMax);
        v("slideDistMin", slideDistMin);
        v("slideJudgeWidthBase", slideJudgeWidthBase);
        v("slideJudgeWidthMargin", slideJudgeWidthMargin);
        v("slideKind", slideKind);
        v("slideWidth", slideWidth);
        v("slowDownArrivalFrame", slowDownArrivalFrame);
        v("slowDownDefenceLine", slowDownDefenceLine);
        v("slowDownFw", slowDownFw);
        v("slowDownMySide", slowDownMySide);
        v("slowDownPassFrame", slowDownPassFrame);
        v("spaceCoverRate", spaceCoverRate);
        v("speedDownRunDist", speedDownRunDist);
        v("speedUpRunDist", speedUpRunDist);
        v("speedUpTargetLine", speedUpTargetLine);
        v("supportDist_FreeKick", supportDist_FreeKick);
        v("targetLineXVariation", targetLineXVariation);
        v("targetLineZVariation", targetLineZVariation);
        v("teamToGroupAdjustEnable", teamToGroupAdjustEnable);
        v("teamToGroupAdjustEnd", teamToGroupAdjustEnd);
        v("teamToGroupAdjustStart", teamToGroupAdjustStart);
        v("throwinLengthDf", throwinLengthDf);
        v("throwinWidthZ", throwinWidthZ);
        v("transitionOpenZ", transitionOpenZ);
        v("transitionPriorityX", transitionPriorityX);
        v("transitionSec", transitionSec);
        v("transitionSmooth", transitionSmooth);
        v("upperConnectionParam", upperConnectionParam);
        v("walkMfLineScore", walkMfLineScore);
        v("wideRate", wideRate);
        v("xposiRateCustom", xposiRateCustom);
    }
};

struct CenteringGetBase
{
    std::int32_t centeringGetPattern = 0;

    template <class V> void Visit(V& v)
    {
        v("centeringGetPattern", centeringGetPattern);
    }
};

struct CombinationBase
{
    struct CombsComRecord
    {
        std::int32_t area = 0, kind = 0;

        template <class V> void Visit(V& v)
        {
            v("area", area);
            v("kind", kind);
        }
    };

    struct CombsSideRecord
    {
        struct CombsRecord
        {
            std::int32_t area = 0, kind = 0;

            template <class V> void Visit(V& v)
            {
                v("area", area);
                v("kind", kind);
            }
        };

        CombsRecord combs[11];

        template <class V> void Visit(V& v)
        {
            v("combs", combs);
        }
    };

    float checkDist = 0.0f, checkWedgeAngle = 0.0f, checkWedgeFarX = 0.0f, checkWedgeNearX = 0.0f,
        checkWedgeOffsideX = 0.0f, checkZ = 0.0f;
    CombsComRecord combsCom[3];
    CombsSideRecord combsSide[2];
    bool useJson = false;

    template <class V> void Visit(V& v)
    {
        v("checkDist", checkDist);
        v("checkWedgeAngle", checkWedgeAngle);
        v("checkWedgeFarX", checkWedgeFarX);
        v("checkWedgeNearX", checkWedgeNearX);
        v("checkWedgeOffsideX", checkWedgeOffsideX);
        v("checkZ", checkZ);
        v("combsCom", combsCom);
        v("combsSide", combsSide);
        v("useJson", useJson);
    }
};

struct DefenceBase
{
    float adjustDribbleWaitTimer = 0.0f, adjustSandDist = 0.0f, continueAdvantageDelay = 0.0f,
        continueAdvantagePress = 0.0f, courseCutCheckRange = 0.0f, courseCutTargetDistFar = 0.0f,
        courseCutTargetDistNear = 0.0f, lowerConnectionParam = 0.0f,
        matchUpAdjustLineCheckDistDefensiveAwareness3 = 0.0f,
        matchUpAdjustLineCheckDistDefensiveAwareness4 = 0.0f, matchUpBackFollowAngle = 0.0f;
    std::int32_t matchUpBallFutureFrame = 0;
    float matchUpContinueAddBackFollowAngle = 0.0f, matchUpContinueAddBallDist = 0.0f,
        matchUpContinueAddDfXLimit = 0.0f, matchUpContinueAddMfXLimit = 0.0f, matchUpContinueAddZLimit = 0.0f,
        matchUpContinueDistSub = 0.0f;
    std::int32_t matchUpCountMidToLastDefault = 0, matchUpCountOverTopDanger = 0,
        matchUpCountOverTopDefault = 0, matchUpCountTopToMidCaution = 0, matchUpCountTopToMidSafe = 0;
    float matchUpDfXLimit = 0.0f, matchUpFwXLimit = 0.0f, matchUpLimitDistDefensiveAwareness0 = 0.0f,
        matchUpLimitDistDefensiveAwareness1 = 0.0f, matchUpMfXLimit = 0.0f, matchUpMustContinueDist = 0.0f;
    std::int32_t matchUpStartLine = 0;
    float matchUpStartLineMax = 0.0f, matchUpZLimit = 0.0f, maxSandDist = 0.0f, maxWaitTime = 0.0f;
    std::int32_t predictionFrame = 0;
    float upperConnectionParam = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("adjustDribbleWaitTimer", adjustDribbleWaitTimer);
        v("adjustSandDist", adjustSandDist);
        v("continueAdvantageDelay", continueAdvantageDelay);
        v("continueAdvantagePress", continueAdvantagePress);
        v("courseCutCheckRange", courseCutCheckRange);
        v("courseCutTargetDistFar", courseCutTargetDistFar);
        v("courseCutTargetDistNear", courseCutTargetDistNear);
        v("lowerConnectionParam", lowerConnectionParam);
        v("matchUpAdjustLineCheckDistDefensiveAwareness3", matchUpAdjustLineCheckDistDefensiveAwareness3);
        v("matchUpAdjustLineCheckDistDefensiveAwareness4", matchUpAdjustLineCheckDistDefensiveAwareness4);
        v("matchUpBackFollowAngle", matchUpBackFollowAngle);
        v("matchUpBallFutureFrame", matchUpBallFutureFrame);
        v("matchUpContinueAddBackFollowAngle", matchUpContinueAddBackFollowAngle);
        v("matchUpContinueAddBallDist", matchUpContinueAddBallDist);
        v("matchUpContinueAddDfXLimit", matchUpContinueAddDfXLimit);
        v("matchUpContinueAddMfXLimit", matchUpContinueAddMfXLimit);
        v("matchUpContinueAddZLimit", matchUpContinueAddZLimit);
        v("matchUpContinueDistSub", matchUpContinueDistSub);
        v("matchUpCountMidToLastDefault", matchUpCountMidToLastDefault);
        v("matchUpCountOverTopDanger", matchUpCountOverTopDanger);
        v("matchUpCountOverTopDefault", matchUpCountOverTopDefault);
        v("matchUpCountTopToMidCaution", matchUpCountTopToMidCaution);
        v("matchUpCountTopToMidSafe", matchUpCountTopToMidSafe);
        v("matchUpDfXLimit", matchUpDfXLimit);
        v("matchUpFwXLimit", matchUpFwXLimit);
        v("matchUpLimitDistDefensiveAwareness0", matchUpLimitDistDefensiveAwareness0);
        v("matchUpLimitDistDefensiveAwareness1", matchUpLimitDistDefensiveAwareness1);
        v("matchUpMfXLimit", matchUpMfXLimit);
        v("matchUpMustContinueDist", matchUpMustContinueDist);
        v("matchUpStartLine", matchUpStartLine);
        v("matchUpStartLineMax", matchUpStartLineMax);
        v("matchUpZLimit", matchUpZLimit);
        v("maxSandDist", maxSandDist);
        v("maxWaitTime", maxWaitTime);
        v("predictionFrame", predictionFrame);
        v("upperConnectionParam", upperConnectionParam);
    }
};

struct DefenceCoverBase
{
    float adjustAngleOneSideCutRev = 0.0f, adjustAngleRate = 0.0f, adjustCorrectDist = 0.0f,
        adjustDistDelay = 0.0f, adjustDistOneSideCutRev = 0.0f, adjustZ = 0.0f, adjustZRate = 0.0f,
        baseAngleCutLongitudinal0 = 0.0f, baseAngleCutLongitudinal1 = 0.0f, baseAngleCutSide0 = 0.0f,
        baseAngleCutSide1 = 0.0f, baseAngleOneSideCutRev = 0.0f, checkDistBaseToCover = 0.0f,
        checkDistTransToCover = 0.0f, correctAdjustAngle = 0.0f, correctAngleWidth0 = 0.0f,
        correctAngleWidth1 = 0.0f, correctDist0 = 0.0f, correctDist1 = 0.0f, coverAdjustAngle = 0.0f,
        coverAdjustDist = 0.0f, coverAngle = 0.0f, coverDfAngle = 0.0f, coverDfAngle2 = 0.0f,
        coverDist = 0.0f, coverPenaltyAngle = 0.0f, diffContinueTargetLineX = 0.0f, diffTargetLineX = 0.0f;
    std::int32_t futureFrame = 0;
    bool isNearPlayerAssign = false;
    float limitDistX_MfLine = 0.0f, mfLimitRate = 0.0f, minCoverDist = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("adjustAngleOneSideCutRev", adjustAngleOneSideCutRev);
        v("adjustAngleRate", adjustAngleRate);
        v("adjustCorrectDist", adjustCorrectDist);
        v("adjustDistDelay", adjustDistDelay);
        v("adjustDistOneSideCutRev", adjustDistOneSideCutRev);
        v("adjustZ", adjustZ);
        v("adjustZRate", adjustZRate);
        v("baseAngleCutLongitudinal0", baseAngleCutLongitudinal0);
        v("baseAngleCutLongitudinal1", baseAngleCutLongitudinal1);
        v("baseAngleCutSide0", baseAngleCutSide0);
        v("baseAngleCutSide1", baseAngleCutSide1);
        v("baseAngleOneSideCutRev", baseAngleOneSideCutRev);
        v("checkDistBaseToCover", checkDistBaseToCover);
        v("checkDistTransToCover", checkDistTransToCover);
        v("correctAdjustAngle", correctAdjustAngle);
        v("correctAngleWidth0", correctAngleWidth0);
        v("correctAngleWidth1", correctAngleWidth1);
        v("correctDist0", correctDist0);
        v("correctDist1", correctDist1);
        v("coverAdjustAngle", coverAdjustAngle);
        v("coverAdjustDist", coverAdjustDist);
        v("coverAngle", coverAngle);
        v("coverDfAngle", coverDfAngle);
        v("coverDfAngle2", coverDfAngle2);
        v("coverDist", coverDist);
        v("coverPenaltyAngle", coverPenaltyAngle);
        v("diffContinueTargetLineX", diffContinueTargetLineX);
        v("diffTargetLineX", diffTargetLineX);
        v("futureFrame", futureFrame);
        v("isNearPlayerAssign", isNearPlayerAssign);
        v("limitDistX_MfLine", limitDistX_MfLine);
        v("mfLimitRate", mfLimitRate);
        v("minCoverDist", minCoverDist);
    }
};

struct DefenceMarkBase
{
    float addAngleKickOff = 0.0f;
    std::int32_t addRemainMarkXDistDf = 0;
    float adjustApproachRateMax_inOffenceDir = 0.0f, adjustContinueDistTeamWork = 0.0f,
        adjustCrossDistTeamWork = 0.0f, adjustDistBoxToBox = 0.0f, approachRateMax = 0.0f,
        approachRateMax_buildUp = 0.0f, approachRateMax_side = 0.0f;
    std::int32_t backAngleLimitGoal = 0, backAngleLimitSide = 0;
    float ballBackAngleForLineUp = 0.0f, checkBackFollowDist = 0.0f, checkBackFollowDist_BoxToBox = 0.0f,
        checkBackFollowRemainDist = 0.0f, checkBackFollowRemainDist_BoxToBox = 0.0f,
        checkBackFollowZoneDist = 0.0f, checkBackFollowZoneDist_BoxToBox = 0.0f;
    std::int32_t checkCenterPlayLastXDist = 0, checkCenterPlayLastXDistRemain = 0,
        checkCenterPlayZPosRemain = 0;
    float checkFrontPlayPointDist = 0.0f;
    std::int32_t checkRearOffenceDist = 0, checkRearOffenceDistFar = 0, checkReverseSideXDist = 0,
        checkTargetGoalDist = 0;
    float checkZoneAreaRate = 0.0f, checkZoneAreaRate_BoxToBox = 0.0f, continueAddAngleLimit = 0.0f;
    std::int32_t continueAddStartLine = 0, continueAddWideLimit = 0, cornerKickTime = 0;
    float dfZZoneRange = 0.0f, distDash = 0.0f, distDashMargin = 0.0f, distDash_course = 0.0f, distJog = 0.0f,
        distJogMargin = 0.0f, distJog_course = 0.0f, distRun = 0.0f, distRunMargin = 0.0f,
        distRun_course = 0.0f, gapDist = 0.0f, keepDistForGap = 0.0f, markContinueAddDistDF = 0.0f,
        markContinueDist = 0.0f, markContinueDist_BoxToBox = 0.0f;
    std::int32_t mfZZoneRange = 0;
    float needMarkAngleBase = 0.0f, needMarkDistGKShort = 0.0f, needMarkOverLastLineDist = 0.0f;
    std::int32_t noCrossCheckDist = 0;
    float preLastDistForGap = 0.0f;
    std::int32_t predictionFrame = 0;
    float releaseCheckTargetAngle = 0.0f, releaseCheckTargetDfLineDist = 0.0f,
        releaseCheckTargetMarkedAngle = 0.0f;
    std::int32_t releaseCheckTargetMarkedDist = 0, releaseTargetDist = 0;
    float remainMarkXLimit = 0.0f, remainMarkXLimit_BoxToBox = 0.0f, remainMarkZLimit = 0.0f,
        remainMarkZLimit_BoxToBox = 0.0f;
    std::int32_t reverseSideAddWideLimit = 0;
    float targetBallAngleForGap = 0.0f, targetLastDistForGap = 0.0f, targetLineDistForLineUp = 0.0f,
        targetPlayDistForLineUp = 0.0f, tmpCheckZoneMarkDist = 0.0f;
    bool useCoverMoveSpeed = false;
    std::int32_t zoneFrontXMf = 0;
    float zoneMarkXLimit = 0.0f, zoneMarkXLimit_BoxToBox = 0.0f, zoneMarkZLimit = 0.0f,
        zoneMarkZLimit_BoxToBox = 0.0f, zoneZRange = 0.0f;
    std::int32_t zoneZRangeAlone = 0;

    template <class V> void Visit(V& v)
    {
        v("addAngleKickOff", addAngleKickOff);
        v("addRemainMarkXDistDf", addRemainMarkXDistDf);
        v("adjustApproachRateMax_inOffenceDir", adjustApproachRateMax_inOffenceDir);
        v("adjustContinueDistTeamWork", adjustContinueDistTeamWork);
        v("adjustCrossDistTeamWork", adjustCrossDistTeamWork);
        v("adjustDistBoxToBox", adjustDistBoxToBox);
        v("approachRateMax", approachRateMax);
        v("approachRateMax_buildUp", approachRateMax_buildUp);
        v("approachRateMax_side", approachRateMax_side);
        v("backAngleLimitGoal", backAngleLimitGoal);
        v("backAngleLimitSide", backAngleLimitSide);
        v("ballBackAngleForLineUp", ballBackAngleForLineUp);
        v("checkBackFollowDist", checkBackFollowDist);
        v("checkBackFollowDist_BoxToBox", checkBackFollowDist_BoxToBox);
        v("checkBackFollowRemainDist", checkBackFollowRemainDist);
        v("checkBackFollowRemainDist_BoxToBox", checkBackFollowRemainDist_BoxToBox);
        v("checkBackFollowZoneDist", checkBackFollowZoneDist);
        v("checkBackFollowZoneDist_BoxToBox", checkBackFollowZoneDist_BoxToBox);
        v("checkCenterPlayLastXDist", checkCenterPlayLastXDist);
        v("checkCenterPlayLastXDistRemain", checkCenterPlayLastXDistRemain);
        v("checkCenterPlayZPosRemain", checkCenterPlayZPosRemain);
        v("checkFrontPlayPointDist", checkFrontPlayPointDist);
        v("checkRearOffenceDist", checkRearOffenceDist);
        v("checkRearOffenceDistFar", checkRearOffenceDistFar);
        v("checkReverseSideXDist", checkReverseSideXDist);
        v("checkTargetGoalDist", checkTargetGoalDist);
        v("checkZoneAreaRate", checkZoneAreaRate);
        v("checkZoneAreaRate_BoxToBox", checkZoneAreaRate_BoxToBox);
        v("continueAddAngleLimit", continueAddAngleLimit);
        v("continueAddStartLine", continueAddStartLine);
        v("continueAddWideLimit", continueAddWideLimit);
        v("cornerKickTime", cornerKickTime);
        v("dfZZoneRange", dfZZoneRange);
        v("distDash", distDash);
        v("distDashMargin", distDashMargin);
        v("distDash_course", distDash_course);
        v("distJog", distJog);
        v("distJogMargin", distJogMargin);
        v("distJog_course", distJog_course);
        v("distRun", distRun);
        v("distRunMargin", distRunMargin);
        v("distRun_course", distRun_course);
        v("gapDist", gapDist);
        v("keepDistForGap", keepDistForGap);
        v("markContinueAddDistDF", markContinueAddDistDF);
        v("markContinueDist", markContinueDist);
        v("markContinueDist_BoxToBox", markContinueDist_BoxToBox);
        v("mfZZoneRange", mfZZoneRange);
        v("needMarkAngleBase", needMarkAngleBase);
        v("needMarkDistGKShort", needMarkDistGKShort);
        v("needMarkOverLastLineDist", needMarkOverLastLineDist);
        v("noCrossCheckDist", noCrossCheckDist);
        v("preLastDistForGap", preLastDistForGap);
        v("predictionFrame", predictionFrame);
        v("releaseCheckTargetAngle", releaseCheckTargetAngle);
        v("releaseCheckTargetDfLineDist", releaseCheckTargetDfLineDist);
        v("releaseCheckTargetMarkedAngle", releaseCheckTargetMarkedAngle);
        v("releaseCheckTargetMarkedDist", releaseCheckTargetMarkedDist);
        v("releaseTargetDist", releaseTargetDist);
        v("remainMarkXLimit", remainMarkXLimit);
        v("remainMarkXLimit_BoxToBox", remainMarkXLimit_BoxToBox);
        v("remainMarkZLimit", remainMarkZLimit);
        v("remainMarkZLimit_BoxToBox", remainMarkZLimit_BoxToBox);
        v("reverseSideAddWideLimit", reverseSideAddWideLimit);
        v("targetBallAngleForGap", targetBallAngleForGap);
        v("targetLastDistForGap", targetLastDistForGap);
        v("targetLineDistForLineUp", targetLineDistForLineUp);
        v("targetPlayDistForLineUp", targetPlayDistForLineUp);
        v("tmpCheckZoneMarkDist", tmpCheckZoneMarkDist);
        v("useCoverMoveSpeed", useCoverMoveSpeed);
        v("zoneFrontXMf", zoneFrontXMf);
        v("zoneMarkXLimit", zoneMarkXLimit);
        v("zoneMarkXLimit_BoxToBox", zoneMarkXLimit_BoxToBox);
        v("zoneMarkZLimit", zoneMarkZLimit);
        v("zoneMarkZLimit_BoxToBox", zoneMarkZLimit_BoxToBox);
        v("zoneZRange", zoneZRange);
        v("zoneZRangeAlone", zoneZRangeAlone);
    }
};

struct DiagonalRunBase
{
    float angleBase = 0.0f, bpAngleSubAbsMax = 0.0f, deltaXEnd = 0.0f, deltaZMax = 0.0f, deltaZMin = 0.0f,
        distNear = 0.0f, distPlayPointMax = 0.0f, distXBpMax = 0.0f, distXBpMax_dummyRunner = 0.0f,
        distXOffsideLineMax = 0.0f, distXOffsideLineMin = 0.0f, fanAngle = 0.0f, fanAngleHalfMargin = 0.0f,
        fanAngleHalfMargin_dummyRunner = 0.0f, fanAngle_dummyRunner = 0.0f, fanFar = 0.0f,
        fanFar_dummyRunner = 0.0f, fanNear = 0.0f, fanOffset = 0.0f, moveKPHMin = 0.0f;
    std::int32_t scoreMin = 0;

    template <class V> void Visit(V& v)
    {
        v("angleBase", angleBase);
        v("bpAngleSubAbsMax", bpAngleSubAbsMax);
        v("deltaXEnd", deltaXEnd);
        v("deltaZMax", deltaZMax);
        v("deltaZMin", deltaZMin);
        v("distNear", distNear);
        v("distPlayPointMax", distPlayPointMax);
        v("distXBpMax", distXBpMax);
        v("distXBpMax_dummyRunner", distXBpMax_dummyRunner);
        v("distXOffsideLineMax", distXOffsideLineMax);
        v("distXOffsideLineMin", distXOffsideLineMin);
        v("fanAngle", fanAngle);
        v("fanAngleHalfMargin", fanAngleHalfMargin);
        v("fanAngleHalfMargin_dummyRunner", fanAngleHalfMargin_dummyRunner);
        v("fanAngle_dummyRunner", fanAngle_dummyRunner);
        v("fanFar", fanFar);
        v("fanFar_dummyRunner", fanFar_dummyRunner);
        v("fanNear", fanNear);
        v("fanOffset", fanOffset);
        v("moveKPHMin", moveKPHMin);
        v("scoreMin", scoreMin);
    }
};

struct LineBreakBase
{
    std::int32_t checkAreaScore = 0, checkAreaScore_lineBreaker = 0;
    float checkBodyAngleEyesOff = 0.0f, checkBodyAngleEyesOff_lineBreaker = 0.0f,
        checkBodyAnglePullAway = 0.0f, checkBodyAnglePullAway_lineBreaker = 0.0f, checkDistEyesOff = 0.0f,
        checkDistEyesOff_lineBreaker = 0.0f;
    std::int32_t checkInterceptScore = 0, checkInterceptScore_lineBreaker = 0;
    float checkSideAngleEyesOff = 0.0f, checkSideAngleEyesOff_lineBreaker = 0.0f;
    std::int32_t searchCount = 0, searchCount_lineBreaker = 0;

    template <class V> void Visit(V& v)
    {
        v("checkAreaScore", checkAreaScore);
        v("checkAreaScore_lineBreaker", checkAreaScore_lineBreaker);
        v("checkBodyAngleEyesOff", checkBodyAngleEyesOff);
        v("checkBodyAngleEyesOff_lineBreaker", checkBodyAngleEyesOff_lineBreaker);
        v("checkBodyAnglePullAway", checkBodyAnglePullAway);
        v("checkBodyAnglePullAway_lineBreaker", checkBodyAnglePullAway_lineBreaker);
        v("checkDistEyesOff", checkDistEyesOff);
        v("checkDistEyesOff_lineBreaker", checkDistEyesOff_lineBreaker);
        v("checkInterceptScore", checkInterceptScore);
        v("checkInterceptScore_lineBreaker", checkInterceptScore_lineBreaker);
        v("checkSideAngleEyesOff", checkSideAngleEyesOff);
        v("checkSideAngleEyesOff_lineBreaker", checkSideAngleEyesOff_lineBreaker);
        v("searchCount", searchCount);
        v("searchCount_lineBreaker", searchCount_lineBreaker);
    }
};

struct OverlapBase
{
    std::int32_t addCount = 0, addCount_adverse = 0;
    float checkMiddleLineX = 0.0f, checkMiddleLineX_adverse = 0.0f, checkTopLineX = 0.0f,
        checkTopLineX_adverse = 0.0f;
    std::int32_t style = 0;

    template <class V> void Visit(V& v)
    {
        v("addCount", addCount);
        v("addCount_adverse", addCount_adverse);
        v("checkMiddleLineX", checkMiddleLineX);
        v("checkMiddleLineX_adverse", checkMiddleLineX_adverse);
        v("checkTopLineX", checkTopLineX);
        v("checkTopLineX_adverse", checkTopLineX_adverse);
        v("style", style);
    }
};

struct PairAnimeBase
{
    struct DecideTimingRecord
    {
        struct Vik15TestDecideTimingRecord
        {
            bool enable = false;
            float maxSec = 0.0f, minSec = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("enable", enable);
                v("maxSec", maxSec);
                v("minSec", minSec);
            }
        };

        float moveSec = 0.0f;
        Vik15TestDecideTimingRecord vik15TestDecideTiming;
        float stopSec = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("moveSec", moveSec);
            v("vik15TestDecideTiming", vik15TestDecideTiming);
            v("stopSec", stopSec);
        }
    };

    struct MoveContactRecord
    {
        struct FirstAttackEndRecord
        {
            bool enable = false;
            std::int32_t paraDiff = 0;

            template <class V> void Visit(V& v)
            {
                v("enable", enable);
                v("paraDiff", paraDiff);
            }
        };

        struct Vik15TestMoveContactRecord
        {
            struct DefenceIdealRotRecord
            {
                float margin = 0.0f, max = 0.0f, min = 0.0f, paraDown = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("margin", margin);
                    v("max", max);
                    v("min", min);
                    v("paraDown", paraDown);
                }
            };

            struct DropOutRecord
            {
                bool enable = false;
                float minSec = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("enable", enable);
                    v("minSec", minSec);
                }
            };

            struct SpeedDiffRecord
            {
                float paraDown = 0.0f, value = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("paraDown", paraDown);
                    v("value", value);
                }
            };

            std::int32_t calcType = 0;
            DefenceIdealRotRecord defenceIdealRot;
            DropOutRecord dropOut;
            bool enable = false, neutralEnd = false;
            SpeedDiffRecord speedDiff;
            bool tackleResultSetAnime = false;

            template <class V> void Visit(V& v)
            {
                v("calcType", calcType);
                v("defenceIdealRot", defenceIdealRot);
                v("dropOut", dropOut);
                v("enable", enable);
                v("neutralEnd", neutralEnd);
                v("speedDiff", speedDiff);
                v("tackleResultSetAnime", tackleResultSetAnime);
            }
        };

        FirstAttackEndRecord firstAttackEnd;
        Vik15TestMoveContactRecord vik15TestMoveContact;

        template <class V> void Visit(V& v)
        {
            v("firstAttackEnd", firstAttackEnd);
            v("vik15TestMoveContact", vik15TestMoveContact);
        }
    };

    struct StaminaRecord
    {
        float effect = 0.0f, max = 0.0f, min = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("effect", effect);
            v("max", max);
            v("min", min);
        }
    };

    struct StopContactRecord
    {
        float keepBodyAngleSub = 0.0f;
        bool myGoalAngleEnable = false;

        template <class V> void Visit(V& v)
        {
            v("keepBodyAngleSub", keepBodyAngleSub);
            v("myGoalAngleEnable", myGoalAngleEnable);
        }
    };

    DecideTimingRecord decideTiming;
    bool highballEnable = false;
    MoveContactRecord moveContact;
    bool moveEnable = false;
    StaminaRecord stamina;
    StopContactRecord stopContact;
    bool stopEnable = false;

    template <class V> void Visit(V& v)
    {
        v("decideTiming", decideTiming);
        v("highballEnable", highballEnable);
        v("moveContact", moveContact);
        v("moveEnable", moveEnable);
        v("stamina", stamina);
        v("stopContact", stopContact);
        v("stopEnable", stopEnable);
    }
};

struct PullAwayBase
{
    float angleDiff = 0.0f, angleDiff_good = 0.0f, checkBallDist = 0.0f, checkBallDistBP = 0.0f,
        checkBallDistBP_good = 0.0f, checkBallDist_good = 0.0f, checkLastLineDist = 0.0f,
        checkLastLineDist_good = 0.0f, checkZ = 0.0f, checkZ_good = 0.0f;
    bool eyeOff = false, lastLine = false, lastLineEnemy = false, pullAway = false, pullAwaySide = false;

    template <class V> void Visit(V& v)
    {
        v("angleDiff", angleDiff);
        v("angleDiff_good", angleDiff_good);
        v("checkBallDist", checkBallDist);
        v("checkBallDistBP", checkBallDistBP);
        v("checkBallDistBP_good", checkBallDistBP_good);
        v("checkBallDist_good", checkBallDist_good);
        v("checkLastLineDist", checkLastLineDist);
        v("checkLastLineDist_good", checkLastLineDist_good);
        v("checkZ", checkZ);
        v("checkZ_good", checkZ_good);
        v("eyeOff", eyeOff);
        v("lastLine", lastLine);
        v("lastLineEnemy", lastLineEnemy);
        v("pullAway", pullAway);
        v("pullAwaySide", pullAwaySide);
    }
};

struct SelectorVisionBase
{
    std::int32_t offerNum_diagonalRun[3] = {};
    std::int32_t offerNum_lineBreak[3] = {};
    std::int32_t offerNum_pullAway[3] = {};
    std::int32_t offerNum_spaceRunChance[3] = {};
    std::int32_t offerNum_spaceRunCounter[3] = {};
    std::int32_t offerNum_spaceRunSecondLine[3] = {};

    template <class V> void Visit(V& v)
    {
        v("offerNum_diagonalRun", offerNum_diagonalRun);
        v("offerNum_lineBreak", offerNum_lineBreak);
        v("offerNum_pullAway", offerNum_pullAway);
        v("offerNum_spaceRunChance", offerNum_spaceRunChance);
        v("offerNum_spaceRunCounter", offerNum_spaceRunCounter);
        v("offerNum_spaceRunSecondLine", offerNum_spaceRunSecondLine);
    }
};

struct SpaceRunBase
{
    float angleDiff_chance = 0.0f, angleDiff_chance_good = 0.0f, angleDiff_second = 0.0f,
        angleDiff_second_good = 0.0f, angleDiff_side = 0.0f, angleDiff_side_good = 0.0f, angleWidth0 = 0.0f,
        angleWidth0_good = 0.0f, angleWidth1 = 0.0f, angleWidth1_good = 0.0f, angleWidth2 = 0.0f,
        angleWidth2_good = 0.0f;
    std::int32_t chanceScore = 0, chanceScore_good = 0;
    float checkAngleWidthSector = 0.0f, checkAngleWidthSector_good = 0.0f;
    std::int32_t checkAreaNum = 0, checkAreaNum_good = 0;
    float checkBackDist_second = 0.0f, checkBackDist_second_good = 0.0f, checkBallDist_chance = 0.0f,
        checkBallDist_chance_good = 0.0f, checkBallDist_counter = 0.0f, checkBallDist_counter_good = 0.0f,
        checkBallDist_second = 0.0f, checkBallDist_second_good = 0.0f, checkBodyAngle = 0.0f,
        checkBodyAngle_good = 0.0f;
    std::int32_t checkCount = 0, checkCount_good = 0;
    float checkCrossPointDist0_chance = 0.0f, checkCrossPointDist0_chance_good = 0.0f,
        checkCrossPointDist1_chance = 0.0f, checkCrossPointDist1_chance_good = 0.0f,
        checkCrossPointDist2_chance = 0.0f, checkCrossPointDist2_chance_good = 0.0f, checkFreeDist = 0.0f,
        checkFreeDist_good = 0.0f, checkInterceptScore = 0.0f, checkInterceptScore_good = 0.0f,
        checkLastLineDist_chance = 0.0f, checkLastLineDist_chance_good = 0.0f, checkLastLineDist_flow = 0.0f,
        checkLastLineDist_flow_good = 0.0f, checkMarginDist = 0.0f, checkMarginDist_good = 0.0f,
        checkMoveAngle = 0.0f, checkMoveAngle_good = 0.0f, checkOffsideLineDistX = 0.0f,
        checkOffsideLineDistX_counter = 0.0f, checkOffsideLineDistX_counter_good = 0.0f,
        checkOffsideLineDistX_good = 0.0f, checkPlayPointDist = 0.0f, checkPlayPointDistX = 0.0f,
        checkPlayPointDistX_good = 0.0f, checkPlayPointDist_good = 0.0f;
    std::int32_t checkScore = 0, checkScore_flow = 0, checkScore_flow_good = 0, checkScore_good = 0,
        checkSpaceRunCount = 0, checkSpaceRunCount_good = 0;
    float checkZ = 0.0f, checkZ_counter = 0.0f, checkZ_counter_good = 0.0f, checkZ_flow = 0.0f,
        checkZ_flow_good = 0.0f, checkZ_good = 0.0f, checkZ_second = 0.0f, checkZ_second_good = 0.0f;
    std::int32_t searchCount = 0, searchCount_good = 0;
    float sectorDist0 = 0.0f, sectorDist0_good = 0.0f, sectorDist1 = 0.0f, sectorDist1_good = 0.0f,
        sectorDist2 = 0.0f, sectorDist2_good = 0.0f;
    std::int32_t supportTime = 0, supportTime_good = 0;

    template <class V> void Visit(V& v)
    {
        v("angleDiff_chance", angleDiff_chance);
        v("angleDiff_chance_good", angleDiff_chance_good);
        v("angleDiff_second", angleDiff_second);
        v("angleDiff_second_good", angleDiff_second_good);
        v("angleDiff_side", angleDiff_side);
        v("angleDiff_side_good", angleDiff_side_good);
        v("angleWidth0", angleWidth0);
        v("angleWidth0_good", angleWidth0_good);
        v("angleWidth1", angleWidth1);
        v("angleWidth1_good", angleWidth1_good);
        v("angleWidth2", angleWidth2);
        v("angleWidth2_good", angleWidth2_good);
        v("chanceScore", chanceScore);
        v("chanceScore_good", chanceScore_good);
        v("checkAngleWidthSector", checkAngleWidthSector);
        v("checkAngleWidthSector_good", checkAngleWidthSector_good);
        v("checkAreaNum", checkAreaNum);
        v("checkAreaNum_good", checkAreaNum_good);
        v("checkBackDist_second", checkBackDist_second);
        v("checkBackDist_second_good", checkBackDist_second_good);
        v("checkBallDist_chance", checkBallDist_chance);
        v("checkBallDist_chance_good", checkBallDist_chance_good);
        v("checkBallDist_counter", checkBallDist_counter);
        v("checkBallDist_counter_good", checkBallDist_counter_good);
        v("checkBallDist_second", checkBallDist_second);
        v("checkBallDist_second_good", checkBallDist_second_good);
        v("checkBodyAngle", checkBodyAngle);
        v("checkBodyAngle_good", checkBodyAngle_good);
        v("checkCount", checkCount);
        v("checkCount_good", checkCount_good);
        v("checkCrossPointDist0_chance", checkCrossPointDist0_chance);
        v("checkCrossPointDist0_chance_good", checkCrossPointDist0_chance_good);
        v("checkCrossPointDist1_chance", checkCrossPointDist1_chance);
        v("checkCrossPointDist1_chance_good", checkCrossPointDist1_chance_good);
        v("checkCrossPointDist2_chance", checkCrossPointDist2_chance);
        v("checkCrossPointDist2_chance_good", checkCrossPointDist2_chance_good);
        v("checkFreeDist", checkFreeDist);
        v("checkFreeDist_good", checkFreeDist_good);
        v("checkInterceptScore", checkInterceptScore);
        v("checkInterceptScore_good", checkInterceptScore_good);
        v("checkLastLineDist_chance", checkLastLineDist_chance);
        v("checkLastLineDist_chance_good", checkLastLineDist_chance_good);
        v("checkLastLineDist_flow", checkLastLineDist_flow);
        v("checkLastLineDist_flow_good", checkLastLineDist_flow_good);
        v("checkMarginDist", checkMarginDist);
        v("checkMarginDist_good", checkMarginDist_good);
        v("checkMoveAngle", checkMoveAngle);
        v("checkMoveAngle_good", checkMoveAngle_good);
        v("checkOffsideLineDistX", checkOffsideLineDistX);
        v("checkOffsideLineDistX_counter", checkOffsideLineDistX_counter);
        v("checkOffsideLineDistX_counter_good", checkOffsideLineDistX_counter_good);
        v("checkOffsideLineDistX_good", checkOffsideLineDistX_good);
        v("checkPlayPointDist", checkPlayPointDist);
        v("checkPlayPointDistX", checkPlayPointDistX);
        v("checkPlayPointDistX_good", checkPlayPointDistX_good);
        v("checkPlayPointDist_good", checkPlayPointDist_good);
        v("checkScore", checkScore);
        v("checkScore_flow", checkScore_flow);
        v("checkScore_flow_good", checkScore_flow_good);
        v("checkScore_good", checkScore_good);
        v("checkSpaceRunCount", checkSpaceRunCount);
        v("checkSpaceRunCount_good", checkSpaceRunCount_good);
        v("checkZ", checkZ);
        v("checkZ_counter", checkZ_counter);
        v("checkZ_counter_good", checkZ_counter_good);
        v("checkZ_flow", checkZ_flow);
        v("checkZ_flow_good", checkZ_flow_good);
        v("checkZ_good", checkZ_good);
        v("checkZ_second", checkZ_second);
        v("checkZ_second_good", checkZ_second_good);
        v("searchCount", searchCount);
        v("searchCount_good", searchCount_good);
        v("sectorDist0", sectorDist0);
        v("sectorDist0_good", sectorDist0_good);
        v("sectorDist1", sectorDist1);
        v("sectorDist1_good", sectorDist1_good);
        v("sectorDist2", sectorDist2);
        v("sectorDist2_good", sectorDist2_good);
        v("supportTime", supportTime);
        v("supportTime_good", supportTime_good);
    }
};

struct SupportBase
{
    float angleMax = 0.0f, angleMaxAdjust = 0.0f, angleMaxFront = 0.0f, angleMaxMargin = 0.0f,
        angleSubAbsMax = 0.0f, angleSubAbsMaxMargin = 0.0f, baseDistMax = 0.0f, baseDistMaxAdjust = 0.0f,
        baseDistMaxMargin = 0.0f, baseXDistMax = 0.0f, baseXDistMaxAdjust = 0.0f, baseXDistMaxMargin = 0.0f,
        baseZDistMax = 0.0f, baseZDistMaxAdjust = 0.0f, baseZDistMaxMargin = 0.0f, distDash = 0.0f,
        distDashMargin = 0.0f, distDashQuick = 0.0f, distJog = 0.0f, distJogMargin = 0.0f, distMax = 0.0f,
        distMaxAdjust = 0.0f, distMaxMargin = 0.0f, distRequestPass = 0.0f, distRun = 0.0f,
        distRunMargin = 0.0f, distXDashQuick = 0.0f, lowerConnectionParam = 0.0f, spaceRectLength = 0.0f;
    std::int32_t style[20] = {};
    float supportDist = 0.0f, supportDistAdjust = 0.0f, supportDistAdjustBase_Long = 0.0f,
        supportDistSituation = 0.0f, supportDistSituationBack = 0.0f, supportDistSituationSide = 0.0f,
        thicknessPillar = 0.0f, upperConnectionParam = 0.0f, waitTimeMax = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("angleMax", angleMax);
        v("angleMaxAdjust", angleMaxAdjust);
        v("angleMaxFront", angleMaxFront);
        v("angleMaxMargin", angleMaxMargin);
        v("angleSubAbsMax", angleSubAbsMax);
        v("angleSubAbsMaxMargin", angleSubAbsMaxMargin);
        v("baseDistMax", baseDistMax);
        v("baseDistMaxAdjust", baseDistMaxAdjust);
        v("baseDistMaxMargin", baseDistMaxMargin);
        v("baseXDistMax", baseXDistMax);
        v("baseXDistMaxAdjust", baseXDistMaxAdjust);
        v("baseXDistMaxMargin", baseXDistMaxMargin);
        v("baseZDistMax", baseZDistMax);
        v("baseZDistMaxAdjust", baseZDistMaxAdjust);
        v("baseZDistMaxMargin", baseZDistMaxMargin);
        v("distDash", distDash);
        v("distDashMargin", distDashMargin);
        v("distDashQuick", distDashQuick);
        v("distJog", distJog);
        v("distJogMargin", distJogMargin);
        v("distMax", distMax);
        v("distMaxAdjust", distMaxAdjust);
        v("distMaxMargin", distMaxMargin);
        v("distRequestPass", distRequestPass);
        v("distRun", distRun);
        v("distRunMargin", distRunMargin);
        v("distXDashQuick", distXDashQuick);
        v("lowerConnectionParam", lowerConnectionParam);
        v("spaceRectLength", spaceRectLength);
        v("style", style);
        v("supportDist", supportDist);
        v("supportDistAdjust", supportDistAdjust);
        v("supportDistAdjustBase_Long", supportDistAdjustBase_Long);
        v("supportDistSituation", supportDistSituation);
        v("supportDistSituationBack", supportDistSituationBack);
        v("supportDistSituationSide", supportDistSituationSide);
        v("thicknessPillar", thicknessPillar);
        v("upperConnectionParam", upperConnectionParam);
        v("waitTimeMax", waitTimeMax);
    }
};

struct TeamIdBase
{
    std::string away[3];
    std::string home[3];
    bool useJson = false;

    template <class V> void Visit(V& v)
    {
        v("away", away);
        v("home", home);
        v("useJson", useJson);
    }
};

} // namespace constant
