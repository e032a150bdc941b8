#pragma once
// A typed, double-buffered registry value. Readers see the read copy; writers fill the write copy
// and request the commit, at which the two copies change places.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace vorta::registry
{
namespace impl
{
class RegistryImpl;
}

// Types 0 to 10 are single values; 11 to 22 hold a count of elements (21 keeps one spare element,
// room for a terminating zero); 11 to 20 repeat the element sizes of 1 to 10.
constexpr std::uint8_t kValueTypeCount = 23;
constexpr std::uint8_t kFirstArrayType = 11;
constexpr std::uint8_t kTerminatedArrayType = 21;

// Bytes of one element of a type; 0 for types out of range.
std::uint32_t GetValueElementSize(std::uint8_t type);

class Value
{
public:
    enum Flags : std::uint8_t
    {
        kStoragePresent = 0x01,
        kResizable = 0x02,
        kHeapBuffers = 0x04,
        kQueued = 0x20,
        kReleased = 0x40, // freed while queued: the publish step gives it back
    };
    // Values of at most this many bytes live inside the record.
    static constexpr std::uint32_t kInlineBytes = 4;

    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;

    // The read copy (null for a resizable value that never got elements).
    const void* GetReadData() const { return Data(m_read); }
    // The write copy for `count` elements. A resizable value resizes its write copy to that
    // count (null on failure or above 65,535 elements, the copy left as it was); other values
    // ignore the count.
    void* GetWriteData(std::uint32_t count);
    void* GetWriteData() { return GetWriteData(m_writeCount); }
    // Queues the value for the next commit (at most once per commit).
    void RequestCommit();
    // The source's read copy into this value's write copy (resized to the source's count, cut to
    // this value's size otherwise), then the commit request. False when the resize fails.
    bool CopyFrom(const Value& source);

    std::uint16_t GetReadCount() const { return m_readCount; }
    std::uint16_t GetWriteCount() const { return m_writeCount; }
    std::uint8_t GetType() const { return m_type; }
    std::uint8_t GetFlags() const { return m_flags.load(std::memory_order_acquire); }
    // Bytes of the read copy.
    std::size_t GetReadSize() const { return ByteSize(m_type, m_readCount); }
    std::size_t GetWriteSize() const { return ByteSize(m_type, m_writeCount); }

    // Typed access for holders that know their layout; reads past the copy give a zero value.
    template <typename T> T Read() const
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T out{};
        const void* data = GetReadData();
        if (data != nullptr && GetReadSize() >= sizeof(T))
            std::memcpy(&out, data, sizeof(T));
        return out;
    }
    // Writes the whole write copy from `value` and requests the commit; false when it does not fit.
    template <typename T> bool Write(const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        void* data = GetWriteData();
        if (data == nullptr || GetWriteSize() < sizeof(T))
            return false;
        std::memcpy(data, &value, sizeof(T));
        RequestCommit();
        return true;
    }

    static std::size_t ByteSize(std::uint8_t type, std::uint32_t count);

private:
    friend class impl::RegistryImpl;

    union Word
    {
        void* pointer;
        unsigned char bytes[8];
    };

    Value() = default;
    ~Value() = default;
    const void* Data(const Word& word) const
    {
        return (GetFlags() & kHeapBuffers) != 0 ? word.pointer : static_cast<const void*>(word.bytes);
    }

    Word m_read{};
    Word m_write{};
    impl::RegistryImpl* m_registry = nullptr;
    Value* m_pendingNext = nullptr; // the pending list's link while queued
    std::uint16_t m_readCount = 0;
    std::uint16_t m_writeCount = 0;
    std::uint8_t m_type = 0;
    std::atomic<std::uint8_t> m_flags{0};
};
} // namespace vorta::registry
