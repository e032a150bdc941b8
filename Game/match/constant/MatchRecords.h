#pragma once
// The value records of the match-wide rows of match/: the ball, block tests, pad commands, CPU levels, the cursor, feints, injuries, the match-up mode, the test switches, ratings, the set-play guides, team emotion and throw-ins.
// Each record lists its members in the order of its keys, which is also the order of its values
// in a binary image; Visit hands every member with its key to a reader, writer or comparer.
#include <cstdint>
#include <string>

namespace constant
{
struct BallBase
{
    float airRegistNormal = 0.0f, backSpinBuoyancyRate = 0.0f, backSpinLogRate = 0.0f;
    std::int32_t bitchCondition = 0;
    float boundBoundSpeedMax = 0.0f, boundBoundSpeedMin = 0.0f;
    float boundCheckBoundAddRate[5] = {};
    float boundCheckFrictionAddRate[5] = {};
    std::int32_t boundCheckRotationDecRate = 0;
    float boundFrictionSpeedMax = 0.0f, boundFrictionSpeedMin = 0.0f, boundRate = 0.0f, boundRollMax = 0.0f,
        boundRotationSpeedMax = 0.0f, boundRotationSpeedMin = 0.0f;
    float boundToRotationAddRateXZ[5] = {};
    float boundToRotationAddRateY = 0.0f;
    float boundToRotationBaseXZ[5] = {};
    float boundToRotationBaseY = 0.0f, boundToRotationSpeedMaxXZ = 0.0f, boundToRotationSpeedMaxY = 0.0f,
        boundToRotationSpeedMinXZ = 0.0f, boundToRotationSpeedMinY = 0.0f, curve = 0.0f,
        curveToSpeedMaxCurve = 0.0f, curveToSpeedMaxKPH = 0.0f, curveToSpeedSpeedYMax = 0.0f,
        curveToSpeedSpeedYMin = 0.0f, curveToSpeedSpeedYRateBase = 0.0f, debugKickAngle = 0.0f,
        debugKickSpeed = 0.0f, dragSpeedMax = 0.0f, dragSpeedMin = 0.0f, frictionBoundRate = 0.0f;
    float frictionRollRateMax[5] = {};
    float frictionRollRateMin[5] = {};
    float frictionRollSpeedMax[5] = {};
    float frictionRollSpeedMin[5] = {};
    float grounderBoundYAdd = 0.0f, grounderCTan = 0.0f, grounderFrictionRate = 0.0f, grounderSpeed = 0.0f,
        magnusRate = 0.0f;
    float natualBoundA[5] = {};
    float natualBoundB = 0.0f, naturalRoll = 0.0f, nonSpinMax = 0.0f, nonSpinMin = 0.0f, nonSpinRate = 0.0f,
        nonSpinTopDownDecRate = 0.0f, nonSpinTopRiseDecRate = 0.0f, roll = 0.0f, rollToBoundAdd = 0.0f,
        rollToBoundRollMax = 0.0f, rollToBoundRollMin = 0.0f, rollToSpeedMaxKPH = 0.0f,
        rollToSpeedMaxRoll = 0.0f, rollToSpeedSpeedYMax = 0.0f, rollToSpeedSpeedYMin = 0.0f,
        rollToSpeedSpeedYRateBase = 0.0f;
    bool rotationCustom = false, speedCustom = false;
    float stopSpeed = 0.0f, topSpinChangeSpeed = 0.0f, topSpinDownDecRate = 0.0f, topSpinRiseDecRate = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("airRegistNormal", airRegistNormal);
        v("backSpinBuoyancyRate", backSpinBuoyancyRate);
        v("backSpinLogRate", backSpinLogRate);
        v("bitchCondition", bitchCondition);
        v("boundBoundSpeedMax", boundBoundSpeedMax);
        v("boundBoundSpeedMin", boundBoundSpeedMin);
        v("boundCheckBoundAddRate", boundCheckBoundAddRate);
        v("boundCheckFrictionAddRate", boundCheckFrictionAddRate);
        v("boundCheckRotationDecRate", boundCheckRotationDecRate);
        v("boundFrictionSpeedMax", boundFrictionSpeedMax);
        v("boundFrictionSpeedMin", boundFrictionSpeedMin);
        v("boundRate", boundRate);
        v("boundRollMax", boundRollMax);
        v("boundRotationSpeedMax", boundRotationSpeedMax);
        v("boundRotationSpeedMin", boundRotationSpeedMin);
        v("boundToRotationAddRateXZ", boundToRotationAddRateXZ);
        v("boundToRotationAddRateY", boundToRotationAddRateY);
        v("boundToRotationBaseXZ", boundToRotationBaseXZ);
        v("boundToRotationBaseY", boundToRotationBaseY);
        v("boundToRotationSpeedMaxXZ", boundToRotationSpeedMaxXZ);
        v("boundToRotationSpeedMaxY", boundToRotationSpeedMaxY);
        v("boundToRotationSpeedMinXZ", boundToRotationSpeedMinXZ);
        v("boundToRotationSpeedMinY", boundToRotationSpeedMinY);
        v("curve", curve);
        v("curveToSpeedMaxCurve", curveToSpeedMaxCurve);
        v("curveToSpeedMaxKPH", curveToSpeedMaxKPH);
        v("curveToSpeedSpeedYMax", curveToSpeedSpeedYMax);
        v("curveToSpeedSpeedYMin", curveToSpeedSpeedYMin);
        v("curveToSpeedSpeedYRateBase", curveToSpeedSpeedYRateBase);
        v("debugKickAngle", debugKickAngle);
        v("debugKickSpeed", debugKickSpeed);
        v("dragSpeedMax", dragSpeedMax);
        v("dragSpeedMin", dragSpeedMin);
        v("frictionBoundRate", frictionBoundRate);
        v("frictionRollRateMax", frictionRollRateMax);
        v("frictionRollRateMin", frictionRollRateMin);
        v("frictionRollSpeedMax", frictionRollSpeedMax);
        v("frictionRollSpeedMin", frictionRollSpeedMin);
        v("grounderBoundYAdd", grounderBoundYAdd);
        v("grounderCTan", grounderCTan);
        v("grounderFrictionRate", grounderFrictionRate);
        v("grounderSpeed", grounderSpeed);
        v("magnusRate", magnusRate);
        v("natualBoundA", natualBoundA);
        v("natualBoundB", natualBoundB);
        v("naturalRoll", naturalRoll);
        v("nonSpinMax", nonSpinMax);
        v("nonSpinMin", nonSpinMin);
        v("nonSpinRate", nonSpinRate);
        v("nonSpinTopDownDecRate", nonSpinTopDownDecRate);
        v("nonSpinTopRiseDecRate", nonSpinTopRiseDecRate);
        v("roll", roll);
        v("rollToBoundAdd", rollToBoundAdd);
        v("rollToBoundRollMax", rollToBoundRollMax);
        v("rollToBoundRollMin", rollToBoundRollMin);
        v("rollToSpeedMaxKPH", rollToSpeedMaxKPH);
        v("rollToSpeedMaxRoll", rollToSpeedMaxRoll);
        v("rollToSpeedSpeedYMax", rollToSpeedSpeedYMax);
        v("rollToSpeedSpeedYMin", rollToSpeedSpeedYMin);
        v("rollToSpeedSpeedYRateBase", rollToSpeedSpeedYRateBase);
        v("rotationCustom", rotationCustom);
        v("speedCustom", speedCustom);
        v("stopSpeed", stopSpeed);
        v("topSpinChangeSpeed", topSpinChangeSpeed);
        v("topSpinDownDecRate", topSpinDownDecRate);
        v("topSpinRiseDecRate", topSpinRiseDecRate);
    }
};

