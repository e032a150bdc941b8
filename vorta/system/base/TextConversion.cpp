#include "vorta/system/base/TextConversion.h"

namespace vorta
{
namespace base
{
namespace
{
constexpr char32_t kEnd = 0;
constexpr char32_t kBad = 0xFFFFFFFFu;

// Reads one code point from UTF-16; kEnd at a zero unit, kBad for a lone surrogate.
char32_t NextCodePoint(const char16_t*& in)
{
    const char32_t first = *in;
    if (first == 0)
        return kEnd;
    ++in;
    if (first >= 0xDC00 && first <= 0xDFFF)
        return kBad;
    if (first < 0xD800 || first > 0xDBFF)
        return first;
    const char32_t second = *in;
    if (second < 0xDC00 || second > 0xDFFF)
        return kBad; // the zero terminator included: never read past it
    ++in;
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
}

// Reads one code point from UTF-8; kEnd at a zero byte, kBad for overlong forms, encoded
// surrogates, values above U+10FFFF, stray or missing continuation bytes.
char32_t NextCodePoint(const char*& in)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(in);
    const unsigned char lead = bytes[0];
    if (lead == 0)
        return kEnd;
    if (lead < 0x80)
    {
        ++in;
        return lead;
    }
    std::uint32_t extra;
    char32_t value;
    char32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    }
    else
    {
        return kBad; // continuation byte, 0xC0/0xC1 (always overlong) or 0xF5..0xFF
    }
    for (std::uint32_t i = 1; i <= extra; ++i)
    {
        // Stops at the terminator too, since 0 is not a continuation byte.
        if ((bytes[i] & 0xC0) != 0x80)
            return kBad;
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return kBad;
    in += extra + 1;
    return value;
}

std::uint32_t EncodedUnits(char32_t cp, char)
{
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

std::uint32_t EncodedUnits(char32_t cp, char16_t)
{
    return cp < 0x10000 ? 1 : 2;
}

void Encode(char32_t cp, char* out)
{
    if (cp < 0x80)
    {
        out[0] = static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out[0] = static_cast<char>(0xF0 | (cp >> 18));
        out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void Encode(char32_t cp, char16_t* out)
{
    if (cp < 0x10000)
    {
        out[0] = static_cast<char16_t>(cp);
        return;
    }
    cp -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

template <typename In, typename Out>
Result Convert(std::uint32_t* outSize, Out* output, std::uint32_t capacity, const In* input,
               std::uint32_t inputLength)
{
    if (outSize)
        *outSize = 0;
    const bool measuring = output == nullptr && capacity == 0 && input != nullptr && outSize != nullptr;
    if (input == nullptr)
    {
        if (output != nullptr && capacity != 0)
            output[0] = 0;
        return result::kNullArgument;
    }
    if (output == nullptr && !measuring)
        return result::kNullArgument;
    if (output != nullptr && capacity == 0)
        return result::kBufferTooSmall;

    const bool zeroTerminated = inputLength == kZeroTerminated;
    std::uint64_t written = 0; // units, terminator excluded
    const In* in = input;
    for (std::uint32_t count = 0; zeroTerminated || count < inputLength; ++count)
    {
        const char32_t cp = NextCodePoint(in);
        if (cp == kEnd)
            break;
        if (cp == kBad)
        {
            if (output)
                output[0] = 0;
            return result::kInvalidCharacterSequence;
        }
        const std::uint32_t units = EncodedUnits(cp, Out{});
        if (output)
        {
            if (written + units + 1 > capacity)
            {
                if (!zeroTerminated)
                {
                    output[0] = 0;
                    return result::kBufferTooSmall;
                }
                break;
            }
            Encode(cp, output + written);
        }
        written += units;
    }
    if (written + 1 > 0xFFFFFFFFull)
        return result::kBufferTooSmall; // only a measurement can get here
    if (output)
        output[written] = 0;
    if (outSize)
        *outSize = static_cast<std::uint32_t>(written + 1);
    return result::kOk;
}
} // namespace

Result Utf16ToUtf8(std::uint32_t* outSize, char* output, std::uint32_t capacity, const char16_t* input,
                   std::uint32_t inputLength)
{
    return Convert(outSize, output, capacity, input, inputLength);
}

Result Utf8ToUtf16(std::uint32_t* outSize, char16_t* output, std::uint32_t capacity, const char* input,
                   std::uint32_t inputLength)
{
    return Convert(outSize, output, capacity, input, inputLength);
}
} // namespace base
} // namespace vorta
