// Texts the start-up takes from the machine: /proc/cpuinfo, the locale variables (and the language
// they choose), the processor brand, the OpenGL shading language version and the adapter name. Each
// reader answers "unknown" rather than failing, and the description line's text stays printable.
#include "main/spine/Rows.h"
#include "main/syscheck/SystemInfo.h"
#include "platform/SystemInfo.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::sysinfo::ProcessorNameFromCpuInfo(text);
    std::string language;
    std::string country;
    if (platform::sysinfo::ParseLocaleName(text.c_str(), &language, &country) &&
        (language.empty() || language.size() > 8 || country.empty() || country.size() > 8))
        std::abort();
    // The locale picks the game's language and the online access level.
    const std::int32_t game = main::GameLanguageFromLocale(language, country);
    if (game < 0 || game > 22)
        std::abort();
    main::OnlineAccessFromCountry(country);
    main::ParseBrandGhz(text);
    const float shader = main::ShaderVersionFromGlsl(text);
    if (shader != 0.0f && shader != 2.0f && shader != 3.0f && shader != 4.0f && shader != 5.0f)
        std::abort();
    main::LookupDirectXName(text);
    const std::string shown = main::SanitizeText(text, 64);
    if (shown.size() > 64 || shown.find_first_not_of(" !#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                     "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~") != std::string::npos)
        std::abort();
    return 0;
}
