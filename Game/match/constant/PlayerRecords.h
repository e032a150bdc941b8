#pragma once
// The value records of the rows of player/: per-action tuning of players and the ball holder's decisions.
// Each record lists its members in the order of its keys, which is also the order of its values
// in a binary image; Visit hands every member with its key to a reader, writer or comparer.
#include <cstdint>
#include <string>

namespace constant
{
struct AvoidBase
{
    float angleDelta = 0.0f, angleVelocity = 0.0f, cornerKickTime1 = 0.0f, cornerKickTime2 = 0.0f,
        dist = 0.0f, distDefence = 0.0f, distInner = 0.0f, distShort = 0.0f, freeKickTime1 = 0.0f,
        freeKickTime2 = 0.0f, goalKickTime2 = 0.0f, kickOffTime2 = 0.0f, penaltyKickTime1 = 0.0f,
        penaltyKickTime2 = 0.0f, subtleAngleSub = 0.0f, throwInTime2 = 0.0f, transitionTime2 = 0.0f,
        transitionTime3 = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("angleDelta", angleDelta);
        v("angleVelocity", angleVelocity);
        v("cornerKickTime1", cornerKickTime1);
        v("cornerKickTime2", cornerKickTime2);
        v("dist", dist);
        v("distDefence", distDefence);
        v("distInner", distInner);
        v("distShort", distShort);
        v("freeKickTime1", freeKickTime1);
        v("freeKickTime2", freeKickTime2);
        v("goalKickTime2", goalKickTime2);
        v("kickOffTime2", kickOffTime2);
        v("penaltyKickTime1", penaltyKickTime1);
        v("penaltyKickTime2", penaltyKickTime2);
        v("subtleAngleSub", subtleAngleSub);
        v("throwInTime2", throwInTime2);
        v("transitionTime2", transitionTime2);
        v("transitionTime3", transitionTime3);
    }
};

struct BallplayerBase
{
    std::int32_t validParamValueForPriority = 0;

    template <class V> void Visit(V& v)
    {
        v("validParamValueForPriority", validParamValueForPriority);
    }
};

struct BallplayerAnalyzeBase
{
    std::int32_t dummy = 0;

    template <class V> void Visit(V& v)
    {
        v("dummy", dummy);
    }
};

struct BallplayerClearBase
{
    std::int32_t dummy = 0;

    template <class V> void Visit(V& v)
    {
        v("dummy", dummy);
    }
};

struct BallplayerDebugBase
{
    std::int32_t cpustyle[7] = {};
    std::int32_t param[51] = {};
    std::int32_t playstyle[20] = {};
    std::int32_t skill[20] = {};

    template <class V> void Visit(V& v)
    {
        v("cpustyle", cpustyle);
        v("param", param);
        v("playstyle", playstyle);
        v("skill", skill);
    }
};

struct BallplayerDribbleBase
{
    struct BallGardRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct BreakThroughRecord
    {
        struct DashCheckSecotorRecord
        {
            float angle = 0.0f, dist = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angle", angle);
                v("dist", dist);
            }
        };

