#include "Game/seam/RenderCommands.h"

#include "Game/seam/SeamNotice.h"

namespace vorta
{
namespace rc
{
namespace
{
std::atomic<bool> g_noticed{false};
void Notice()
{
    game_seam::NoticeOnce(g_noticed, "render", "render data is not built; frame times and plug-in floats go nowhere");
}
} // namespace

void SetNamedFloat(const char*, const char*, float)
{
    Notice();
}

void SetFrameTime(float)
{
    Notice();
}

float GetBodySize(float, float)
{
    return 0.0f;
}
} // namespace rc
} // namespace vorta
