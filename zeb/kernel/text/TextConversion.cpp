#include "zeb/kernel/text/TextConversion.h"

#include "zeb/kernel/ErrorCode.h"

#include <cstddef>

namespace zeb
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

std::int32_t Code(ErrorCode e)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(e));
}

// Decodes one code point at text[i]; ill-formed input yields U+FFFD and consumes the maximal prefix
// that could have started a well-formed sequence (at least one byte).
char32_t DecodeUtf8(const unsigned char* text, std::size_t length, std::size_t& i)
{
    const unsigned b0 = text[i];
    if (b0 < 0x80)
    {
        ++i;
        return b0;
    }
    std::size_t need;
    unsigned lo = 0x80, hi = 0xBF; // allowed range of the second byte
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF)
    {
        need = 1;
        cp = b0 & 0x1F;
    }
    else if (b0 >= 0xE0 && b0 <= 0xEF)
    {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0)
            lo = 0xA0; // no overlong forms
        else if (b0 == 0xED)
            hi = 0x9F; // no surrogates
    }
    else if (b0 >= 0xF0 && b0 <= 0xF4)
    {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F; // nothing above U+10FFFF
    }
    else
    {
        ++i;
        return kReplacement;
    }
    ++i;
    for (std::size_t k = 0; k < need; ++k)
    {
        const unsigned lower = k == 0 ? lo : 0x80;
        const unsigned upper = k == 0 ? hi : 0xBF;
        if (i >= length || text[i] < lower || text[i] > upper)
            return kReplacement;
        cp = (cp << 6) | (text[i] & 0x3F);
        ++i;
    }
    return cp;
}

char32_t DecodeUtf16(const char16_t* text, std::size_t length, std::size_t& i)
{
    const char32_t u = text[i++];
    if (u >= 0xD800 && u <= 0xDBFF)
    {
        if (i < length && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
            return 0x10000 + ((u - 0xD800) << 10) + (text[i++] - 0xDC00);
        return kReplacement;
    }
    if (u >= 0xDC00 && u <= 0xDFFF)
        return kReplacement;
    return u;
}

std::size_t EncodeUtf8(char32_t cp, char* out)
{
    if (cp < 0x80)
    {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000)
    {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

std::size_t EncodeUtf16(char32_t cp, char16_t* out)
{
    if (cp < 0x10000)
    {
        out[0] = static_cast<char16_t>(cp);
        return 1;
    }
    cp -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return 2;
}

template <typename Out> void ClearFirst(Out* buffer, std::int32_t bufferSize)
{
    if (buffer != nullptr && bufferSize > 0)
        buffer[0] = 0;
}
} // namespace

std::int32_t WideToUtf8(const char16_t* text, std::int32_t length, char* buffer, std::int32_t bufferSize)
{
    if (length == 0)
    {
        ClearFirst(buffer, bufferSize);
        return 0;
    }
    if (text == nullptr || length < 0 || bufferSize < 0 || (buffer == nullptr && bufferSize != 0))
    {
        ClearFirst(buffer, bufferSize);
        return Code(kTextInvalidParameter);
    }

    const std::size_t count = static_cast<std::size_t>(length);
    const std::size_t room = static_cast<std::size_t>(bufferSize);
    std::size_t written = 0;
    for (std::size_t i = 0; i < count;)
    {
        char bytes[4];
        const std::size_t n = EncodeUtf8(DecodeUtf16(text, count, i), bytes);
        if (room != 0)
        {
            if (written + n > room)
            {
                buffer[0] = 0;
                return Code(kTextInsufficientBuffer);
            }
            for (std::size_t k = 0; k < n; ++k)
                buffer[written + k] = bytes[k];
        }
        written += n;
    }
    if (written > INT32_MAX)
        return Code(kTextInvalidParameter);
    if (room != 0 && written < room)
        buffer[written] = 0;
    return static_cast<std::int32_t>(written);
}

std::int32_t Utf8ToWide(const char* text, std::int32_t length, char16_t* buffer, std::int32_t bufferSize)
{
    if (length == 0)
    {
        ClearFirst(buffer, bufferSize);
        return 0;
    }
    if (length < 0)
    {
        ClearFirst(buffer, bufferSize);
        return Code(kTextNegativeCount);
    }
    if (text == nullptr || bufferSize < 0 || (buffer == nullptr && bufferSize != 0))
    {
        ClearFirst(buffer, bufferSize);
        return Code(kTextInvalidParameter);
    }

    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::size_t count = static_cast<std::size_t>(length);
    const std::size_t room = static_cast<std::size_t>(bufferSize);
    std::size_t written = 0;
    for (std::size_t i = 0; i < count;)
    {
        char16_t units[2];
        const std::size_t n = EncodeUtf16(DecodeUtf8(bytes, count, i), units);
        if (room != 0)
        {
            if (written + n > room)
            {
                buffer[0] = 0;
                return Code(kTextInsufficientBuffer);
            }
            for (std::size_t k = 0; k < n; ++k)
                buffer[written + k] = units[k];
        }
        written += n;
    }
    // A text counted with its terminator already ends with 0: no second one.
    if (room != 0 && written < room && buffer[written - 1] != 0)
        buffer[written] = 0;
    return static_cast<std::int32_t>(written);
}
} // namespace zeb
