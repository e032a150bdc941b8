#pragma once
// Connect-point files (type name "zcnp") are loaded as one binary image. Before the image is used,
// one pass writes the hash of every name text into the hash slot beside its reference, so that
// lookups compare 32-bit numbers.
//
// Layout (little-endian; offsets are relative to the structure holding them, 0 means none):
//   image header   +4 u32  first record (relative to the image start)
//   record (40)    +0 u32  name hash (written)       +4 u32 name text
//                  +8 24 bytes of record data        +32 u32 next record   +36 u32 first sub-record
//   sub-record     +0 u16  kind                      +2 u16 next sub-record (0 ends the list)
//                  +4 u32  name hash (written)       +8 u32 name text (relative to +4)
//    kind 1 only: +12 u32  second name hash (written) +16 u32 second name text (relative to +12)
// Offsets are taken as 32-bit two's complement, as address arithmetic on the 32-bit images wraps, so
// a structure may point back before itself.
//
// The image is outside input. Every record, sub-record and name is checked to lie inside the image,
// every name to end with a zero inside it, and the record chain not to come back on itself; a bad
// image is refused with a result code and a trace line, and then nothing in it has been written.
#include "zeb/kernel/ErrorCode.h"

#include <cstdint>

namespace zeb
{
class String;
}

namespace zeb::fs
{
constexpr std::uint64_t kConnectPointHeaderSize = 8;
constexpr std::uint64_t kConnectPointRecordSize = 40;
constexpr std::uint64_t kConnectPointSubRecordSize = 12;
constexpr std::uint64_t kConnectPointPairSubRecordSize = 20; // kind 1
constexpr std::uint16_t kConnectPointPairKind = 1;

// The low 32 bits of the engine's name identifier of the text.
std::uint32_t HashConnectPointName(const char* text);

struct ConnectPointImageInfo
{
    std::uint32_t firstRecord = 0; // offset from the image start; 0 when there is none
    std::uint32_t recordCount = 0;
};

// Runs the pass over `size` bytes at `image`. A header offset of 0 gives no records and leaves the
// image untouched. A record or sub-record with a name offset of 0 has no name: its hash slot gets 0.
ErrorCode FixUpConnectPoints(std::uint8_t* image, std::uint64_t size, ConnectPointImageInfo& info);

// The interned type name "zcnp" under which the connect-point loader is registered.
const String& GetConnectPointTypeName();
} // namespace zeb::fs
