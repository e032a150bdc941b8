// The scripted input sequence: one script call a line, "Function arg arg ...", each argument a number
// when it reads as one in full, nil as "nil", else a text; a line "step" runs one engine frame (the
// driver, then the pad). Calls go to the "HidDriver" library as the script binding hands them over,
// against two named pads; a few frames run at the end so queued operations play out.
#include "zeb/input/HidDriver.h"
#include "zeb/input/HidListener.h"
#include "zeb/kernel/time/TimeCounter.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{
zeb::ScriptValue ToValue(const std::string& word)
{
    if (word == "nil")
        return {};
    char* end = nullptr;
    const double number = std::strtod(word.c_str(), &end);
    if (!word.empty() && end == word.c_str() + word.size())
        return zeb::ScriptValue::Of(number);
    return zeb::ScriptValue::Of(word.c_str());
}

void Frame(zeb::PadListener* first, zeb::PadListener* second)
{
    zeb::GetHidDriver()->RunFrame();
    first->Update();
    second->Update();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zeb::TimeCounter::Initialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zeb::HidListeners::Reset();
    zeb::hid::RawInputSettings settings;
    settings.padCount = 2;
    if (!zeb::CreatePadListeners(settings) || !zeb::CreateHidDriver())
        std::abort();
    auto& pads = zeb::HidDefaultListeners<zeb::PadListener>::Get();
    zeb::PadListener* first = pads.GetDefault(0);
    zeb::PadListener* second = pads.GetDefault(1);
    zeb::NamePadListener("p1", first);
    zeb::NamePadListener("p2", second);

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t begin = 0;
    int frames = 0;
    while (begin < input.size())
    {
        std::size_t end = input.find('\n', begin);
        if (end == std::string_view::npos)
            end = input.size();
        std::vector<std::string> words;
        for (std::size_t at = begin; at < end;)
        {
            const std::size_t space = std::min(input.find(' ', at), end);
            if (space > at)
                words.emplace_back(input.substr(at, space - at));
            at = space + 1;
        }
        begin = end + 1;
        if (words.empty())
            continue;
        if (words[0] == "step")
        {
            if (++frames > 1000)
                break;
            Frame(first, second);
            continue;
        }
        std::vector<zeb::ScriptValue> args;
        for (std::size_t i = 1; i < words.size(); ++i)
            args.push_back(ToValue(words[i]));
        zeb::CallHidDriverLibrary(words[0], args);
    }
    for (int i = 0; i < 8; ++i)
        Frame(first, second);

    zeb::DestroyHidDriver();
    zeb::DestroyPadListeners();
    zeb::HidListeners::Reset();
    return 0;
}
