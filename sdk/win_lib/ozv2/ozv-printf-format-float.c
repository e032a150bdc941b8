/* Floating conversions over the library's own decimal engine: a double becomes an 18-digit
   mantissa and a decimal exponent by scaling with powers of ten, is rounded half up at the
   requested digit and printed with at most 17 significant digits; later positions show the fill
   character of its kind. */
#include "sdk/win_lib/ozv2/ozv-printf-internal.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#include <math.h>
#include <string.h>

static const char kUnit[] = "ozv-printf-format-float";

typedef struct ozv_decimal_float
{
    uint64_t mantissa; /* value = mantissa * 10^(exponent - 17) */
    int32_t exponent;
    uint8_t sign;
    uint8_t kind;
} ozv_decimal_float;

enum
{
    KIND_NORMAL = 0,
    KIND_TINY = 1,
    KIND_HUGE = 2,
    KIND_PINF = 3,
    KIND_NINF = 4,
    KIND_QNAN = 5,
    KIND_SNAN = 6
};

static const char kFill[] = {'0', '_', '^', '?', '?', '?', '?'};
static const char* const kSpecial[] = {NULL, NULL, NULL, "(+INF)", "(-INF)", "(QNaN)", "(SNaN)"};

#define E18 1000000000000000000ull
#define E17 100000000000000000ull

static const double kPositive[24] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23};
static const double kNegative[24] = {1e-0, 1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7,
                                     1e-8, 1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15,
                                     1e-16, 1e-17, 1e-18, 1e-19, 1e-20, 1e-21, 1e-22, 1e-23};

static void base10_float_parse(double value, ozv_decimal_float* out)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof bits);
    out->sign = (uint8_t)(bits >> 63);
    unsigned biased = (unsigned)((bits >> 52) & 0x7FF);
    uint64_t fraction = bits & ((1ull << 52) - 1);
    out->mantissa = 0;
    out->exponent = 0;
    if (biased == 0)
    {
        out->kind = fraction == 0 ? KIND_NORMAL : KIND_TINY;
        return;
    }
    if (biased == 2047)
    {
        if (fraction == 0)
            out->kind = out->sign ? KIND_NINF : KIND_PINF;
        else
            out->kind = (fraction >> 51) ? KIND_QNAN : KIND_SNAN;
        return;
    }
    int32_t b = (int32_t)biased - 1023;
    if (b < -126 || b > 127)
    {
        out->kind = b < -126 ? KIND_TINY : KIND_HUGE;
        out->exponent = b;
        return;
    }
    out->kind = KIND_NORMAL;
    int32_t e = (b * 19728) >> 16;
    int32_t p = 17 - e;
    double x = fabs(value);
    if (p >= 0)
    {
        while (p >= 24)
        {
            x *= 1e23;
            p -= 23;
        }
        x *= kPositive[p];
    }
    else
    {
        int32_t q = -p;
        while (q >= 24)
        {
            x *= 1e-23;
            q -= 23;
        }
        x *= kNegative[q];
    }
    uint64_t m = (uint64_t)nearbyint(x);
    if (m < 90000000000000000ull)
        ozv_assert_fail(kUnit, 329, "_base10_float_parse");
    if (m < E17)
    {
        m *= 10;
        e -= 1;
    }
    else if (m >= E18)
    {
        if (m >= 2100000000000000000ull)
            ozv_assert_fail(kUnit, 350, "_base10_float_parse");
        m /= 10;
        e += 1;
    }
    out->mantissa = m;
    out->exponent = e;
}

static void round_significant(ozv_decimal_float* f, int32_t n)
{
    if (n < 0)
        return;
    uint64_t d = 1;
    for (int32_t i = 0; i < 18 - (n < 17 ? n : 17); ++i)
        d *= 10;
    if (f->mantissa % d >= d / 2)
    {
        f->mantissa += d;
        if (f->mantissa >= E18)
        {
            f->mantissa /= 10;
            f->exponent += 1;
        }
    }
}

static void digit_string(uint64_t m, char digits[19])
{
    for (int i = 17; i >= 0; --i)
    {
        digits[i] = (char)('0' + m % 10);
        m /= 10;
    }
    digits[18] = '\0';
}

