#pragma once
// What the match core needs of the animation player, and no more: the animation information
// manager and the table and player-id readers (load, unload, ready), the animation name index and
// the per-tick flag reset. The animation player is not built: there are no tables to read, so the
// readers are ready at once, the index holds no names and the reset has no flag to clear. This
// moves to the animation player, under the same names, when it is written.
#include <cstdint>

namespace match
{
namespace anime
{
class AnimeInfoManager
{
public:
    static AnimeInfoManager& Instance();
    void Load();
    void Unload();
    bool IsReady() const { return true; }
};

class ParsedJsonAnimeTable
{
public:
    static ParsedJsonAnimeTable& Instance();
    void Load();
    void Unload();
    bool IsReady() const { return true; }
};

class ParsedJsonPlayerID
{
public:
    static ParsedJsonPlayerID& Instance();
    void Load();
    void Unload();
    bool IsReady() const { return true; }
};

class AnimationNameIndex
{
public:
    // Built once per process from the body animation list.
    static void Build();
    static std::uint32_t GetCount();
};

void ResetTickFlag();
} // namespace anime
} // namespace match
