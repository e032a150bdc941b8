#pragma once
// The program's own text table "WIN_TEXT_BIN": the start-up check's user messages. The English
// texts are carried in the program and written into the table format on first use; the tables
// of other languages are added here as they are translated.
#include "main/syscheck/TextTable.h"

#include <cstdint>
#include <vector>

namespace main
{
// Ids of the messages.
enum SystemCheckText : std::uint16_t
{
    kTextBelowMinimum = 8,
    kTextVideoCardSettings = 82,
    kTextComputerSettings = 83,
    kTextVideoCard = 84,
    kTextCannotPlay = 85,
    kTextMinimumRequirements = 86,
    kTextRecommendedRequirements = 87,
    kTextVideoCardTitle = 88,
    kTextNoVideoMemory = 91,
    kTextCloseOtherPrograms = 92,
    kTextLowerQuality = 93,
    kTextCancelling = 94,
    kTextMinimumVideoMemory = 95,
    kTextVideoMemoryInUse = 96,
    kTextResolutionNotFullScreen = 99,
    kTextStillStart = 100,
    kTextNotInstalled = 109,
    kTextNeedsNewerSystem = 110,
    kTextXinputNeedsNewerSystem = 111,
    kTextColourDepth = 112,
    kTextAlreadyRunning = 120,
    kTextDamaged = 122,
    kTextQuit = 124,
    kTextAnotherUser = 133,
    kTextGameSpeed = 144,
    kTextRemoteLogin = 146,
    kTextParentalTitle = 164,
    kTextParental = 165,
};

// The English (fallback) messages, ascending ids.
const std::vector<TextEntry>& EnglishSystemCheckTexts();
// The whole table as the program carries it: en-GB first (the fallback), then en-US.
const std::vector<std::uint8_t>& GetWinTextBin();
} // namespace main
