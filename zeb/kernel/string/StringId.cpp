#include "zeb/kernel/string/StringId.h"

#include "zeb/kernel/string/CityHash.h"

#include <cstring>
#include <memory>

namespace zeb
{
namespace
{
// `text` must be followed by a zero byte at text[length].
std::uint64_t HashTerminated(const char* text, std::size_t length)
{
    const auto first = static_cast<std::int64_t>(static_cast<signed char>(text[0]));
    const std::uint64_t seed = (static_cast<std::uint64_t>(first) << 16) + length;
    return CityHash64WithSeed(text, length + 1, seed) & kStringIdMask;
}
} // namespace

std::uint64_t HashString64(const char* text)
{
    if (text == nullptr)
    {
        return kEmptyStringId;
    }
    return HashTerminated(text, std::strlen(text));
}

std::uint64_t HashString64(const char* text, std::size_t length)
{
    if (text == nullptr || length == 0)
    {
        return kEmptyStringId;
    }
    // The byte after a counted text may not belong to the caller, so the text is never read past
    // its length: it is hashed from a terminated copy.
    constexpr std::size_t kStackBytes = 256;
    if (length < kStackBytes)
    {
        char copy[kStackBytes];
        std::memcpy(copy, text, length);
        copy[length] = 0;
        return HashTerminated(copy, length);
    }
    std::unique_ptr<char[]> copy(new char[length + 1]);
    std::memcpy(copy.get(), text, length);
    copy[length] = 0;
    return HashTerminated(copy.get(), length);
}
} // namespace zeb
