#include "zeb/kernel/stream/StringIdScript.h"

#include "zeb/kernel/string/StringId.h"

#include <cmath>

namespace zeb::script
{
std::int64_t NumberToInt64(double number)
{
    // Converting a double outside the int64 range is undefined; scripts may hand in anything.
    if (!std::isfinite(number) || number >= 9223372036854775808.0 || number < -9223372036854775808.0)
    {
        return 0;
    }
    return static_cast<std::int64_t>(number);
}

bool StringIdIsEqual(std::int64_t number, std::uint64_t textId)
{
    const auto n = static_cast<std::uint64_t>(number);
    return (n & 0xffffffffu) == (textId & 0xffffffffu) && ((n >> 32) & 0xffffu) == ((textId >> 32) & 0xffffu);
}

bool StringIdIsEqual(double number, const char* text, std::size_t length)
{
    return StringIdIsEqual(NumberToInt64(number), HashString64(text, length));
}

bool StringIdIsEqual32(std::int64_t number, std::uint64_t textId)
{
    return static_cast<std::uint32_t>(number) == static_cast<std::uint32_t>(textId);
}

bool StringIdIsEqual32(double number, const char* text, std::size_t length)
{
    return StringIdIsEqual32(NumberToInt64(number), HashString64(text, length));
}
} // namespace zeb::script
