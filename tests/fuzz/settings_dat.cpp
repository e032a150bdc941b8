// settings.dat as read at start: any bytes either fill the record or leave it untouched, a record
// that reads back serialises to the same 360 bytes, and the pad button maps built from it are texts
// the input manager reads.
#include "main/settings/PadButtonMaps.h"
#include "main/settings/Settings.h"
#include "vorta/game/input/manager/ButtonMap.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Checks each map as the input manager would parse it.
class ParsingTarget final : public main::PadMapTarget
{
public:
    void SetButtonMap(std::int32_t, const char* text) override
    {
        std::vector<vorta::game::buttonmap::MapPair> pairs;
        if (!vorta::game::buttonmap::ParsePairs(text, pairs))
            std::abort();
    }
    void MarkPad(std::int32_t) override {}
    void EnableDeviceIdentity() override {}
    void SetDeviceIdentity(std::int32_t, const std::uint8_t (&)[main::kInputDeviceIdentitySize]) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    main::Settings settings{};
    const main::Settings before = settings;
    if (!main::DeserializeSettings(data, size, settings))
    {
        if (!(settings == before))
            std::abort();
        return 0;
    }
    std::uint8_t out[360];
    if (!main::SerializeSettings(settings, out, sizeof out) || std::memcmp(out, data, sizeof out) != 0)
        std::abort();
    ParsingTarget target;
    for (std::uint8_t keyboardFlag = 0; keyboardFlag < 3; ++keyboardFlag)
    {
        main::PadButtonMapState state;
        main::BuildPadButtonMaps(target, settings, keyboardFlag, state);
    }
    return 0;
}
