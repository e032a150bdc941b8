#pragma once
// The value records of the lesson rows of tutorial/ and the stadium position rows of stadium/ and stadiumReserve/.
// Each record lists its members in the order of its keys, which is also the order of its values
// in a binary image; Visit hands every member with its key to a reader, writer or comparer.
#include <cstdint>
#include <string>

namespace constant
{
struct TutorialNoneBase
{
    struct ConeKindRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    struct MatchLevelRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    struct RestartKindRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    struct ConeDataRecord
    {
        std::string kind;
        float posX = 0.0f, posZ = 0.0f, radius = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("kind", kind);
            v("posX", posX);
            v("posZ", posZ);
            v("radius", radius);
        }
    };

    struct ObjectDataRecord
    {
        bool isTarget = false;
        std::string kind;
        float posX = 0.0f, posZ = 0.0f, rotation = 0.0f;
        std::string setupEnable;

        template <class V> void Visit(V& v)
        {
            v("isTarget", isTarget);
            v("kind", kind);
            v("posX", posX);
            v("posZ", posZ);
            v("rotation", rotation);
            v("setupEnable", setupEnable);
        }
    };

    struct PanelDataRecord
    {
        float height = 0.0f, posX = 0.0f, posY = 0.0f, width = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("height", height);
            v("posX", posX);
            v("posY", posY);
            v("width", width);
        }
    };

    struct PlayerDataRecord
    {
        std::int32_t playerNo = 0, setupNo = 0;
        float startPosX = 0.0f, startPosZ = 0.0f, startRot = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("playerNo", playerNo);
            v("setupNo", setupNo);
            v("startPosX", startPosX);
            v("startPosZ", startPosZ);
            v("startRot", startRot);
        }
    };

    ConeKindRecord ConeKind[2];
    MatchLevelRecord MatchLevel[6];
    RestartKindRecord RestartKind[6];
    ConeDataRecord coneData[60];
    std::int32_t failureDemoTime = 0, failureWaitTime = 0;
    float floatValue01 = 0.0f, floatValue02 = 0.0f, floatValue03 = 0.0f, floatValue04 = 0.0f,
        floatValue05 = 0.0f, floatValue06 = 0.0f, floatValue07 = 0.0f, floatValue08 = 0.0f,
        floatValue09 = 0.0f, floatValue10 = 0.0f;
    std::int32_t gradeBronze = 0, gradeGold = 0, gradeSilver = 0, intValue01 = 0, intValue02 = 0,
        intValue03 = 0, intValue04 = 0, intValue05 = 0, intValue06 = 0, intValue07 = 0, intValue08 = 0,
        intValue09 = 0, intValue10 = 0;
    bool isContinuousTimer = false, isCursorFix = false, isFoulEnd = false, isLineOutEnd = false,
        isOppGoalEnd = false, isPylonEnd = false, isSetBallMode = false, isTimeoutEnd = false;
    std::int32_t limitiTime = 0;
    float looseBallLimitDistance = 0.0f, looseBallLimitSpeed = 0.0f;
    std::int32_t looseBallTime = 0;
    std::string matchLevelAway, matchLevelHome;
    std::int32_t maxContinueCount = 0, nowConeCount = 0, nowPanelCount = 0;
    ObjectDataRecord objectData[16];
    PanelDataRecord panelData[9];
    std::int32_t panelType = 0;
    PlayerDataRecord playerData[40];
    std::int32_t playersAction = 0;
    std::string restartKind;
    std::int32_t runningPlayerNo = 0, setupCount = 0, startBallPlayerNo = 0;
    float startPlayerBallOffset = 0.0f;
    std::int32_t startPlayerNo = 0, successDemoTime = 0, successWaitTime = 0, takingBallTime = 0;

    template <class V> void Visit(V& v)
    {
        v("ConeKind", ConeKind);
        v("MatchLevel", MatchLevel);
        v("RestartKind", RestartKind);
        v("coneData", coneData);
        v("failureDemoTime", failureDemoTime);
        v("failureWaitTime", failureWaitTime);
        v("floatValue01", floatValue01);
        v("floatValue02", floatValue02);
        v("floatValue03", floatValue03);
        v("floatValue04", floatValue04);
        v("floatValue05", floatValue05);
        v("floatValue06", floatValue06);
        v("floatValue07", floatValue07);
        v("floatValue08", floatValue08);
        v("floatValue09", floatValue09);
        v("floatValue10", floatValue10);
        v("gradeBronze", gradeBronze);
        v("gradeGold", gradeGold);
        v("gradeSilver", gradeSilver);
        v("intValue01", intValue01);
        v("intValue02", intValue02);
        v("intValue03", intValue03);
        v("intValue04", intValue04);
        v("intValue05", intValue05);
        v("intValue06", intValue06);
        v("intValue07", intValue07);
        v("intValue08", intValue08);
        v("intValue09", intValue09);
        v("intValue10", intValue10);
        v("isContinuousTimer", isContinuousTimer);
        v("isCursorFix", isCursorFix);
        v("isFoulEnd", isFoulEnd);
        v("isLineOutEnd", isLineOutEnd);
        v("isOppGoalEnd", isOppGoalEnd);
        v("isPylonEnd", isPylonEnd);
        v("isSetBallMode", isSetBallMode);
        v("isTimeoutEnd", isTimeoutEnd);
        v("limitiTime", limitiTime);
        v("looseBallLimitDistance", looseBallLimitDistance);
        v("looseBallLimitSpeed", looseBallLimitSpeed);
        v("looseBallTime", looseBallTime);
        v("matchLevelAway", matchLevelAway);
        v("matchLevelHome", matchLevelHome);
        v("maxContinueCount", maxContinueCount);
        v("nowConeCount", nowConeCount);
        v("nowPanelCount", nowPanelCount);
        v("objectData", objectData);
        v("panelData", panelData);
        v("panelType", panelType);
        v("playerData", playerData);
        v("playersAction", playersAction);
        v("restartKind", restartKind);
        v("runningPlayerNo", runningPlayerNo);
        v("setupCount", setupCount);
        v("startBallPlayerNo", startBallPlayerNo);
        v("startPlayerBallOffset", startPlayerBallOffset);
        v("startPlayerNo", startPlayerNo);
        v("successDemoTime", successDemoTime);
        v("successWaitTime", successWaitTime);
        v("takingBallTime", takingBallTime);
    }
};

