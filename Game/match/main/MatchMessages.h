#pragma once
// The match's message codes on the game loop's queues, and the listener controls.
#include <cstdint>

namespace match
{
namespace message
{
constexpr std::uint32_t kTick = 2;
constexpr std::uint32_t kKind4 = 4;
// Listener controls: enable (payload byte), remove, reset.
constexpr std::uint32_t kEnable = 7;
constexpr std::uint32_t kRemove = 8;
constexpr std::uint32_t kReset = 10;

constexpr std::uint32_t kStart = 0x1050001;
constexpr std::uint32_t kStop = 0x1050002;
constexpr std::uint32_t kResume = 0x1050003;
constexpr std::uint32_t kSuspend = 0x1050004;
constexpr std::uint32_t kReplayPresent = 0x105000A;
constexpr std::uint32_t kHighlightPresent = 0x105000B;
constexpr std::uint32_t kReplayStopBegin = 0x105000C;
constexpr std::uint32_t kReplayStopFlushed = 0x105000D;
constexpr std::uint32_t kReplayStopEnd = 0x105000E;
constexpr std::uint32_t kIgnoredF = 0x105000F;
constexpr std::uint32_t kIgnored10 = 0x1050010;
constexpr std::uint32_t kPauseRequest = 0x1050011;
constexpr std::uint32_t kMatchOver = 0x1050015;
constexpr std::uint32_t kCommandPing = 0x1050016;
constexpr std::uint32_t kCommandPong = 0x1050017;
constexpr std::uint32_t kPeriodOver = 0x1050019;
constexpr std::uint32_t kAllowStoppageDemo = 0x105001D;
constexpr std::uint32_t kLessonLoaded = 0x105001E;
constexpr std::uint32_t kLessonMessage = 0x1050020;
constexpr std::uint32_t kRestartSetUp = 0x1050022;
constexpr std::uint32_t kPlayersChanged = 0x1050023;
constexpr std::uint32_t kIgnored24 = 0x1050024;
constexpr std::uint32_t kPrepare = 0x1050025;
constexpr std::uint32_t kRecordAllOn = 0x1050027;
constexpr std::uint32_t kRecordAllOff = 0x1050028;
constexpr std::uint32_t kHighlightInfo = 0x105002F;
constexpr std::uint32_t kAnnounceHighlight = 0x1050030;
constexpr std::uint32_t kTeamTalk = 0x1050032;
constexpr std::uint32_t kNotice = 0x1050033;
constexpr std::uint32_t kCameraRedraw = 0x1050034;
constexpr std::uint32_t kPresentationOver = 0x1050038;
constexpr std::uint32_t kTenFrames = 0x1050039;
constexpr std::uint32_t kStoppage = 0x105003A;
constexpr std::uint32_t kButton26 = 0x105003B;
constexpr std::uint32_t kButton25 = 0x105003C;
constexpr std::uint32_t kSkipRequest = 0x105003D;
constexpr std::uint32_t kPeriodChange = 0x105003E;
constexpr std::uint32_t kFinalWhistle = 0x105003F;

constexpr std::uint32_t kRecordEvents = 0x1FF0001;
constexpr std::uint32_t kForcedDraw = 0x1FF0002;
constexpr std::uint32_t kRelease = 0x1FF0004;
constexpr std::uint32_t kHold = 0x1FF0005;
constexpr std::uint32_t kFirstIgnoredSystem = 0x1FF0006;
} // namespace message
} // namespace match