        DashCheckSecotorRecord DashCheckSecotor;
        float distDecideAngle = 0.0f, distThikStart = 0.0f, enemySearchAngle = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("DashCheckSecotor", DashCheckSecotor);
            v("distDecideAngle", distDecideAngle);
            v("distThikStart", distThikStart);
            v("enemySearchAngle", enemySearchAngle);
        }
    };

    struct MatchUpRecord
    {
        struct BurstRecord
        {
            float angleSubMax = 0.0f, enemyFanWidth = 0.0f;
            std::int32_t enemyFutureFrame = 0;
            float startDist = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angleSubMax", angleSubMax);
                v("enemyFanWidth", enemyFanWidth);
                v("enemyFutureFrame", enemyFutureFrame);
                v("startDist", startDist);
            }
        };

        struct OneTwoRecord
        {
            float courseCheckWidth = 0.0f, distTargetToEnemy = 0.0f, passTimingDist = 0.0f, rangeFar = 0.0f,
                rangeNear = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("courseCheckWidth", courseCheckWidth);
                v("distTargetToEnemy", distTargetToEnemy);
                v("passTimingDist", passTimingDist);
                v("rangeFar", rangeFar);
                v("rangeNear", rangeNear);
            }
        };

        struct SlideRecord
        {
            float keepDistMax = 0.0f, keepDistMin = 0.0f, startDist = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("keepDistMax", keepDistMax);
                v("keepDistMin", keepDistMin);
                v("startDist", startDist);
            }
        };

        BurstRecord Burst;
        OneTwoRecord OneTwo;
        SlideRecord Slide;
        float distThikStart = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("Burst", Burst);
            v("OneTwo", OneTwo);
            v("Slide", Slide);
            v("distThikStart", distThikStart);
        }
    };

    struct NomalRecord
    {
        float distDecideAngle = 0.0f, distLeaveEnemy = 0.0f, enemySearchAngle = 0.0f;
        std::int32_t frameLeaveEnemy = 0;
        float rateLeaveEnemy = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("distDecideAngle", distDecideAngle);
            v("distLeaveEnemy", distLeaveEnemy);
            v("enemySearchAngle", enemySearchAngle);
            v("frameLeaveEnemy", frameLeaveEnemy);
            v("rateLeaveEnemy", rateLeaveEnemy);
        }
    };

    struct QuickTurnRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct SafetyRecord
    {
        struct GearDownCheckSecotorRecord
        {
            float angle = 0.0f, dist = 0.0f;
            std::int32_t frame = 0;

            template <class V> void Visit(V& v)
            {
                v("angle", angle);
                v("dist", dist);
                v("frame", frame);
            }
        };

        GearDownCheckSecotorRecord GearDownCheckSecotor;
        float distDecideAngle = 0.0f, distLeaveEnemy = 0.0f, enemyCheckDistMax = 0.0f,
            enemyCheckDistMin = 0.0f, enemySearchAngle = 0.0f;
        std::int32_t frameLeaveEnemy = 0;
        float gearDownMoveAngleSub = 0.0f, rateLeaveEnemy = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("GearDownCheckSecotor", GearDownCheckSecotor);
            v("distDecideAngle", distDecideAngle);
            v("distLeaveEnemy", distLeaveEnemy);
            v("enemyCheckDistMax", enemyCheckDistMax);
            v("enemyCheckDistMin", enemyCheckDistMin);
            v("enemySearchAngle", enemySearchAngle);
            v("frameLeaveEnemy", frameLeaveEnemy);
            v("gearDownMoveAngleSub", gearDownMoveAngleSub);
            v("rateLeaveEnemy", rateLeaveEnemy);
        }
    };

    struct StopRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    BallGardRecord BallGard;
    BreakThroughRecord BreakThrough;
    MatchUpRecord MatchUp;
    NomalRecord Nomal;
    QuickTurnRecord QuickTurn;
    SafetyRecord Safety;
    StopRecord Stop;

    template <class V> void Visit(V& v)
    {
        v("BallGard", BallGard);
        v("BreakThrough", BreakThrough);
        v("MatchUp", MatchUp);
        v("Nomal", Nomal);
        v("QuickTurn", QuickTurn);
        v("Safety", Safety);
        v("Stop", Stop);
    }
};

struct BallplayerFeintBase
{
    std::int32_t dummy = 0;

    template <class V> void Visit(V& v)
    {
        v("dummy", dummy);
    }
};

struct BallplayerGkBase
{
    struct ClearInfoRecord
    {
        float enemyDist = 0.0f, forceKickTime = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("enemyDist", enemyDist);
            v("forceKickTime", forceKickTime);
        }
    };

    struct LongPassInfoRecord
    {
        float forceEnemyDist = 0.0f, forceKickTime = 0.0f, limitLineFromPenaltyLine = 0.0f, rangeFar = 0.0f,
            rangeNear = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("forceEnemyDist", forceEnemyDist);
            v("forceKickTime", forceKickTime);
            v("limitLineFromPenaltyLine", limitLineFromPenaltyLine);
            v("rangeFar", rangeFar);
            v("rangeNear", rangeNear);
        }
    };

    struct ShortPassInfoRecord
    {
        float courseCheckWidth = 0.0f, passAngleSubMax = 0.0f, passDistMax = 0.0f, rangeFar = 0.0f,
            rangeNear = 0.0f, targetFreeDist = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("courseCheckWidth", courseCheckWidth);
            v("passAngleSubMax", passAngleSubMax);
            v("passDistMax", passDistMax);
            v("rangeFar", rangeFar);
            v("rangeNear", rangeNear);
            v("targetFreeDist", targetFreeDist);
        }
    };

    ClearInfoRecord ClearInfo;
    LongPassInfoRecord LongPassInfo;
    ShortPassInfoRecord ShortPassInfo;
    float limitLineFromPenaltyLine = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("ClearInfo", ClearInfo);
        v("LongPassInfo", LongPassInfo);
        v("ShortPassInfo", ShortPassInfo);
        v("limitLineFromPenaltyLine", limitLineFromPenaltyLine);
    }
};

struct BallplayerPassBase
{
    struct BackSpaceInfoRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct CrossInfoRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct EarlyCrossInfoRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct LongPassInfoRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct OneTwoInfoRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct RotateInfoRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct SafetyPassInfoRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct SideChangeInfoRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    struct VsCountInfoRecord
    {
        std::int32_t dummy = 0;

