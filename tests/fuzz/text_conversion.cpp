// UTF-8 and UTF-16 conversion of texts from files and scripts, in the framework's form (strict:
// ill-formed input is refused) and the engine's (ill-formed sequences become U+FFFD). A measured size is
// the size a conversion then writes, and valid UTF-8 converted to UTF-16 and back is unchanged.
#include "vorta/system/base/TextConversion.h"
#include "zeb/kernel/text/TextConversion.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The framework's conversion of the zero-terminated text; false when it refuses it.
bool FrameworkRoundTrip(const std::string& text)
{
    std::uint32_t units = 0;
    if (vorta::base::Utf8ToUtf16(&units, nullptr, 0, text.c_str(), vorta::base::kZeroTerminated) !=
            vorta::result::kOk ||
        units == 0)
        return false;
    std::vector<char16_t> wide(units);
    std::uint32_t written = 0;
    if (vorta::base::Utf8ToUtf16(&written, wide.data(), units, text.c_str(), vorta::base::kZeroTerminated) !=
            vorta::result::kOk ||
        written != units)
        std::abort();
    std::uint32_t bytes = 0;
    if (vorta::base::Utf16ToUtf8(&bytes, nullptr, 0, wide.data(), vorta::base::kZeroTerminated) != vorta::result::kOk)
        std::abort();
    std::vector<char> back(bytes);
    if (vorta::base::Utf16ToUtf8(&bytes, back.data(), bytes, wide.data(), vorta::base::kZeroTerminated) !=
            vorta::result::kOk ||
        std::string(back.data()) != text.c_str())
        std::abort();
    return true;
}

void EngineRoundTrip(const std::string& text, bool valid)
{
    const auto length = static_cast<std::int32_t>(text.size());
    const std::int32_t units = zeb::Utf8ToWide(text.data(), length, nullptr, 0);
    if (units < 0)
        std::abort();
    std::vector<char16_t> wide(static_cast<std::size_t>(units) + 1);
    if (zeb::Utf8ToWide(text.data(), length, wide.data(), units + 1) != units)
        std::abort();
    const std::int32_t bytes = zeb::WideToUtf8(wide.data(), units, nullptr, 0);
    if (bytes < 0)
        std::abort();
    std::vector<char> back(static_cast<std::size_t>(bytes) + 1);
    if (zeb::WideToUtf8(wide.data(), units, back.data(), bytes + 1) != bytes)
        std::abort();
    if (valid && std::string(back.data(), static_cast<std::size_t>(bytes)) != text)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // The framework reads up to a zero; the engine reads the given length, zeros included.
    const bool valid = FrameworkRoundTrip(text) && text.find('\0') == std::string::npos;
    EngineRoundTrip(text, valid);

    // The same bytes taken as UTF-16 units.
    std::vector<char16_t> units(size / 2 + 1, 0);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units[i / 2] = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    std::uint32_t needed = 0;
    if (vorta::base::Utf16ToUtf8(&needed, nullptr, 0, units.data(), vorta::base::kZeroTerminated) == vorta::result::kOk)
    {
        std::vector<char> out(needed);
        if (vorta::base::Utf16ToUtf8(&needed, out.data(), needed, units.data(), vorta::base::kZeroTerminated) !=
            vorta::result::kOk)
            std::abort();
    }
    const std::int32_t bytes = zeb::WideToUtf8(units.data(), static_cast<std::int32_t>(size / 2), nullptr, 0);
    if (bytes < 0)
        std::abort();
    std::vector<char> out(static_cast<std::size_t>(bytes) + 1);
    if (zeb::WideToUtf8(units.data(), static_cast<std::int32_t>(size / 2), out.data(), bytes + 1) != bytes)
        std::abort();
    return 0;
}
