#pragma once
// Every block of the match registry, with the handle class through which match code reaches it.
#include "Game/match/registry/AnalyzeInfo.h"
#include "Game/match/registry/AnimeInfo.h"
#include "Game/match/registry/BallAttach.h"
#include "Game/match/registry/BallExternalForce.h"
#include "Game/match/registry/BallInfo.h"
#include "Game/match/registry/BlockDebugInfo.h"
#include "Game/match/registry/CameraInfo.h"
#include "Game/match/registry/CameraSettings.h"
#include "Game/match/registry/CameraTargetInfo.h"
#include "Game/match/registry/ClothJudgeInfo.h"
#include "Game/match/registry/CommandInfo.h"
#include "Game/match/registry/CommandOutput.h"
#include "Game/match/registry/CursorInfo.h"
#include "Game/match/registry/DemoAnimeInfo.h"
#include "Game/match/registry/DemoInfo.h"
#include "Game/match/registry/FieldInfo.h"
#include "Game/match/registry/GPAchievementInfo.h"
#include "Game/match/registry/GeneralSettings.h"
#include "Game/match/registry/MatchEnv.h"
#include "Game/match/registry/MatchInfo.h"
#include "Game/match/registry/MatchOnlineInfo.h"
#include "Game/match/registry/ModeInfo.h"
#include "Game/match/registry/NoOperationLeaveInfo.h"
#include "Game/match/registry/OrderInfo.h"
#include "Game/match/registry/PadInput.h"
#include "Game/match/registry/PairAnimeInfo.h"
#include "Game/match/registry/PkMatch.h"
#include "Game/match/registry/PlayData.h"
#include "Game/match/registry/PlayerInfo.h"
#include "Game/match/registry/PlayerMove.h"
#include "Game/match/registry/RagdollInfo.h"
#include "Game/match/registry/RandomInfo.h"
#include "Game/match/registry/RecordInfo.h"
#include "Game/match/registry/ReplayInfo.h"
#include "Game/match/registry/Screen2dInfo.h"
#include "Game/match/registry/SituationInfo.h"
#include "Game/match/registry/StepupTutorial.h"
#include "Game/match/registry/SystemSettings.h"
#include "Game/match/registry/TeamAIInfo.h"
#include "Game/match/registry/TrainingWork.h"

namespace match
{
namespace registry
{
// The one-byte page block ("DEBUG_REPLAY", "PAGE"), bound only by the reference table.
using PageRef = ReferenceCopy<unsigned char>;
constexpr const char* kPageKey = "DEBUG_REPLAY";
constexpr const char* kPageCategory = "PAGE";
} // namespace registry
} // namespace match
