#include "vorta/me/jobgraph/Library.h"
#include "vorta/core/dispatcher/Dispatcher.h"
#include "vorta/game/dispatcher/Queue.h"
#include "vorta/game/name/Name.h"
#include "vorta/game/util/Game.h"

#include "vorta/system/base/CountedStart.h"

#include <atomic>
#include <initializer_list>

namespace vorta
{
namespace game
{
namespace
{
// A start that finds a library counted returns only once the first start has finished.
CountedStart g_gameStarts;
CountedStart g_utilityStarts;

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
    return g_gameStarts.Start(
        []
        {
            const Result coreResult = core::Initialize();
            const Result utility = util::Initialize();
            return FirstStartFailure({coreResult, utility});
        });
}

Result Finalize()
{
    return g_gameStarts.End(
        []
        {
            const Result utility = util::Finalize();
            const Result coreResult = core::Finalize();
            return FirstNonzero({utility, coreResult});
        });
}

namespace util
{
Result Initialize()
{
    return g_utilityStarts.Start(
        []
        {
            const Result coreResult = core::Initialize();
            const Result names = NamePool::Initialize();
            const Result graph = me::jobgraph::Initialize();
            Result pool = impl::MessageBlockPool::Initialize();
            if (!result::StartSucceeded(pool))
                pool = result::kGameOutOfMemory;
            return FirstStartFailure({coreResult, names, graph, pool});
        });
}

Result Finalize()
{
    return g_utilityStarts.End(
        []
        {
            const Result pool = impl::MessageBlockPool::Finalize();
            const Result graph = me::jobgraph::Finalize();
            const Result names = NamePool::Finalize();
            const Result coreResult = core::Finalize();
            return FirstNonzero({pool, graph, names, coreResult});
        });
}
} // namespace util
} // namespace game
} // namespace vorta
