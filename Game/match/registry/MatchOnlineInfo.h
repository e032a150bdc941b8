#pragma once
// The online match's shared state. No Ref class: the online layer binds it directly with the
// block's factory and requests its commits.
// Key "ONLINE", category "INFO", Copy block.
#include "Game/match/registry/RefBase.h"

namespace match
{
namespace registry
{
struct MatchOnlineInfo
{
    // Its fields are laid out with the accessors that read and write them.
};

using MatchOnlineInfoBlock = vorta::game::util::Copy<MatchOnlineInfo>;
} // namespace registry
} // namespace match