struct BlockDebugBase
{
    struct DefenceRecord
    {
        struct ParameterRecord
        {
            bool fishDive = false, heel = false;
            std::int32_t keeperCheck = 0, keeperCheckStyle = 0, keeperStartParam = 0, kickerStartParam = 0;

            template <class V> void Visit(V& v)
            {
                v("fishDive", fishDive);
                v("heel", heel);
                v("keeperCheck", keeperCheck);
                v("keeperCheckStyle", keeperCheckStyle);
                v("keeperStartParam", keeperStartParam);
                v("kickerStartParam", kickerStartParam);
            }
        };

        bool keeper = false;
        std::int32_t moveKind = 0, moveMode = 0, moveSpeed = 0;
        ParameterRecord parameter;
        std::int32_t pattern = 0, situation = 0;
        bool stop = false;

        template <class V> void Visit(V& v)
        {
            v("keeper", keeper);
            v("moveKind", moveKind);
            v("moveMode", moveMode);
            v("moveSpeed", moveSpeed);
            v("parameter", parameter);
            v("pattern", pattern);
            v("situation", situation);
            v("stop", stop);
        }
    };

    struct OffenceRecord
    {
        struct KickAutoRecord
        {
            float checkXRate = 0.0f, checkZ = 0.0f;
            bool enable = false;

            template <class V> void Visit(V& v)
            {
                v("checkXRate", checkXRate);
                v("checkZ", checkZ);
                v("enable", enable);
            }
        };

        struct KickDebugRecord
        {
            float adjustY = 0.0f, adjustZ = 0.0f, checkXRate = 0.0f, checkZ = 0.0f;
            bool enable = false;
            std::int32_t shootKind = 0, startSpeedLevel = 0;

            template <class V> void Visit(V& v)
            {
                v("adjustY", adjustY);
                v("adjustZ", adjustZ);
                v("checkXRate", checkXRate);
                v("checkZ", checkZ);
                v("enable", enable);
                v("shootKind", shootKind);
                v("startSpeedLevel", startSpeedLevel);
            }
        };

        struct KickPointBallRecord
        {
            float y = 0.0f, z = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("y", y);
                v("z", z);
            }
        };

        struct KickPointDirectRecord
        {
            float y = 0.0f, z = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("y", y);
                v("z", z);
            }
        };

        struct KickPointGoalRecord
        {
            float y = 0.0f, z = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("y", y);
                v("z", z);
            }
        };

        struct KickPositionRecord
        {
            float angle = 0.0f, dist = 0.0f;
            bool dribbleAiThink = false, dribbleStart = false;
            float shootKpDist = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angle", angle);
                v("dist", dist);
                v("dribbleAiThink", dribbleAiThink);
                v("dribbleStart", dribbleStart);
                v("shootKpDist", shootKpDist);
            }
        };

        KickAutoRecord kickAuto;
        KickDebugRecord kickDebug;
        std::int32_t kickMode = 0;
        KickPointBallRecord kickPointBall;
        KickPointDirectRecord kickPointDirect;
        KickPointGoalRecord kickPointGoal;
        KickPositionRecord kickPosition;
        std::int32_t kickRotMode = 0;

        template <class V> void Visit(V& v)
        {
            v("kickAuto", kickAuto);
            v("kickDebug", kickDebug);
            v("kickMode", kickMode);
            v("kickPointBall", kickPointBall);
            v("kickPointDirect", kickPointDirect);
            v("kickPointGoal", kickPointGoal);
            v("kickPosition", kickPosition);
            v("kickRotMode", kickRotMode);
        }
    };

    struct RetryRecord
    {
        bool auto_ = false;
        std::int32_t setid = 0;

        template <class V> void Visit(V& v)
        {
            v("auto", auto_);
            v("setid", setid);
        }
    };

    DefenceRecord defence;
    OffenceRecord offence;
    RetryRecord retry;

    template <class V> void Visit(V& v)
    {
        v("defence", defence);
        v("offence", offence);
        v("retry", retry);
    }
};

struct CommandBase
{
    struct BurstR1PullDeleteRecord
    {
        bool dribble = false, enable = false, trap = false;

        template <class V> void Visit(V& v)
        {
            v("dribble", dribble);
            v("enable", enable);
            v("trap", trap);
        }
    };

    BurstR1PullDeleteRecord burstR1PullDelete;
    std::int32_t kickAngleChangeOfferNowAnimeKick = 0;
    float kickAngleChangeOfferTimer = 0.0f;
    bool kickCommandCreateButtonPull = false;
    float shootKickAngleChangeOfferTimer = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("burstR1PullDelete", burstR1PullDelete);
        v("kickAngleChangeOfferNowAnimeKick", kickAngleChangeOfferNowAnimeKick);
        v("kickAngleChangeOfferTimer", kickAngleChangeOfferTimer);
        v("kickCommandCreateButtonPull", kickCommandCreateButtonPull);
        v("shootKickAngleChangeOfferTimer", shootKickAngleChangeOfferTimer);
    }
};

