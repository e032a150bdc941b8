#pragma once
// The data every match needs, loaded once per process until released: the animation readers, the
// six tuning-constant archives and the AI data, and the managers that hold them.
#include <cstdint>

namespace match
{
// The six tuning-constant archives, in load order.
extern const char* const kConstantArchives[6];

// Starts the loads unless they were requested already (the process-wide load-data flag).
void CreateLoadData();
// Undoes CreateLoadData (when it ran): the readers unload, the archives are dropped, draw list 15
// is released with the argument.
void ReleaseLoadData(std::uint32_t listArgument);
// Every data manager reports its files loaded.
bool AreLoadDataReady();
bool IsLoadDataRequested();

// The game module's start: the tuning-constant manager and the AI data manager, the animation
// readers, the situation entity classes; and its end, which deletes them.
void CreateDataManagers();
void DestroyDataManagers();

// The spine's start-up step and end steps of the match core.
void StartupStep();
void EndSteps();

// The process-wide animation-data and animation-index flags.
bool IsAnimationDataRequested();
void SetAnimationDataRequested(bool requested);
bool IsAnimationIndexBuilt();
void SetAnimationIndexBuilt(bool built);
} // namespace match
