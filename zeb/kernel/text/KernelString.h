#pragma once
// The kernel's mutable narrow string. It caches the engine's name hash of its text so that it can key
// the kernel's hash maps and be interned without hashing twice: every change of the text clears the
// cache (0 = not computed), copies carry it.
#include "zeb/kernel/container/HashKey.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zeb
{
class KernelString
{
public:
    // Byte index into the text; kNotFound when a search fails.
    using Position = std::int64_t;
    static constexpr Position kNotFound = -1;
    static constexpr std::size_t kEnd = std::string::npos;

    KernelString() = default;
    KernelString(const char* text); // null is the empty text
    KernelString(const char* text, std::size_t count);
    explicit KernelString(const std::string& text);
    explicit KernelString(std::string_view text);
    KernelString(const KernelString& other) = default;
    KernelString(KernelString&& other) noexcept;
    ~KernelString() = default;

    // A process-wide empty string, built on first use.
    static const KernelString& GetEmpty();

    KernelString& operator=(const KernelString& other) = default;
    KernelString& operator=(KernelString&& other) noexcept;
    KernelString& operator=(const char* text);
    void Assign(const char* text, std::size_t count);
    void Clear();

    // Direct access for writers that append into the text; the cached hash is dropped first.
    std::string& GetMutableText();

    const char* GetText() const { return m_text.c_str(); }
    const std::string& GetString() const { return m_text; }
    std::size_t GetLength() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }

    // The name hash of the text, computed on first request (a text whose hash is 0 is simply rehashed).
    std::uint64_t GetHash() const;
    KernelString& ComputeHash();
    // The cached value as it stands, 0 when not computed.
    std::uint64_t GetCachedHash() const { return m_hash; }

    bool operator==(const KernelString& other) const { return m_text == other.m_text; }
    bool operator==(const char* text) const;
    bool operator<(const KernelString& other) const { return m_text.compare(other.m_text) < 0; }

    // Case-insensitive comparison of text with this string from offset on (the sign is text's order).
    int CompareNoCase(const char* text, std::size_t offset = 0) const;
    bool EndsWith(const char* text) const;

    Position Find(char c, std::size_t start = 0) const;
    Position RFind(char c, std::size_t start = kEnd) const;
    Position RFind(const char* text, std::size_t start = kEnd) const;
    Position FindFirstOf(const char* set, std::size_t start = 0) const;
    Position FindLastOf(const char* set, std::size_t start = kEnd) const;
    char At(std::size_t index) const { return m_text[index]; }

    KernelString& operator+=(const char* text);
    KernelString& operator+=(const KernelString& other);
    KernelString& operator+=(char c);
    KernelString& Append(const char* text, std::size_t count);

    // Removes everything from position on; a position past the end changes nothing.
    void Erase(std::size_t position);
    void ToUpper();
    void Replace(char c, char replacement);
    // Replaces every occurrence, scanning on after each inserted replacement. An empty or null text
    // to search for changes nothing.
    void ReplaceAll(const char* text, const char* replacement);
    KernelString SubString(std::size_t position, std::size_t count) const;
    KernelString SubString(std::size_t position) const;

    // Formats with the engine's printer (zeb::snprintf); on failure the text stays as it was.
    bool Format(const char* format, ...);
    bool FormatV(const char* format, std::va_list args);

    // Splits at every separator character; see the source for which pieces are produced. Returns the
    // number of pieces.
    std::size_t Split(const char* separators, std::vector<KernelString>& pieces, bool skipEmpty) const;

    // UTF-8 to UTF-16 and back; 0 on success, -1 on failure.
    int ToWide(std::u16string& wide) const;
    static int FromWide(std::u16string_view wide, KernelString& output);

private:
    mutable std::uint64_t m_hash = 0;
    std::string m_text;
};

template <> struct HashKeyTraits<KernelString>
{
    static std::uint64_t Hash(const KernelString& key) { return key.GetHash(); }
};
} // namespace zeb
