#pragma once
// zeb::Stream: the engine's abstract byte stream. Counts, positions and sizes are 64-bit; every out
// pointer for them may be null. Seek origins: 0 the beginning, 1 the current position, 2 the end.
#include "zeb/kernel/ErrorCode.h"

#include <cstdint>

namespace zeb
{
class Stream
{
public:
    enum Origin : std::uint32_t
    {
        kFromBeginning = 0,
        kFromCurrent = 1,
        kFromEnd = 2,
    };

    Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    virtual void Close(ErrorCode& result) = 0;
    virtual void Read(ErrorCode& result, void* buffer, std::uint64_t size, std::uint64_t* count) = 0;
    virtual void Write(ErrorCode& result, const void* buffer, std::uint64_t size, std::uint64_t* count) = 0;
    virtual void Seek(ErrorCode& result, std::int64_t offset, std::uint32_t origin,
                      std::uint64_t* position) = 0;
    // Seek(0, kFromCurrent).
    virtual void Tell(ErrorCode& result, std::uint64_t* position);
    virtual std::uint64_t GetSize(std::uint64_t* size) = 0;
    virtual ~Stream() = default;
};
} // namespace zeb
