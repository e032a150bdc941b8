#include "main/syscheck/StartupSystemCheck.h"
#include "main/syscheck/TextResource.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace main
{
namespace
{
// A machine that meets every minimum.
SystemInfo GoodMachine()
{
    SystemInfo info;
    info.osLevel = 5;
    info.shadersKnown = true;
    info.pixelShaderVersion = info.vertexShaderVersion = 5.0f;
    info.videoMemoryKnown = true;
    info.videoMemoryMb = 1024;
    info.memoryMb = 8192;
    info.colourDepthKnown = true;
    info.colourDepth = 32;
    info.collected = true;
    return info;
}

struct Recorder
{
    std::vector<MessageBoxRequest> boxes;
    std::vector<MessageBoxAnswer> answers; // given in order; Ignore once they run out
};

CheckEnvironment Environment(Recorder& recorder, const std::vector<std::uint8_t>& table)
{
    CheckEnvironment environment;
    environment.show = [&recorder](const MessageBoxRequest& request)
    {
        recorder.boxes.push_back(request);
        if (recorder.answers.empty())
            return MessageBoxAnswer::Ignore;
        const MessageBoxAnswer answer = recorder.answers.front();
        recorder.answers.erase(recorder.answers.begin());
        return answer;
    };
    environment.textResource = table.data();
    environment.textResourceSize = table.size();
    environment.language = "en";
    environment.country = "GB";
    return environment;
}

TEST(StartupSystemCheck, WarningsFollowTheMachineDescription)
{
    TextTable texts;
    const std::vector<std::uint8_t>& bin = GetWinTextBin();
    MemoryStreambuf buffer(bin.data(), bin.size());
    std::istream stream(&buffer);
    ASSERT_TRUE(texts.Load(stream));
    texts.SelectLanguage("en", "GB");
    const std::string shader = "Your Video Card does not meet the required specifications.(GPU:Shader 3.0)\n";
    const std::string vram = "Your Video Card does not meet the required specifications.(GPU:VRAM 512MB)\n";
    const std::string ram =
        "Unable to implement settings due to insufficient Computer specifications. (RAM 1.0GB)\n";
    const std::string colour = texts.GetText(kTextColourDepth) + "\n";
    const std::string os = texts.GetText(kTextNeedsNewerSystem) + "\n";

    struct Case
    {
        const char* what;
        void (*change)(SystemInfo&);
        std::string expected;
    };
    const Case cases[] = {
        {"good machine", [](SystemInfo&) {}, ""},
        {"vertex shader 2.0",
         [](SystemInfo& i)
         {
             i.vertexShaderVersion = 2.0f;
             i.videoMemoryMb = 100;
         },
         shader},
        {"pixel shader 2.0", [](SystemInfo& i) { i.pixelShaderVersion = 2.0f; }, shader},
        {"shaders unknown",
         [](SystemInfo& i)
         {
             i.shadersKnown = false;
             i.pixelShaderVersion = 0;
         },
         ""},
        {"video memory 496", [](SystemInfo& i) { i.videoMemoryMb = 496; }, ""},
        {"video memory 495", [](SystemInfo& i) { i.videoMemoryMb = 495; }, vram},
        {"video memory unknown",
         [](SystemInfo& i)
         {
             i.videoMemoryKnown = false;
             i.videoMemoryMb = 0;
         },
         ""},
        {"memory 1008", [](SystemInfo& i) { i.memoryMb = 1008; }, ""},
        {"memory 1007", [](SystemInfo& i) { i.memoryMb = 1007; }, ram},
        {"memory not measured", [](SystemInfo& i) { i.memoryMb = 0; }, ram},
        {"colour depth 8", [](SystemInfo& i) { i.colourDepth = 8; }, colour},
        {"colour depth unknown",
         [](SystemInfo& i)
         {
             i.colourDepthKnown = false;
             i.colourDepth = 0;
         },
         ""},
        {"old system", [](SystemInfo& i) { i.osLevel = 2; }, os},
        {"everything short",
         [](SystemInfo& i)
         {
             i.pixelShaderVersion = 2.0f;
             i.memoryMb = 512;
             i.colourDepth = 8;
             i.osLevel = 0;
         },
         shader + ram + colour + os},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        SystemInfo info = GoodMachine();
        c.change(info);
        EXPECT_EQ(BuildWarningText(info, texts), c.expected);
    }
}

TEST(StartupSystemCheck, RefusalsComeBeforeWarnings)
{
    const std::vector<std::uint8_t>& bin = GetWinTextBin();
    struct Case
    {
        const char* what;
        bool remote;
        std::int32_t bootState;
        const char* text;
    };
    const Case cases[] = {
        {"remote session", true, BootMutex::kCreated, "Not Compatible with Remote Login."},
        {"second instance", false, BootMutex::kAlreadyRunning, "Strikevale 2015 is already running. "},
        {"lock not taken", false, BootMutex::kFailed,
         "Unable to start Game. Another user has already logged-in to this PC and is playing the game."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Recorder recorder;
        CheckEnvironment environment = Environment(recorder, bin);
        environment.remoteSession = c.remote;
        environment.bootState = c.bootState;
        SystemInfo info = GoodMachine();
        info.memoryMb = 100; // would warn, but the refusal comes first
        std::uint8_t rtl = 0;
        EXPECT_FALSE(RunStartupSystemCheck(info, environment, "Strikevale 2015", &rtl));
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].text, c.text);
        EXPECT_EQ(recorder.boxes[0].caption, "Strikevale 2015");
        EXPECT_EQ(recorder.boxes[0].kind, MessageBoxRequest::Kind::Error);
        EXPECT_FALSE(recorder.boxes[0].abortRetryIgnore);
        EXPECT_EQ(rtl, 0);
    }
}

TEST(StartupSystemCheck, AbortRetryAndIgnore)
{
    const std::vector<std::uint8_t>& bin = GetWinTextBin();
    {
        Recorder recorder;
        SystemInfo info = GoodMachine();
        EXPECT_TRUE(RunStartupSystemCheck(info, Environment(recorder, bin), "t", nullptr));
        EXPECT_TRUE(recorder.boxes.empty());
    }
    {
        Recorder recorder;
        recorder.answers = {MessageBoxAnswer::Abort};
        SystemInfo info = GoodMachine();
        info.memoryMb = 512;
        EXPECT_FALSE(RunStartupSystemCheck(info, Environment(recorder, bin), "t", nullptr));
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(recorder.boxes[0].kind, MessageBoxRequest::Kind::Warning);
        EXPECT_TRUE(recorder.boxes[0].abortRetryIgnore);
        EXPECT_EQ(recorder.boxes[0].text.rfind(GetWinTextBin().empty() ? "" : "Warning : \n", 0), 0u);
        EXPECT_NE(recorder.boxes[0].text.find("(RAM 1.0GB)\n"), std::string::npos);
    }
    {
        // Retry measures again: twice still short, then the memory is there.
        Recorder recorder;
        recorder.answers = {MessageBoxAnswer::Retry, MessageBoxAnswer::Retry};
        int gathers = 0;
        CheckEnvironment environment = Environment(recorder, bin);
        environment.gather = [&gathers](SystemInfo& info)
        {
            info = GoodMachine();
            info.memoryMb = ++gathers >= 3 ? 4096 : 512;
        };
        SystemInfo info; // not collected: the check gathers first
        EXPECT_TRUE(RunStartupSystemCheck(info, environment, "t", nullptr));
        EXPECT_EQ(gathers, 3);
        EXPECT_EQ(recorder.boxes.size(), 2u);
    }
    {
        Recorder recorder;
        recorder.answers = {MessageBoxAnswer::Ignore};
        SystemInfo info = GoodMachine();
        info.osLevel = 1;
        EXPECT_TRUE(RunStartupSystemCheck(info, Environment(recorder, bin), "t", nullptr));
        EXPECT_EQ(recorder.boxes.size(), 1u);
    }
}

TEST(StartupSystemCheck, ArabicReadsRightToLeftAndABrokenTableGivesEmptyTexts)
{
    const std::vector<std::uint8_t> table = WriteTextTable({
        {"en", "GB", kSystemCheckTableId, EnglishSystemCheckTexts()},
        {"ar", "SA", kSystemCheckTableId, {{kTextAlreadyRunning, "ar-120"}}},
    });
    Recorder recorder;
    CheckEnvironment environment = Environment(recorder, table);
    environment.language = "ar";
    environment.country = "EG";
    environment.bootState = BootMutex::kAlreadyRunning;
    SystemInfo info = GoodMachine();
    std::uint8_t rtl = 0;
    EXPECT_FALSE(RunStartupSystemCheck(info, environment, "t", &rtl));
    EXPECT_EQ(rtl, 1);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "ar-120");
    EXPECT_TRUE(recorder.boxes[0].rightToLeft);

    const std::vector<std::uint8_t> broken = {'S', 'T', 'R'};
    Recorder second;
    environment = Environment(second, broken);
    info.memoryMb = 10;
    second.answers = {MessageBoxAnswer::Ignore};
    EXPECT_TRUE(RunStartupSystemCheck(info, environment, "t", nullptr));
    ASSERT_EQ(second.boxes.size(), 1u);
    EXPECT_EQ(second.boxes[0].text, "\n(RAM 1.0GB)\n"); // every text empty, the box still shown
}

