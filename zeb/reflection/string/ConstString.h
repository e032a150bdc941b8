#pragma once
// zeb::ConstString: a light name value that owns its own copy of the text (or points at a literal)
// and carries the same 48-bit identifier as zeb::String, without touching the string pool.
#include "zeb/kernel/string/StringId.h"

#include <cstdint>

namespace zeb
{
class StringDictionary;

class ConstString
{
public:
    struct LiteralTag
    {
    };
    static constexpr LiteralTag Literal{};

    ConstString(); // the empty text
    // Keeps the pointer: the text must outlive the value.
    ConstString(LiteralTag, const char* text);
    // Owns a copy of the text (null is the empty text).
    explicit ConstString(const char* text);
    ConstString(const ConstString& other);
    // Takes the other's text (and its copy); the other is left empty.
    ConstString(ConstString&& other) noexcept;
    ~ConstString();

    ConstString& operator=(const ConstString& other);

    static const ConstString& GetEmpty();
    // The literal "0", the name the enumerations give a flag value with no bit set.
    static const ConstString& GetZero();

    std::uint64_t GetHash() const { return m_hash; }
    const char* CStr() const { return m_text; }
    bool OwnsText() const { return m_owned != nullptr; }

    bool operator==(const ConstString& other) const { return StringId(m_hash) == StringId(other.m_hash); }
    bool operator!=(const ConstString& other) const { return !(*this == other); }

    // Becomes an owned copy of the dictionary's text for the current hash (the empty text when the
    // dictionary has none), with the hash recomputed from that text.
    void RestoreFromDictionary(const StringDictionary& dictionary);

private:
    void TakeCopyOf(const char* text);

    std::uint64_t m_hash;
    const char* m_text;
    char* m_owned;
};
} // namespace zeb
