#include "Game/seam/CutScenes.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace
{
std::atomic<bool> g_noticed{false};
} // namespace

bool FixDemoResources::AreAllReady()
{
    return true;
}

void FixDemoResources::Update()
{
    game_seam::NoticeOnce(g_noticed, "fixdemo", "cut-scenes are not built; the match shows no demo scenes");
}

void FixDemoResources::Release() {}

namespace fixdemo
{
void OnKickOff() {}
} // namespace fixdemo
