#pragma once
// Typed binary reader and writer over a memory buffer, with an optional byte swap of every
// multi-byte value. Copies of a StreamInterpreter share one stream.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zeb
{
// Value kinds of the typed operations. Kind 12 (narrow string) is a 32-bit length followed by the
// characters without terminator; its C++ form is std::string.
enum StreamValueKind : std::int32_t
{
    kStreamByte = 0,
    kStreamInt8 = 1,
    kStreamUInt8 = 2,
    kStreamInt16 = 3,
    kStreamUInt16 = 4,
    kStreamInt32 = 5,
    kStreamUInt32 = 6,
    kStreamInt64 = 7,
    kStreamUInt64 = 8,
    kStreamFloat = 9,
    kStreamDouble = 10,
    kStreamChar = 11,
    kStreamString = 12,
};

// Bytes of one value of the kind; 4 (the length) for strings, 0 for unknown kinds.
std::uint32_t StreamValueSize(std::int32_t kind);

namespace impl
{
struct StreamInterpreterImpl
{
    std::vector<std::uint8_t> owned;
    std::uint8_t* external = nullptr;
    std::uint32_t externalSize = 0;
    std::uint32_t writePosition = 0;
    std::uint32_t readPosition = 0;
    std::int32_t mark = -1;
    bool swap = false;
};
} // namespace impl

class StreamInterpreter
{
public:
    static constexpr std::uint32_t kMaxSize = 0x7ffffffe;

    explicit StreamInterpreter(bool swap = false);

    // Reads and writes go to the caller's buffer from now on; it is never grown.
    void Attach(void* buffer, std::uint32_t size);
    void SetSwap(bool swap) { impl_->swap = swap; }
    bool GetSwap() const { return impl_->swap; }
    std::uint32_t GetWritePosition() const { return impl_->writePosition; }
    std::uint32_t GetReadPosition() const { return impl_->readPosition; }
    std::uint32_t GetSize() const;
    const std::uint8_t* GetData() const;

    // Origin 0 from the start, 1 from the current position, 2 from the end; a target outside
    // 0 .. size leaves the position.
    std::uint32_t Seek(std::int64_t offset, std::int32_t origin);
    // Remembers the write position as the mark, then moves it like Seek.
    std::uint32_t SeekWrite(std::int64_t offset, std::int32_t origin);
    std::uint32_t ReturnToMark();

    void ReadBytes(void* destination, std::uint32_t& length);
    std::uint32_t ReadExact(void* destination, std::uint32_t length);
    // destination: the value, or a std::string for kind 12.
    std::uint32_t Read(std::int32_t kind, std::uint32_t length, void* destination);
    // destination: count values of elementLength bytes, or count std::strings for kind 12.
    std::uint32_t ReadArray(std::int32_t kind, std::uint32_t elementLength, void* destination,
                            std::uint32_t count);

    std::uint32_t Write(std::int32_t kind, const void* source);
    std::uint32_t WriteArray(std::int32_t kind, const void* source, std::uint32_t count);
    std::uint32_t WriteBytes(const void* source, std::uint32_t length);

    std::uint32_t Align(std::uint32_t alignment, std::uint8_t fill);
    std::uint32_t AlignRead(std::uint32_t alignment, std::uint8_t* firstPadding);

    template <class T> std::uint32_t WriteValue(std::int32_t kind, const T& value)
    {
        return Write(kind, &value);
    }

private:
    std::uint8_t* Data() const;
    bool MakeRoom(std::uint64_t length);
    std::uint32_t Remaining() const;

    std::shared_ptr<impl::StreamInterpreterImpl> impl_;
};

// The process-wide interpreter without byte swap used by the entity reader.
StreamInterpreter& GetSharedStreamInterpreter();
} // namespace zeb
