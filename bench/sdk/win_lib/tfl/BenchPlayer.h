// A quiet host and a booted player for the Flash player benchmarks, and movies compiled in memory.
#pragma once

#include "sdk/win_lib/tfl/include/tfl-def.h"
#include "tools/flash/lib/FlashMovie.h"
#include "tools/flash/lib/MovieSource.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tflbench
{
inline void Nothing() {}
inline void Mask(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
inline void Int(std::int32_t) {}
inline void Prim(const void*, std::int32_t, const tfl_draw_params*, std::uint32_t) {}
inline void Floats(const float*) {}
inline std::uint8_t NoBitmap(void*, const char*) { return 0; }
// The host knows every shape, as the game's does.
inline std::uint8_t Shape(std::uint32_t* id, const char*)
{
    *id = 1;
    return 1;
}
inline std::uint8_t ShapeRect(std::uint32_t, float* rect)
{
    rect[0] = rect[2] = 0;
    rect[1] = rect[3] = 10;
    return 1;
}
inline void* Alloc(void*, std::int32_t size) { return std::malloc(static_cast<std::size_t>(size)); }
inline void* Realloc(void*, void* p, std::int32_t size) { return std::realloc(p, static_cast<std::size_t>(size)); }
inline void Free(void*, void* p) { std::free(p); }
inline void Quiet(const char*, const char*) {}

inline tfl_render_params Host()
{
    tfl_render_params p{};
    p.data_version = 0x200;
    p.init_frame = Nothing;
    p.finish_frame = Nothing;
    p.set_mask = Mask;
    p.set_blend_func = Int;
    p.set_priority = Int;
    p.draw_primitive = Prim;
    p.load_matrix = Floats;
    p.load_matrix44 = Floats;
    p.load_projection_matrix44 = Floats;
    p.set_draw_rect = Floats;
    p.get_bitmap_info = NoBitmap;
    p.get_shape_id = Shape;
    p.get_shape_rect = ShapeRect;
    p.malloc_cb = Alloc;
    p.realloc_cb = Realloc;
    p.free_cb = Free;
    return p;
}

struct Player
{
    tfl_render_params params = Host();
    Player()
    {
        tfl_boot(&params);
        tfl_set_error_mode(1);
        for (int level = 1; level <= 4; ++level)
            tfl_do(TFL_DO_SET_LOG_HOOK, level, Quiet);
    }
    ~Player() { tfl_shutdown(); }
};

inline std::vector<std::uint8_t> Compile(const std::string& source)
{
    svtools::flash::Movie movie;
    std::string error;
    svtools::flash::WrittenMovie written;
    if (!svtools::flash::ParseMovieSource(source, movie, error) ||
        !svtools::flash::WriteMovie(movie, {}, written, error))
    {
        std::fprintf(stderr, "bench movie: %s\n", error.c_str());
        std::abort();
    }
    return written.bytes;
}

} // namespace tflbench
