#include "Game/seam/Animation.h"

#include "Game/seam/SeamNotice.h"

#include <atomic>

namespace match
{
namespace anime
{
namespace
{
std::atomic<bool> g_noticed{false};
void Notice()
{
    game_seam::NoticeOnce(g_noticed, "anime", "the animation player is not built; no animation tables are read");
}
} // namespace

AnimeInfoManager& AnimeInfoManager::Instance()
{
    static AnimeInfoManager manager;
    return manager;
}
void AnimeInfoManager::Load()
{
    Notice();
}
void AnimeInfoManager::Unload() {}

ParsedJsonAnimeTable& ParsedJsonAnimeTable::Instance()
{
    static ParsedJsonAnimeTable table;
    return table;
}
void ParsedJsonAnimeTable::Load()
{
    Notice();
}
void ParsedJsonAnimeTable::Unload() {}

ParsedJsonPlayerID& ParsedJsonPlayerID::Instance()
{
    static ParsedJsonPlayerID reader;
    return reader;
}
void ParsedJsonPlayerID::Load()
{
    Notice();
}
void ParsedJsonPlayerID::Unload() {}

void AnimationNameIndex::Build() {}

std::uint32_t AnimationNameIndex::GetCount()
{
    return 0;
}

void ResetTickFlag() {}
} // namespace anime
} // namespace match
