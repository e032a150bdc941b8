// settings.dat as read at start: any bytes either fill the record or leave it untouched, and a
// record that reads back serialises to the same 360 bytes.
#include "main/settings/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    return 0;
}
