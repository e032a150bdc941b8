#pragma once
// The request record the file system builds from a path text: the primary path (with an empty wide
// form), a word 256, an empty secondary path, a word 0, the mode and a word 0. Two records are equal
// when they name the same file.
#include "zeb/kernel/text/KernelString.h"

#include <cstdint>

namespace zeb::fs
{
struct PathRecord
{
    PathRecord(const char* text, std::uint16_t mode);

    // Whether the file exists.
    bool Exists() const;
    bool operator==(const PathRecord& other) const;
    bool operator!=(const PathRecord& other) const { return !(*this == other); }

    KernelString primary;
    KernelString primaryWide;
    std::uint16_t word0 = 256;
    KernelString secondary;
    KernelString secondaryWide;
    std::uint16_t word1 = 0;
    std::uint16_t mode = 0;
    std::uint16_t word2 = 0;
};
} // namespace zeb::fs
