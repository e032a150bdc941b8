#pragma once
// Framework result codes: 0 is success, failures are (module << 24) | n.
#include <cstdint>

namespace vorta
{
using Result = std::uint32_t;

namespace result
{
constexpr Result kOk = 0;

// Module 0x01: base.
constexpr Result kInvalidState = 0x1000001;
constexpr Result kAlreadyStarted = 0x1000002; // counted start: callers treat it as success
constexpr Result kNotStarted = 0x1000003;
constexpr Result kNullArgument = 0x1000004;
constexpr Result kOutOfMemory = 0x1000005;
constexpr Result kInvalidCharacterSequence = 0x1000006;
constexpr Result kBufferTooSmall = 0x1000007;

// Module 0x02: core.
constexpr Result kCoreNullHolder = 0x2000002;
constexpr Result kCoreOutOfMemory = 0x2000003;
constexpr Result kCoreDriverStartedTwice = 0x2000005;

// Module 0x04: queued file I/O.
constexpr Result kFileIoInvalidState = 0x4000001;
constexpr Result kFileIoBadArgument = 0x4000002; // also: no such queue or device
constexpr Result kFileIoOutOfMemory = 0x4000003;
constexpr Result kFileIoCancelled = 0x400000c;
constexpr Result kFileIoBackendNotFound = 0x400000d; // a back end's own "not here"; read as not found
constexpr Result kFileIoNotHandled = 0x400000e;      // this back end does not serve it; try the next
constexpr Result kFileIoEndOfListing = 0x400000f;
constexpr Result kFileIoNotFound = 0x4000015;
constexpr Result kFileIoCacheFull = 0x4000016;
constexpr Result kFileIoUnsupported = 0x4000019;
constexpr Result kFileIoPartialReadUnsupported = 0x400001e;
constexpr Result kFileIoTooLarge = 0x400001f;
constexpr Result kFileIoMalformedEncoded = 0x4000020;

// Module 0x05: game loop.
constexpr Result kGameNullHolder = 0x5000002; // also: empty category table
constexpr Result kGameOutOfMemory = 0x5000003;

// Module 0x06: framework job queue.
constexpr Result kJobQueueBadArgument = 0x6000002;
constexpr Result kJobQueueOutOfMemory = 0x6000003;

// Module 0x07: registry.
constexpr Result kRegistryNullHolder = 0x7000002;
constexpr Result kRegistryOutOfMemory = 0x7000003;

// Module 0x08: renderer.
constexpr Result kRenderStartFailed = 0x8000001;      // also: allocation failed
constexpr Result kRenderWrongState = 0x8000002;       // also: already exists, already started
constexpr Result kRenderAlreadyPresent = 0x8000003;
constexpr Result kRenderNotCreated = 0x8000004;       // also: not started
constexpr Result kRenderInvalidArgument = 0x8000005;  // also: a failed step
constexpr Result kRenderDependencyFailed = 0x8000006; // also: lock absent, wrong state for release
constexpr Result kRenderDriverKeyPresent = 0x8000007;
constexpr Result kRenderDeviceLost = 0x8000008;       // the frame is skipped
constexpr Result kRenderCreationFailed = 0x8000009;   // also: the device layer could not start
constexpr Result kRenderNotYet = 0x800000A;           // not an error: asked again next frame
constexpr Result kRenderFileMissing = 0x800000B;      // also: not well-formed XML
constexpr Result kRenderEvicted = 0x800000E;

// Module 0x0d: input layer.
constexpr Result kInputBadArgument = 0xd000002;
constexpr Result kInputOutOfMemory = 0xd000003;
constexpr Result kInputNoDeviceModule = 0xd000004;

// Module 0x0e: compression.
constexpr Result kCompressionNullHandle = 0xe000002;
constexpr Result kCompressionServerNotMade = 0xe000005;
constexpr Result kCompressionCancelled = 0xe000006;

// Module 0x12: movie.
constexpr Result kMovieModule = 0x12000000;

// Module 0x18: synchronisation.
constexpr Result kSyncWaitFailed = 0x18000001;
constexpr Result kSyncNotSignalled = 0x18000002; // also: no count available
constexpr Result kSyncNeverCreated = 0x18000003;

// True for success and for the counted-start "already started" answer.
constexpr bool StartSucceeded(Result r)
{
    return r == kOk || r == kAlreadyStarted;
}
} // namespace result
} // namespace vorta
