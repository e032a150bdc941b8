#pragma once
// The program's own text table "WIN_TEXT_BIN": the start-up check's user messages in fifteen
// languages, carried in the program and written into the table format on first use.
#include "main/syscheck/TextTable.h"

#include <cstddef>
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

// Every message id, ascending; each language carries all of them.
constexpr std::size_t kSystemCheckTextCount = 28;
inline constexpr std::uint16_t kSystemCheckTextIds[kSystemCheckTextCount] = {
    8, 82, 83, 84, 85, 86, 87, 88, 91, 92, 93, 94, 95, 96, 99, 100, 109, 110, 111, 112, 120, 122, 124, 133,
    144, 146, 164, 165};

// The English (fallback) messages, ascending ids.
const std::vector<TextEntry>& EnglishSystemCheckTexts();
// The languages after English, in table order: fr-FR, de-DE, it-IT, es-ES, es-MX, pt-PT, pt-BR,
// nl-NL, el-GR, ru-RU, sv-SE, tr-TR, ar-SA.
std::vector<TextLanguageTable> TranslatedSystemCheckTables();
// The whole table as the program carries it: en-GB first (the fallback), en-US, then the others.
const std::vector<std::uint8_t>& GetWinTextBin();
} // namespace main
