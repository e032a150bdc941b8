#pragma once
// Prints any movie data block as text: the header, the export, import and init-action tables, every
// tag block with its labels, frame table and records (place, remove and action records decoded),
// and the string buffer. Reads only inside the block; anything out of range is named in the output.
#include <cstdint>
#include <string>
#include <vector>

namespace svtools::flash
{
std::string DumpMovie(const std::vector<std::uint8_t>& bytes);
} // namespace svtools::flash