struct CpuLevelBase
{
    std::int32_t bpDirectPlay[6] = {};
    std::int32_t bpDribbleAddWait[6] = {};
    std::int32_t bpDribbleBallGard[6] = {};
    std::int32_t bpDribbleBreakThrough[6] = {};
    std::int32_t bpDribbleMatchUp[6] = {};
    std::int32_t bpDribbleQuickTurn[6] = {};
    std::int32_t bpDribbleSafety[6] = {};
    std::int32_t bpFeint[6] = {};
    std::int32_t bpFreekickNuckle[6] = {};
    std::int32_t bpPassAddWait[6] = {};
    std::int32_t bpPassBackSpace[6] = {};
    std::int32_t bpPassSafety[6] = {};
    std::int32_t bpShootControlCurve[6] = {};
    std::int32_t bpShootRoop[6] = {};
    std::int32_t dfBlock[6] = {};
    std::int32_t dfDelayDash[6] = {};
    std::int32_t dfDribbleReactionAddWait[6] = {};
    std::int32_t dfKickReactionAddWait[6] = {};
    std::int32_t dfMark[6] = {};
    float dfMarkAddDist[6] = {};
    std::int32_t dfMarkPosUpdateAddTime[6] = {};
    std::int32_t dfPassCourseCut[6] = {};
    std::int32_t dfPress[6] = {};
    std::int32_t dfSand[6] = {};
    std::int32_t dfSlidingTackle[6] = {};
    std::int32_t dfSurround[6] = {};
    std::int32_t gkKickReactionAddWait[6] = {};
    std::int32_t obCounterRun[6] = {};
    std::int32_t obDiagonalRun[6] = {};
    std::int32_t obLineBreak[6] = {};
    std::int32_t obSpaceRun[6] = {};
    std::int32_t tmSubConcept[6] = {};

    template <class V> void Visit(V& v)
    {
        v("bpDirectPlay", bpDirectPlay);
        v("bpDribbleAddWait", bpDribbleAddWait);
        v("bpDribbleBallGard", bpDribbleBallGard);
        v("bpDribbleBreakThrough", bpDribbleBreakThrough);
        v("bpDribbleMatchUp", bpDribbleMatchUp);
        v("bpDribbleQuickTurn", bpDribbleQuickTurn);
        v("bpDribbleSafety", bpDribbleSafety);
        v("bpFeint", bpFeint);
        v("bpFreekickNuckle", bpFreekickNuckle);
        v("bpPassAddWait", bpPassAddWait);
        v("bpPassBackSpace", bpPassBackSpace);
        v("bpPassSafety", bpPassSafety);
        v("bpShootControlCurve", bpShootControlCurve);
        v("bpShootRoop", bpShootRoop);
        v("dfBlock", dfBlock);
        v("dfDelayDash", dfDelayDash);
        v("dfDribbleReactionAddWait", dfDribbleReactionAddWait);
        v("dfKickReactionAddWait", dfKickReactionAddWait);
        v("dfMark", dfMark);
        v("dfMarkAddDist", dfMarkAddDist);
        v("dfMarkPosUpdateAddTime", dfMarkPosUpdateAddTime);
        v("dfPassCourseCut", dfPassCourseCut);
        v("dfPress", dfPress);
        v("dfSand", dfSand);
        v("dfSlidingTackle", dfSlidingTackle);
        v("dfSurround", dfSurround);
        v("gkKickReactionAddWait", gkKickReactionAddWait);
        v("obCounterRun", obCounterRun);
        v("obDiagonalRun", obDiagonalRun);
        v("obLineBreak", obLineBreak);
        v("obSpaceRun", obSpaceRun);
        v("tmSubConcept", tmSubConcept);
    }
};

struct CursorBase
{
    float dist = 0.0f, distWide = 0.0f, suspendTime = 0.0f, waitTime = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("dist", dist);
        v("distWide", distWide);
        v("suspendTime", suspendTime);
        v("waitTime", waitTime);
    }
};

struct FeintBase
{
    struct AngleKindRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    struct ButtonKindRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    struct ButtonValueRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    struct CategoryRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    struct FeintKindRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    struct ListRecord
    {
        struct DataRecord
        {
            float angleBase = 0.0f, angleL = 0.0f, angleR = 0.0f;
            std::string button;
            std::int32_t count = 0;
            float downRate = 0.0f;
            std::string kind;
            float sec = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angleBase", angleBase);
                v("angleL", angleL);
                v("angleR", angleR);
                v("button", button);
                v("count", count);
                v("downRate", downRate);
                v("kind", kind);
                v("sec", sec);
            }
        };

        std::string category;
        DataRecord data[6];
        std::string feint, inputKind;
        bool mirror = false;

        template <class V> void Visit(V& v)
        {
            v("category", category);
            v("data", data);
            v("feint", feint);
            v("inputKind", inputKind);
            v("mirror", mirror);
        }
    };

    struct StickKindRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    AngleKindRecord angleKind[1];
    ButtonKindRecord buttonKind[7];
    ButtonValueRecord buttonValue[13];
    CategoryRecord category[4];
    FeintKindRecord feintKind[36];
    std::int32_t feintLV = 0, feintMode = 0;
    ListRecord list[28];
    StickKindRecord stickKind[2];

    template <class V> void Visit(V& v)
    {
        v("angleKind", angleKind);
        v("buttonKind", buttonKind);
        v("buttonValue", buttonValue);
        v("category", category);
        v("feintKind", feintKind);
        v("feintLV", feintLV);
        v("feintMode", feintMode);
        v("list", list);
        v("stickKind", stickKind);
    }
};

struct InjuryBase
{
    std::int32_t dummy = 0, levelDamageMicro = 0, levelDamageMiddle = 0, levelDamageMinor = 0,
        levelDamageSerious = 0, symptomDamageBruise = 0, symptomDamageFracture = 0,
        symptomDamageInflammation = 0, symptomDamageLaceration = 0, symptomDamageLigament = 0,
        symptomDamageTearMuscle = 0;

    template <class V> void Visit(V& v)
    {
        v("dummy", dummy);
        v("levelDamageMicro", levelDamageMicro);
        v("levelDamageMiddle", levelDamageMiddle);
        v("levelDamageMinor", levelDamageMinor);
        v("levelDamageSerious", levelDamageSerious);
        v("symptomDamageBruise", symptomDamageBruise);
        v("symptomDamageFracture", symptomDamageFracture);
        v("symptomDamageInflammation", symptomDamageInflammation);
        v("symptomDamageLaceration", symptomDamageLaceration);
        v("symptomDamageLigament", symptomDamageLigament);
        v("symptomDamageTearMuscle", symptomDamageTearMuscle);
    }
};

