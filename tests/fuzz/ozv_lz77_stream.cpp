// LZ77 compressed streams: any bytes decode to a bounded output or end abnormally, with the input
// and the output room handed over in pieces the first byte chooses; never a read past the input or
// a write past the room. The rest of the input also makes a round trip through the encoder.
#include "OzvFuzzBoot.h"
#include "sdk/win_lib/ozv2/ozv-cstream.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
std::vector<uint64_t> g_state;

ozv_cstream* Fresh(uint32_t op)
{
    size_t size = std::max(lz77_inflate_size(), lz77_deflate_size());
    g_state.assign((size + 7) / 8, 0);
    ozv_cstream* s = reinterpret_cast<ozv_cstream*>(g_state.data());
    cstream_init(s, op);
    return s;
}

// Runs the stream over the input, in pieces of in_piece bytes into rooms of out_piece bytes,
// closing the input at its end; stops past limit bytes of output.
std::vector<uint8_t> Run(uint32_t op, const uint8_t* data, size_t size, size_t in_piece, size_t out_piece,
                         size_t limit, int32_t* status)
{
    ozv_cstream* s = Fresh(op);
    std::vector<uint8_t> out;
    std::vector<uint8_t> room(out_piece);
    size_t at = 0;
    for (;;)
    {
        if (s->avail_in == 0)
        {
            size_t n = std::min(in_piece, size - at);
            s->next_in = data + at;
            s->avail_in = n > 0 ? static_cast<int32_t>(n) : -1;
            at += n;
        }
        s->next_out = room.data();
        s->avail_out = static_cast<int32_t>(room.size());
        int32_t ended = ozv_cstream_operate(s);
        if (s->next_out < room.data() || s->next_out > room.data() + room.size())
            std::abort();
        out.insert(out.end(), room.data(), s->next_out);
        if (ended || out.size() > limit)
            break;
    }
    *status = ozv_cstream_finish(s);
    return out;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    OzvFuzzBoot();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t in_piece = 1 + (data[0] & 0x0F) * 37;
    size_t out_piece = 1 + (data[0] >> 4) * 53;
    int32_t status = 0;
    Run(OZV_CSTREAM_LZ77_INFLATE, data + 1, size - 1, in_piece, out_piece, 1u << 20, &status);

    std::vector<uint8_t> packed =
        Run(OZV_CSTREAM_LZ77_DEFLATE, data + 1, size - 1, in_piece, out_piece, 1u << 22, &status);
    if (status != 0)
        std::abort();
    std::vector<uint8_t> back =
        Run(OZV_CSTREAM_LZ77_INFLATE, packed.data(), packed.size(), out_piece, in_piece, 1u << 22, &status);
    if (status != 0 || back.size() != size - 1 ||
        (size > 1 && std::memcmp(back.data(), data + 1, size - 1) != 0))
        std::abort();
    return 0;
}
