#include "main/seam/CutScenes.h"

namespace cutscene
{
void StartupStep(std::int32_t) {}
void EndStep() {}
} // namespace cutscene
