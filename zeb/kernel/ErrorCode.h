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

    kTextInvalidParameter = 0x88d10c01,
    kTextInvalidFlags = 0x88d10c02,
    kTextInsufficientBuffer = 0x88d10c03,
    kTextNoUnicodeTranslation = 0x88d10c04,
    kTextNegativeCount = 0x88d10c05,
};

constexpr bool Succeeded(ErrorCode e) { return e == kSuccess; }
} // namespace zeb