struct ModeMatchupBase
{
    struct PlayerPosTableRecord
    {
        float enemyAngle = 0.0f, enemyDist = 0.0f, kickerAngle = 0.0f, kickerDist = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("enemyAngle", enemyAngle);
            v("enemyDist", enemyDist);
            v("kickerAngle", kickerAngle);
            v("kickerDist", kickerDist);
        }
    };

    struct RestartPosTableRecord
    {
        float x = 0.0f, z = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("x", x);
            v("z", z);
        }
    };

    std::int32_t gk_entry = 0, playerPosNo = 0;
    PlayerPosTableRecord playerPosTable[9];
    std::int32_t restartPosNo = 0;
    RestartPosTableRecord restartPosTable[6];

    template <class V> void Visit(V& v)
    {
        v("gk_entry", gk_entry);
        v("playerPosNo", playerPosNo);
        v("playerPosTable", playerPosTable);
        v("restartPosNo", restartPosNo);
        v("restartPosTable", restartPosTable);
    }
};

struct Vik15TestBase
{
    struct Project1vs1Record
    {
        struct JostleRecord
        {
            struct MoveRecord
            {
                bool cancelQuickly = false, joinDisable = false, settleAlways = false;

                template <class V> void Visit(V& v)
                {
                    v("cancelQuickly", cancelQuickly);
                    v("joinDisable", joinDisable);
                    v("settleAlways", settleAlways);
                }
            };

            MoveRecord move;

            template <class V> void Visit(V& v)
            {
                v("move", move);
            }
        };

        struct PressUpdateTimerRecord
        {
            float ballAngleSub = 0.0f;
            bool distFuzzyEnable = false;
            float distMax = 0.0f, distMin = 0.0f, hitFrameRate = 0.0f, pressAngleSub = 0.0f;
            std::int32_t rateKind = 0;
            float timerMax = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("ballAngleSub", ballAngleSub);
                v("distFuzzyEnable", distFuzzyEnable);
                v("distMax", distMax);
                v("distMin", distMin);
                v("hitFrameRate", hitFrameRate);
                v("pressAngleSub", pressAngleSub);
                v("rateKind", rateKind);
                v("timerMax", timerMax);
            }
        };

