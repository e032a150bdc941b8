#pragma once
// What the match core needs of the scene graph, and no more: the scene update thread's two job
// kinds. The scene graph is not built: there is no update thread, so starting a job only marks its
// kind started and a wait finds nothing to wait for. This moves to the scene graph, under the same
// names, when it is written.
#include <cstdint>

namespace vorta
{
namespace scn
{
class UpdateThread
{
public:
    // Kind 0 (the match's) or 1 (the draw side's).
    static void StartJob(float dt, std::uint32_t kind);
    static bool IsStarted(std::uint32_t kind);
    // Blocks until a started kind-1 job is done and clears its mark.
    static void WaitJob(std::uint32_t kind);
};
} // namespace scn
} // namespace vorta
