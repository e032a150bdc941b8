#pragma once
// What the spine needs of the physics middleware layer, and no more: its memory callbacks, its
// buffer sizes, its start with a worker count, its end, and the registration of threads with its
// per-thread memory. The physics world itself is platform/physics (it needs neither workers nor
// per-thread memory: its step runs on the calling thread); the worker pool and the memory routing
// are not built: the callbacks and sizes are kept, the start says so once in the log, and thread
// registration is only counted. This moves to the middleware layer, under the same names, when
// the animation and cloth parts of it need them.
#include <cstddef>
#include <cstdint>

namespace havok
{
using AllocateCallback = void* (*)(std::int32_t kind, std::size_t size);
using FreeCallback = void (*)(std::int32_t kind, void* block);

void SetMemoryCallbacks(AllocateCallback allocate, FreeCallback free);
void SetBufferSizes(std::uint32_t solverBufferSize, std::uint32_t secondSize);
void Start(std::int32_t threadCount);
void End();
void RegisterThread(std::uint32_t threadId);
void UnregisterThread(std::uint32_t threadId);

bool IsStarted();
std::int32_t GetThreadCount();
std::int32_t GetRegisteredThreadCount();
} // namespace havok
