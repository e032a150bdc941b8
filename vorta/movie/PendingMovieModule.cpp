#include "vorta/movie/PendingMovieModule.h"

#include <atomic>
#include <cstdio>
#include <new>

namespace vorta
{
namespace movie
{
namespace
{
std::atomic<bool> g_reported{false};
}

Result PendingMovieModule::Start()
{
    if (!g_reported.exchange(true, std::memory_order_acq_rel))
        std::fprintf(stderr, "movie: the movie layer is not built yet; movies are skipped\n");
    return result::kOk;
}

PendingMovieModule* CreatePendingMovieModule()
{
    void* block = heap::Allocate(heap::kDefaultHeap, sizeof(PendingMovieModule), alignof(PendingMovieModule));
    return block != nullptr ? new (block) PendingMovieModule() : nullptr;
}

bool HasReportedPendingMovies()
{
    return g_reported.load(std::memory_order_acquire);
}
} // namespace movie
} // namespace vorta
