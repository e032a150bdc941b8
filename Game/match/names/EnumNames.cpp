#include "Game/match/names/EnumNames.h"

#include <cstring>

namespace match
{
namespace names
{
const char* NameList::Name(std::int32_t value) const
{
    return value >= 0 && value < count ? names[value] : "";
}

std::int32_t NameList::Find(const char* text, std::int32_t searched) const
{
    if (text == nullptr)
        return -1;
    const std::int32_t limit = searched < count ? searched : count;
    for (std::int32_t i = 0; i < limit; ++i)
        if (std::strcmp(text, names[i]) == 0)
            return i;
    return -1;
}

namespace
{
constexpr const char* kActionNames[118] = {
    "NOTHING", "BASE_POSITION", "FREE_RUN", "DRIBBLE", "TRAP", "PASS_GET", "MOVE_ROUTE", "MOVE_KEEP",
    "MOVE_STOP_FRONT", "MOVE_STOP_GOAL", "GOAL_NET_DODGE", "POST_DODGE", "GOAL_KEEPER_DODGE", "HUMAN_DODGE",
    "MOVE_ON_PASS", "WAIT_TIMER", "LONG_PASS", "CENTERING", "EARLY_CROSS", "CLEAR", "SHORT_PASS",
    "POST_PLAY_PASS", "THROUGH_PASS", "SHOOT", "KICK_FEINT", "FEINT", "SPACE_RUN_SIDE",
    "SPACE_RUN_SECOND_LINE", "SPACE_RUN_CHANCE", "SPACE_RUN_COUNTER", "LINE_BREAK", "DIAGONAL_RUN",
    "PASS_SUPPORT", "PASS_SUPPORT_THROWIN", "PASS_AND_GO_RUN", "ONE_TWO_PASS_RUN", "CENTERING_GET",
    "SECOND_BALL_GET", "OVERLAP_SB", "OVERLAP_CB", "BALL_DODGE", "GOAL_GET", "TEAMMATE_MOVING",
    "SHORT_CORNER_MOVE", "GK_COACHING_RUN", "TEAM_ACTION_SPACE_RUN", "TEAM_ACTION_SUPPORT",
    "TEAM_ACTION_FREE_RUN", "TEAM_ACTION_CENTERING_GET", "PULL_AWAY", "SLIDING", "TACKLE", "COVER", "DELAY",
    "PRESS", "SAND", "MARK", "DELAY_MARK", "BLOCK", "CONTACT", "MATCH_UP", "OFFSIDETRAP", "GOAL_COVER",
    "PASS_COURSE_CUT", "KP_PRESS", "KP_BASE_POSITION", "KP_PUNTKICK", "KP_THROWING", "KP_THROWING_THROUGH",
    "KP_CATCH", "KP_PUNCH", "KP_PUNCH_FAR", "KP_DEFLECT", "KP_BLOCK", "KP_BLOCK_LATE", "KP_TACKLE",
    "KP_SCOOP_OUT", "KP_SAVING_MOVE", "KP_AFTER_CATCH_MOVE", "KP_DROP_BALL", "KP_SEEN_OFF",
    "KP_MOVE_FREE_KICK", "KP_MOVE_PENALTY_KICK", "KP_COACHING", "KP_PRE_SAVE_OPERATION", "KP_BODY_FEINT",
    "KP_PICKUP_BALL", "STAGGER", "FALL_DOWN", "DIVE", "BALL_LOST", "OVER_TAKEN", "FREEKICK_SHOOT",
    "FREEKICK_LONG_PASS", "FREEKICK_2ND_PASS", "FREEKICK_CEDE", "CORNERKICK", "GOALKICK", "THROWIN",
    "THROWIN_ROTATE", "KICKOFF", "PENALTY_KICK", "WALL_JUMP", "WALL_PRESS", "QUICK_RESTART", "POST_MAN",
    "SEAMLESS_THROWIN", "SEAMLESS_THROWIN_MOVE", "DEMO_MOVE", "DEMO_OUFOFPLAY", "DEMO_MAIN", "DEMO_SUPPORT",
    "DEMO_MOVIE", "FREE_TRAINING_BREAK", "PK_MATCH_NEXT_KEEPER", "PK_AFTER_KICKER", "REAL_DATA",
    "TRAINING_MOVE_ROUTE",
};
constexpr const char* kDemoMainNames[6] = {
    "NOTHING", "LINEOUT", "TIMEUP", "GOAL", "FOUL", "OFFSIDE",
};
constexpr const char* kMoveSpeedNames[7] = {
    "WALK", "JOG", "RUN", "DASH", "SPEED_KEEP", "SPEED_UP", "SPEED_DOWN",
};
constexpr const char* kMoveKindNames[4] = {
    "FREE_MOVE", "STEP_MOVE", "KIND_KEEP", "KIND_CHANGE",
};
constexpr const char* kDribbleKindNames[4] = {
    "DRIBBLE_NORMAL", "DRIBBLE_SIDE", "KIND_KEEP", "KIND_CHANGE",
};
constexpr const char* kAnimeActionNames[89] = {
    "ANIME_NOTHING", "ANIME_IDLE_RESET", "ANIME_MOVE", "ANIME_STEP_MOVE", "ANIME_DRIBBLE",
    "ANIME_DRIBBLE_SIDE_BACK", "ANIME_TRAP", "ANIME_LONG_PASS", "ANIME_SHORT_PASS", "ANIME_SHOOT",
    "ANIME_SLIDING", "ANIME_SLIDING_KEEP", "ANIME_TACKLE", "ANIME_BLOCK", "ANIME_DIVE", "ANIME_STAGGER",
    "ANIME_FALL_DOWN", "ANIME_FEINT", "ANIME_BALL_LOST", "ANIME_OVER_TAKEN", "ANIME_DODGE",
    "ANIME_KICKOFF_KICKER_LOOP", "ANIME_KICKOFF_RECEIVER_LOOP", "ANIME_KICKOFF_OTHER_LOOP", "ANIME_KICKOFF",
    "ANIME_THROWIN_LOOP", "ANIME_THROWIN", "ANIME_THROWIN_LONG", "ANIME_SEAMLESS_THROWIN",
    "ANIME_FREEKICK_KICKER_LOOP", "ANIME_FREEKICK_SHORTPASS", "ANIME_FREEKICK_LONGPASS",
    "ANIME_FREEKICK_SHOOT", "ANIME_FREEKICK2ND_KICKER_LOOP", "ANIME_FREEKICK2ND_CEDE",
    "ANIME_FREEKICK2ND_PASS_TO_KICKER", "ANIME_FREEKICK2ND_SHORTPASS", "ANIME_FREEKICK2ND_LONGPASS",
    "ANIME_FREEKICK2ND_SHOOT", "ANIME_QUICK_RESTART_READY", "ANIME_QUICK_RESTART_SHORT_PASS",
    "ANIME_QUICK_RESTART_LONGPASS", "ANIME_QUICK_RESTART_SHOOT", "ANIME_WALL_LOOP", "ANIME_WALL_JUMP",
    "ANIME_WALL_NOT_JUMP", "ANIME_WALL_RUN_OUT", "ANIME_WALL_NOT_RUN_OUT", "ANIME_CORNERKICK_KICKER_LOOP",
    "ANIME_CORNERKICK", "ANIME_CORNERKICK_SHORT", "ANIME_POSTMAN_LOOP", "ANIME_PENALTYKICK_KICKER_LOOP",
    "ANIME_PENALTYKICK", "ANIME_KP_MOVE", "ANIME_KP_CATCH", "ANIME_KP_PUNCH", "ANIME_KP_DEFLECT",
    "ANIME_KP_SCOOP_OUT", "ANIME_KP_BLOCK", "ANIME_KP_GOALKICK_KICKER_LOOP", "ANIME_KP_GOALKICK",
    "ANIME_KP_GOALKICK_SHORT", "ANIME_KP_PUNTKICK", "ANIME_KP_THROWPASS", "ANIME_KP_SEE_OFF",
    "ANIME_KP_DROP_BALL", "ANIME_KP_PICKUP_BALL", "ANIME_KP_BODY_FEINT", "ANIME_KP_PRE_JUMP",
    "ANIME_JOSTLE_IDLE_FRONT", "ANIME_JOSTLE_IDLE_BACK", "ANIME_JOSTLE_MOVE_FRONT", "ANIME_JOSTLE_MOVE_BACK",
    "ANIME_JOSTLE_HIGHBALL_FRONT", "ANIME_JOSTLE_HIGHBALL_BACK", "ANIME_JOSTLE_HIGHBALL_SIDE_EARLY",
    "ANIME_JOSTLE_HIGHBALL_SIDE_LATE", "ANIME_DEMO_GOAL_MOVE", "ANIME_DEMO_MOVE",
    "ANIME_FREE_TRAINING_BREAK", "ANIME_PK_MATCH_NEXT_KEEPER", "ANIME_DEMO_OUTOFPLAY", "ANIME_DEMO_INJURY",
    "ANIME_DEMO_COMEBACK", "ANIME_DEMO_PKDEMO", "ANIME_LINESMAN", "ANIME_LINESMAN_MOVE", "ANIME_JUDGE",
};
constexpr const char* kPadCommandKindNames[118] = {
    "PAD_COMMAND_KIND_NOTHING", "PAD_COMMAND_KIND_SLIDING", "PAD_COMMAND_KIND_TACKLE",
    "PAD_COMMAND_KIND_SHOULDER", "PAD_COMMAND_KIND_BLOCK", "PAD_COMMAND_KIND_CONTACT",
    "PAD_COMMAND_KIND_PRESS", "PAD_COMMAND_KIND_PRESS_GK", "PAD_COMMAND_KIND_PRESS_OTHER",
    "PAD_COMMAND_KIND_SURROUND", "PAD_COMMAND_KIND_DIVE", "PAD_COMMAND_KIND_AUTO_MOVE",
    "PAD_COMMAND_KIND_CONTROL_AI", "PAD_COMMAND_KIND_FREE_KICK_2ND_PASS", "PAD_COMMAND_KIND_PASS_AND_GO",
    "PAD_COMMAND_KIND_REQUEST", "PAD_COMMAND_KIND_REQUEST_SHORT_PASS", "PAD_COMMAND_KIND_REQUEST_LONG_PASS",
    "PAD_COMMAND_KIND_REQUEST_THROUGH_PASS", "PAD_COMMAND_KIND_TRAP", "PAD_COMMAND_KIND_SHORT_CORNER",
    "PAD_COMMAND_KIND_MOVE_STOP_FRONT", "PAD_COMMAND_KIND_MOVE_STOP_GOAL", "PAD_COMMAND_KIND_GK_BASE",
    "PAD_COMMAND_KIND_GK_DROP_BALL", "PAD_COMMAND_KIND_GK_PICKUP_BALL", "PAD_COMMAND_KIND_GK_PRESS",
    "PAD_COMMAND_KIND_GK_PRESS_HIGH", "PAD_COMMAND_KIND_GK_TACKLE", "PAD_COMMAND_KIND_GK_PRE_SAVE_FAILED",
    "PAD_COMMAND_KIND_GK_PRE_SAVE_SUCCESS", "PAD_COMMAND_KIND_FREE_KICK_CHANGE",
    "PAD_COMMAND_KIND_GOAL_KICK_CHANGE", "PAD_COMMAND_KIND_TEAMMATE_MOVING_SEARCH",
    "PAD_COMMAND_KIND_OFFSIDETRAP", "PAD_COMMAND_KIND_CAMERA_CHANGE",
    "PAD_COMMAND_KIND_GK_COACHING_LONG_PASS", "PAD_COMMAND_KIND_GK_COACHING_SHORT_PASS",
    "PAD_COMMAND_KIND_GK_COACHING_THROUGH_PASS", "PAD_COMMAND_KIND_GK_COACHING_SHOOT",
    "PAD_COMMAND_KIND_GK_COACHING_CLEAR", "PAD_COMMAND_KIND_GK_COACHING_LINE_CONTROL_HIGHER",
    "PAD_COMMAND_KIND_GK_COACHING_LINE_CONTROL_LOWER", "PAD_COMMAND_KIND_GK_COACHING_TARGET_FIX",
    "PAD_COMMAND_KIND_GK_COACHING_CUT_LONGITUDINAL", "PAD_COMMAND_KIND_GK_COACHING_CUT_SIDE",
    "PAD_COMMAND_KIND_PAUSE", "PAD_COMMAND_KIND_DEMO_SKIP", "PAD_COMMAND_KIND_RESUME",
    "PAD_COMMAND_KIND_KICKERSELECT_DECIDE", "PAD_COMMAND_KIND_TACTICS", "PAD_COMMAND_KIND_KP_MOVE_FREE_KICK",
    "PAD_COMMAND_KIND_KP_PREDICTION", "PAD_COMMAND_KIND_WALL", "PAD_COMMAND_KIND_KICK_OPTION",
    "PAD_COMMAND_KIND_MOVE_WALK", "PAD_COMMAND_KIND_MOVE_SLOW", "PAD_COMMAND_KIND_MOVE_NORMAL",
    "PAD_COMMAND_KIND_MOVE_DASH", "PAD_COMMAND_KIND_MOVE_STEP_WALK", "PAD_COMMAND_KIND_MOVE_STEP_SLOW",
    "PAD_COMMAND_KIND_MOVE_STEP_NORMAL", "PAD_COMMAND_KIND_MOVE_STEP_DASH",
    "PAD_COMMAND_KIND_MOVE_SUPER_CANCEL", "PAD_COMMAND_KIND_MOVE_GK_NOT_SAVE",
    "PAD_COMMAND_KIND_MOVE_GK_PENALTY_KICK", "PAD_COMMAND_KIND_ROTATION", "PAD_COMMAND_KIND_DELAY",
    "PAD_COMMAND_KIND_CURSOR_CHANGE_MANUAL", "PAD_COMMAND_KIND_CURSOR_CHANGE_SEARCH",
    "PAD_COMMAND_KIND_GK_COACHING_TARGET_CHANGE", "PAD_COMMAND_KIND_GK_COACHING_TARGET_SEARCH",
    "PAD_COMMAND_KIND_GK_COACHING_RUN", "PAD_COMMAND_KIND_DRIBBLE_SLOW", "PAD_COMMAND_KIND_DRIBBLE_NORMAL",
    "PAD_COMMAND_KIND_DRIBBLE_DASH", "PAD_COMMAND_KIND_DRIBBLE_DASH_FAR",
    "PAD_COMMAND_KIND_DRIBBLE_STEP_SLOW", "PAD_COMMAND_KIND_DRIBBLE_STEP_NORMAL",
    "PAD_COMMAND_KIND_DRIBBLE_STEP_DASH", "PAD_COMMAND_KIND_GK_SAVING", "PAD_COMMAND_KIND_GK_BLOCK",
    "PAD_COMMAND_KIND_GK_BODY_FEINT", "PAD_COMMAND_KIND_CURSOR_CHANGE", "PAD_COMMAND_KIND_LONG_PASS",
    "PAD_COMMAND_KIND_SHORT_PASS", "PAD_COMMAND_KIND_THROUGH_PASS", "PAD_COMMAND_KIND_THROUGH_PASS_POINT",
    "PAD_COMMAND_KIND_SHOOT", "PAD_COMMAND_KIND_SHOOT_POINT", "PAD_COMMAND_KIND_CENTERING",
    "PAD_COMMAND_KIND_CLEAR", "PAD_COMMAND_KIND_ONETWOPASS", "PAD_COMMAND_KIND_FREE_KICK_SHOOT",
    "PAD_COMMAND_KIND_FREE_KICK_LONG_PASS", "PAD_COMMAND_KIND_FREE_KICK_SHORT_PASS",
    "PAD_COMMAND_KIND_FREE_KICK_THROUGH_PASS", "PAD_COMMAND_KIND_PENALTY_KICK",
    "PAD_COMMAND_KIND_KICK_FEINT", "PAD_COMMAND_KIND_FEINT", "PAD_COMMAND_KIND_TEAMMATE_MOVING",
    "PAD_COMMAND_KIND_ONE_TWO_PASS_MANUAL", "PAD_COMMAND_KIND_SEAMLESS_THROWIN_MOVE",
    "PAD_COMMAND_KIND_CHAT", "PAD_COMMAND_KIND_DEFENCE_FORECAST", "PAD_COMMAND_KIND_OFFENCE_BLOCK",
    "PAD_COMMAND_KIND_EMOTIONLEVEL", "PAD_COMMAND_KIND_ONLINEDEBUG", "PAD_COMMAND_KIND_ONLINEHALF_END",
    "PAD_COMMAND_KIND_ONLINE_SKIPREPLAY", "PAD_COMMAND_KIND_PKORDER_SYNC_COMPLETE",
    "PAD_COMMAND_KIND_ONLINE_AUTOMOVE", "PAD_COMMAND_KIND_ONLINE_DISCONNECTED",
    "PAD_COMMAND_KIND_ONLINE_SYNCEND", "PAD_COMMAND_KIND_ASYNC", "PAD_COMMAND_KIND_SAMEPREV",
    "PAD_COMMAND_KIND_NIL", "PAD_COMMAND_KIND_CHANGE_CPU",
};
constexpr const char* kCoachAttackLevelNames[4] = {
    "OFFENSIVE", "BALANCE", "DEFENSIVE", "MAX",
};
constexpr const char* kCoachSignNames[3] = {
    "COACH_SIGN_NO", "COACH_SIGN_OK", "COACH_SIGN_MAX",
};
constexpr const char* kTorFNames[2] = {
    "FALSE", "TRUE",
};
constexpr const char* kTeamRelationNames[2] = {
    "FRIEND", "ENEMY",
};
constexpr const char* kContactForceNames[3] = {
    "PUSH", "PRESS", "PULL",
};
constexpr const char* kPassTargetConditionNames[9] = {
    "IS_TARGET", "FREE", "NOT_FROM_SPACE", "SHOOT_CHANCE", "TO_OFFSIDELINE", "TO_LINEOUT", "DIRECT",
    "DRIBBLE", "SETPLAY",
};
constexpr const char* kPassResultSituationNames[10] = {
    "PASS_RESULT_SITUATION_IS_PASS", "PASS_RESULT_SITUATION_SUCCESS", "PASS_RESULT_SITUATION_RECEIVE_TARGET",
    "PASS_RESULT_SITUATION_BODYANGLE_BACK", "PASS_RESULT_SITUATION_SIDE_CHANGE",
    "PASS_RESULT_SITUATION_TO_LINEOUT", "PASS_RESULT_SITUATION_FAILED", "PASS_RESULT_SITUATION_MISS",
    "PASS_RESULT_SITUATION_POOR_MISS", "PASS_RESULT_SITUATION_OVER_CROSS",
};
constexpr const char* kShootSituationNames[23] = {
    "NO_ENEMY", "1VS1", "GK_IN_PA", "GK_MOVE_FRONT", "CHECK", "BLOCK_COURSE", "COURSE", "IN_COURSE",
    "DIST_LOMG", "DIST_MIDDLE", "FREE", "LOOSEBALL", "LOOSEBALL_GK", "DRIBBLE", "PASS", "CROSS", "CK",
    "CK_DIRECT", "FK_INDIRECT", "FEINT", "THROUGH_ENEMY", "COUNTER", "DIRECT",
};
constexpr const char* kShootResultNames[21] = {
    "GOAL", "LINEOUT", "OUT_OF_GOAL", "STEAL", "CATCH", "IS_SHOOT", "TO_OUT", "HIT_LAST_GK",
    "HIT_LAST_ENEMY", "HIT_LAST_GOAL", "HIT_GK", "HIT_ENEMY", "HIT_ENEMY_DF", "HIT_ENEMY_FK_WALL",
    "HIT_POST", "HIT_BAR", "GK_JUMPSAVE", "GK_SAVE_WITH_ONE_HAND", "GK_NOT_MOVE", "GK_MOVE_GOOD",
    "GK_MOVE_POOR",
};
constexpr const char* kShootKindNames[24] = {
    "NORMAL", "HEAD", "DIVINGHEAD", "JUMPHEAD", "BACKHEAD", "KICK", "VOLLEY", "TRAP1", "OVERHEAD", "LOOP",
    "CURVE", "SLIDING", "PENALTY", "FREEKICK", "LOOPLOW", "BACK", "OUTSIDE", "INSIDE", "GROUNDER", "DIRECT",
    "NICE_HIT", "INFRAME", "CONTROL", "KNUCKLE",
};
constexpr const char* kFeintKindNames[111] = {
    "FEINT_KIND_AUTO", "FEINT_KIND_AUTO_PULL", "FEINT_KIND_SEMIAUTO_FRONT", "FEINT_KIND_SEMIAUTO_LEFT",
    "FEINT_KIND_SEMIAUTO_RIGHT", "FEINT_KIND_SEMIAUTO_BACK", "FEINT_KIND_SEMIAUTO_LEFT_PULL",
    "FEINT_KIND_SEMIAUTO_RIGHT_PULL", "FEINT_KIND_SCISSORS_IN", "FEINT_KIND_SCISSORS_OUT",
    "FEINT_KIND_SCISSORS_OUT_LOOP", "FEINT_KIND_BODYFAKE", "FEINT_KIND_KICKFEINT", "FEINT_KIND_KICKCANCEL",
    "FEINT_KIND_BURST", "FEINT_KIND_MEIALUA", "FEINT_KIND_NUTMEG", "FEINT_KIND_DOUBLETOUCH",
    "FEINT_KIND_ERACICO", "FEINT_KIND_ERACICO_REVERSE", "FEINT_KIND_ROULETTE", "FEINT_KIND_STEP_KICK",
    "FEINT_KIND_KICK_OUT", "FEINT_KIND_KICK_OUT_DASH", "FEINT_KIND_DRAWOPENCLOSE", "FEINT_KIND_L_FEINT",
    "FEINT_KIND_HEELLIFT", "FEINT_KIND_ONETIME", "FEINT_KIND_INOUT", "FEINT_KIND_OUTIN", "FEINT_KIND_LABOBA",
    "FEINT_KIND_SLIDERABONA", "FEINT_KIND_STEPOVER_PULLTHROUGH", "FEINT_KIND_KICK_NUTMEG",
    "FEINT_KIND_ELASTICOTURN", "FEINT_KIND_SHAKEFOOT", "FEINT_KIND_INPUT_MAX", "FEINT_KIND_ROULETTE_R",
    "FEINT_KIND_ROULETTE_L", "FEINT_KIND_ROULETTE_SINGLE_R", "FEINT_KIND_ROULETTE_SINGLE_L",
    "FEINT_KIND_KICKFEINT_TOLVERK_R", "FEINT_KIND_KICKFEINT_TOLVERK_L", "FEINT_KIND_KICKFEINT_HASKODIN_R",
    "FEINT_KIND_KICKFEINT_HASKODIN_L", "FEINT_KIND_SCISSORS_OUT_R", "FEINT_KIND_SCISSORS_OUT_L",
    "FEINT_KIND_SCISSORS_IN_R", "FEINT_KIND_SCISSORS_IN_L", "FEINT_KIND_BODYFAKE_R", "FEINT_KIND_BODYFAKE_L",
    "FEINT_KIND_ONETIME_R", "FEINT_KIND_ONETIME_L", "FEINT_KIND_ROULETTE_MOLDRAN_R",
    "FEINT_KIND_ROULETTE_MOLDRAN_L", "FEINT_KIND_DOUBLETOUCH_R", "FEINT_KIND_DOUBLETOUCH_L",
    "FEINT_KIND_STEPOVER_PULLTHROUGH_R", "FEINT_KIND_STEPOVER_PULLTHROUGH_L", "FEINT_KIND_KICKFEINT_STOP_R",
    "FEINT_KIND_KICKFEINT_STOP_L", "FEINT_KIND_SHAKEFOOT_R", "FEINT_KIND_SHAKEFOOT_L",
    "FEINT_KIND_KICKFEINT_R", "FEINT_KIND_KICKFEINT_L", "FEINT_KIND_SCISSORS_OUT_LOOP_R",
    "FEINT_KIND_SCISSORS_OUT_LOOP_L", "FEINT_KIND_SCISSORS_OUT_HIGHSPEED_R",
    "FEINT_KIND_SCISSORS_OUT_HIGHSPEED_L", "FEINT_KIND_SCISSORS_OUT_LOOP_HIGHSPEED_R",
    "FEINT_KIND_SCISSORS_OUT_LOOP_HIGHSPEED_L", "FEINT_KIND_ELASTICO_R", "FEINT_KIND_ELASTICO_L",
    "FEINT_KIND_ELASTICO_REVERSE_R", "FEINT_KIND_ELASTICO_REVERSE_L", "FEINT_KIND_INOUT_R",
    "FEINT_KIND_INOUT_L", "FEINT_KIND_OUTIN_R", "FEINT_KIND_OUTIN_L", "FEINT_KIND_ELASTICOTURN_R",
    "FEINT_KIND_ELASTICOTURN_L", "FEINT_KIND_SLIDERABONA_R", "FEINT_KIND_SLIDERABONA_L",
    "FEINT_KIND_HEELLIFT_R", "FEINT_KIND_HEELLIFT_L", "FEINT_KIND_KICK_NUTMEG_R", "FEINT_KIND_KICK_NUTMEG_L",
    "FEINT_KIND_STEP_KICK_R", "FEINT_KIND_STEP_KICK_L", "FEINT_KIND_DRAWOPENCLOSE_R",
    "FEINT_KIND_DRAWOPENCLOSE_L", "FEINT_KIND_L_FEINT_R", "FEINT_KIND_L_FEINT_L",
    "FEINT_KIND_ROULETTE_DURVAGO_R", "FEINT_KIND_ROULETTE_DURVAGO_L", "FEINT_KIND_NUTMEG_DURVAGO_R",
    "FEINT_KIND_NUTMEG_DURVAGO_L", "FEINT_KIND_KICKFEINT_FIMLO_R", "FEINT_KIND_KICKFEINT_FIMLO_L",
    "FEINT_KIND_HEEL_ROLL_TURN_R", "FEINT_KIND_HEEL_ROLL_TURN_L", "FEINT_KIND_ZORBETH_KICKFEINT_R",
    "FEINT_KIND_ZORBETH_KICKFEINT_L", "FEINT_KIND_WHIFF_KICKFEINT_R", "FEINT_KIND_WHIFF_KICKFEINT_L",
    "FEINT_KIND_QUENTAL_KICKFEINT_R", "FEINT_KIND_QUENTAL_KICKFEINT_L", "FEINT_KIND_BRAKWIN_STEPKICK_R",
    "FEINT_KIND_BRAKWIN_STEPKICK_L", "FEINT_KIND_WEIHFF_KICKFEINT_NORMAL_R",
    "FEINT_KIND_WEIHFF_KICKFEINT_NORMAL_L",
};
constexpr const char* kObjectHitKindNames[16] = {
    "NONE", "POST", "CROSSBAR", "CFLAG", "POLE", "BOARD", "SIDENET", "UPPERNET", "BACKNET", "SIDENET_IN",
    "UPPERNET_IN", "BACKNET_IN", "STAD", "CONE", "PANEL", "PANEL_STAND",
};
constexpr const char* kKickSurfaceNames[7] = {
    "INSIDE", "INFRONT", "OUTSIDE", "INSTEP", "HEEL", "SOLE", "TOE",
};
constexpr const char* kDemoEventKindNames[4] = {
    "NONE", "SETPLAY_BALLSET", "CARD_JUDGEMENT", "TROPHY_LIFT",
};
constexpr const char* kGameModeKindNames[12] = {
    "EXHIBITION", "QV", "RZ", "ONLINE", "CUP", "LEAGUE", "COMMUNITY", "TRAINING", "TUTORIAL", "CHALLENGE",
    "JAPAN_CHALLENGE", "OTHER",
};
constexpr const char* kScoreTypeNames[6] = {
    "SCORE_TYPE_WINNING", "SCORE_TYPE_LEADING", "SCORE_TYPE_REVERSAL", "SCORE_TYPE_TIEING",
    "SCORE_TYPE_OPENING", "SCORE_TYPE_OTHER",
};
constexpr const char* kDifficultyNames[5] = {
    "VERY_EASY", "EASY", "NORMAL", "HARD", "VERY_HARD",
};
constexpr const char* kPadIdNames[36] = {
    "PAD_ID_SELECT", "PAD_ID_START", "PAD_ID_DECIDE", "PAD_ID_CANCEL", "PAD_ID_UP", "PAD_ID_RIGHT",
    "PAD_ID_DOWN", "PAD_ID_LEFT", "PAD_ID_MANUAL", "PAD_ID_ACTION", "PAD_ID_CURSOR_CHANGE", "PAD_ID_DASH",
    "PAD_ID_THROUGHPASS", "PAD_ID_LONGPASS", "PAD_ID_SHORTPASS", "PAD_ID_SHOOT", "PAD_ID_KEEPER",
    "PAD_ID_SLIDING", "PAD_ID_TACKLE", "PAD_ID_PRESS2", "PAD_ID_L3", "PAD_ID_R3", "PAD_ID_TRIGGER_RUN",
    "PAD_ID_CONTACT", "PAD_ID_QUICK_TACKLE", "PAD_ID_OFFSIDE_TRAP", "PAD_ID_SUPER_CANCEL", "PAD_ID_THROUGH",
    "PAD_ID_FEINT_START", "PAD_ID_CLEAR", "PAD_ID_SHIFT_CURSOR_CHANGE", "PAD_ID_BREAK", "PAD_ID_KEYBOARD_UP",
    "PAD_ID_KEYBOARD_RIGHT", "PAD_ID_KEYBOARD_DOWN", "PAD_ID_KEYBOARD_LEFT",
};
constexpr const char* kStickIdNames[2] = {
    "STICK_L", "STICK_R",
};
constexpr const char* kRecordEventKindNames[54] = {
    "MATCH_STATUS", "MATCH_PHASE", "MEMBER_CHANGE_PRE", "MEMBER_CHANGE", "PLAYER_CONTACT", "MATCH_TIME",
    "BALL_TOUCH", "BALL_KEEP", "BALL_BOUND", "BALL_AREA", "TRANSITION", "ONEPLAY", "SUBCONCEPT",
    "FALL_DOWN_OR_STAGGER", "RESTART_READY", "SETPLAY_ACTION_DECIDE", "KICKER_SELECT_DECIDE",
    "KICKER_SETTING_CHANGE", "SITUATION_CHANGE", "ENTRY_CHECK_PRE", "ENTRY_CHECK_END", "SHOOT", "PASS",
    "LONG", "DRIBBLE", "CUT", "CLEAR", "TACKLE", "SLIDING", "BLOCK", "FOUL", "GOAL", "GOAL_KICK_KIND",
    "FREE_KICK_KIND", "FREE_KICK_WALL", "EVENT_PLAYER", "OUT_OF_PLAY", "RESTART", "HALFSTART",
    "ADDITIONAL_TIME_START", "FORFEITED_GAME", "PENALTYKICK", "OFFSIDE_TRAP", "FEINT", "UNIQUE_MOTION_BEGIN",
    "UNIQUE_MOTION_END", "FIX_DEMO_STATUS", "FIX_DEMO_SCENE", "FIX_DEMO_CUT", "FIX_DEMO_ACTION",
    "REPLAY_STATUS", "HIGHLIGHT_STATUS", "REPLAY_CUT", "REPLAY_MOMENT",
};
constexpr const char* kSceneResultKindNames[5] = {
    "GOAL", "SHOOT_NO_GOAL", "FOUL", "INJURE", "NONE",
};
constexpr const char* kMatchPhaseNames[10] = {
    "PREV_MATCH", "1ST_HALF", "HALFTIME", "2ND_HALF", "EX_TIME", "EX_1ST", "EX_2ND", "PREV_PKMATCH",
    "PKMATCH", "END",
};
constexpr const char* kMatchStatusNames[4] = {
    "MATCH_STATUS_NONE", "IN_PLAY", "OUT_OF_PLAY", "SET_PLAY",
};
constexpr const char* kRestartKindNames[8] = {
    "RESTART_KIND_NONE", "KICK_OFF", "THROW_IN", "GOAL_KICK", "CORNER_KICK", "FREE_KICK", "PENALTY_KICK",
    "TIME_UP",
};
constexpr const char* kScoreStateNames[3] = {
    "LEAD", "BEHIND", "TIE",
};
constexpr const char* kAggregateKindNames[4] = {
    "TOTAL", "ONEMATCH", "AWAYGOAL", "TOTAL_ONEMATCH",
};
constexpr const char* kMatchStageNames[12] = {
    "EARLY_STAGE", "MIDDLE_STAGE", "LAST_STAGE", "BEFORE_MIDDLE", "PAST_MIDDLE", "PAST_MIDDLE_NOW", "FEWMIN",
    "EARLY10MIN", "LESS10MIN", "JUST_BEFORE_END", "JUST_BEFORE_MATCHEND", "ADDED_TIME",
};
} // namespace

namespace lists
{
const NameList Action{kActionNames, 118};
const NameList DemoMain{kDemoMainNames, 6};
const NameList MoveSpeed{kMoveSpeedNames, 7};
const NameList MoveKind{kMoveKindNames, 4};
const NameList DribbleKind{kDribbleKindNames, 4};
const NameList AnimeAction{kAnimeActionNames, 89};
const NameList PadCommandKind{kPadCommandKindNames, 118};
const NameList CoachAttackLevel{kCoachAttackLevelNames, 4};
const NameList CoachSign{kCoachSignNames, 3};
const NameList TorF{kTorFNames, 2};
const NameList TeamRelation{kTeamRelationNames, 2};
const NameList ContactForce{kContactForceNames, 3};
const NameList PassTargetCondition{kPassTargetConditionNames, 9};
const NameList PassResultSituation{kPassResultSituationNames, 10};
const NameList ShootSituation{kShootSituationNames, 23};
const NameList ShootResult{kShootResultNames, 21};
const NameList ShootKind{kShootKindNames, 24};
const NameList FeintKind{kFeintKindNames, 111};
const NameList ObjectHitKind{kObjectHitKindNames, 16};
const NameList KickSurface{kKickSurfaceNames, 7};
const NameList DemoEventKind{kDemoEventKindNames, 4};
const NameList GameModeKind{kGameModeKindNames, 12};
const NameList ScoreType{kScoreTypeNames, 6};
const NameList Difficulty{kDifficultyNames, 5};
const NameList PadId{kPadIdNames, 36};
const NameList StickId{kStickIdNames, 2};
const NameList RecordEventKind{kRecordEventKindNames, 54};
const NameList SceneResultKind{kSceneResultKindNames, 5};
const NameList MatchPhase{kMatchPhaseNames, 10};
const NameList MatchStatus{kMatchStatusNames, 4};
const NameList RestartKind{kRestartKindNames, 8};
const NameList ScoreState{kScoreStateNames, 3};
const NameList AggregateKind{kAggregateKindNames, 4};
const NameList MatchStage{kMatchStageNames, 12};
} // namespace lists

const char* ActionName(std::int32_t value)
{
    return lists::Action.Name(value);
}

const char* DemoMainName(std::int32_t value)
{
    return lists::DemoMain.Name(value);
}

const char* MoveSpeedName(std::int32_t value)
{
    return lists::MoveSpeed.Name(value);
}

const char* MoveKindName(std::int32_t value)
{
    return lists::MoveKind.Name(value);
}

const char* DribbleKindName(std::int32_t value)
{
    return lists::DribbleKind.Name(value);
}

const char* AnimeActionName(std::int32_t value)
{
    return lists::AnimeAction.Name(value);
}

const char* PadCommandKindName(std::int32_t value)
{
    return lists::PadCommandKind.Name(value);
}

const char* CoachAttackLevelName(std::int32_t value)
{
    return lists::CoachAttackLevel.Name(value);
}

const char* CoachSignName(std::int32_t value)
{
    return lists::CoachSign.Name(value);
}

const char* TorFName(std::int32_t value)
{
    return lists::TorF.Name(value);
}

const char* TeamRelationName(std::int32_t value)
{
    return lists::TeamRelation.Name(value);
}

const char* ContactForceName(std::int32_t value)
{
    return lists::ContactForce.Name(value);
}

const char* PassTargetConditionName(std::int32_t value)
{
    return lists::PassTargetCondition.Name(value);
}

const char* PassResultSituationName(std::int32_t value)
{
    return lists::PassResultSituation.Name(value);
}

const char* ShootSituationName(std::int32_t value)
{
    return lists::ShootSituation.Name(value);
}

const char* ShootResultName(std::int32_t value)
{
    return lists::ShootResult.Name(value);
}

const char* ShootKindName(std::int32_t value)
{
    return lists::ShootKind.Name(value);
}

const char* FeintKindName(std::int32_t value)
{
    return lists::FeintKind.Name(value);
}

const char* ObjectHitKindName(std::int32_t value)
{
    return lists::ObjectHitKind.Name(value);
}

const char* KickSurfaceName(std::int32_t value)
{
    return lists::KickSurface.Name(value);
}

const char* DemoEventKindName(std::int32_t value)
{
    return lists::DemoEventKind.Name(value);
}

const char* GameModeKindName(std::int32_t value)
{
    return lists::GameModeKind.Name(value);
}

const char* ScoreTypeName(std::int32_t value)
{
    return lists::ScoreType.Name(value);
}

const char* DifficultyName(std::int32_t value)
{
    return lists::Difficulty.Name(value);
}

const char* PadIdName(std::int32_t value)
{
    return lists::PadId.Name(value);
}

const char* StickIdName(std::int32_t value)
{
    return lists::StickId.Name(value);
}

const char* RecordEventKindName(std::int32_t value)
{
    return lists::RecordEventKind.Name(value);
}

const char* SceneResultKindName(std::int32_t value)
{
    return lists::SceneResultKind.Name(value);
}

const char* MatchPhaseName(std::int32_t value)
{
    return lists::MatchPhase.Name(value);
}

const char* MatchStatusName(std::int32_t value)
{
    return lists::MatchStatus.Name(value);
}

const char* RestartKindName(std::int32_t value)
{
    return lists::RestartKind.Name(value);
}

const char* ScoreStateName(std::int32_t value)
{
    return lists::ScoreState.Name(value);
}

const char* AggregateKindName(std::int32_t value)
{
    return lists::AggregateKind.Name(value);
}

const char* MatchStageName(std::int32_t value)
{
    return lists::MatchStage.Name(value);
}

std::int32_t Action(const char* text)
{
    const std::int32_t value = lists::Action.Find(text, 118);
    return value >= 0 ? value : 0;
}

std::int32_t DemoMain(const char* text)
{
    const std::int32_t value = lists::DemoMain.Find(text, 6);
    return value >= 0 ? value : 0;
}

std::int32_t MoveSpeed(const char* text)
{
    const std::int32_t value = lists::MoveSpeed.Find(text, 7);
    return value >= 0 ? value : 7;
}

std::int32_t MoveKind(const char* text)
{
    const std::int32_t value = lists::MoveKind.Find(text, 4);
    return value >= 0 ? value : 4;
}

std::int32_t DribbleKind(const char* text)
{
    const std::int32_t value = lists::DribbleKind.Find(text, 4);
    return value >= 0 ? value : 4;
}

std::int32_t AnimeAction(const char* text)
{
    const std::int32_t value = lists::AnimeAction.Find(text, 89);
    return value >= 0 ? value : 0;
}

std::int32_t PadCommandKind(const char* text)
{
    const std::int32_t value = lists::PadCommandKind.Find(text, 118);
    return value >= 0 ? value : 0;
}

std::int32_t CoachAttackLevel(const char* text)
{
    const std::int32_t value = lists::CoachAttackLevel.Find(text, 3);
    return value >= 0 ? value : 1;
}

std::int32_t CoachSign(const char* text)
{
    const std::int32_t value = lists::CoachSign.Find(text, 2);
    return value >= 0 ? value : 0;
}

std::int32_t TorF(const char* text)
{
    const std::int32_t value = lists::TorF.Find(text, 2);
    return value >= 0 ? value : 2;
}

} // namespace names
} // namespace match
