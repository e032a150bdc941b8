#pragma once
// What the spine needs of the screen flow, and no more: the flow and fade listeners and the movie
// module of the movie middleware. The flow layer is not built yet: there are no listeners to add
// (null, said once in the log), and the movie module is the framework's stand-in, which plays
// nothing. This moves to the flow layer, under the same names, when it is written.
#include "vorta/game/dispatcher/Listener.h"
#include "vorta/movie/Movie.h"

#include <cstdint>

namespace flow
{
// The flow listener for the category "flow", or null.
vorta::game::Listener* CreateFlowListener();

// The movie module's settings as the spine gives them.
struct MovieModuleSettings
{
    void* imageFactory = nullptr;
    std::uint32_t bufferCount = 4;
    bool loop = false;
    std::uint32_t reserved0 = 0;
    std::uint32_t reserved1 = 0;
    std::uint32_t reserved2 = 0;
    std::uint32_t decodeThreads = 2;
    std::uint32_t reserved3 = 0;
    bool sound = false;
};
// A new movie module (one reference), or null when memory is short.
vorta::movie::impl::MovieModule* CreateMovieModule(const MovieModuleSettings& settings);
} // namespace flow

namespace fade
{
// The fade listener for the category "match_end", or null.
vorta::game::Listener* CreateFadeListener();
} // namespace fade
