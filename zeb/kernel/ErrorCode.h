#pragma once
// Engine result codes: 0 is success; each family shares its upper 24 bits.
#include <cstdint>

namespace zeb
{
enum ErrorCode : std::uint32_t
{
    kSuccess = 0,

    kWaitFailed = 0xa5868801,
    kWaitTimedOut = 0xa5868802,
    kNoImplementation = 0xa5868803,
    kMissingHandle = 0xa5868804,

    kThreadOperationFailed = 0xa6788c01, // thread or mutex operation
    kThreadWaitTimedOut = 0xa6788c02,

    kModuleNameInUse = 0x9458d801,

    kJobAlreadyInPool = 0x94970401,
    kJobPreparationFailed = 0x94970402,
    kJobNotInPool = 0x94970407,

    kTaskNull = 0x95392801,
    kTaskAlreadyQueued = 0x95392802,
    kTaskNotIdle = 0x95392803,
    kTaskOutOfMemory = 0x95392804, // the queue could not grow to take the task

    kTextInvalidParameter = 0x88d10c01,
    kTextInvalidFlags = 0x88d10c02,
    kTextInsufficientBuffer = 0x88d10c03,
    kTextNoUnicodeTranslation = 0x88d10c04,
    kTextNegativeCount = 0x88d10c05,

    // Low-level file layer.
    kFioFailure = 0x8a871401,
    kFioOutOfMemory = 0x8a871402,  // memory or quota
    kFioAccessDenied = 0x8a871403, // also sharing or lock conflicts, and paths refused outside the data root
    kFioPathNotFound = 0x8a871405,
    kFioFileNotFound = 0x8a871406,
    kFioWriteProtected = 0x8a871407,
    kFioInvalidHandle = 0x8a871408, // also a stream that is not open
    kFioFileExists = 0x8a871409,
    kFioInvalidArgument = 0x8a87140a,
    kFioDiskFull = 0x8a87140b,
    kFioDirectoryNotEmpty = 0x8a87140e,
    kFioDataError = 0x8a871410,
    kFioBadLength = 0x8a871411,
    kFioLockViolation = 0x8a871412,

    // Engine file system (streams and their commands).
    kFsFailure = 0x8b2ffc01,     // also a seek outside a memory stream or on a closed one
    kFsOutOfMemory = 0x8b2ffc03, // a concrete stream or its block could not be allocated
    kFsCancelled = 0x8b2ffc0d,   // a command cancelled at shutdown
    kFsNotSupported = 0x8b2ffc0e,
    kFsNotOpen = 0x8b2ffc13,
    kFsInvalidRequest = 0xffffffff, // -1: a command that could not be made, a request a stream refuses

    // Connect-point images (outside input: every offset in them is checked before it is followed).
    kConnectPointImageTooSmall = 0x8c6e3001,    // shorter than its header
    kConnectPointOutOfBounds = 0x8c6e3002,      // a record, sub-record or name outside the image
    kConnectPointUnterminatedName = 0x8c6e3003, // a name text with no terminating zero in the image
    kConnectPointChainLoop = 0x8c6e3004,        // a next-record chain that comes back to a record
};

constexpr bool Succeeded(ErrorCode e)
{
    return e == kSuccess;
}
} // namespace zeb
