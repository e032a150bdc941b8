#include "vorta/me/jobgraph/Library.h"
#include "vorta/core/dispatcher/Dispatcher.h"
#include "vorta/game/dispatcher/Queue.h"
#include "vorta/game/name/Name.h"
#include "vorta/game/util/Game.h"

#include <atomic>
#include <initializer_list>

namespace vorta
{
namespace game
{
namespace
{
std::atomic<std::int32_t> g_gameStarts{0};
std::atomic<std::int32_t> g_utilityStarts{0};

// Takes one start back: false when there was none; `last` tells whether it was the last.
bool TakeStart(std::atomic<std::int32_t>& counter, bool& last)
{
    std::int32_t count = counter.load(std::memory_order_acquire);
    do
    {
        if (count == 0)
            return false;
    } while (!counter.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
    last = count == 1;
    return true;
}

Result FirstStartFailure(std::initializer_list<Result> results)
{
    for (const Result r : results)
        if (!result::StartSucceeded(r))
            return r;
    return result::kOk;
}

Result FirstNonzero(std::initializer_list<Result> results)
{
    for (const Result r : results)
        if (r != result::kOk)
            return r;
    return result::kOk;
}
} // namespace

Result Initialize()
{
    if (g_gameStarts.fetch_add(1, std::memory_order_acq_rel) != 0)
        return result::kAlreadyStarted;
    const Result coreResult = core::Initialize();
    const Result utility = util::Initialize();
    return FirstStartFailure({coreResult, utility});
}

Result Finalize()
{
    bool last = false;
    if (!TakeStart(g_gameStarts, last))
        return result::kNotStarted;
    if (!last)
        return result::kOk;
    const Result utility = util::Finalize();
    const Result coreResult = core::Finalize();
    return FirstNonzero({utility, coreResult});
}

namespace util
{
Result Initialize()
{
    if (g_utilityStarts.fetch_add(1, std::memory_order_acq_rel) != 0)
        return result::kAlreadyStarted;
    const Result coreResult = core::Initialize();
    const Result names = NamePool::Initialize();
    const Result graph = me::jobgraph::Initialize();
    Result pool = impl::MessageBlockPool::Initialize();
    if (!result::StartSucceeded(pool))
        pool = result::kGameOutOfMemory;
    return FirstStartFailure({coreResult, names, graph, pool});
}

Result Finalize()
{
    bool last = false;
    if (!TakeStart(g_utilityStarts, last))
        return result::kNotStarted;
    if (!last)
        return result::kOk;
    const Result pool = impl::MessageBlockPool::Finalize();
    const Result graph = me::jobgraph::Finalize();
    const Result names = NamePool::Finalize();
    const Result coreResult = core::Finalize();
    return FirstNonzero({pool, graph, names, coreResult});
}
} // namespace util
} // namespace game
} // namespace vorta
