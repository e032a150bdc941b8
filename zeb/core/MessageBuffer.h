#pragma once
// The message buffers of the engine's message manager: 128 fixed records each (a name, four typed
// arguments, an argument word and two references), reset after every dispatch. Filling and
// dispatching records belong to the message manager.
#include "zeb/kernel/job/SharedObject.h"
#include "zeb/reflection/string/String.h"
#include "zeb/reflection/value/Value.h"

#include <cstdint>

namespace zeb
{
struct MessageRecord
{
    String name;
    Value arguments[4];
    std::uint32_t argumentWord = 0;
    SharedPtr<SharedObject> first;  // released by the reset
    SharedPtr<SharedObject> second; // kept by the reset

    // Empties the four arguments and releases the first reference; the name, the word and the second
    // reference stay until they are overwritten.
    void Reset();
};

class MessageBuffer
{
public:
    static constexpr std::uint32_t kCapacity = 128;

    // The records are made as one block; without memory the buffer has none.
    MessageBuffer();
    ~MessageBuffer();
    MessageBuffer(const MessageBuffer&) = delete;
    MessageBuffer& operator=(const MessageBuffer&) = delete;

    // Resets the first `count` records, then count = 0; 0.
    std::int32_t Reset();

    MessageRecord* GetRecords() const { return m_records; }
    std::uint32_t GetCount() const { return m_count; }
    void SetCount(std::uint32_t count) { m_count = count < kCapacity ? count : kCapacity; }

private:
    std::uint32_t m_count = 0;
    MessageRecord* m_records = nullptr;
};
} // namespace zeb