        template <class V> void Visit(V& v)
        {
            v("dummy", dummy);
        }
    };

    BackSpaceInfoRecord BackSpaceInfo;
    CrossInfoRecord CrossInfo;
    EarlyCrossInfoRecord EarlyCrossInfo;
    LongPassInfoRecord LongPassInfo;
    OneTwoInfoRecord OneTwoInfo;
    RotateInfoRecord RotateInfo;
    SafetyPassInfoRecord SafetyPassInfo;
    SideChangeInfoRecord SideChangeInfo;
    VsCountInfoRecord VsCountInfo;
    std::int32_t forceTargetGkTest = 0;

    template <class V> void Visit(V& v)
    {
        v("BackSpaceInfo", BackSpaceInfo);
        v("CrossInfo", CrossInfo);
        v("EarlyCrossInfo", EarlyCrossInfo);
        v("LongPassInfo", LongPassInfo);
        v("OneTwoInfo", OneTwoInfo);
        v("RotateInfo", RotateInfo);
        v("SafetyPassInfo", SafetyPassInfo);
        v("SideChangeInfo", SideChangeInfo);
        v("VsCountInfo", VsCountInfo);
        v("forceTargetGkTest", forceTargetGkTest);
    }
};

struct BallplayerSetplayBase
{
    struct FreekickShootRecord
    {
        float range_frontZ = 0.0f, range_max = 0.0f, range_middle = 0.0f, range_short = 0.0f,
            range_width = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("range_frontZ", range_frontZ);
            v("range_max", range_max);
            v("range_middle", range_middle);
            v("range_short", range_short);
            v("range_width", range_width);
        }
    };

    struct ThrowinRecord
    {
        float range_long = 0.0f, range_min = 0.0f, range_short = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("range_long", range_long);
            v("range_min", range_min);
            v("range_short", range_short);
        }
    };

    FreekickShootRecord FreekickShoot;
    ThrowinRecord Throwin;
    float waitTimerMin = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("FreekickShoot", FreekickShoot);
        v("Throwin", Throwin);
        v("waitTimerMin", waitTimerMin);
    }
};

