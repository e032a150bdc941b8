#include "zeb/core/MessageBuffer.h"

#include <new>

namespace zeb
{
void MessageRecord::Reset()
{
    for (Value& argument : arguments)
        argument = Value();
    first.Reset(nullptr);
}

MessageBuffer::MessageBuffer() : m_records(new (std::nothrow) MessageRecord[kCapacity]) {}

MessageBuffer::~MessageBuffer()
{
    delete[] m_records;
}

std::int32_t MessageBuffer::Reset()
{
    if (m_records != nullptr)
    {
        for (std::uint32_t i = 0; i < m_count; ++i)
            m_records[i].Reset();
    }
    m_count = 0;
    return 0;
}
} // namespace zeb
