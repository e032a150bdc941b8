#pragma once
// Set-up and shut-down of the queued file I/O: one queue with its worker thread per device slot asked
// for, the callback queue, and the settings the jobs read. Devices are mounted afterwards.
#include "vorta/fileio/Backend.h"
#include "vorta/fileio/FileIO.h"

#include <cstdint>
#include <string>

namespace vorta
{
namespace fileio
{
struct SystemSettings
{
    std::uint32_t queueCount = 1;          // queues 0..queueCount-1 (at most 32)
    std::uint32_t cacheBudget = 64u << 20; // bytes the data cache may hold
    std::uint32_t maxRead = 1u << 20;      // largest single read of a step
    std::uint32_t maxWrite = 1u << 20;     // largest single write of a step, above 0
    std::uint32_t pageSize = 64u << 10;    // cache page, a power of two
};

// 0x4000002 for unusable settings, 0x4000001 when already started, 0x4000003 when a worker cannot
// be started (nothing is left running then).
Result StartSystem(const SystemSettings& settings);
// Stops every queue (their remaining jobs end cancelled), empties the tables.
void StopSystem();
bool IsSystemStarted();

// Device slot `index` gets the context (null empties it).
Result MountDevice(std::uint32_t index, DeviceContext* context);
// A device of one folder back end.
Result MountFolder(std::uint32_t index, const std::string& root);
// Name a device: `name` (a HashDeviceName value) resolves to `target` (an index, or another name).
void SetDeviceAlias(std::uint64_t name, std::uint64_t target);
} // namespace fileio
} // namespace vorta