/* How the body is printed once a style has chosen the form. */
typedef struct float_body
{
    char digits[19];
    int32_t exponent;
    int32_t fraction; /* fraction digits */
    char fill;
    char exp_letter;  /* 0 for the fixed form */
    int alternate;
} float_body;

static int32_t exponent_length(int32_t e)
{
    uint32_t a = e < 0 ? (uint32_t)-e : (uint32_t)e;
    int32_t n = 2;
    for (uint32_t t = a / 100; t != 0; t /= 10)
        ++n;
    return n;
}

static int32_t fixed_length(const float_body* b)
{
    int32_t integer = b->exponent < 0 ? 1 : b->exponent + 1;
    return integer + ((b->fraction > 0 || b->alternate) ? b->fraction + 1 : 0);
}

static int32_t exp_length(const float_body* b)
{
    return 1 + ((b->fraction > 0 || b->alternate) ? b->fraction + 1 : 0) + 2 + exponent_length(b->exponent);
}

static void print_fixed(ozv_format_out* out, const float_body* b)
{
    int32_t e = b->exponent;
    if (e < 0)
        ozv_format_putc(out, b->fill);
    else if (e <= 17)
    {
        for (int32_t i = 0; i <= e; ++i)
            ozv_format_putc(out, b->digits[i]);
    }
    else
    {
        for (int32_t i = 0; i <= 17; ++i)
            ozv_format_putc(out, b->digits[i]);
        for (int32_t i = 17; i < e; ++i)
            ozv_format_putc(out, b->fill);
    }
    if (b->fraction > 0 || b->alternate)
    {
        ozv_format_putc(out, '.');
        for (int32_t j = 0; j < b->fraction; ++j)
        {
            int32_t i = e + 1 + j;
            ozv_format_putc(out, (i >= 0 && i <= 16) ? b->digits[i] : b->fill);
        }
    }
}

static void print_exponent(ozv_format_out* out, const float_body* b)
{
    ozv_format_putc(out, b->digits[0]);
    if (b->fraction > 0 || b->alternate)
    {
        ozv_format_putc(out, '.');
        for (int32_t i = 1; i <= b->fraction; ++i)
            ozv_format_putc(out, i <= 16 ? b->digits[i] : b->fill);
    }
    ozv_format_putc(out, b->exp_letter);
    int32_t e = b->exponent;
    ozv_format_putc(out, e < 0 ? '-' : '+');
    uint32_t a = e < 0 ? (uint32_t)-e : (uint32_t)e;
    char text[12];
    int32_t n = 0;
    do
    {
        text[n++] = (char)('0' + a % 10);
        a /= 10;
    } while (a != 0);
    if (n < 2)
        text[n++] = '0';
    while (n > 0)
        ozv_format_putc(out, text[--n]);
}

typedef enum float_style
{
    STYLE_FIXED,
    STYLE_SIZE,
    STYLE_EXP,
    STYLE_GENERAL
} float_style;

