#pragma once
// What the system jobs need of the engine entity layer, and no more: its end-of-tick step. The
// layer's queued entity work is not built yet, so the step has nothing to process; the first call
// says so once in the log. This moves to the entity layer when it is written.
namespace entity
{
// Game thread, once per tick from the "LAST" system job.
void EndTickStep();
} // namespace entity