TEST(StartupSystemCheck, AnArabicUserGetsTheProgramsArabicTextsReadRightToLeft)
{
    Recorder recorder;
    CheckEnvironment environment = Environment(recorder, GetWinTextBin());
    environment.language = "ar";
    environment.country = "EG";
    environment.remoteSession = true;
    SystemInfo info = GoodMachine();
    std::uint8_t rtl = 0;
    EXPECT_FALSE(RunStartupSystemCheck(info, environment, "t", &rtl));
    EXPECT_EQ(rtl, 1);
    ASSERT_EQ(recorder.boxes.size(), 1u);
    const MessageBoxRequest& box = recorder.boxes[0];
    EXPECT_TRUE(box.rightToLeft);
    // "Not compatible with remote login" in Arabic.
    EXPECT_EQ(box.text.rfind("\xD8\xBA\xD9\x8A\xD8\xB1", 0), 0u);

    // The box places its buttons right to left and opens every line with a right-to-left mark.
    EXPECT_NE(MessageBoxFlags(box) & SDL_MESSAGEBOX_BUTTONS_RIGHT_TO_LEFT, 0u);
    EXPECT_NE(MessageBoxFlags(box) & SDL_MESSAGEBOX_ERROR, 0u);
    MessageBoxRequest twoLines = box;
    twoLines.text = "a\nb";
    EXPECT_EQ(MessageBoxText(twoLines), "\xE2\x80\x8F" "a\n\xE2\x80\x8F" "b");
    twoLines.rightToLeft = false;
    EXPECT_EQ(MessageBoxText(twoLines), "a\nb");
    EXPECT_EQ(MessageBoxFlags(twoLines) & SDL_MESSAGEBOX_BUTTONS_RIGHT_TO_LEFT, 0u);
}

TEST(StartupSystemCheck, TheProcessBootLockIsHeld)
{
    // Whatever else runs on the machine, this process asked for the lock and holds or reports it.
    const BootMutex::State state = GetBootMutex().GetState();
    EXPECT_TRUE(state == BootMutex::kCreated || state == BootMutex::kAlreadyRunning);
    EXPECT_EQ(&GetBootMutex(), &GetBootMutex());
}
} // namespace
} // namespace main
