#include "main/seam/MatchCore.h"

namespace match
{
void StartupStep() {}
void EndSteps() {}
} // namespace match