struct BallplayerShootBase
{
    struct CourseEvaluateInfoRecord
    {
        float radiusEnemyCircleMax = 0.0f, radiusEnemyCircleMin = 0.0f, rateAddGKCircle = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("radiusEnemyCircleMax", radiusEnemyCircleMax);
            v("radiusEnemyCircleMin", radiusEnemyCircleMin);
            v("rateAddGKCircle", rateAddGKCircle);
        }
    };

    struct GoalFrontInfoRecord
    {
        struct LongRangeInfoRecord
        {
            float angleWidthCorseCheck = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angleWidthCorseCheck", angleWidthCorseCheck);
            }
        };

        struct MiddleRangeInfoRecord
        {
            float angleSubBodyToTarget = 0.0f, rangeFreeCheckMax = 0.0f, rangeFreeCheckMin = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angleSubBodyToTarget", angleSubBodyToTarget);
                v("rangeFreeCheckMax", rangeFreeCheckMax);
                v("rangeFreeCheckMin", rangeFreeCheckMin);
            }
        };

        struct ShortRangeInfoRecord
        {
            float angleSubBodyToTarget = 0.0f, angleWidthCorseCheck = 0.0f, rangeFreeCheck = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angleSubBodyToTarget", angleSubBodyToTarget);
                v("angleWidthCorseCheck", angleWidthCorseCheck);
                v("rangeFreeCheck", rangeFreeCheck);
            }
        };

        LongRangeInfoRecord LongRangeInfo;
        MiddleRangeInfoRecord MiddleRangeInfo;
        ShortRangeInfoRecord ShortRangeInfo;
        float rangeHedding = 0.0f, rangeMiddle = 0.0f, rangeShort = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("LongRangeInfo", LongRangeInfo);
            v("MiddleRangeInfo", MiddleRangeInfo);
            v("ShortRangeInfo", ShortRangeInfo);
            v("rangeHedding", rangeHedding);
            v("rangeMiddle", rangeMiddle);
            v("rangeShort", rangeShort);
        }
    };

    struct LoopInfoRecord
    {
        float angleGkCheckSector = 0.0f, distGkCheckSector = 0.0f, distShooterToGoalMax = 0.0f,
            distShooterToGoalMin = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("angleGkCheckSector", angleGkCheckSector);
            v("distGkCheckSector", distGkCheckSector);
            v("distShooterToGoalMax", distShooterToGoalMax);
            v("distShooterToGoalMin", distShooterToGoalMin);
        }
    };

    struct OutOfGoalFrontInfoRecord
    {
        struct LongRangeInfoRecord
        {
            float angleWidthCorseCheck = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angleWidthCorseCheck", angleWidthCorseCheck);
            }
        };

        struct MiddleRangeInfoRecord
        {
            float angleSubBodyToTarget = 0.0f, rangeFreeCheckMax = 0.0f, rangeFreeCheckMin = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angleSubBodyToTarget", angleSubBodyToTarget);
                v("rangeFreeCheckMax", rangeFreeCheckMax);
                v("rangeFreeCheckMin", rangeFreeCheckMin);
            }
        };

        struct ShortRangeInfoRecord
        {
            float angleSubBodyToTarget = 0.0f, angleWidthCorseCheck = 0.0f, rangeFreeCheck = 0.0f;

            template <class V> void Visit(V& v)
            {
                v("angleSubBodyToTarget", angleSubBodyToTarget);
                v("angleWidthCorseCheck", angleWidthCorseCheck);
                v("rangeFreeCheck", rangeFreeCheck);
            }
        };

        LongRangeInfoRecord LongRangeInfo;
        MiddleRangeInfoRecord MiddleRangeInfo;
        ShortRangeInfoRecord ShortRangeInfo;
        float rangeHedding = 0.0f, rangeMiddle = 0.0f, rangeShort = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("LongRangeInfo", LongRangeInfo);
            v("MiddleRangeInfo", MiddleRangeInfo);
            v("ShortRangeInfo", ShortRangeInfo);
            v("rangeHedding", rangeHedding);
            v("rangeMiddle", rangeMiddle);
            v("rangeShort", rangeShort);
        }
    };

    struct ShootCourseCheckRecord
    {
        float offset = 0.0f, widthMax = 0.0f, widthMin = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("offset", offset);
            v("widthMax", widthMax);
            v("widthMin", widthMin);
        }
    };

    CourseEvaluateInfoRecord CourseEvaluateInfo;
    GoalFrontInfoRecord GoalFrontInfo;
    LoopInfoRecord LoopInfo;
    OutOfGoalFrontInfoRecord OutOfGoalFrontInfo;
    float angleSubGoalFront = 0.0f, radiusSpaceEndureDirect = 0.0f, rangeAngle = 0.0f, rangeDist = 0.0f,
        rangeForce = 0.0f;
    ShootCourseCheckRecord shootCourseCheck;

    template <class V> void Visit(V& v)
    {
        v("CourseEvaluateInfo", CourseEvaluateInfo);
        v("GoalFrontInfo", GoalFrontInfo);
        v("LoopInfo", LoopInfo);
        v("OutOfGoalFrontInfo", OutOfGoalFrontInfo);
        v("angleSubGoalFront", angleSubGoalFront);
        v("radiusSpaceEndureDirect", radiusSpaceEndureDirect);
        v("rangeAngle", rangeAngle);
        v("rangeDist", rangeDist);
        v("rangeForce", rangeForce);
        v("shootCourseCheck", shootCourseCheck);
    }
};

struct BlockBase
{
    struct PressRecord
    {
        struct TargetRecord
        {
            bool centering = false, longPass = false, shoot = false, shortPass = false;

            template <class V> void Visit(V& v)
            {
                v("centering", centering);
                v("longPass", longPass);
                v("shoot", shoot);
                v("shortPass", shortPass);
            }
        };

        std::int32_t checkArea = 0;
        float checkDist = 0.0f, checkDistShoot = 0.0f;
        bool enable = false;
        TargetRecord target;

        template <class V> void Visit(V& v)
        {
            v("checkArea", checkArea);
            v("checkDist", checkDist);
            v("checkDistShoot", checkDistShoot);
            v("enable", enable);
            v("target", target);
        }
    };

    PressRecord press;

    template <class V> void Visit(V& v)
    {
        v("press", press);
    }
};

struct CenteringBase
{
    float centeringCurveAdjustMax = 0.0f, centeringCurveBase = 0.0f, centeringMaxSpeedHigh = 0.0f,
        centeringMaxSpeedLow = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("centeringCurveAdjustMax", centeringCurveAdjustMax);
        v("centeringCurveBase", centeringCurveBase);
        v("centeringMaxSpeedHigh", centeringMaxSpeedHigh);
        v("centeringMaxSpeedLow", centeringMaxSpeedLow);
    }
};