struct TutorialSettingBase
{
    struct TutorialKindRecord
    {
        std::string value;

        template <class V> void Visit(V& v)
        {
            v("value", value);
        }
    };

    bool isTutorialPlay = false;
    std::string startTutorialKind;
    TutorialKindRecord tutorialKind[29];

    template <class V> void Visit(V& v)
    {
        v("isTutorialPlay", isTutorialPlay);
        v("startTutorialKind", startTutorialKind);
        v("tutorialKind", tutorialKind);
    }
};

struct StudiumPositionDataBase
{
    struct AudiencFixationPointRecord
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("x", x);
            v("y", y);
            v("z", z);
        }
    };

    struct EntranceRecord
    {
        bool isUse = false;
        float x = 0.0f, y = 0.0f, z = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("isUse", isUse);
            v("x", x);
            v("y", y);
            v("z", z);
        }
    };

    struct MedicalAreaRecord
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("x", x);
            v("y", y);
            v("z", z);
        }
    };

    struct ProhibitionAreaRecord
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("x", x);
            v("y", y);
            v("z", z);
        }
    };

    struct ShiftAreaRecord
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("x", x);
            v("y", y);
            v("z", z);
        }
    };

    struct TechnicalAreaRecord
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;

        template <class V> void Visit(V& v)
        {
            v("x", x);
            v("y", y);
            v("z", z);
        }
    };

    AudiencFixationPointRecord AudiencFixationPoint[2];
    EntranceRecord Entrance[2];
    MedicalAreaRecord MedicalArea[2];
    ProhibitionAreaRecord ProhibitionArea[8];
    ShiftAreaRecord ShiftArea;
    TechnicalAreaRecord TechnicalArea[2];

    template <class V> void Visit(V& v)
    {
        v("AudiencFixationPoint", AudiencFixationPoint);
        v("Entrance", Entrance);
        v("MedicalArea", MedicalArea);
        v("ProhibitionArea", ProhibitionArea);
        v("ShiftArea", ShiftArea);
        v("TechnicalArea", TechnicalArea);
    }
};

} // namespace constant