static int32_t print_float(ozv_format_out* out, const ozv_format_spec* spec, double value, float_style style,
                           char letter)
{
    out->mark = out->total;
    ozv_decimal_float f;
    base10_float_parse(value, &f);
    uint32_t flags = spec->flags;

    if (kSpecial[f.kind] != NULL)
    {
        const char* text = kSpecial[f.kind];
        int32_t pad = spec->width - (int32_t)strlen(text);
        if (!(flags & OZV_FMT_LEFT))
            ozv_format_put_repeat(out, ' ', pad);
        ozv_format_puts(out, text);
        if (flags & OZV_FMT_LEFT)
            ozv_format_put_repeat(out, ' ', pad);
        return out->total - out->mark;
    }

    float_body body;
    body.fill = kFill[f.kind];
    body.alternate = (flags & OZV_FMT_ALT) != 0;
    body.exp_letter = 0;
    int32_t p = spec->precision;
    switch (style)
    {
    case STYLE_FIXED:
    case STYLE_SIZE:
        if (p < 0)
            p = style == STYLE_SIZE ? 2 : 6;
        round_significant(&f, p + f.exponent + 1);
        body.fraction = p;
        break;
    case STYLE_EXP:
        if (p < 0)
            p = 6;
        round_significant(&f, p + 1);
        body.fraction = p;
        body.exp_letter = letter;
        break;
    case STYLE_GENERAL:
    {
        if (p == 0)
            p = 1;
        else if (p < 0)
            p = 6;
        round_significant(&f, p);
        digit_string(f.mantissa, body.digits);
        int32_t x = f.exponent;
        if (x >= -4 && x < p)
        {
            int32_t l = x + 1;
            if (!body.alternate)
            {
                int trim = 1;
                if (p > 17)
                {
                    if (l < 17)
                        p = 17;
                    else
                        trim = 0;
                }
                while (trim && p > l && body.digits[p - 1] == '0')
                    --p;
            }
            body.fraction = p - l;
        }
        else
        {
            int32_t fd = p - 1;
            if (!body.alternate)
            {
                if (fd > 16)
                    fd = 16;
                while (fd > 0 && body.digits[fd] == '0')
                    --fd;
            }
            body.fraction = fd;
            body.exp_letter = letter;
        }
        break;
    }
    }
    digit_string(f.mantissa, body.digits);
    body.exponent = f.exponent;

    char sign = 0;
    if (f.sign)
        sign = '-';
    else if (flags & OZV_FMT_PLUS)
        sign = '+';
    else if (flags & OZV_FMT_BLANK)
        sign = ' ';
    int32_t length = body.exp_letter ? exp_length(&body) : fixed_length(&body);
    int32_t pad = spec->width - length - (sign ? 1 : 0);
    if (pad < 0)
        pad = 0;

    int left = (flags & OZV_FMT_LEFT) != 0;
    int zero_pad = !left && (flags & OZV_FMT_ZERO);
    if (!left && !zero_pad)
        ozv_format_put_repeat(out, ' ', pad);
    if (sign)
        ozv_format_putc(out, sign);
    if (zero_pad)
        ozv_format_put_repeat(out, body.fill, pad);
    if (body.exp_letter)
        print_exponent(out, &body);
    else
        print_fixed(out, &body);
    if (left)
        ozv_format_put_repeat(out, ' ', pad);
    return out->total - out->mark;
}

int32_t ozv_fmt_fixed(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_float(out, spec, arg->d, STYLE_FIXED, 0);
}

int32_t ozv_fmt_size_value(ozv_format_out* out, ozv_format_spec* spec, double value)
{
    return print_float(out, spec, value, STYLE_SIZE, 0);
}

int32_t ozv_fmt_exp(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_float(out, spec, arg->d, STYLE_EXP, 'e');
}

int32_t ozv_fmt_EXP(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_float(out, spec, arg->d, STYLE_EXP, 'E');
}

int32_t ozv_fmt_general(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_float(out, spec, arg->d, STYLE_GENERAL, 'e');
}

int32_t ozv_fmt_GENERAL(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_float(out, spec, arg->d, STYLE_GENERAL, 'E');
}

static int32_t print_raw(ozv_format_out* out, const ozv_format_spec* spec, double value, const char* digits, char prefix)
{
    out->mark = out->total;
    char text[24];
    int32_t n = 0;
    if (spec->flags & OZV_FMT_ALT)
    {
        text[n++] = '0';
        text[n++] = prefix;
    }
    if (spec->flags & OZV_FMT_SHORT)
    {
        float single = (float)value;
        uint32_t bits;
        memcpy(&bits, &single, sizeof bits);
        for (int i = 7; i >= 0; --i)
            text[n++] = digits[(bits >> (4 * i)) & 0xF];
    }
    else
    {
        uint64_t bits;
        memcpy(&bits, &value, sizeof bits);
        for (int i = 15; i >= 0; --i)
        {
            text[n++] = digits[(bits >> (4 * i)) & 0xF];
            if (i == 8)
                text[n++] = ':';
        }
    }
    int32_t pad = spec->width - n;
    if (!(spec->flags & OZV_FMT_LEFT))
        ozv_format_put_repeat(out, ' ', pad);
    ozv_format_put_text(out, text, n);
    if (spec->flags & OZV_FMT_LEFT)
        ozv_format_put_repeat(out, ' ', pad);
    return out->total - out->mark;
}

int32_t ozv_fmt_raw(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_raw(out, spec, arg->d, "0123456789abcdef", 'r');
}

int32_t ozv_fmt_RAW(ozv_format_out* out, ozv_format_spec* spec, const ozv_format_arg* arg)
{
    return print_raw(out, spec, arg->d, "0123456789ABCDEF", 'R');
}
