// flashrun [--frames N] MOVIE
//
// Runs a converted movie headless on a recording host for N frames (1 when not given): each frame
// is one global update of 1/rate seconds and one draw of all layers. Standard output gets, per
// frame, the host calls of the draw pass and the clip tree; the player's messages go to standard
// error. Movies that the movie imports are read from MOVIE's folder as <name>.2lt. Exit 0 on
// success, 1 when the movie cannot be played or the player kept memory, 2 for bad arguments.
#include "sdk/win_lib/tfl/include/tfl-def.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"
#include "tools/flash/lib/RecordingHost.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void PrintClips(const tfl_play_work* work, int depth)
{
    for (; work != nullptr; work = work->next_sibling)
    {
        char buffer[64];
        const char* name = tfl_play_work_name_text(work, buffer, sizeof buffer);
        if (work->parent == nullptr && !(work->flags & TFL_PW_NAMED))
        {
            std::snprintf(buffer, sizeof buffer, "_level%d", work->level);
            name = buffer;
        }
        std::printf("  %*sclip %s id=%#x depth=%d frame=%d/%d%s\n", depth * 2, "", name, work->handle, work->depth,
                    work->current_frame, tfl_play_work_frame_count(const_cast<tfl_play_work*>(work)),
                    (work->flags & TFL_PW_STOPPED) ? " stopped" : "");
        PrintClips(work->first_child, depth + 1);
        if (depth == 0 && work->parent == nullptr && work->next_sibling == nullptr)
            break;
    }
}

void FlushLog(svtools::flash::RecordingHost& host)
{
    for (const std::string& line : host.Log())
        std::fprintf(stderr, "%s\n", line.c_str());
    host.Log().clear();
}
} // namespace

int main(int argc, char** argv)
{
    long frames = 1;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc)
        {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (*end != 0 || frames < 0 || frames > 1000000)
            {
                std::fprintf(stderr, "flashrun: bad frame count %s\n", argv[i]);
                return 2;
            }
        }
        else if (path == nullptr && !arg.empty() && arg[0] != '-')
            path = argv[i];
        else
        {
            std::fprintf(stderr, "usage: flashrun [--frames N] MOVIE\n");
            return 2;
        }
    }
    if (path == nullptr)
    {
        std::fprintf(stderr, "usage: flashrun [--frames N] MOVIE\n");
        return 2;
    }
    std::vector<std::uint8_t> data;
    if (!ReadFile(path, data))
    {
        std::fprintf(stderr, "flashrun: cannot read %s\n", path);
        return 1;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::vector<std::uint8_t> imported;
    {
        svtools::flash::RecordingHost host;
        host.loadSource = [&](const std::string& name) -> const std::vector<std::uint8_t>* {
            return ReadFile(folder / (name + ".2lt"), imported) ? &imported : nullptr;
        };
        host.Boot();
        std::string stem = std::filesystem::path(path).stem().string();
        std::uint32_t stream = tfl_stream_create(data.data(), static_cast<std::uint32_t>(data.size()), 0);
        tfl_stream_set_name(stream, stem.c_str(), 0);
        tfl_stream_info info;
        int failed = tfl_stream_get_info(stream, &info) != 0;
        if (!failed)
        {
            std::printf("movie %s stage %ux%u rate %g frames %d\n", stem.c_str(), info.stage_width, info.stage_height,
                        static_cast<double>(info.frame_rate), info.frame_count);
            int32_t layer = tfl_layer_create(stream, stem.c_str(), nullptr, nullptr);
            float step = info.frame_rate > 0.0f ? 1.0f / info.frame_rate : 1.0f;
            for (long f = 1; f <= frames && layer > 0; ++f)
            {
                host.Calls().clear();
                tfl_update(step, TFL_KIND_GLOBAL, 0);
                tfl_draw(TFL_KIND_ALL, 0);
                std::printf("frame %ld\n", f);
                for (const std::string& call : host.Calls())
                    std::printf("  draw %s\n", call.c_str());
                tfl_movie_work* work = tfl_layer_from_id(static_cast<std::uint32_t>(layer));
                PrintClips(work != nullptr ? work->root : nullptr, 0);
                FlushLog(host);
            }
            if (layer > 0)
                tfl_layer_destroy(TFL_KIND_LAYER, static_cast<std::uint32_t>(layer), 0);
        }
        else
            std::fprintf(stderr, "flashrun: %s is not playable movie data\n", path);
        tfl_stream_destroy(TFL_KIND_STREAM, stream, 0);
        std::int32_t result = host.Shutdown();
        FlushLog(host);
        if (host.LiveBlocks() != 0)
        {
            std::fprintf(stderr, "flashrun: the player kept %zu blocks\n", host.LiveBlocks());
            failed = 1;
        }
        if (result != 0)
            std::fprintf(stderr, "flashrun: shutdown reported %d\n", result);
        return failed ? 1 : 0;
    }
}
