#pragma once
// zeb::fs::MemoryStream: a stream over a memory block, either lent by the caller or owned and filled
// by reading a whole file at open. Writes are accepted and dropped.
#include "zeb/fio/EngineStream.h"
#include "zeb/fs/stream/OpenParameters.h"

#include <cstdint>

namespace zeb::fs
{
class FilePath;

class MemoryStream : public zeb::Stream
{
public:
    static constexpr std::uint32_t kOwnsData = 0x1;

    MemoryStream() = default;
    ~MemoryStream() override;

    // Over a lent block. A stream that already has data keeps it (result 0); a null buffer gives
    // kFsInvalidRequest.
    ErrorCode OpenMemory(const void* buffer, std::uint64_t size, std::uint32_t mode);
    // Reads the whole file into an owned block. A stream that already has data keeps it (result 0).
    // The open's and the read's errors come back as they are, with no data kept; kFsOutOfMemory when
    // the block cannot be had.
    ErrorCode OpenFile(const FilePath& path, const OpenParameters* parameters, std::uint32_t mode);

    void Close(ErrorCode& result) override;
    void Read(ErrorCode& result, void* buffer, std::uint64_t size, std::uint64_t* count) override;
    void Write(ErrorCode& result, const void* buffer, std::uint64_t size, std::uint64_t* count) override;
    // A target outside 0..size is clamped into it and gives kFsFailure (the reported position is the
    // one asked for); origin 2 counts back from the end. A closed stream gives kFsFailure.
    void Seek(ErrorCode& result, std::int64_t offset, std::uint32_t origin, std::uint64_t* position) override;
    void Tell(ErrorCode& result, std::uint64_t* position) override;
    std::uint64_t GetSize(std::uint64_t* size) override;

    const void* GetData() const { return m_data; }
    std::uint32_t GetFlags() const { return m_flags; }
    bool HasData() const { return m_data != nullptr; }

private:
    const std::uint8_t* m_data = nullptr;
    std::uint32_t m_flags = 0;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};
} // namespace zeb::fs
