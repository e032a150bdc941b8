#include "main/syscheck/TextResource.h"

#include <string>
#include <utility>

namespace main
{
const std::vector<TextEntry>& EnglishSystemCheckTexts()
{
    static const std::vector<TextEntry> texts = {
        {kTextBelowMinimum,
         "Warning : \nYour computer does not meet the Minimum System Requirements to run this "
         "software. \nAs a result, you may experience errors during operation."},
        {kTextVideoCardSettings,
         "Unable to implement settings due to insufficient Video Card specifications. "},
        {kTextComputerSettings, "Unable to implement settings due to insufficient Computer specifications. "},
        {kTextVideoCard, "Your Video Card does not meet the required specifications."},
        {kTextCannotPlay, "This game cannot be played on this Computer."},
        {kTextMinimumRequirements, "Minimum System Requirements"},
        {kTextRecommendedRequirements, "Recommended System Requirements"},
        {kTextVideoCardTitle, "Video Card"},
        {kTextNoVideoMemory, "Unable to obtain Video Memory."},
        {kTextCloseOtherPrograms, "Please close all other Programs then start \"Strikevale 2015\"."},
        {kTextLowerQuality, "Lowering Graphics Quality will lower required Video Memory."},
        {kTextCancelling, "Cancelling \"Strikevale 2015\""},
        {kTextMinimumVideoMemory, "Minimum 512 MB of available Video Memory required."},
        {kTextVideoMemoryInUse, "Other programs are using the Video Memory."},
        {kTextResolutionNotFullScreen, "This Resolution is not applicable to the Full-screen mode."},
        {kTextStillStart, "Still start-up Strikevale 2015?"},
        {kTextNotInstalled, "Strikevale 2015 has not been installed."},
        {kTextNeedsNewerSystem, "To run this game requires Windows Vista or later versions."},
        {kTextXinputNeedsNewerSystem, "Windows Vista or higher required if using Xinput."},
        {kTextColourDepth,
         "Cannot choose Windows Mode if screen settings are set to 16 or 256 colour. Choose a "
         "colour setting above 16 bit."},
        {kTextAlreadyRunning, "Strikevale 2015 is already running. "},
        {kTextDamaged, "The file is either damaged or was not installed correctly. Please uninstall then "
                       "installing it again."},
        {kTextQuit, "Quit Strikevale 2015.\nExit?"},
        {kTextAnotherUser,
         "Unable to start Game. Another user has already logged-in to this PC and is playing the "
         "game."},
        {kTextGameSpeed,
         "Unable to maintain Game Speed under current settings.\nIt is recommended that you choose "
         "the following settings in settings.exe.\n\xE3\x83\xBBLower Picture Quality.\n\xE3\x83\xBB"
         "Lower Resolution.\n\xE3\x83\xBB"
         "Enable Frame Skip.\n\xE3\x83\xBB"
         "Disable VSYNC."},
        {kTextRemoteLogin, "Not Compatible with Remote Login."},
        {kTextParentalTitle, "Parental Restrictions"},
        {kTextParental, "Due to parental restrictions, games of this rating cannot be played."},
    };
    return texts;
}

const std::vector<std::uint8_t>& GetWinTextBin()
{
    static const std::vector<std::uint8_t> table = []
    {
        std::vector<TextEntry> american = EnglishSystemCheckTexts();
        for (TextEntry& entry : american)
            for (std::size_t at = entry.text.find("colour"); at != std::string::npos; at = entry.text.find("colour", at))
                entry.text.replace(at, 6, "color");
        std::vector<TextLanguageTable> tables = {
            {"en", "GB", kSystemCheckTableId, EnglishSystemCheckTexts()},
            {"en", "US", kSystemCheckTableId, std::move(american)},
        };
        for (TextLanguageTable& translated : TranslatedSystemCheckTables())
            tables.push_back(std::move(translated));
        return WriteTextTable(tables);
    }();
    return table;
}
} // namespace main
