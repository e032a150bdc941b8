#pragma once
// A growable, 16-byte aligned memory buffer with separate read and write positions, or a view over
// a caller's fixed buffer. Reads are zero-copy: they hand out pointers into the buffer.
#include <cstdint>

namespace zeb
{
class BufferStream
{
public:
    static constexpr std::uint32_t kExternal = 1;

    explicit BufferStream(std::uint32_t initialCapacity = 0);
    BufferStream(const BufferStream&) = delete;
    BufferStream& operator=(const BufferStream&) = delete;
    ~BufferStream();

    // Uses the caller's buffer, which is never grown or freed.
    void Attach(void* buffer, std::uint32_t length);
    // False for an external buffer, or when memory runs out.
    bool Reserve(std::uint32_t bytes);
    // Appends at the write position (a null source only advances); 0 when there is no room.
    std::uint32_t Write(const void* source, std::uint32_t length);
    void SetSize(std::uint32_t size, std::uint8_t fill);
    // Points *out at the next unread bytes and returns how many of them (up to length) it consumed.
    std::uint32_t Read(const void** out, std::uint32_t length);
    void Skip(std::uint32_t length);
    void Reset();
    void* GetBuffer() const { return capacity_ == 0 ? nullptr : data_; }
    void ReleaseBuffer();

    std::uint32_t GetReadPosition() const { return readPosition_; }
    std::uint32_t GetWritePosition() const { return writePosition_; }
    std::uint32_t GetSize() const { return size_; }
    std::uint32_t GetCapacity() const { return capacity_; }
    bool IsExternal() const { return (flags_ & kExternal) != 0; }

private:
    bool GrowTo(std::uint32_t capacity);

    std::uint8_t* data_ = nullptr;
    std::uint32_t readPosition_ = 0;
    std::uint32_t writePosition_ = 0;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    std::uint32_t flags_ = 0;
};
} // namespace zeb
