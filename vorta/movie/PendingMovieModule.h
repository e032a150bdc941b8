#pragma once
// Stand-in for the movie module of the movie layer, which is not built yet: starting it says once
// in the log that movies are skipped; every operation succeeds and does nothing. It moves to the
// movie layer, under the movie layer's own name, when that layer is written.
#include "vorta/movie/Movie.h"

namespace vorta
{
namespace movie
{
class PendingMovieModule final : public impl::MovieModule
{
public:
    Result Start() override;
    Result Call() override { return result::kOk; }
};

// A new stand-in module (heap 1), or null when memory runs out.
PendingMovieModule* CreatePendingMovieModule();
// Whether the notice has been written in this process.
bool HasReportedPendingMovies();
} // namespace movie
} // namespace vorta
