#include "zeb/kernel/container/BitArray.h"

#include "zeb/kernel/container/impl/AlignedMemory.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zeb
{
BitArray::BitArray(std::uint32_t length) : words_(inline_)
{
    Resize(length);
}

BitArray::BitArray(const BitArray& other) : words_(inline_)
{
    Resize(other.length_);
    std::memcpy(words_, other.words_, sizeof(std::uint32_t) * WordCount());
}

BitArray& BitArray::operator=(const BitArray& other)
{
    if (this != &other)
    {
        Resize(other.length_);
        std::memcpy(words_, other.words_, sizeof(std::uint32_t) * WordCount());
    }
    return *this;
}

BitArray::~BitArray()
{
    if (!IsInline())
    {
        impl::FreeAligned(words_);
    }
}

void BitArray::Resize(std::uint32_t length)
{
    if (length == length_)
    {
        return;
    }
    if (length <= kInlineBits)
    {
        if (!IsInline())
        {
            inline_[0] = words_[0];
            inline_[1] = words_[1];
            impl::FreeAligned(words_);
            words_ = inline_;
        }
    }
    else
    {
        const std::uint32_t count = WordsFor(length);
        auto* fresh = static_cast<std::uint32_t*>(impl::AllocateAligned(sizeof(std::uint32_t) * count));
        std::memset(fresh, 0, sizeof(std::uint32_t) * count);
        std::memcpy(fresh, words_, sizeof(std::uint32_t) * std::min(count, WordCount()));
        if (!IsInline())
        {
            impl::FreeAligned(words_);
        }
        words_ = fresh;
    }
    length_ = length;
    ClearTail();
}

void BitArray::ClearTail()
{
    // Everything past the length reads as 0, including the unused inline word of short arrays.
    const std::uint32_t count = WordCount();
    const std::uint32_t full = length_ / 32;
    if (full < count)
    {
        const std::uint32_t rest = length_ % 32;
        words_[full] &= rest == 0 ? 0u : (0xffffffffu >> (32 - rest));
        for (std::uint32_t i = full + 1; i < count; ++i)
        {
            words_[i] = 0;
        }
    }
}

void BitArray::Set(std::uint32_t bit, bool value)
{
    if (bit >= length_)
    {
        return;
    }
    const std::uint32_t mask = 1u << (bit & 31);
    if (value)
    {
        words_[bit / 32] |= mask;
    }
    else
    {
        words_[bit / 32] &= ~mask;
    }
}

bool BitArray::Test(std::uint32_t bit) const
{
    return bit < length_ && (words_[bit / 32] & (1u << (bit & 31))) != 0;
}

void BitArray::SetAll(bool value)
{
    std::memset(words_, value ? 0xff : 0, sizeof(std::uint32_t) * WordCount());
    ClearTail();
}

void BitArray::Or(const BitArray& other)
{
    const std::uint32_t n = std::min(WordCount(), other.WordCount());
    for (std::uint32_t i = 0; i < n; ++i)
    {
        words_[i] |= other.words_[i];
    }
    ClearTail();
}

void BitArray::And(const BitArray& other)
{
    const std::uint32_t n = std::min(WordCount(), other.WordCount());
    for (std::uint32_t i = 0; i < n; ++i)
    {
        words_[i] &= other.words_[i];
    }
    ClearTail();
}

void BitArray::Merge(const BitArray& other)
{
    if (length_ < other.length_)
    {
        Resize(other.length_);
    }
    Or(other);
}

std::uint32_t BitArray::Count() const
{
    std::uint32_t total = 0;
    for (std::uint32_t i = 0; i < WordCount(); ++i)
    {
        total += static_cast<std::uint32_t>(std::popcount(words_[i]));
    }
    return total;
}

std::uint32_t BitArray::FindNthSet(std::uint32_t n) const
{
    std::uint32_t remaining = n;
    for (std::uint32_t i = 0; i < WordCount(); ++i)
    {
        std::uint32_t word = words_[i];
        const auto inWord = static_cast<std::uint32_t>(std::popcount(word));
        if (remaining >= inWord)
        {
            remaining -= inWord;
            continue;
        }
        for (; remaining > 0; --remaining)
        {
            word &= word - 1;
        }
        return i * 32 + static_cast<std::uint32_t>(std::countr_zero(word));
    }
    return length_;
}
} // namespace zeb