struct ContactBase
{
    bool back_charge_forced_falldown = false;
    float forced_large_speed = 0.0f, lower_size_mid_to_max = 0.0f, lower_size_mid_to_max_by_sliding = 0.0f,
        lower_size_mid_to_max_by_tackle = 0.0f, lower_size_min_to_mid = 0.0f,
        lower_size_min_to_mid_by_sliding = 0.0f, lower_size_min_to_mid_by_tackle = 0.0f,
        ragdoll_falldown_size_jump = 0.0f, ragdoll_falldown_size_normal = 0.0f, speed_mid_to_max = 0.0f,
        speed_min_to_mid = 0.0f, upper_size_mid_to_max = 0.0f, upper_size_mid_to_max_by_tackle = 0.0f,
        upper_size_min_to_mid = 0.0f, upper_size_min_to_mid_by_tackle = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("back_charge_forced_falldown", back_charge_forced_falldown);
        v("forced_large_speed", forced_large_speed);
        v("lower_size_mid_to_max", lower_size_mid_to_max);
        v("lower_size_mid_to_max_by_sliding", lower_size_mid_to_max_by_sliding);
        v("lower_size_mid_to_max_by_tackle", lower_size_mid_to_max_by_tackle);
        v("lower_size_min_to_mid", lower_size_min_to_mid);
        v("lower_size_min_to_mid_by_sliding", lower_size_min_to_mid_by_sliding);
        v("lower_size_min_to_mid_by_tackle", lower_size_min_to_mid_by_tackle);
        v("ragdoll_falldown_size_jump", ragdoll_falldown_size_jump);
        v("ragdoll_falldown_size_normal", ragdoll_falldown_size_normal);
        v("speed_mid_to_max", speed_mid_to_max);
        v("speed_min_to_mid", speed_min_to_mid);
        v("upper_size_mid_to_max", upper_size_mid_to_max);
        v("upper_size_mid_to_max_by_tackle", upper_size_mid_to_max_by_tackle);
        v("upper_size_min_to_mid", upper_size_min_to_mid);
        v("upper_size_min_to_mid_by_tackle", upper_size_min_to_mid_by_tackle);
    }
};

struct FreekickBase
{
    bool longpassInplayUse = false;
    float longpassSpeedKPHMax = 0.0f, longpassSpeedKPHMin = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("longpassInplayUse", longpassInplayUse);
        v("longpassSpeedKPHMax", longpassSpeedKPHMax);
        v("longpassSpeedKPHMin", longpassSpeedKPHMin);
    }
};

struct GkBase
{
    float basePosRateClassicalGk = 0.0f, basePosRateOffensiveGk = 0.0f, checkFreeRangeGKLongThrow = 0.0f,
        checkFreeRangeGKNormalThrow = 0.0f, checkFreeRangeLowPantKick = 0.0f, lowPantKickRangeMax = 0.0f,
        lowPantKickRangeMin = 0.0f, throwRangeLongMax = 0.0f, throwRangeLongMin = 0.0f,
        throwRangeNormalMax = 0.0f, throwRangeNormalMin = 0.0f, waitTimeAddMax = 0.0f, waitTimeAddMin = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("basePosRateClassicalGk", basePosRateClassicalGk);
        v("basePosRateOffensiveGk", basePosRateOffensiveGk);
        v("checkFreeRangeGKLongThrow", checkFreeRangeGKLongThrow);
        v("checkFreeRangeGKNormalThrow", checkFreeRangeGKNormalThrow);
        v("checkFreeRangeLowPantKick", checkFreeRangeLowPantKick);
        v("lowPantKickRangeMax", lowPantKickRangeMax);
        v("lowPantKickRangeMin", lowPantKickRangeMin);
        v("throwRangeLongMax", throwRangeLongMax);
        v("throwRangeLongMin", throwRangeLongMin);
        v("throwRangeNormalMax", throwRangeNormalMax);
        v("throwRangeNormalMin", throwRangeNormalMin);
        v("waitTimeAddMax", waitTimeAddMax);
        v("waitTimeAddMin", waitTimeAddMin);
    }
};

struct GoalKickBase
{
    float angleBase = 0.0f, angleDelta = 0.0f, distManualBase = 0.0f, distManualDelta = 0.0f,
        distMaxBase = 0.0f, distMaxDelta = 0.0f, distMinBase = 0.0f, distMinDelta = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("angleBase", angleBase);
        v("angleDelta", angleDelta);
        v("distManualBase", distManualBase);
        v("distManualDelta", distManualDelta);
        v("distMaxBase", distMaxBase);
        v("distMaxDelta", distMaxDelta);
        v("distMinBase", distMinBase);
        v("distMinDelta", distMinDelta);
    }
};

struct LongPassBase
{
    float highDistMax = 0.0f, highDistMin = 0.0f, highHeightMax = 0.0f, highHeightMin = 0.0f, highRoll = 0.0f,
        highY = 0.0f, lowBoundDist = 0.0f, lowBoundRate = 0.0f, lowDistMax = 0.0f, lowDistMin = 0.0f,
        lowHeightMax = 0.0f, lowHeightMin = 0.0f, lowRoll = 0.0f, lowY = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("highDistMax", highDistMax);
        v("highDistMin", highDistMin);
        v("highHeightMax", highHeightMax);
        v("highHeightMin", highHeightMin);
        v("highRoll", highRoll);
        v("highY", highY);
        v("lowBoundDist", lowBoundDist);
        v("lowBoundRate", lowBoundRate);
        v("lowDistMax", lowDistMax);
        v("lowDistMin", lowDistMin);
        v("lowHeightMax", lowHeightMax);
        v("lowHeightMin", lowHeightMin);
        v("lowRoll", lowRoll);
        v("lowY", lowY);
    }
};

