#include "zeb/kernel/text/KernelString.h"

#include "zeb/kernel/string/StringId.h"
#include "zeb/kernel/text/Printf.h"
#include "zeb/kernel/text/TextConversion.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <memory>
#include <strings.h>

namespace zeb
{
namespace
{
KernelString::Position ToPosition(std::size_t p)
{
    return p == std::string::npos ? KernelString::kNotFound : static_cast<KernelString::Position>(p);
}

// Short conversions stay on the stack; longer ones take a heap block that lives as long as the holder.
template <typename T, std::size_t InPlace> class ConversionBuffer
{
public:
    explicit ConversionBuffer(std::size_t count)
    {
        if (count > InPlace)
        {
            m_heap.reset(new T[count]);
            m_data = m_heap.get();
        }
    }
    T* Data() { return m_data; }

private:
    T m_local[InPlace];
    std::unique_ptr<T[]> m_heap;
    T* m_data = m_local;
};

constexpr std::size_t kFormatFirstSize = 1024;
constexpr std::size_t kFormatSecondSize = 8192;
} // namespace

KernelString::KernelString(const char* text) : m_text(text != nullptr ? text : "") {}

KernelString::KernelString(const char* text, std::size_t count)
{
    if (text != nullptr && count != 0)
        m_text.assign(text, count);
}

KernelString::KernelString(const std::string& text) : m_text(text) {}

KernelString::KernelString(std::string_view text) : m_text(text) {}

KernelString::KernelString(KernelString&& other) noexcept
    : m_hash(other.m_hash), m_text(std::move(other.m_text))
{
    other.m_text.clear();
    other.m_hash = 0;
}

const KernelString& KernelString::GetEmpty()
{
    static const KernelString empty;
    return empty;
}

KernelString& KernelString::operator=(KernelString&& other) noexcept
{
    if (this != &other)
    {
        m_text = std::move(other.m_text);
        m_hash = other.m_hash;
        other.m_text.clear();
        other.m_hash = 0;
    }
    return *this;
}

KernelString& KernelString::operator=(const char* text)
{
    m_hash = 0;
    if (text == nullptr)
        m_text.clear();
    else
        m_text.assign(text);
    return *this;
}

void KernelString::Assign(const char* text, std::size_t count)
{
    m_hash = 0;
    if (text == nullptr || count == 0)
        m_text.clear();
    else
        m_text.assign(text, count);
}

void KernelString::Clear()
{
    m_hash = 0;
    m_text.clear();
}

std::string& KernelString::GetMutableText()
{
    m_hash = 0;
    return m_text;
}

std::uint64_t KernelString::GetHash() const
{
    if (m_hash == 0)
        m_hash = HashString64(m_text.c_str(), m_text.size());
    return m_hash;
}

KernelString& KernelString::ComputeHash()
{
    GetHash();
    return *this;
}

bool KernelString::operator==(const char* text) const
{
    // Byte by byte up to the terminating zero, as strcmp would.
    return text != nullptr && std::strcmp(m_text.c_str(), text) == 0;
}

int KernelString::CompareNoCase(const char* text, std::size_t offset) const
{
    const char* ours = m_text.c_str() + (offset < m_text.size() ? offset : m_text.size());
    return strcasecmp(text != nullptr ? text : "", ours);
}

bool KernelString::EndsWith(const char* text) const
{
    if (text == nullptr)
        return false;
    const std::size_t n = std::strlen(text);
    if (n > m_text.size())
        return false;
    return std::memcmp(m_text.data() + m_text.size() - n, text, n) == 0;
}

KernelString::Position KernelString::Find(char c, std::size_t start) const
{
    return ToPosition(m_text.find(c, start));
}

KernelString::Position KernelString::RFind(char c, std::size_t start) const
{
    return ToPosition(m_text.rfind(c, start));
}

KernelString::Position KernelString::RFind(const char* text, std::size_t start) const
{
    if (text == nullptr)
        return kNotFound;
    return ToPosition(m_text.rfind(text, start));
}

KernelString::Position KernelString::FindFirstOf(const char* set, std::size_t start) const
{
    if (set == nullptr)
        return kNotFound;
    return ToPosition(m_text.find_first_of(set, start));
}

KernelString::Position KernelString::FindLastOf(const char* set, std::size_t start) const
{
    if (set == nullptr)
        return kNotFound;
    return ToPosition(m_text.find_last_of(set, start));
}

KernelString& KernelString::operator+=(const char* text)
{
    m_hash = 0;
    if (text != nullptr)
        m_text.append(text);
    return *this;
}

KernelString& KernelString::operator+=(const KernelString& other)
{
    m_hash = 0;
    m_text.append(other.m_text);
    return *this;
}

KernelString& KernelString::operator+=(char c)
{
    m_hash = 0;
    m_text.push_back(c);
    return *this;
}

KernelString& KernelString::Append(const char* text, std::size_t count)
{
    m_hash = 0;
    if (text != nullptr && count != 0)
        m_text.append(text, count);
    return *this;
}

void KernelString::Erase(std::size_t position)
{
    m_hash = 0;
    if (position < m_text.size())
        m_text.erase(position);
}

void KernelString::ToUpper()
{
    m_hash = 0;
    for (char& c : m_text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

void KernelString::Replace(char c, char replacement)
{
    if (c == replacement)
        return;
    bool changed = false;
    for (char& x : m_text)
    {
        if (x == c)
        {
            x = replacement;
            changed = true;
        }
    }
    if (changed)
        m_hash = 0;
}

void KernelString::ReplaceAll(const char* text, const char* replacement)
{
    m_hash = 0;
    if (text == nullptr || *text == '\0')
        return;
    const std::size_t n = std::strlen(text);
    const std::string_view with = replacement != nullptr ? replacement : "";
    std::size_t p = m_text.find(text, 0, n);
    while (p != std::string::npos)
    {
        m_text.replace(p, n, with);
        p = m_text.find(text, p + with.size(), n);
    }
}

KernelString KernelString::SubString(std::size_t position, std::size_t count) const
{
    if (position >= m_text.size())
        return KernelString();
    return KernelString(std::string_view(m_text).substr(position, count));
}

KernelString KernelString::SubString(std::size_t position) const
{
    return SubString(position, kEnd);
}

bool KernelString::Format(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const bool ok = FormatV(format, args);
    va_end(args);
    return ok;
}

bool KernelString::FormatV(const char* format, std::va_list args)
{
    char first[kFormatFirstSize];
    std::va_list copy;
    va_copy(copy, args);
    const int n = zeb::vsnprintf(first, sizeof first, format, copy);
    va_end(copy);
    if (n >= 0)
    {
        Assign(first, static_cast<std::size_t>(n));
        return true;
    }
    // The printer never sets errno, so a cut first attempt is always retried: outputs of 1,024 to
    // 2,047 characters fit the second one.
    std::unique_ptr<char[]> second(new char[kFormatSecondSize]);
    va_copy(copy, args);
    const int m = zeb::vsnprintf(second.get(), kFormatSecondSize, format, copy);
    va_end(copy);
    if (m > 0)
    {
        Assign(second.get(), static_cast<std::size_t>(m));
        return true;
    }
    return false;
}

std::size_t KernelString::Split(const char* separators, std::vector<KernelString>& pieces,
                                bool skipEmpty) const
{
    // A text without any separator yields no pieces at all; after the last separator only a
    // non-empty rest is kept.
    pieces.clear();
    if (separators == nullptr || *separators == '\0')
        return 0;
    std::size_t p = m_text.find_first_of(separators);
    if (p == std::string::npos)
        return 0;
    std::size_t r = 0;
    while (p != std::string::npos)
    {
        if (r < p)
            pieces.emplace_back(m_text.data() + r, p - r);
        else if (!skipEmpty)
            pieces.emplace_back();
        r = p + 1;
        p = m_text.find_first_of(separators, r);
    }
    if (r < m_text.size())
        pieces.emplace_back(m_text.data() + r, m_text.size() - r);
    return pieces.size();
}

int KernelString::ToWide(std::u16string& wide) const
{
    if (m_text.empty())
    {
        wide.clear();
        return 0;
    }
    if (m_text.size() > INT32_MAX)
        return -1;
    const auto length = static_cast<std::int32_t>(m_text.size());
    const std::int32_t size = Utf8ToWide(m_text.data(), length, nullptr, 0);
    if (size <= 0)
        return -1;
    ConversionBuffer<char16_t, 128> buffer(static_cast<std::size_t>(size));
    const std::int32_t n = Utf8ToWide(m_text.data(), length, buffer.Data(), size);
    if (n <= 0)
        return -1;
    wide.assign(buffer.Data(), static_cast<std::size_t>(n));
    return 0;
}

int KernelString::FromWide(std::u16string_view wide, KernelString& output)
{
    if (wide.empty())
    {
        output.Clear();
        return 0;
    }
    if (wide.size() > INT32_MAX)
        return -1;
    const auto length = static_cast<std::int32_t>(wide.size());
    const std::int32_t size = WideToUtf8(wide.data(), length, nullptr, 0);
    if (size <= 0)
        return -1;
    ConversionBuffer<char, 512> buffer(static_cast<std::size_t>(size));
    const std::int32_t n = WideToUtf8(wide.data(), length, buffer.Data(), size);
    if (n <= 0)
        return -1;
    output.Assign(buffer.Data(), static_cast<std::size_t>(n));
    return 0;
}
} // namespace zeb