        struct SlowDribbleRecord
        {
            bool enable = false, jogEnable = false;
            float stickKeepTime = 0.0f, stickRate = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("enable", enable);
                v("jogEnable", jogEnable);
                v("stickKeepTime", stickKeepTime);
                v("stickRate", stickRate);
            }
        };

        struct StepMoveFrontRecord
        {
            struct DistAdjustRecord
            {
                float ballSpeedKphMax = 0.0f, ballSpeedKphMin = 0.0f;
                bool enable = false;
                float value = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("ballSpeedKphMax", ballSpeedKphMax);
                    v("ballSpeedKphMin", ballSpeedKphMin);
                    v("enable", enable);
                    v("value", value);
                }
            };

            DistAdjustRecord distAdjust;
            float distBase = 0.0f;
            std::int32_t mode = 0;

            template <class V> void Visit(V& v)
            {
                v("distAdjust", distAdjust);
                v("distBase", distBase);
                v("mode", mode);
            }
        };

        struct TackleRecord
        {
            float animeAccelLimitSpeed = 0.0f, animeAdjustLimitAngleIdle = 0.0f,
                animeAdjustLimitAngleMove = 0.0f;
            bool animeBallVisibleCheck = false;
            float animeEnterSpeed = 0.0f;
            std::int32_t animeFarCutFrame = 0, animeMidCutFrame = 0, animeNearCutFrame = 0;
            float animePlaybackSpeedHighest = 0.0f, animePlaybackSpeedLowest = 0.0f,
                animePressTackleEnableAngleIdle = 0.0f, animePressTackleEnableAngleMove = 0.0f;
            std::int32_t animeShoulderCutFrame = 0;
            float animeShoulderSlideLimit = 0.0f;
            bool animeStepMoveAutoTackleFarEnable = false, animeStepMoveAutoTackleVeryfarEnable = false;
            std::int32_t animeVeryfarCutFrame = 0;
            bool autoSideStepEnable = false;
            float failAfterStopTime = 0.0f, forecastHitRate = 0.0f;
            std::int32_t freeMoveTackleMode = 0;
            bool manualSideStepEnable = false;
            std::int32_t reactionStartFrame = 0;

            template <class V> void Visit(V& v)
            {
                v("animeAccelLimitSpeed", animeAccelLimitSpeed);
                v("animeAdjustLimitAngleIdle", animeAdjustLimitAngleIdle);
                v("animeAdjustLimitAngleMove", animeAdjustLimitAngleMove);
                v("animeBallVisibleCheck", animeBallVisibleCheck);
                v("animeEnterSpeed", animeEnterSpeed);
                v("animeFarCutFrame", animeFarCutFrame);
                v("animeMidCutFrame", animeMidCutFrame);
                v("animeNearCutFrame", animeNearCutFrame);
                v("animePlaybackSpeedHighest", animePlaybackSpeedHighest);
                v("animePlaybackSpeedLowest", animePlaybackSpeedLowest);
                v("animePressTackleEnableAngleIdle", animePressTackleEnableAngleIdle);
                v("animePressTackleEnableAngleMove", animePressTackleEnableAngleMove);
                v("animeShoulderCutFrame", animeShoulderCutFrame);
                v("animeShoulderSlideLimit", animeShoulderSlideLimit);
                v("animeStepMoveAutoTackleFarEnable", animeStepMoveAutoTackleFarEnable);
                v("animeStepMoveAutoTackleVeryfarEnable", animeStepMoveAutoTackleVeryfarEnable);
                v("animeVeryfarCutFrame", animeVeryfarCutFrame);
                v("autoSideStepEnable", autoSideStepEnable);
                v("failAfterStopTime", failAfterStopTime);
                v("forecastHitRate", forecastHitRate);
                v("freeMoveTackleMode", freeMoveTackleMode);
                v("manualSideStepEnable", manualSideStepEnable);
                v("reactionStartFrame", reactionStartFrame);
            }
        };

        struct WaitTimerRecord
        {
            float ballAngleSub = 0.0f, distMax = 0.0f, distMin = 0.0f, pressAngleSub = 0.0f,
                pressDistMax = 0.0f, pressDistMin = 0.0f, pressTimerMax = 0.0f;
            std::int32_t rateKind = 0;
            float timerMax = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("ballAngleSub", ballAngleSub);
                v("distMax", distMax);
                v("distMin", distMin);
                v("pressAngleSub", pressAngleSub);
                v("pressDistMax", pressDistMax);
                v("pressDistMin", pressDistMin);
                v("pressTimerMax", pressTimerMax);
                v("rateKind", rateKind);
                v("timerMax", timerMax);
            }
        };

        bool burstTest = false;
        float decelerateThreshold = 0.0f;
        bool delayAreaAutoStep = false;
        float dribbleAngleLimitDash = 0.0f, dribbleAngleLimitRunToDash = 0.0f,
            dribbleAngleLimitStopToDash = 0.0f, dribbleDashGotoKickDist = 0.0f, dribbleDashKickDist = 0.0f,
            dribbleFrontNormalKickDist = 0.0f;
        bool dribbleFrontNormalTouchEnable = false;
        float dribbleFrontNormalTouchRate = 0.0f;
        std::int32_t dribbleGotoAddFrame = 0;
        float dribbleGotoKickDist = 0.0f, dribbleNormalKickDist = 0.0f, dribbleStopDist = 0.0f,
            dribbleStopSpeed = 0.0f;
        bool enable = false;
        float freeMoveStopDist = 0.0f;
        JostleRecord jostle;
        bool loseNoDodgeFlag = false;
        float lostBallAfterStopTime = 0.0f, pressCheckStepMoveDistance = 0.0f;
        PressUpdateTimerRecord pressUpdateTimer;
        SlowDribbleRecord slowDribble;
        StepMoveFrontRecord stepMoveFront;
        std::int32_t stepMoveSpeed = 0;
        TackleRecord tackle;
        bool trapLoss = false;
        WaitTimerRecord waitTimer;

        template <class V> void Visit(V& v)
        {
            v("burstTest", burstTest);
            v("decelerateThreshold", decelerateThreshold);
            v("delayAreaAutoStep", delayAreaAutoStep);
            v("dribbleAngleLimitDash", dribbleAngleLimitDash);
            v("dribbleAngleLimitRunToDash", dribbleAngleLimitRunToDash);
            v("dribbleAngleLimitStopToDash", dribbleAngleLimitStopToDash);
            v("dribbleDashGotoKickDist", dribbleDashGotoKickDist);
            v("dribbleDashKickDist", dribbleDashKickDist);
            v("dribbleFrontNormalKickDist", dribbleFrontNormalKickDist);
            v("dribbleFrontNormalTouchEnable", dribbleFrontNormalTouchEnable);
            v("dribbleFrontNormalTouchRate", dribbleFrontNormalTouchRate);
            v("dribbleGotoAddFrame", dribbleGotoAddFrame);
            v("dribbleGotoKickDist", dribbleGotoKickDist);
            v("dribbleNormalKickDist", dribbleNormalKickDist);
            v("dribbleStopDist", dribbleStopDist);
            v("dribbleStopSpeed", dribbleStopSpeed);
            v("enable", enable);
            v("freeMoveStopDist", freeMoveStopDist);
            v("jostle", jostle);
            v("loseNoDodgeFlag", loseNoDodgeFlag);
            v("lostBallAfterStopTime", lostBallAfterStopTime);
            v("pressCheckStepMoveDistance", pressCheckStepMoveDistance);
            v("pressUpdateTimer", pressUpdateTimer);
            v("slowDribble", slowDribble);
            v("stepMoveFront", stepMoveFront);
            v("stepMoveSpeed", stepMoveSpeed);
            v("tackle", tackle);
            v("trapLoss", trapLoss);
            v("waitTimer", waitTimer);
        }
    };

    struct ProjectKeeperRecord
    {
        bool useCatchLieAlways = false;

        template <class V> void Visit(V& v)
        {
            v("useCatchLieAlways", useCatchLieAlways);
        }
    };

    struct ProjectKickRecord
    {
        struct CrossRecord
        {
            float adjustAngle = 0.0f, adjustAngleHigh = 0.0f, adjustGageFarZ = 0.0f, adjustGageNearZ = 0.0f,
                adjustSpeed = 0.0f, adjustSpeedGrounder = 0.0f, adjustSpeedHigh = 0.0f;
            bool adjustStickAngleTest = false, debugDisp = false, debugDisp_searchBasePoint = false,
                gageTest = false;
            float limitBackX = 0.0f, limitFrontX = 0.0f, searchMaxDist = 0.0f, searchMinDist = 0.0f;
            bool searchTest = false, stickTest = false;

            template <class V> void Visit(V& v)
            {
                v("adjustAngle", adjustAngle);
                v("adjustAngleHigh", adjustAngleHigh);
                v("adjustGageFarZ", adjustGageFarZ);
                v("adjustGageNearZ", adjustGageNearZ);
                v("adjustSpeed", adjustSpeed);
                v("adjustSpeedGrounder", adjustSpeedGrounder);
                v("adjustSpeedHigh", adjustSpeedHigh);
                v("adjustStickAngleTest", adjustStickAngleTest);
                v("debugDisp", debugDisp);
                v("debugDisp_searchBasePoint", debugDisp_searchBasePoint);
                v("gageTest", gageTest);
                v("limitBackX", limitBackX);
                v("limitFrontX", limitFrontX);
                v("searchMaxDist", searchMaxDist);
                v("searchMinDist", searchMinDist);
                v("searchTest", searchTest);
                v("stickTest", stickTest);
            }
        };

        struct FlyRecord
        {
            struct AdjustAngleXZBStickRecord
            {
                float attackSideAdjustAngleXZMax = 0.0f, defenceSideAdjustAngleXZMax = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("attackSideAdjustAngleXZMax", attackSideAdjustAngleXZMax);
                    v("defenceSideAdjustAngleXZMax", defenceSideAdjustAngleXZMax);
                }
            };

            struct HeightRecord
            {
                float distMax = 0.0f, distMax_high = 0.0f, distMin = 0.0f, distMin_high = 0.0f,
                    heightForDistMax = 0.0f, heightForDistMax_high = 0.0f, heightForDistMin = 0.0f,
                    heightForDistMin_high = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("distMax", distMax);
                    v("distMax_high", distMax_high);
                    v("distMin", distMin);
                    v("distMin_high", distMin_high);
                    v("heightForDistMax", heightForDistMax);
                    v("heightForDistMax_high", heightForDistMax_high);
                    v("heightForDistMin", heightForDistMin);
                    v("heightForDistMin_high", heightForDistMin_high);
                }
            };

            struct ManualRecord
            {
                float distForGageMax = 0.0f, distForGageMin = 0.0f, interpolateRate = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("distForGageMax", distForGageMax);
                    v("distForGageMin", distForGageMin);
                    v("interpolateRate", interpolateRate);
                }
            };

            struct ManualBlendRecord
            {
                float manualRateGageMaxParaMax = 0.0f, manualRateGageMaxParaMin = 0.0f,
                    manualRateGageStrongParaMax = 0.0f, manualRateGageStrongParaMin = 0.0f,
                    manualRateGageWeakParaMax = 0.0f, manualRateGageWeakParaMin = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("manualRateGageMaxParaMax", manualRateGageMaxParaMax);
                    v("manualRateGageMaxParaMin", manualRateGageMaxParaMin);
                    v("manualRateGageStrongParaMax", manualRateGageStrongParaMax);
                    v("manualRateGageStrongParaMin", manualRateGageStrongParaMin);
                    v("manualRateGageWeakParaMax", manualRateGageWeakParaMax);
                    v("manualRateGageWeakParaMin", manualRateGageWeakParaMin);
                }
            };

            struct SearchRecord
            {
                float angleRate = 0.0f;
                bool debugDisp_searchBasePoint = false;
                float distRate = 0.0f, searchMaxDist = 0.0f, searchMinDist = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("angleRate", angleRate);
                    v("debugDisp_searchBasePoint", debugDisp_searchBasePoint);
                    v("distRate", distRate);
                    v("searchMaxDist", searchMaxDist);
                    v("searchMinDist", searchMinDist);
                }
            };

            AdjustAngleXZBStickRecord adjustAngleXZBStick;
            bool gageManualTest = false;
            HeightRecord height;
            ManualRecord manual;
            ManualBlendRecord manualBlend;
            SearchRecord search;

            template <class V> void Visit(V& v)
            {
                v("adjustAngleXZBStick", adjustAngleXZBStick);
                v("gageManualTest", gageManualTest);
                v("height", height);
                v("manual", manual);
                v("manualBlend", manualBlend);
                v("search", search);
            }
        };

        struct GageSpeedRecord
        {
            float cross = 0.0f, longPass = 0.0f, shoot = 0.0f, shortPass = 0.0f, throughPass = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("cross", cross);
                v("longPass", longPass);
                v("shoot", shoot);
                v("shortPass", shortPass);
                v("throughPass", throughPass);
            }
        };

        struct GrounderRecord
        {
            struct AngleYRecord
            {
                float angleForDistMax = 0.0f, angleForDistMin = 0.0f, distMax = 0.0f, distMin = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("angleForDistMax", angleForDistMax);
                    v("angleForDistMin", angleForDistMin);
                    v("distMax", distMax);
                    v("distMin", distMin);
                }
            };

            struct ManualRecord
            {
                float distForGageMax = 0.0f, distForGageMin = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("distForGageMax", distForGageMax);
                    v("distForGageMin", distForGageMin);
                }
            };

            struct ManualBlendRecord
            {
                float manualRateGageStrongParaMax = 0.0f, manualRateGageStrongParaMin = 0.0f,
                    manualRateGageWeakParaMax = 0.0f, manualRateGageWeakParaMin = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v.Skip(8); // two floats of the image that are not read
                    v("manualRateGageStrongParaMax", manualRateGageStrongParaMax);
                    v("manualRateGageStrongParaMin", manualRateGageStrongParaMin);
                    v("manualRateGageWeakParaMax", manualRateGageWeakParaMax);
                    v("manualRateGageWeakParaMin", manualRateGageWeakParaMin);
                }
            };

            struct SearchRecord
            {
                float angleRate = 0.0f;
                bool debugDisp_searchBasePoint = false;
                float distRate = 0.0f, searchMaxDist = 0.0f, searchMinDist = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("angleRate", angleRate);
                    v("debugDisp_searchBasePoint", debugDisp_searchBasePoint);
                    v("distRate", distRate);
                    v("searchMaxDist", searchMaxDist);
                    v("searchMinDist", searchMinDist);
                }
            };

            AngleYRecord angleY;
            bool gageManualTest = false;
            ManualRecord manual;
            ManualBlendRecord manualBlend;
            SearchRecord search;

            template <class V> void Visit(V& v)
            {
                v("angleY", angleY);
                v("gageManualTest", gageManualTest);
                v("manual", manual);
                v("manualBlend", manualBlend);
                v("search", search);
            }
        };

        struct ShootRecord
        {
            struct AdvanceLoopRecord
            {
                float distMax = 0.0f, distMin = 0.0f, heightMaxForGageMax = 0.0f, heightMaxForGageMin = 0.0f,
                    heightMinForGageMax = 0.0f, heightMinForGageMin = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("distMax", distMax);
                    v("distMin", distMin);
                    v("heightMaxForGageMax", heightMaxForGageMax);
                    v("heightMaxForGageMin", heightMaxForGageMin);
                    v("heightMinForGageMax", heightMinForGageMax);
                    v("heightMinForGageMin", heightMinForGageMin);
                }
            };

            struct Control_dyRecord
            {
                float gageMax = 0.0f, gageMin = 0.0f, interpolateRate = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("gageMax", gageMax);
                    v("gageMin", gageMin);
                    v("interpolateRate", interpolateRate);
                }
            };

            struct LoopRecord
            {
                float angleY = 0.0f, manualRate = 0.0f, speedForGageMax = 0.0f, speedForGageMin = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("angleY", angleY);
                    v("manualRate", manualRate);
                    v("speedForGageMax", speedForGageMax);
                    v("speedForGageMin", speedForGageMin);
                }
            };

            struct Normal_dyRecord
            {
                float gageMax = 0.0f, gageMin = 0.0f, interpolateRate = 0.0f;

                template <class V> void Visit(V& v)
                {
                    v("gageMax", gageMax);
                    v("gageMin", gageMin);
                    v("interpolateRate", interpolateRate);
                }
            };

            AdvanceLoopRecord advanceLoop;
            Control_dyRecord control_dy;
            LoopRecord loop;
            Normal_dyRecord normal_dy;

            template <class V> void Visit(V& v)
            {
                v("advanceLoop", advanceLoop);
                v("control_dy", control_dy);
                v("loop", loop);
                v("normal_dy", normal_dy);
            }
        };

        struct ThroughRecord
        {
            float adjustFrameTime = 0.0f, adjustFrameTimeBase = 0.0f, adjustPassGetSpeed = 0.0f,
                adjustPassGetSpeedFly = 0.0f, basePassGetSpeed = 0.0f, basePassGetSpeedFly = 0.0f;
            bool debugDisp = false, debugDisp_searchBasePoint = false;
            float gageAdjustMaxSpeedFlyMinus = 0.0f, gageAdjustMaxSpeedFlyPlus = 0.0f,
                gageAdjustMaxSpeedMinus = 0.0f, gageAdjustMaxSpeedPlus = 0.0f,
                gageAdjustSpeedIntercept = 0.0f, gageAdjustSpeedInterceptBase = 0.0f;
            bool gageTest1 = false, gageTest2 = false, gageTest3 = false, gageTest4 = false;
            float minFlyDistFromTarget = 0.0f;
            bool passGetSpeedTest = false;
            float searchLengthMax = 0.0f, searchLengthMax_fly = 0.0f, searchLengthMin = 0.0f,
                searchMaxDist = 0.0f, searchMaxDistFly = 0.0f, searchMinDist = 0.0f, searchMinDistFly = 0.0f;
            bool searchTest = false, stickTest1 = false, stickTest2 = false, stickTest3 = false,
                stickTest4 = false, stickTest5 = false;

            template <class V> void Visit(V& v)
            {
                v("adjustFrameTime", adjustFrameTime);
                v("adjustFrameTimeBase", adjustFrameTimeBase);
                v("adjustPassGetSpeed", adjustPassGetSpeed);
                v("adjustPassGetSpeedFly", adjustPassGetSpeedFly);
                v("basePassGetSpeed", basePassGetSpeed);
                v("basePassGetSpeedFly", basePassGetSpeedFly);
                v("debugDisp", debugDisp);
                v("debugDisp_searchBasePoint", debugDisp_searchBasePoint);
                v("gageAdjustMaxSpeedFlyMinus", gageAdjustMaxSpeedFlyMinus);
                v("gageAdjustMaxSpeedFlyPlus", gageAdjustMaxSpeedFlyPlus);
                v("gageAdjustMaxSpeedMinus", gageAdjustMaxSpeedMinus);
                v("gageAdjustMaxSpeedPlus", gageAdjustMaxSpeedPlus);
                v("gageAdjustSpeedIntercept", gageAdjustSpeedIntercept);
                v("gageAdjustSpeedInterceptBase", gageAdjustSpeedInterceptBase);
                v("gageTest1", gageTest1);
                v("gageTest2", gageTest2);
                v("gageTest3", gageTest3);
                v("gageTest4", gageTest4);
                v("minFlyDistFromTarget", minFlyDistFromTarget);
                v("passGetSpeedTest", passGetSpeedTest);
                v("searchLengthMax", searchLengthMax);
                v("searchLengthMax_fly", searchLengthMax_fly);
                v("searchLengthMin", searchLengthMin);
                v("searchMaxDist", searchMaxDist);
                v("searchMaxDistFly", searchMaxDistFly);
                v("searchMinDist", searchMinDist);
                v("searchMinDistFly", searchMinDistFly);
                v("searchTest", searchTest);
                v("stickTest1", stickTest1);
                v("stickTest2", stickTest2);
                v("stickTest3", stickTest3);
                v("stickTest4", stickTest4);
                v("stickTest5", stickTest5);
            }
        };

        CrossRecord cross;
        FlyRecord fly;
        bool gageDisp = false;
        GageSpeedRecord gageSpeed;
        GrounderRecord grounder;
        ShootRecord shoot;
        ThroughRecord through;

        template <class V> void Visit(V& v)
        {
            v("cross", cross);
            v("fly", fly);
            v("gageDisp", gageDisp);
            v("gageSpeed", gageSpeed);
            v("grounder", grounder);
            v("shoot", shoot);
            v("through", through);
        }
    };

    struct ProjectThrowinRecord
    {
        float dist = 0.0f, touchLineDist = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("dist", dist);
            v("touchLineDist", touchLineDist);
        }
    };

    float controlShootGageMax[6] = {};
    float controlShootGageMid[6] = {};
    float controlShootGageMin[6] = {};
    float normalShootGageMax[6] = {};
    float normalShootGageMid[6] = {};
    float normalShootGageMin[6] = {};
    bool pad = false;
    Project1vs1Record project1vs1;
    ProjectKeeperRecord projectKeeper;
    ProjectKickRecord projectKick;
    ProjectThrowinRecord projectThrowin;
    bool stopConcept = false;

    template <class V> void Visit(V& v)
    {
        v("controlShootGageMax", controlShootGageMax);
        v("controlShootGageMid", controlShootGageMid);
        v("controlShootGageMin", controlShootGageMin);
        v("normalShootGageMax", normalShootGageMax);
        v("normalShootGageMid", normalShootGageMid);
        v("normalShootGageMin", normalShootGageMin);
        v("pad", pad);
        v("project1vs1", project1vs1);
        v("projectKeeper", projectKeeper);
        v("projectKick", projectKick);
        v("projectThrowin", projectThrowin);
        v("stopConcept", stopConcept);
    }
};

