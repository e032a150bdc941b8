#pragma once
// Growable bit array; up to 64 bits live inline without heap memory.
#include <cstdint>

namespace zeb
{
class BitArray
{
public:
    explicit BitArray(std::uint32_t length = 0);
    BitArray(const BitArray& other);
    BitArray& operator=(const BitArray& other);
    ~BitArray();

    void Resize(std::uint32_t length);
    std::uint32_t Length() const { return length_; }

    void Set(std::uint32_t bit, bool value = true);
    void Reset(std::uint32_t bit) { Set(bit, false); }
    bool Test(std::uint32_t bit) const;

    void ClearAll() { SetAll(false); }
    void SetAll(bool value);

    void Or(const BitArray& other);
    void And(const BitArray& other);
    void Merge(const BitArray& other);

    std::uint32_t Count() const;
    // Index of the n-th set bit (from 0, ascending), or the length when fewer are set.
    std::uint32_t FindNthSet(std::uint32_t n) const;

    const std::uint32_t* Words() const { return words_; }
    std::uint32_t WordCount() const { return WordsFor(length_); }
    bool IsInline() const { return words_ == inline_; }

private:
    static constexpr std::uint32_t kInlineBits = 64;
    static std::uint32_t WordsFor(std::uint32_t length)
    {
        return length <= kInlineBits ? 2 : (length + 31) / 32;
    }
    void ClearTail();

    std::uint32_t* words_;
    std::uint32_t inline_[2] = {0, 0};
    std::uint32_t length_ = 0;
};
} // namespace zeb
