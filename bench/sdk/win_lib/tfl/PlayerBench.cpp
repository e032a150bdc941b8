// The Flash player's two costs that the game pays: loading and indexing a movie of 1 MB against
// only reading its file, and one frame (update and draw) of a layer with 200 placed clips against
// the 16.7 ms of a 60 Hz frame (the counter "frame_share" gives the fraction).
#include "BenchPlayer.h"
#include "tools/flash/lib/FlashMovie.h"
#include "tools/flash/lib/MovieSource.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
using namespace tflbench;

// About 1 MB: shapes and sprites with exports, and frames of named place records and actions.
std::vector<std::uint8_t> LargeMovie()
{
    std::string s = "movie large\nstage 1280 720\nrate 60\n";
    for (int i = 1; i <= 1500; ++i)
        s += "shape " + std::to_string(i) + "\n";
    for (int i = 0; i < 600; ++i)
    {
        s += "sprite " + std::to_string(2000 + i) + "\n";
        for (int f = 0; f < 4; ++f)
            s += "  frame\n  place 1 id " + std::to_string(1 + (i + f) % 1500) + " name part" + std::to_string(f) +
                 " translate 1 2 scale 1.5 1.5\n";
        s += "end\nexport " + std::to_string(2000 + i) + " symbol_" + std::to_string(i) + "\n";
    }
    for (int f = 0; f < 4000; ++f)
    {
        s += "frame\nlabel frame_" + std::to_string(f) + "\n";
        for (int d = 1; d <= 4; ++d)
            s += "place " + std::to_string(d) + " id " + std::to_string(1 + (f * 4 + d) % 1500) + " name clip_" +
                 std::to_string(f) + "_" + std::to_string(d) + " translate 10 20 color-mul 1 1 1 0.5\n";
        s += "action\n  push string \"tick\", int " + std::to_string(f) +
             "\n  trace\n  stop\nend\n";
    }
    return Compile(s);
}

std::string WriteTemp(const std::vector<std::uint8_t>& bytes)
{
    std::string path = (std::filesystem::temp_directory_path() / ("tfl-bench-" + std::to_string(getpid()) + ".2lt")).string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<std::uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void BM_ReadMovieFile(benchmark::State& state)
{
    std::string path = WriteTemp(LargeMovie());
    for (auto _ : state)
    {
        std::vector<std::uint8_t> bytes = ReadFile(path);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadMovieFile)->Unit(benchmark::kMillisecond);

void BM_ReadLoadAndIndexMovie(benchmark::State& state)
{
    std::string path = WriteTemp(LargeMovie());
    Player player;
    for (auto _ : state)
    {
        std::vector<std::uint8_t> bytes = ReadFile(path);
        std::uint32_t stream = tfl_stream_create(bytes.data(), static_cast<std::uint32_t>(bytes.size()), 0);
        tfl_stream_info info;
        if (tfl_stream_get_info(stream, &info) != 0)
            state.SkipWithError("the movie did not load");
        tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadLoadAndIndexMovie)->Unit(benchmark::kMillisecond);

void BM_FrameOf200Clips(benchmark::State& state)
{
    std::vector<std::uint8_t> movie = Compile("movie clips\nstage 1280 720\nrate 60\nshape 1\nsprite 2\n  frames 8\nend\n"
                                              "export 2 spinner\nframes 30\n");
    Player player;
    std::uint32_t stream = tfl_stream_create(movie.data(), static_cast<std::uint32_t>(movie.size()), 0);
    std::int32_t layer = tfl_layer_create(stream, "clips", nullptr, nullptr);
    tfl_mc_id root = static_cast<tfl_mc_id>(tfl_layer_mc_refer(static_cast<std::uint32_t>(layer), ""));
    for (int i = 0; i < 200; ++i)
    {
        std::string name = "clip" + std::to_string(i);
        std::int32_t clip = tfl_mc_create(root, name.c_str(), -1);
        tfl_mc_attach_movie(static_cast<tfl_mc_id>(clip), "spinner");
    }
    for (auto _ : state)
    {
        tfl_update(1.0f / 60.0f, TFL_KIND_GLOBAL, 0);
        tfl_draw(TFL_KIND_ALL, 0);
    }
    // Seconds per frame divided by 16.7 ms.
    state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.0167,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
    tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
}
BENCHMARK(BM_FrameOf200Clips)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