struct RatingBase
{
    float angleDiffMoveAngleToPos = 0.0f;
    std::string df_rate;
    float distOneArrow = 0.0f, distTwoArrow = 0.0f, dummyMaxPlayerScore = 0.0f, dummyMinPlayerScore = 0.0f;
    std::string fw_rate, gk_rate, mf_rate;
    float ratingBase = 0.0f, ratingMax = 0.0f, ratingMin = 0.0f, subValue100percent = 0.0f,
        subValue10percent = 0.0f, subValue20percent = 0.0f, subValue30percent = 0.0f,
        subValue40percent = 0.0f, subValue50percent = 0.0f, subValue60percent = 0.0f,
        subValue70percent = 0.0f, subValue80percent = 0.0f, subValue90percent = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("angleDiffMoveAngleToPos", angleDiffMoveAngleToPos);
        v("df_rate", df_rate);
        v("distOneArrow", distOneArrow);
        v("distTwoArrow", distTwoArrow);
        v("dummyMaxPlayerScore", dummyMaxPlayerScore);
        v("dummyMinPlayerScore", dummyMinPlayerScore);
        v("fw_rate", fw_rate);
        v("gk_rate", gk_rate);
        v("mf_rate", mf_rate);
        v("ratingBase", ratingBase);
        v("ratingMax", ratingMax);
        v("ratingMin", ratingMin);
        v("subValue100percent", subValue100percent);
        v("subValue10percent", subValue10percent);
        v("subValue20percent", subValue20percent);
        v("subValue30percent", subValue30percent);
        v("subValue40percent", subValue40percent);
        v("subValue50percent", subValue50percent);
        v("subValue60percent", subValue60percent);
        v("subValue70percent", subValue70percent);
        v("subValue80percent", subValue80percent);
        v("subValue90percent", subValue90percent);
    }
};

