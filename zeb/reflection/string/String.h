#pragma once
// zeb::String: the engine's interned name text. Every distinct text lives once in the kernel's string
// pool; a value is the text's 48-bit identifier plus one counted reference on the pooled record, so
// copies touch only the count and comparison never reads text.
#include "zeb/kernel/container/HashKey.h"
#include "zeb/kernel/string/SharedStringTable.h"
#include "zeb/kernel/string/StringId.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace zeb
{
class KernelString;
class StringDictionary;

class String
{
public:
    // Tag of the literal form: the pool keeps the caller's text, which must outlive the process.
    struct LiteralTag
    {
    };
    static constexpr LiteralTag Literal{};

    // A counted text that need not be zero-terminated.
    struct TextRef
    {
        const char* text;
        std::size_t count;
    };

    String();
    String(const char* text); // null is the empty text
    String(const char* text, std::size_t count);
    explicit String(const TextRef& text);
    explicit String(const KernelString& text);
    String(LiteralTag, const char* text);
    String(const String& other);
    String(String&& other) noexcept;
    ~String();

    static String MakeLiteral(const char* text) { return String(Literal, text); }
    // The process-wide empty string; its record is permanent.
    static const String& GetEmpty();
    // A copy of the empty string.
    static String GetEmptyCopy() { return GetEmpty(); }
    // The pooled string with that identifier, or the empty string.
    static String FromId(StringId id);

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const char* text);
    String& operator=(const KernelString& text);
    String& operator=(const TextRef& text);
    // Interns the text under the given identifier, then drops the old record.
    void Assign(const char* text, std::uint32_t length, StringId id);

    StringId GetId() const { return m_id; }
    const char* CStr() const;
    std::uint32_t GetLength() const;
    bool IsEmpty() const { return GetLength() == 0; }
    KernelString ToKernelString() const;

    // printf-style formatting through the engine's printer; the empty string when formatting fails.
    static String Format(const char* format, ...);
    static String FormatV(const char* format, std::va_list args);

    // At most `count` characters from `position`; a position at or past the end gives the empty string.
    String SubString(std::size_t position, std::size_t count) const;
    // Index of the first `c` at or after `start`, or -1.
    std::int64_t Find(char c, std::size_t start = 0) const;

    String& Append(const char* text);
    String& Append(const String& other);
    String& Append(char c);

    // Parts joined by the separator; no parts give the empty string.
    static String Join(const String* parts, std::size_t count, const String& separator);
    template <class ArrayT> static String Join(const ArrayT& parts, const String& separator)
    {
        return Join(parts.GetData(), parts.GetSize(), separator);
    }
    // Clears `pieces`, then appends every piece between separators, the last one even when empty.
    template <class ArrayT> void Split(ArrayT& pieces, char separator) const
    {
        pieces.Clear();
        SplitInto(separator, [&pieces](const String& piece) { pieces.PushBack(piece); });
    }

    bool operator==(const String& other) const { return m_id == other.m_id; }
    bool operator!=(const String& other) const { return !(m_id == other.m_id); }

    // Loaders of serialised data first store the bare 64-bit identifier read from the file; the value
    // then holds no record until RestoreFromDictionary replaces it with the dictionary's string.
    void StoreBareId(std::uint64_t id);
    void RestoreFromDictionary(const StringDictionary& dictionary);

private:
    void Set(const SharedStringRef& ref); // takes over ref's reference, then drops the old one
    void Release();

    template <class Sink> void SplitInto(char separator, Sink&& sink) const
    {
        const char* text = CStr();
        const std::uint32_t length = GetLength();
        std::size_t start = 0;
        for (std::size_t i = 0; i < length; ++i)
        {
            if (text[i] == separator)
            {
                sink(SubString(start, i - start));
                start = i + 1;
            }
        }
        sink(SubString(start, length - start));
    }

    StringId m_id;
    const impl::SharedStringImpl* m_record;
};

static_assert(sizeof(String) == 16, "a string is two words in arrays and values");

template <> struct HashKeyTraits<String>
{
    static std::uint64_t Hash(const String& key) { return key.GetId().value & kStringIdMask; }
};
} // namespace zeb
