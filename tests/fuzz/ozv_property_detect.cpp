// The first bytes of a property document decide its form (binary, XML, JSON, or none) through the
// runtime's read dispatch: any stream gives a status and an error record, never a crash.
#include "sdk/win_lib/ozv2/ozv-property.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
struct Stream
{
    const uint8_t* data;
    size_t size;
    size_t at;
};

int32_t Read(void* context, void* buffer, int32_t size)
{
    auto* s = static_cast<Stream*>(context);
    // Pieces of 1 to 7 bytes, so the look-ahead is filled across several reads.
    size_t n = s->size - s->at;
    size_t piece = 1 + (s->at % 7);
    if (n > piece)
        n = piece;
    if (n > static_cast<size_t>(size))
        n = static_cast<size_t>(size);
    std::memcpy(buffer, s->data + s->at, n);
    s->at += n;
    return static_cast<int32_t>(n);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<uint64_t> memory(2048);
    property* tree = property_create(0x17, memory.data(), memory.size() * 8);
    for (uint32_t flags : {0u, 1u})
    {
        Stream stream{data, size, 0};
        property_error error{};
        int32_t status = property_read_into(&error, tree, nullptr, Read, &stream, flags, nullptr);
        if ((status < 0 && error.code != status) || stream.at > size)
            std::abort();
    }
    return 0;
}
