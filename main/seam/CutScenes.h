#pragma once
// What the spine needs of the cut-scene layer, and no more: its start-up and end steps. The layer
// is not built yet and has nothing to prepare or release. This moves to the cut-scene layer, under
// the same names, when it is written.
#include <cstdint>

namespace cutscene
{
void StartupStep(std::int32_t step);
void EndStep();
} // namespace cutscene
