#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace zeb
{
struct Md5Digest
{
    std::array<std::uint8_t, 16> bytes{};

    // The 16 bytes in order as 32 lowercase hexadecimal digits.
    std::string ToString() const;
};
} // namespace zeb