struct SetplayGuideCommonBase
{
    bool freekickDebug = false;
    float goalKickBackSpin = 0.0f;
    std::int32_t goalKickMode = 0;
    float thinkDistFar = 0.0f, thinkDistMiddle = 0.0f, thinkDistNear = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("freekickDebug", freekickDebug);
        v("goalKickBackSpin", goalKickBackSpin);
        v("goalKickMode", goalKickMode);
        v("thinkDistFar", thinkDistFar);
        v("thinkDistMiddle", thinkDistMiddle);
        v("thinkDistNear", thinkDistNear);
    }
};

struct SetplayGuideKickBase
{
    struct RotRecord
    {
        struct AdjustDistRecord
        {
            float addValue = 0.0f, distMax = 0.0f, distMin = 0.0f;
            bool enable = false;

            template <class V> void Visit(V& v)
            {
                v("addValue", addValue);
                v("distMax", distMax);
                v("distMin", distMin);
                v("enable", enable);
            }
        };

        float addBackSpin = 0.0f, addHigh = 0.0f;
        AdjustDistRecord adjustDist;
        float base = 0.0f, topSpinRot = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("addBackSpin", addBackSpin);
            v("addHigh", addHigh);
            v("adjustDist", adjustDist);
            v("base", base);
            v("topSpinRot", topSpinRot);
        }
    };

    struct SpeedRecord
    {
        struct AddGageRecord
        {
            float addParaRate = 0.0f, base = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("addParaRate", addParaRate);
                v("base", base);
            }
        };

        struct KickPowerParameterRecord
        {
            std::int32_t debugParameter = 0;
            float max = 0.0f, min = 0.0f;
            std::int32_t mode = 0;

            template <class V> void Visit(V& v)
            {
                v("debugParameter", debugParameter);
                v("max", max);
                v("min", min);
                v("mode", mode);
            }
        };

        AddGageRecord addGage;
        float base = 0.0f;
        KickPowerParameterRecord kickPowerParameter;

        template <class V> void Visit(V& v)
        {
            v("addGage", addGage);
            v("base", base);
            v("kickPowerParameter", kickPowerParameter);
        }
    };

    struct SpinRecord
    {
        struct BackSpinRecord
        {
            float base = 0.0f, paraRate = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("base", base);
                v("paraRate", paraRate);
            }
        };

        struct SideSpinRecord
        {
            float base = 0.0f, paraRate = 0.0f, reverse = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("base", base);
                v("paraRate", paraRate);
                v("reverse", reverse);
            }
        };

        struct TopSpinRecord
        {
            float base = 0.0f, paraRate = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("base", base);
                v("paraRate", paraRate);
            }
        };

        BackSpinRecord backSpin;
        SideSpinRecord sideSpin;
        TopSpinRecord topSpin;

        template <class V> void Visit(V& v)
        {
            v("backSpin", backSpin);
            v("sideSpin", sideSpin);
            v("topSpin", topSpin);
        }
    };

    float gage = 0.0f;
    RotRecord rot;
    SpeedRecord speed;
    SpinRecord spin;

    template <class V> void Visit(V& v)
    {
        v("gage", gage);
        v("rot", rot);
        v("speed", speed);
        v("spin", spin);
    }
};

