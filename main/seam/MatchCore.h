#pragma once
// What the spine needs of the match core, and no more: its start-up step and its end steps. The
// match core is not built yet and has nothing to prepare or release. This moves to the match core,
// under the same names, when it is written.
namespace match
{
void StartupStep();
void EndSteps();
} // namespace match
