#include "zeb/kernel/system/TextConversion.h"

#include "zeb/kernel/ErrorCode.h"

#include <cstring>
#include <string>

namespace zeb
{
namespace
{
constexpr char32_t kReplacement = 0xFFFD;

std::int32_t Code(ErrorCode e)
{
    return static_cast<std::int32_t>(e);
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
    {
        out.push_back(static_cast<char>(c));
    }
    else if (c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if (c < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000)
    {
        out.push_back(static_cast<char16_t>(c));
    }
    else
    {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

std::string EncodeUtf8(const char16_t* in, std::size_t n)
{
    std::string out;
    out.reserve(n * 3);
    for (std::size_t i = 0; i < n; ++i)
    {
        const char32_t u = in[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
        {
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00));
            ++i;
        }
        else if (u >= 0xD800 && u <= 0xDFFF)
        {
            AppendUtf8(out, kReplacement);
        }
        else
        {
            AppendUtf8(out, u);
        }
    }
    return out;
}

// Each maximal ill-formed subsequence becomes one U+FFFD.
std::u16string DecodeUtf8(const unsigned char* in, std::size_t n)
{
    std::u16string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n)
    {
        const unsigned char lead = in[i];
        if (lead < 0x80)
        {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t extra;
        char32_t value;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            extra = 1;
            value = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            value = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // no overlong forms
            if (lead == 0xED)
                high = 0x9F; // no encoded surrogates
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            value = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        }
        else
        {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        std::size_t used = 1;
        bool good = true;
        for (; used <= extra; ++used)
        {
            if (i + used >= n)
            {
                good = false;
                break;
            }
            const unsigned char c = in[i + used];
            const unsigned char lo = used == 1 ? low : 0x80;
            const unsigned char hi = used == 1 ? high : 0xBF;
            if (c < lo || c > hi)
            {
                good = false;
                break;
            }
            value = (value << 6) | (c & 0x3F);
        }
        if (!good)
        {
            out.push_back(static_cast<char16_t>(kReplacement));
            i += used; // the valid prefix is consumed with the bad sequence
            continue;
        }
        AppendUtf16(out, value);
        i += extra + 1;
    }
    return out;
}

template <class C> std::size_t UnitsThroughTerminator(const C* text)
{
    std::size_t n = 0;
    while (text[n] != 0)
    {
        ++n;
    }
    return n + 1;
}

template <class Out, class Converted>
std::int32_t Deliver(const Converted& converted, Out* buffer, std::int32_t bufferSize,
                     bool terminateUnlessZeroLast)
{
    if (converted.size() > static_cast<std::size_t>(INT32_MAX))
    {
        if (buffer != nullptr && bufferSize > 0)
            buffer[0] = 0;
        return Code(kTextInsufficientBuffer);
    }
    const auto n = static_cast<std::int32_t>(converted.size());
    if (bufferSize == 0)
    {
        return n; // measuring
    }
    if (n > bufferSize)
    {
        buffer[0] = 0;
        return Code(kTextInsufficientBuffer);
    }
    std::memcpy(buffer, converted.data(), sizeof(Out) * static_cast<std::size_t>(n));
    if (n < bufferSize && (!terminateUnlessZeroLast || n == 0 || buffer[n - 1] != 0))
    {
        buffer[n] = 0;
    }
    return n;
}
} // namespace

std::int32_t WideToUtf8(const char16_t* wide, std::int32_t wideLength, char* buffer, std::int32_t bufferSize)
{
    const bool bufferUsable = buffer != nullptr && bufferSize > 0;
    if (wideLength == 0)
    {
        if (bufferUsable)
            buffer[0] = 0;
        return 0;
    }
    if (wide == nullptr || wideLength < -1 || bufferSize < 0 || (buffer == nullptr && bufferSize != 0))
    {
        if (bufferUsable)
            buffer[0] = 0;
        return Code(kTextInvalidParameter);
    }
    const std::size_t n =
        wideLength == -1 ? UnitsThroughTerminator(wide) : static_cast<std::size_t>(wideLength);
    return Deliver(EncodeUtf8(wide, n), buffer, bufferSize, false);
}

std::int32_t Utf8ToWide(const char* utf8, std::int32_t byteLength, char16_t* buffer, std::int32_t bufferSize)
{
    const bool bufferUsable = buffer != nullptr && bufferSize > 0;
    if (byteLength == 0)
    {
        if (bufferUsable)
            buffer[0] = 0;
        return 0;
    }
    if (utf8 == nullptr || byteLength < -1 || bufferSize < 0 || (buffer == nullptr && bufferSize != 0))
    {
        if (bufferUsable)
            buffer[0] = 0;
        return Code(kTextInvalidParameter);
    }
    const std::size_t n =
        byteLength == -1 ? UnitsThroughTerminator(utf8) : static_cast<std::size_t>(byteLength);
    return Deliver(DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8), n), buffer, bufferSize, true);
}
} // namespace zeb
