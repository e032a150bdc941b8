// Converted movie data through the Flash player: any bytes become a stream and a layer that is
// updated, drawn and reached into through the movie-clip interface, then everything is destroyed.
// Nothing may crash, read outside the block or keep host memory. The first byte chooses extras:
// bit 0 puts byte-order codes in front of the block (up to the first 0 code, at most 64) and
// converts the block with them first; bit 1 answers every movie that the block imports with the
// block itself, so imports chain and loop.
#include "sdk/win_lib/tfl/include/tfl-def.h"
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "tools/flash/lib/RecordingHost.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    std::uint8_t mode = data[0];
    ++data;
    --size;
    std::vector<std::uint16_t> codes;
    if (mode & 1)
    {
        while (size >= 2 && codes.size() < 64)
        {
            std::uint16_t code = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
            data += 2;
            size -= 2;
            if (code == 0)
                break;
            codes.push_back(code);
        }
        codes.push_back(0);
    }
    // Size 0 means "the block's header gives it", which only the host's own data may claim.
    if (size == 0)
        return 0;
    // A block of exactly the input's size, so a read past it is caught.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size]);
    std::memcpy(block.get(), data, size);
    std::vector<std::uint8_t> copy(data, data + size);

    svtools::flash::RecordingHost host;
    if (mode & 2)
        host.loadSource = [&](const std::string&) { return &copy; };
    host.Boot(0xFFFFFFFFu);
    if (mode & 1)
        tfl_data_change_byte_order_sized(block.get(), static_cast<std::uint32_t>(size), codes.data());
    std::uint32_t stream = tfl_stream_create(block.get(), static_cast<std::uint32_t>(size), 0);
    tfl_stream_set_name(stream, "fuzz", 0);
    std::int32_t layer = tfl_layer_create(stream, "fuzz", nullptr, nullptr);
    if (layer > 0)
    {
        tfl_layer_set_clip_rect(static_cast<std::uint32_t>(layer), 1, 2, 30, 40);
        tfl_layer_set_state(static_cast<std::uint32_t>(layer), 0x120, 0x120);
        for (int f = 0; f < 3; ++f)
        {
            tfl_update(0.05f, TFL_KIND_GLOBAL, 0);
            tfl_draw(TFL_KIND_ALL, 0);
        }
        std::int32_t root = tfl_layer_mc_refer(static_cast<std::uint32_t>(layer), "");
        if (root > 0)
        {
            std::int32_t clip = tfl_mc_create(static_cast<tfl_mc_id>(root), "slot", -1);
            tfl_data* ctx = tfl_stream_get_data(stream, nullptr);
            if (clip > 0 && ctx != nullptr)
            {
                const std::uint8_t* raw = ctx->raw;
                std::int16_t exports = static_cast<std::int16_t>(raw[32] | (raw[33] << 8));
                std::uint32_t table = static_cast<std::uint32_t>(raw[40] | (raw[41] << 8) | (raw[42] << 16)) |
                                      (static_cast<std::uint32_t>(raw[43]) << 24);
                for (std::int16_t i = 0; i < exports && i < 4; ++i)
                {
                    const std::uint8_t* e = raw + table + 4u * static_cast<std::uint32_t>(i);
                    const char* name = tfl_data_string(ctx, static_cast<std::uint32_t>(e[2] | (e[3] << 8)));
                    if (name != nullptr)
                        tfl_mc_attach_movie(static_cast<tfl_mc_id>(clip), name);
                }
                tfl_update(0.05f, TFL_KIND_GLOBAL, 0);
                tfl_mc_traversal(static_cast<tfl_mc_id>(root), TFL_MC_TRAVERSAL_FIRST_CHILD);
                tfl_mc_search(static_cast<tfl_mc_id>(root), "slot");
            }
        }
        tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
    }
    tfl_stream_destroy(TFL_KIND_ALL, 0, 0);
    host.Shutdown();
    if (host.LiveBlocks() != 0)
        std::abort();
    return 0;
}
