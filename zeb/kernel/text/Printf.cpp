#include "zeb/kernel/text/Printf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace zeb
{
namespace
{
// Every call formats into a stack buffer of this size first, so the output never exceeds 2,047
// characters even for larger caller buffers.
constexpr std::size_t kCoreBufferSize = 2048;
constexpr unsigned kMaxWidth = 30;
constexpr int kMaxPrecision = 16;
constexpr int kDefaultPrecision = 6;
// Precision digits stop growing here; any larger value is capped (or bounded by the output) anyway.
constexpr int kPrecisionDigitLimit = 100000000;

// Large enough for any capped numeric field: "0x" + 30 width, or sign + 20 integer digits + "." +
// 16 fraction digits.
constexpr std::size_t kFieldBufferSize = 64;
// The integer digits of the largest double (about 1.8e308).
constexpr std::size_t kMaxIntegerDigits = 310;
// Sign, padding to the capped width, every integer digit, "." and the capped fraction.
constexpr std::size_t kFloatFieldBufferSize = 1 + kMaxWidth + kMaxIntegerDigits + 1 + kMaxPrecision;

struct Arguments
{
    std::va_list list;
};

struct Output
{
    char* text;
    std::size_t length;
    std::size_t limit; // characters allowed before the terminator
    bool cut;

    std::size_t Room() const { return limit - length; }

    // Writes what fits; returns false (and marks the output cut) when not everything did.
    bool Put(const char* source, std::size_t count)
    {
        const std::size_t n = std::min(count, Room());
        std::memcpy(text + length, source, n);
        length += n;
        if (n < count)
        {
            cut = true;
            return false;
        }
        return true;
    }

    bool Fill(char c, std::size_t count)
    {
        const std::size_t n = std::min(count, Room());
        std::memset(text + length, c, n);
        length += n;
        if (n < count)
        {
            cut = true;
            return false;
        }
        return true;
    }
};

struct Conversion
{
    bool left = false;
    bool forceSign = false;
    bool zeroPad = false;
    bool alternate = false;
    bool wide = false; // 64-bit integer argument
    unsigned width = 0;
    int precision = -1; // -1: not given
};

// The characters that end the scan of flags, width and precision.
bool EndsScan(char c)
{
    switch (c)
    {
    case 'L':
    case 'l':
    case 'u':
    case 'd':
    case 'f':
    case 'c':
    case 'X':
    case 'x':
    case 's':
    case 'p':
    case '#':
        return true;
    default:
        return false;
    }
}

bool IsConversion(char c)
{
    return c == 'u' || c == 'd' || c == 'f' || c == 'c' || c == 'X' || c == 'x' || c == 's' || c == 'p';
}

// Lays out sign, padding and digits of an integer or the integer part of a float.
// padTo is the size the sign and digits are padded to; trailing text (a fraction) follows the digits
// and the left-justified fill goes after it up to totalWidth.
std::size_t LayoutNumber(char* field, char sign, const char* digits, std::size_t digitCount, long padTo,
                         const char* trailing, std::size_t trailingCount, long totalWidth,
                         const Conversion& conv)
{
    std::size_t n = 0;
    const long body = static_cast<long>(digitCount) + (sign ? 1 : 0);
    if (conv.left)
    {
        if (sign)
            field[n++] = sign;
        std::memcpy(field + n, digits, digitCount);
        n += digitCount;
        if (trailingCount != 0)
            std::memcpy(field + n, trailing, trailingCount);
        n += trailingCount;
        const long written = static_cast<long>(n);
        if (totalWidth > written)
        {
            std::memset(field + n, ' ', static_cast<std::size_t>(totalWidth - written));
            n += static_cast<std::size_t>(totalWidth - written);
        }
        return n;
    }
    const std::size_t pad = padTo > body ? static_cast<std::size_t>(padTo - body) : 0;
    if (conv.zeroPad)
    {
        if (sign)
            field[n++] = sign;
        std::memset(field + n, '0', pad);
        n += pad;
    }
    else
    {
        std::memset(field + n, ' ', pad);
        n += pad;
        if (sign)
            field[n++] = sign;
    }
    std::memcpy(field + n, digits, digitCount);
    n += digitCount;
    if (trailingCount != 0)
        std::memcpy(field + n, trailing, trailingCount);
    n += trailingCount;
    return n;
}

std::size_t Digits(char* out, std::uint64_t value, unsigned base, bool upper)
{
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    const char* set = upper ? kUpper : kLower;
    char reversed[24];
    std::size_t n = 0;
    do
    {
        reversed[n++] = set[value % base];
        value /= base;
    } while (value != 0);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

void FormatInteger(Output& out, Arguments& args, char type, Conversion conv)
{
    std::uint64_t magnitude = 0;
    char sign = 0;
    if (type == 'd')
    {
        const std::int64_t value = conv.wide ? va_arg(args.list, long long) : va_arg(args.list, int);
        magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
        if (value < 0)
            sign = '-';
        else if (conv.forceSign)
            sign = '+';
    }
    else if (type == 'p')
    {
        // Pointers are 64-bit here: read the whole argument and show every digit, at least eight.
        magnitude = reinterpret_cast<std::uintptr_t>(va_arg(args.list, void*));
        conv.width = 8;
        conv.zeroPad = true;
        conv.left = false;
    }
    else
    {
        magnitude = conv.wide ? va_arg(args.list, unsigned long long) : va_arg(args.list, unsigned int);
    }

    const bool hex = type == 'x' || type == 'X' || type == 'p';
    char digits[24];
    const std::size_t digitCount = Digits(digits, magnitude, hex ? 16 : 10, type != 'x');

    char field[kFieldBufferSize];
    std::size_t n = 0;
    if (hex && conv.alternate)
    {
        field[n++] = '0';
        field[n++] = type == 'x' ? 'x' : 'X';
    }
    n += LayoutNumber(field + n, sign, digits, digitCount, static_cast<long>(conv.width), nullptr, 0,
                      static_cast<long>(conv.width), conv);
    out.Put(field, n);
}

void FormatFloat(Output& out, Arguments& args, Conversion conv)
{
    const double value = va_arg(args.list, double);
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (((bits >> 52) & 0x7ff) == 0x7ff)
    {
        out.Put("NaN", 3);
        return;
    }

    char sign = 0;
    if (value < 0.0)
        sign = '-';
    else if (conv.forceSign)
        sign = '+';
    const double v = std::fabs(value);

    // Integer digits, least significant first, with room for a carried leading 1. From 2^64 up a
    // double is a whole number with up to 309 digits; the C library spells those exactly.
    int intDigits[kMaxIntegerDigits + 1];
    std::size_t intCount = 0;
    if (v >= 18446744073709551616.0)
    {
        char whole[kMaxIntegerDigits + 1];
        const int length = std::snprintf(whole, sizeof whole, "%.0f", v);
        for (int i = length - 1; i >= 0; --i)
            intDigits[intCount++] = whole[i] - '0';
    }
    else
    {
        std::uint64_t rest = static_cast<std::uint64_t>(v);
        do
        {
            intDigits[intCount++] = static_cast<int>(rest % 10);
            rest /= 10;
        } while (rest != 0);
    }

    const int precision = conv.precision;
    int fraction[kMaxPrecision];
    if (precision > 0)
    {
        double f = v - std::floor(v);
        for (int i = 0; i < precision; ++i)
        {
            f *= 10.0;
            int digit;
            if (i + 1 < precision)
            {
                digit = std::min(static_cast<int>(std::floor(f)), 9);
                f -= digit;
            }
            else
            {
                digit = std::min(static_cast<int>(std::round(static_cast<float>(f))), 10);
            }
            fraction[i] = digit;
        }
        if (fraction[precision - 1] == 10)
        {
            fraction[precision - 1] = 0;
            int i = precision - 2;
            while (i >= 0 && fraction[i] == 9)
                fraction[i--] = 0;
            if (i >= 0)
            {
                ++fraction[i];
            }
            else
            {
                std::size_t k = 0;
                while (k < intCount && intDigits[k] == 9)
                    intDigits[k++] = 0;
                if (k < intCount)
                    ++intDigits[k];
                else
                    intDigits[intCount++] = 1; // 9.96 -> 10.0 at any number of integer digits
            }
        }
    }

    char digits[kMaxIntegerDigits + 1];
    for (std::size_t i = 0; i < intCount; ++i)
        digits[i] = static_cast<char>('0' + intDigits[intCount - 1 - i]);
    char trailing[kMaxPrecision + 1];
    std::size_t trailingCount = 0;
    if (precision > 0)
    {
        trailing[trailingCount++] = '.';
        for (int i = 0; i < precision; ++i)
            trailing[trailingCount++] = static_cast<char>('0' + fraction[i]);
    }
    const long width = static_cast<long>(conv.width);
    const long padTo = precision > 0 ? width - precision - 1 : width;

    char field[kFloatFieldBufferSize];
    const std::size_t n =
        LayoutNumber(field, sign, digits, intCount, padTo, trailing, trailingCount, width, conv);
    out.Put(field, n);
}

void FormatString(Output& out, Arguments& args, const Conversion& conv)
{
    const char* text = va_arg(args.list, const char*);
    if (text == nullptr)
        text = "(null)";
    std::size_t length;
    std::size_t field;
    if (conv.precision >= 0)
    {
        // Never read past the precision: the text need not be terminated within it.
        const std::size_t limit = static_cast<std::size_t>(conv.precision);
        length = strnlen(text, limit);
        field = std::min<std::size_t>(std::max<std::size_t>(conv.width, length), limit);
    }
    else
    {
        length = std::strlen(text);
        field = std::max<std::size_t>(conv.width, length);
    }
    const std::size_t shown = std::min(length, field);
    const std::size_t fill = field - shown;
    if (conv.left)
    {
        if (out.Put(text, shown))
            out.Fill(' ', fill);
    }
    else if (out.Fill(' ', fill))
    {
        out.Put(text, shown);
    }
}

void FormatCharacter(Output& out, Arguments& args, const Conversion& conv)
{
    const char c = static_cast<char>(va_arg(args.list, int) & 0xff);
    // The width is not applied, but the character is written only while the width still fits.
    if (std::max<std::size_t>(conv.width, 1) <= out.Room())
        out.Put(&c, 1);
    else
        out.cut = true;
}

void FormatConversion(Output& out, Arguments& args, char type, Conversion conv)
{
    if (type != 's')
    {
        if (conv.precision < 0)
            conv.precision = kDefaultPrecision;
        conv.width = std::min(conv.width, kMaxWidth);
        conv.precision = std::min(conv.precision, kMaxPrecision);
    }
    if (conv.left)
        conv.zeroPad = false;

    switch (type)
    {
    case 'd':
    case 'u':
    case 'x':
    case 'X':
    case 'p':
        FormatInteger(out, args, type, conv);
        break;
    case 'f':
        FormatFloat(out, args, conv);
        break;
    case 's':
        FormatString(out, args, conv);
        break;
    case 'c':
        FormatCharacter(out, args, conv);
        break;
    default:
        break;
    }
}

// Formats into out; stops when the format ends or the output is cut.
void FormatCore(Output& out, const char* format, Arguments& args)
{
    const char* p = format;
    while (*p != '\0' && !out.cut)
    {
        if (*p != '%')
        {
            const char* run = p;
            while (*p != '\0' && *p != '%')
                ++p;
            out.Put(run, static_cast<std::size_t>(p - run));
            continue;
        }
        ++p;
        if (*p == '%')
        {
            out.Put("%", 1);
            ++p;
            continue;
        }

        Conversion conv;
        if (*p == '-')
        {
            conv.left = true;
            ++p;
        }
        else if (*p == '+')
        {
            conv.forceSign = true;
            ++p;
        }

        bool inFlags = true;
        bool inPrecision = false;
        while (*p != '\0' && !EndsScan(*p))
        {
            const char c = *p++;
            if (c == ' ')
            {
                conv.left = false;
                if (inFlags)
                    ++conv.width;
                continue;
            }
            if (c == '0' && inFlags)
            {
                conv.zeroPad = true;
                ++conv.width;
                continue;
            }
            if (inFlags)
            {
                // Flag widths survive only when no width of its own follows.
                inFlags = false;
                conv.width = 0;
            }
            if (c >= '0' && c <= '9')
            {
                const int digit = c - '0';
                if (inPrecision)
                    conv.precision = std::min(conv.precision * 10 + digit, kPrecisionDigitLimit);
                else
                    conv.width = conv.width * 10 + static_cast<unsigned>(digit);
            }
            else if (c == '*')
            {
                const int value = va_arg(args.list, int);
                if (inPrecision)
                    conv.precision = value < 0 ? -1 : value;
                else
                    conv.width = static_cast<unsigned>(value);
            }
            else if (c == '.')
            {
                inPrecision = true;
                conv.precision = 0;
            }
            // Anything else (h, i, e, g, o ...) is skipped.
        }

        char type = 'd';
        bool ended = *p == '\0';
        if (!ended && (*p == 'l' || *p == 'L'))
        {
            ++p;
            if (*p == 'l' || *p == 'L')
            {
                conv.wide = true;
                ++p;
            }
            ended = *p == '\0';
            if (!ended && !IsConversion(*p) && *p != '#')
            {
                ++p; // not a conversion: the length's conversion is "d"
                FormatConversion(out, args, 'd', conv);
                continue;
            }
        }
        if (!ended && *p == '#')
        {
            conv.alternate = true;
            ++p;
            ended = *p == '\0';
            if (!ended && !IsConversion(*p))
            {
                ++p;
                FormatConversion(out, args, 'd', conv);
                continue;
            }
        }
        if (ended)
        {
            // A format that ends inside a conversion prints it as "d" and stops.
            FormatConversion(out, args, 'd', conv);
            break;
        }
        type = *p++;
        FormatConversion(out, args, type, conv);
    }
}
} // namespace

int vsnprintf(char* buffer, std::size_t size, const char* format, std::va_list args)
{
    if (size == 0 || buffer == nullptr)
        return -1;
    if (format == nullptr)
    {
        buffer[0] = '\0';
        return -1;
    }

    const std::size_t limit = std::min(size, kCoreBufferSize);
    char core[kCoreBufferSize];
    Output out{core, 0, limit - 1, false};
    Arguments arguments;
    va_copy(arguments.list, args);
    FormatCore(out, format, arguments);
    va_end(arguments.list);

    core[out.length] = '\0';
    std::memcpy(buffer, core, out.length + 1);
    if (out.cut)
    {
        buffer[size - 1] = '\0';
        return -1;
    }
    return static_cast<int>(out.length);
}

int snprintf(char* buffer, std::size_t size, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int result = zeb::vsnprintf(buffer, size, format, args);
    va_end(args);
    return result;
}
} // namespace zeb