struct MatchupBase
{
    float adjustHardPressAngle = 0.0f, adjustHardPressDist = 0.0f, checkAngle_bodyAngle = 0.0f,
        checkAngle_pressPoint0 = 0.0f, checkAngle_pressPoint1 = 0.0f, checkAngle_pressPoint2 = 0.0f,
        checkAngle_target = 0.0f, checkContinueAngle = 0.0f;
    bool delayAutoClose = false;
    float pressContinueDist = 0.0f, pressDist = 0.0f, pressOneSideCutDist = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("adjustHardPressAngle", adjustHardPressAngle);
        v("adjustHardPressDist", adjustHardPressDist);
        v("checkAngle_bodyAngle", checkAngle_bodyAngle);
        v("checkAngle_pressPoint0", checkAngle_pressPoint0);
        v("checkAngle_pressPoint1", checkAngle_pressPoint1);
        v("checkAngle_pressPoint2", checkAngle_pressPoint2);
        v("checkAngle_target", checkAngle_target);
        v("checkContinueAngle", checkContinueAngle);
        v("delayAutoClose", delayAutoClose);
        v("pressContinueDist", pressContinueDist);
        v("pressDist", pressDist);
        v("pressOneSideCutDist", pressOneSideCutDist);
    }
};

struct MotivationBase
{
    struct Param_rateRecord
    {
        float high = 0.0f, highest = 0.0f, low = 0.0f, lowest = 0.0f, normal_down = 0.0f, normal_up = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("high", high);
            v("highest", highest);
            v("low", low);
            v("lowest", lowest);
            v("normal_down", normal_down);
            v("normal_up", normal_up);
        }
    };

    Param_rateRecord param_rate;

    template <class V> void Visit(V& v)
    {
        v("param_rate", param_rate);
    }
};

struct MoveOnPassBase
{
    float adjustWaitFrame = 0.0f;
    std::int32_t baseWaitFrame = 0, continueFrame = 0;
    float distMax = 0.0f, distMin = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("adjustWaitFrame", adjustWaitFrame);
        v("baseWaitFrame", baseWaitFrame);
        v("continueFrame", continueFrame);
        v("distMax", distMax);
        v("distMin", distMin);
    }
};

struct PassgetBase
{
    struct AutoFrontMoveRecord
    {
        struct PressureRecord
        {
            float circleDist = 0.0f;
            std::int32_t mode = 0;
            float secDiff = 0.0f;
            bool thinkDelay = false;

            template <class V> void Visit(V& v)
            {
                v("circleDist", circleDist);
                v("mode", mode);
                v("secDiff", secDiff);
                v("thinkDelay", thinkDelay);
            }
        };

        bool enable = false;
        std::int32_t moveKind = 0;
        PressureRecord pressure;
        bool slowMoveEnable = false;

        template <class V> void Visit(V& v)
        {
            v("enable", enable);
            v("moveKind", moveKind);
            v("pressure", pressure);
            v("slowMoveEnable", slowMoveEnable);
        }
    };

    struct DefenceRecord
    {
        float paraMax = 0.0f, paraMin = 0.0f, secMax = 0.0f, secMin = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("paraMax", paraMax);
            v("paraMin", paraMin);
            v("secMax", secMax);
            v("secMin", secMin);
        }
    };

    AutoFrontMoveRecord autoFrontMove;
    DefenceRecord defence;

    template <class V> void Visit(V& v)
    {
        v("autoFrontMove", autoFrontMove);
        v("defence", defence);
    }
};

struct PenaltykickBase
{
    float shootSpeedKPHMax = 0.0f, shootSpeedKPHMin = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("shootSpeedKPHMax", shootSpeedKPHMax);
        v("shootSpeedKPHMin", shootSpeedKPHMin);
    }
};

struct PlayStyleBase
{
    struct StyleRecord
    {
        struct KindRecord
        {
            std::int32_t style = 0;

            template <class V> void Visit(V& v)
            {
                v("style", style);
            }
        };

        KindRecord kind[20];

        template <class V> void Visit(V& v)
        {
            v("kind", kind);
        }
    };

    StyleRecord style[22];

    template <class V> void Visit(V& v)
    {
        v("style", style);
    }
};

struct PressBase
{
    bool highBallPressSpeedAdjust = false;

    template <class V> void Visit(V& v)
    {
        v("highBallPressSpeedAdjust", highBallPressSpeedAdjust);
    }
};

