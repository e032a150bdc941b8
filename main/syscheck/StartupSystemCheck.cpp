#include "main/syscheck/StartupSystemCheck.h"

#include "main/syscheck/TextResource.h"
#include "platform/InstanceLock.h"
#include "platform/SystemInfo.h"

#include <SDL.h>

#include <cstdio>
#include <istream>

namespace main
{
BootMutex::BootMutex()
    : m_lock(new platform::InstanceLock((std::string(kProductTitle) + " Boot").c_str())),
      m_state(static_cast<State>(m_lock->GetState()))
{
}

BootMutex::~BootMutex()
{
    delete m_lock;
}

BootMutex& GetBootMutex()
{
    static BootMutex mutex;
    return mutex;
}

std::uint32_t MessageBoxFlags(const MessageBoxRequest& request)
{
    std::uint32_t flags =
        request.kind == MessageBoxRequest::Kind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    if (request.rightToLeft)
        flags |= SDL_MESSAGEBOX_BUTTONS_RIGHT_TO_LEFT;
    return flags;
}

std::string MessageBoxText(const MessageBoxRequest& request)
{
    if (!request.rightToLeft)
        return request.text;
    // A right-to-left mark opens every line, so that each reads right to left wherever the text is
    // laid out by the bidirectional rules, Latin fragments (a product name, "RAM 1.0GB") included.
    static constexpr char kRightToLeftMark[] = "\xE2\x80\x8F";
    std::string text = kRightToLeftMark;
    for (const char c : request.text)
    {
        text += c;
        if (c == '\n')
            text += kRightToLeftMark;
    }
    return text;
}

MessageBoxAnswer ShowMessageBox(const MessageBoxRequest& request)
{
    const SDL_MessageBoxButtonData okButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"},
    };
    const SDL_MessageBoxButtonData choiceButtons[] = {
        {0, 1, "Abort"},
        {0, 2, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 3, "Ignore"},
    };
    SDL_MessageBoxData data = {};
    data.flags = MessageBoxFlags(request);
    const std::string text = MessageBoxText(request);
    data.title = request.caption.c_str();
    data.message = text.c_str();
    data.numbuttons = request.abortRetryIgnore ? 3 : 1;
    data.buttons = request.abortRetryIgnore ? choiceButtons : okButtons;
    int pressed = -1;
    // SDL shows a box without its video subsystem only where a display exists; judge by the result.
    if (SDL_ShowMessageBox(&data, &pressed) == 0 && pressed >= 0)
    {
        static constexpr MessageBoxAnswer kAnswers[] = {MessageBoxAnswer::Ok, MessageBoxAnswer::Abort,
                                                        MessageBoxAnswer::Retry, MessageBoxAnswer::Ignore};
        if (pressed < 4)
            return kAnswers[pressed];
    }
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), text.c_str());
    return request.abortRetryIgnore ? MessageBoxAnswer::Ignore : MessageBoxAnswer::Ok;
}

CheckEnvironment MakeDefaultCheckEnvironment()
{
    CheckEnvironment environment;
    environment.gather = [](SystemInfo& info) { info.Gather(); };
    environment.show = &ShowMessageBox;
    const std::vector<std::uint8_t>& resource = GetWinTextBin();
    environment.textResource = resource.data();
    environment.textResourceSize = resource.size();
    platform::sysinfo::UserLocale(&environment.language, &environment.country);
    environment.remoteSession = platform::sysinfo::IsRemoteSession();
    environment.bootState = GetBootMutex().GetState();
    return environment;
}

std::string BuildWarningText(const SystemInfo& info, const TextTable& texts)
{
    std::string warning;
    if (info.shadersKnown && (info.pixelShaderVersion < 3.0f || info.vertexShaderVersion < 3.0f))
        warning += texts.GetText(kTextVideoCard) + "(GPU:Shader 3.0)\n";
    else if (info.videoMemoryKnown && info.videoMemoryMb < 496)
        warning += texts.GetText(kTextVideoCard) + "(GPU:VRAM 512MB)\n";
    if (info.memoryMb < 1008)
        warning += texts.GetText(kTextComputerSettings) + "(RAM 1.0GB)\n";
    if (info.colourDepthKnown && info.colourDepth < 16)
        warning += texts.GetText(kTextColourDepth) + "\n";
    if (info.osLevel < 3)
        warning += texts.GetText(kTextNeedsNewerSystem) + "\n";
    return warning;
}

bool RunStartupSystemCheck(SystemInfo& info, const CheckEnvironment& environment, const std::string& title,
                           std::uint8_t* rightToLeft)
{
    if (!info.collected && environment.gather)
        environment.gather(info);

    // A missing or malformed table leaves every text empty; the boxes are shown all the same.
    TextTable texts;
    MemoryStreambuf buffer(environment.textResource, environment.textResourceSize);
    std::istream stream(&buffer);
    texts.Load(stream);
    texts.SelectLanguage(environment.language.c_str(), environment.country.c_str());
    const bool rtl = texts.GetSelectedTableLanguage() == "ar";
    if (rightToLeft != nullptr && rtl)
        *rightToLeft = 1;

    auto show = [&](MessageBoxRequest request)
    {
        request.caption = title;
        request.rightToLeft = rtl;
        return environment.show ? environment.show(request) : MessageBoxAnswer::Ok;
    };
    auto refuse = [&](std::uint16_t id)
    {
        MessageBoxRequest request;
        request.text = texts.GetText(id);
        request.kind = MessageBoxRequest::Kind::Error;
        show(request);
        return false;
    };

    if (environment.remoteSession)
        return refuse(kTextRemoteLogin);
    if (environment.bootState == BootMutex::kAlreadyRunning)
        return refuse(kTextAlreadyRunning);
    if (environment.bootState == BootMutex::kFailed)
        return refuse(kTextAnotherUser);

    for (;;)
    {
        const std::string warning = BuildWarningText(info, texts);
        if (warning.empty())
            return true;
        MessageBoxRequest request;
        request.text = texts.GetText(kTextBelowMinimum) + "\n" + warning;
        request.kind = MessageBoxRequest::Kind::Warning;
        request.abortRetryIgnore = true;
        switch (show(request))
        {
        case MessageBoxAnswer::Abort:
            return false;
        case MessageBoxAnswer::Retry:
            if (environment.gather)
                environment.gather(info);
            continue;
        default:
            return true;
        }
    }
}

bool StartupSystemCheck(const std::string& title, std::uint8_t* rightToLeft)
{
    return RunStartupSystemCheck(GetSystemInfo(), MakeDefaultCheckEnvironment(), title, rightToLeft);
}
} // namespace main
