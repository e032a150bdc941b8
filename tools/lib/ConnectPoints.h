#pragma once
// Connect-point files (".zcnp"): the readable source and the writer of the binary image the engine
// loads. The writer leaves every name hash 0; the engine's load pass fills them in from the texts.
//
// Source lines ('#' starts a comment; numbers decimal or 0x hexadecimal; "-" for a name means none):
//   record <name> <w0> <w1> <w2> <w3> <w4> <w5>   a record and its 24 bytes of data as six 32-bit words
//   sub <kind> <name> [<second name>]              a sub-record of the record above; kind 1 takes the
//                                                  second name, other kinds none
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace svtools
{
struct ConnectPointSubSource
{
    std::uint16_t kind = 0;
    std::string name;   // empty: no name (offset 0)
    std::string second; // kind 1 only
};

struct ConnectPointSource
{
    std::string name;
    std::array<std::uint32_t, 6> data = {};
    std::vector<ConnectPointSubSource> subs;
};

bool ParseConnectPointSource(const std::string& text, std::vector<ConnectPointSource>& out,
                             std::string& error);

// Header (word 0 zero, word 1 the first record at 8, or 0 without records), the 40-byte records in
// order, then each record's sub-records (12 bytes, 20 for kind 1) with the next offset set to the
// sub-record's size except on the last, then the zero-terminated names, each distinct text once.
std::vector<std::uint8_t> WriteConnectPoints(const std::vector<ConnectPointSource>& records);
} // namespace svtools