struct ShootBase
{
    float chipElevation = 0.0f, chipElevationDelta = 0.0f, chipSpeed = 0.0f, chipSpeedDelta = 0.0f,
        chipSpin = 0.0f, chipSpinDelta = 0.0f, chipThreshold0 = 0.0f, chipThreshold1 = 0.0f;
    std::int32_t future = 0;
    float loopAngleSub = 0.0f, loopElevation = 0.0f, loopElevationDelta = 0.0f, loopSpeed = 0.0f,
        loopSpeedDelta = 0.0f, loopSpin = 0.0f, loopSpinDelta = 0.0f, nutmegSpeed = 0.0f,
        nutmegSpeedDelta = 0.0f, outAngle = 0.0f, outTrapezoid0 = 0.0f, outTrapezoid1 = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("chipElevation", chipElevation);
        v("chipElevationDelta", chipElevationDelta);
        v("chipSpeed", chipSpeed);
        v("chipSpeedDelta", chipSpeedDelta);
        v("chipSpin", chipSpin);
        v("chipSpinDelta", chipSpinDelta);
        v("chipThreshold0", chipThreshold0);
        v("chipThreshold1", chipThreshold1);
        v("future", future);
        v("loopAngleSub", loopAngleSub);
        v("loopElevation", loopElevation);
        v("loopElevationDelta", loopElevationDelta);
        v("loopSpeed", loopSpeed);
        v("loopSpeedDelta", loopSpeedDelta);
        v("loopSpin", loopSpin);
        v("loopSpinDelta", loopSpinDelta);
        v("nutmegSpeed", nutmegSpeed);
        v("nutmegSpeedDelta", nutmegSpeedDelta);
        v("outAngle", outAngle);
        v("outTrapezoid0", outTrapezoid0);
        v("outTrapezoid1", outTrapezoid1);
    }
};

struct SlidingBase
{
    float animeAccelLimitSpeed = 0.0f, animeAdjustLimitAngle = 0.0f, animeEnterSpeed = 0.0f,
        animePlaybackSpeedHighest = 0.0f, animePlaybackSpeedLowest = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("animeAccelLimitSpeed", animeAccelLimitSpeed);
        v("animeAdjustLimitAngle", animeAdjustLimitAngle);
        v("animeEnterSpeed", animeEnterSpeed);
        v("animePlaybackSpeedHighest", animePlaybackSpeedHighest);
        v("animePlaybackSpeedLowest", animePlaybackSpeedLowest);
    }
};

struct TackleBase
{
    float check_SaftyRate_Delay = 0.0f, check_SaftyRate_Last_Line = 0.0f, check_SaftyRate_No_Cover = 0.0f,
        saftyRate_FarDist = 0.0f, saftyRate_NearDist = 0.0f, tackleThinkDisableToTrap = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("check_SaftyRate_Delay", check_SaftyRate_Delay);
        v("check_SaftyRate_Last_Line", check_SaftyRate_Last_Line);
        v("check_SaftyRate_No_Cover", check_SaftyRate_No_Cover);
        v("saftyRate_FarDist", saftyRate_FarDist);
        v("saftyRate_NearDist", saftyRate_NearDist);
        v("tackleThinkDisableToTrap", tackleThinkDisableToTrap);
    }
};

struct ThroughpassBase
{
    float adjustDashSpeedRate = 0.0f, adjustFlyPassFrame = 0.0f;
    std::int32_t adjustFrameSpaceRun = 0;
    float adjustMoveSpeedMax = 0.0f, adjustPassSpeedMax = 0.0f, adjustRatePassGetFrame = 0.0f,
        angleAddValue = 0.0f, angleRateMax = 0.0f, angleRateMaxFly = 0.0f, angleRateMin = 0.0f,
        angleRateMinFly = 0.0f, angleWidthMin = 0.0f, ballRouteAdjustMoveFrame = 0.0f, baseAdjustFrame = 0.0f,
        baseFrame = 0.0f, basePassSpeedMax = 0.0f, boundDist0 = 0.0f, boundDist1 = 0.0f,
        dashMoveSecForPassgetMin = 0.0f, distToPassgetSpeed = 0.0f, flyDistRate = 0.0f,
        flyPassSpeedAdjustRate = 0.0f, injectionAngleMax = 0.0f, manualFlyPassAngleYAdjust = 0.0f,
        manualPassAngleYAdjust = 0.0f, manualPassAngleYBase = 0.0f, manualPassSpeedAdjust = 0.0f,
        manualPassSpeedBase = 0.0f;
    std::int32_t marginFrame_max = 0, marginFrame_min = 0;
    float maxPassTargetDist = 0.0f, minPassTargetDist = 0.0f, moveContinueFrameAdjustZposi = 0.0f,
        moveContinueFrameMax = 0.0f, moveContinueFrameMin = 0.0f, passFrameMargin = 0.0f,
        passPointDistMin = 0.0f, passgetAngleSub = 0.0f, passgetLineDiff = 0.0f, passgetMoveAngleDiff = 0.0f,
        passgetMoveLateDist = 0.0f;
    std::int32_t passgetMoveLateFrame = 0;
    float passgetMoveLateRate = 0.0f, passgetMovePointDistMax = 0.0f, passgetMovePointDistMin = 0.0f,
        passgetMovePointRate = 0.0f, passgetOutSideDiff = 0.0f, passgetSpeedRate = 0.0f,
        passgetSpeedRate2 = 0.0f, targetDistMax = 0.0f, targetDistMin = 0.0f, targetDistSec = 0.0f,
        targetDistZMax = 0.0f, targetDistZMin = 0.0f, wallTargetAdjustAngleWidth = 0.0f,
        wallTargetDistFrameMax = 0.0f, wallTargetDistFrameMin = 0.0f, wallTargetReverseDistRate = 0.0f;

