#pragma once
// The registry's memory: a pool of 12-byte elements over heap 1, and heap 6, a default
// allocator that lists its large blocks. Built once, in static storage, by the registry's start.
#include "vorta/system/Result.h"
#include "vorta/system/heap/DlAllocator.h"
#include "vorta/system/heap/FixedSizeAllocator.h"

namespace vorta
{
namespace heap
{
// Builds both allocators on the first call and installs heap 6; returns 0.
Result SetUpRegistryHeap();
// The registry's element pool (null before SetUpRegistryHeap).
FixedSizeAllocator* GetRegistryElementPool();
// Heap 6's allocator (null before SetUpRegistryHeap).
DlAllocator* GetRegistryAllocator();
} // namespace heap
} // namespace vorta