struct TeamEmotionBase
{
    struct CategorysRecord
    {
        std::string name;
        std::int32_t retry = 0;

        template <class V> void Visit(V& v)
        {
            v("name", name);
            v("retry", retry);
        }
    };

    struct GageRecord
    {
        std::int32_t away_lmt = 0, away_max = 0, away_mid = 0, home_lmt = 0, home_max = 0, home_mid = 0;

        template <class V> void Visit(V& v)
        {
            v("away_lmt", away_lmt);
            v("away_max", away_max);
            v("away_mid", away_mid);
            v("home_lmt", home_lmt);
            v("home_max", home_max);
            v("home_mid", home_mid);
        }
    };

    CategorysRecord categorys[21];
    std::int32_t downPointMin = 0;
    GageRecord gage;

    template <class V> void Visit(V& v)
    {
        v("categorys", categorys);
        v("downPointMin", downPointMin);
        v("gage", gage);
    }
};

struct ThrowinBase
{
    struct LongThrowSupportRecord
    {
        float adjustRate = 0.0f;
        bool enable = false;
        std::int32_t mode = 0;

        template <class V> void Visit(V& v)
        {
            v("adjustRate", adjustRate);
            v("enable", enable);
            v("mode", mode);
        }
    };

    struct SearchRecord
    {
        float distFarLongPara = 0.0f, distFarNormal = 0.0f, distMiddle = 0.0f, distNear = 0.0f,
            gageMiddle = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("distFarLongPara", distFarLongPara);
            v("distFarNormal", distFarNormal);
            v("distMiddle", distMiddle);
            v("distNear", distNear);
            v("gageMiddle", gageMiddle);
        }
    };

    struct SpeedRecord
    {
        float adjustDistMax = 0.0f, adjustDistMin = 0.0f, adjustSpeed = 0.0f, baseMaxKph = 0.0f,
            baseMinKph = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("adjustDistMax", adjustDistMax);
            v("adjustDistMin", adjustDistMin);
            v("adjustSpeed", adjustSpeed);
            v("baseMaxKph", baseMaxKph);
            v("baseMinKph", baseMinKph);
        }
    };

    LongThrowSupportRecord longThrowSupport;
    std::int32_t mode = 0;
    SearchRecord search;
    SpeedRecord speed;

    template <class V> void Visit(V& v)
    {
        v("longThrowSupport", longThrowSupport);
        v("mode", mode);
        v("search", search);
        v("speed", speed);
    }
};

} // namespace constant