    template <class V> void Visit(V& v)
    {
        v("adjustDashSpeedRate", adjustDashSpeedRate);
        v("adjustFlyPassFrame", adjustFlyPassFrame);
        v("adjustFrameSpaceRun", adjustFrameSpaceRun);
        v("adjustMoveSpeedMax", adjustMoveSpeedMax);
        v("adjustPassSpeedMax", adjustPassSpeedMax);
        v("adjustRatePassGetFrame", adjustRatePassGetFrame);
        v("angleAddValue", angleAddValue);
        v("angleRateMax", angleRateMax);
        v("angleRateMaxFly", angleRateMaxFly);
        v("angleRateMin", angleRateMin);
        v("angleRateMinFly", angleRateMinFly);
        v("angleWidthMin", angleWidthMin);
        v("ballRouteAdjustMoveFrame", ballRouteAdjustMoveFrame);
        v("baseAdjustFrame", baseAdjustFrame);
        v("baseFrame", baseFrame);
        v("basePassSpeedMax", basePassSpeedMax);
        v("boundDist0", boundDist0);
        v("boundDist1", boundDist1);
        v("dashMoveSecForPassgetMin", dashMoveSecForPassgetMin);
        v("distToPassgetSpeed", distToPassgetSpeed);
        v("flyDistRate", flyDistRate);
        v("flyPassSpeedAdjustRate", flyPassSpeedAdjustRate);
        v("injectionAngleMax", injectionAngleMax);
        v("manualFlyPassAngleYAdjust", manualFlyPassAngleYAdjust);
        v("manualPassAngleYAdjust", manualPassAngleYAdjust);
        v("manualPassAngleYBase", manualPassAngleYBase);
        v("manualPassSpeedAdjust", manualPassSpeedAdjust);
        v("manualPassSpeedBase", manualPassSpeedBase);
        v("marginFrame_max", marginFrame_max);
        v("marginFrame_min", marginFrame_min);
        v("maxPassTargetDist", maxPassTargetDist);
        v("minPassTargetDist", minPassTargetDist);
        v("moveContinueFrameAdjustZposi", moveContinueFrameAdjustZposi);
        v("moveContinueFrameMax", moveContinueFrameMax);
        v("moveContinueFrameMin", moveContinueFrameMin);
        v("passFrameMargin", passFrameMargin);
        v("passPointDistMin", passPointDistMin);
        v("passgetAngleSub", passgetAngleSub);
        v("passgetLineDiff", passgetLineDiff);
        v("passgetMoveAngleDiff", passgetMoveAngleDiff);
        v("passgetMoveLateDist", passgetMoveLateDist);
        v("passgetMoveLateFrame", passgetMoveLateFrame);
        v("passgetMoveLateRate", passgetMoveLateRate);
        v("passgetMovePointDistMax", passgetMovePointDistMax);
        v("passgetMovePointDistMin", passgetMovePointDistMin);
        v("passgetMovePointRate", passgetMovePointRate);
        v("passgetOutSideDiff", passgetOutSideDiff);
        v("passgetSpeedRate", passgetSpeedRate);
        v("passgetSpeedRate2", passgetSpeedRate2);
        v("targetDistMax", targetDistMax);
        v("targetDistMin", targetDistMin);
        v("targetDistSec", targetDistSec);
        v("targetDistZMax", targetDistZMax);
        v("targetDistZMin", targetDistZMin);
        v("wallTargetAdjustAngleWidth", wallTargetAdjustAngleWidth);
        v("wallTargetDistFrameMax", wallTargetDistFrameMax);
        v("wallTargetDistFrameMin", wallTargetDistFrameMin);
        v("wallTargetReverseDistRate", wallTargetReverseDistRate);
    }
};

} // namespace constant
