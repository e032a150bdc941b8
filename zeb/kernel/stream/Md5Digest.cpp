#include "zeb/kernel/stream/Md5Digest.h"

namespace zeb
{
std::string Md5Digest::ToString() const
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t b : bytes)
    {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}
} // namespace zeb
