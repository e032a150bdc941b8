/* The XML tokenizer: every step looks ahead through the input stream and consumes only what it
   accepts; names, character data and CDATA are checked against the document's encoding. */
#include "sdk/win_lib/ozv2/property/property-xml.h"

#define F XML_FORBIDDEN
#define S (XML_SPACE | XML_CHARDATA)
#define T (XML_NAME_TAIL | XML_CHARDATA)
#define N (XML_NAME_START | XML_CHARDATA)
#define P XML_CHARDATA
#define H (XML_NON_ASCII | XML_CHARDATA)

/* Attribute values in double quotes take XML_CHARDATA | XML_APOS, in apostrophes
   XML_CHARDATA | XML_QUOTE, character data all three. */
const uint8_t xml_char_class[256] = {
    /* 0x00 */ F, F, F, F, F, F, F, F, F, S, S, F, F, S, F, F,
    /* 0x10 */ F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F,
    /* 0x20 */ S, P, XML_QUOTE, P, P, P, 0, XML_APOS, P, P, P, P, P, T, T, P,
    /* 0x30 */ T, T, T, T, T, T, T, T, T, T, N, P, 0, P, P, P,
    /* 0x40 */ P, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N,
    /* 0x50 */ N, N, N, N, N, N, N, N, N, N, N, P, P, P, P, N,
    /* 0x60 */ P, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N,
    /* 0x70 */ N, N, N, N, N, N, N, N, N, N, N, P, P, P, P, P,
    /* 0x80 */ H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H,
    /* 0x90 */ H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H,
    /* 0xA0 */ H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H,
    /* 0xB0 */ H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H,
    /* 0xC0 */ H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H,
    /* 0xD0 */ H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H,
    /* 0xE0 */ H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H,
    /* 0xF0 */ H, H, H, H, H, H, H, H, H, H, H, H, H, H, H, H,
};

/* ---- Encoding checks ---- */

static int32_t accept_all(const uint8_t* b, uint32_t n)
{
    (void)b;
    return (int32_t)n;
}

static int32_t check_ascii(const uint8_t* b, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        if (b[i] >= 0x80)
            return -1;
    return (int32_t)n;
}

static int in_range(int b, int lo, int hi)
{
    return b >= lo && b <= hi;
}

static int32_t check_utf8(const uint8_t* b, uint32_t n)
{
    uint32_t i = 0;
    while (i < n)
    {
        uint32_t more;
        if (b[i] < 0x80)
            more = 0;
        else if (in_range(b[i], 0xC0, 0xDF))
            more = 1;
        else if (in_range(b[i], 0xE0, 0xEF))
            more = 2;
        else if (in_range(b[i], 0xF0, 0xF7))
            more = 3;
        else
            return -1;
        for (uint32_t k = 1; k <= more; ++k)
        {
            if (i + k >= n)
                return (int32_t)i;
            if ((b[i + k] & 0xC0) != 0x80)
                return -1;
        }
        i += 1 + more;
    }
    return (int32_t)i;
}

static int32_t check_sjis(const uint8_t* b, uint32_t n)
{
    uint32_t i = 0;
    while (i < n)
    {
        int c = b[i];
        if (c < 0x80 || in_range(c, 0xA1, 0xDF))
        {
            ++i;
            continue;
        }
        if (!(in_range(c, 0x81, 0x9F) || in_range(c, 0xE0, 0xFC)))
            return -1;
        if (i + 1 >= n)
            return (int32_t)i;
        int t = b[i + 1];
        if (!(in_range(t, 0x40, 0x7E) || in_range(t, 0x80, 0xFC)))
            return -1;
        i += 2;
    }
    return (int32_t)i;
}

static int32_t check_eucjp(const uint8_t* b, uint32_t n)
{
    uint32_t i = 0;
    while (i < n)
    {
        int c = b[i];
        if (c < 0x80)
        {
            ++i;
            continue;
        }
        uint32_t more;
        if (in_range(c, 0xA1, 0xFE) || c == 0x8E)
            more = 1;
        else if (c == 0x8F)
            more = 2;
        else
            return -1;
        for (uint32_t k = 1; k <= more; ++k)
        {
            if (i + k >= n)
                return (int32_t)i;
            int t = b[i + k];
            if (c == 0x8E ? !in_range(t, 0xA1, 0xDF) : !in_range(t, 0xA1, 0xFE))
                return -1;
        }
        i += 1 + more;
    }
    return (int32_t)i;
}

int32_t xml_lex_init(xml_lex* lex, property_istream* in)
{
    lex->validator = accept_all;
    lex->in = in;
    lex->encoding = 0;
    lex->position = 0;
    return 0;
}

int32_t xml_lex_set_encoding(xml_lex* lex, uint32_t encoding)
{
    switch (encoding)
    {
    case 0x00:
    case 0x40:
        lex->validator = accept_all;
        break;
    case 0x20:
        lex->validator = check_ascii;
        break;
    case 0x60:
        lex->validator = check_eucjp;
        break;
    case 0x80:
        lex->validator = check_sjis;
        break;
    case 0xA0:
        lex->validator = check_utf8;
        break;
    default:
        return PROP_CODE(PROP_XML_TOKEN);
    }
    lex->encoding = encoding;
    return 0;
}

/* ---- Basic steps ---- */

int32_t xml_lex_peek(xml_lex* lex, uint32_t k)
{
    return prop_in_peek(lex->in, k);
}

void xml_lex_consume(xml_lex* lex, uint32_t n)
{
    lex->position += prop_in_consume(lex->in, n);
}

int32_t xml_lex_match(property_error* error, xml_lex* lex, const char* literal)
{
    uint32_t n = (uint32_t)strlen(literal);
    for (uint32_t i = 0; i < n; ++i)
    {
        int32_t c = xml_lex_peek(lex, i);
        if (c == PROP_CODE(PROP_EOF) && i > 0)
            return 0;
        if (c < 0)
            return property_error_set(error, c);
        if (c != (uint8_t)literal[i])
            return 0;
    }
    xml_lex_consume(lex, n);
    return (int32_t)n;
}

int32_t xml_lex_skip_space(xml_lex* lex)
{
    int32_t n = 0;
    for (;;)
    {
        int32_t c = xml_lex_peek(lex, 0);
        if (c < 0 || (xml_char_class[c] & XML_SPACE) == 0)
            return n;
        xml_lex_consume(lex, 1);
        ++n;
    }
}

/* Takes a run of bytes of a class through the validator: the bytes accepted, or a code. */
static int32_t take_run(property_error* error, xml_lex* lex, uint8_t mask, int stop_at_amp, uint8_t* out,
                        uint32_t room, int* stopped)
{
    uint8_t window[XML_TEXT_PIECE];
    int32_t got = prop_in_look_ahead(lex->in, window, room);
    *stopped = 0;
    if (got == PROP_CODE(PROP_EOF))
        return 0;
    if (got < 0)
        return property_error_set(error, got);
    uint32_t run = 0;
    while (run < (uint32_t)got && (xml_char_class[window[run]] & mask) != 0 && !(stop_at_amp && window[run] == '&'))
        ++run;
    int32_t valid = lex->validator(window, run);
    if (valid < 0)
        return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
    /* A character cut at the end counts only when more input may complete it. */
    if ((uint32_t)valid < run && (run < (uint32_t)got || (uint32_t)got < room))
        return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
    memcpy(out, window, (uint32_t)valid);
    xml_lex_consume(lex, (uint32_t)valid);
    *stopped = (uint32_t)valid < room;
    return valid;
}

int32_t xml_lex_name(property_error* error, xml_lex* lex, char* buffer, int first)
{
    int32_t c = xml_lex_peek(lex, 0);
    if (c < 0)
    {
        buffer[0] = '\0';
        return property_error_set(error, c);
    }
    if (first && (xml_char_class[c] & (XML_NAME_START | XML_NON_ASCII)) == 0)
    {
        buffer[0] = '\0';
        return 0;
    }
    int stopped;
    int32_t n = take_run(error, lex, XML_NAME_TAIL | XML_NAME_START | XML_NON_ASCII, 0, (uint8_t*)buffer,
                         XML_NAME_PIECE, &stopped);
    if (n < 0)
        return n;
    buffer[n] = '\0';
    c = xml_lex_peek(lex, 0);
    if (c >= 0 && (xml_char_class[c] & XML_FORBIDDEN) != 0)
        return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
    return n;
}

/* Reads a reference after its '&' into out (1 or 2 bytes): the count or a code. */
static int32_t read_reference(property_error* error, xml_lex* lex, uint8_t* out)
{
    static const struct
    {
        const char* name;
        char value;
    } kNamed[] = {{"amp;", '&'}, {"apos;", '\''}, {"gt;", '>'}, {"lt;", '<'}, {"quot;", '"'}};
    int32_t c = xml_lex_peek(lex, 0);
    if (c < 0)
        return property_error_set(error, c);
    if (c != '#')
    {
        for (size_t i = 0; i < sizeof kNamed / sizeof kNamed[0]; ++i)
        {
            int32_t m = xml_lex_match(error, lex, kNamed[i].name);
            if (m < 0)
                return m;
            if (m > 0)
            {
                out[0] = (uint8_t)kNamed[i].value;
                return 1;
            }
        }
        return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
    }
    xml_lex_consume(lex, 1);
    uint32_t base = 10;
    if (xml_lex_peek(lex, 0) == 'x')
    {
        base = 16;
        xml_lex_consume(lex, 1);
    }
    uint32_t value = 0, digits = 0;
    for (;;)
    {
        c = xml_lex_peek(lex, 0);
        if (c < 0)
            return property_error_set(error, c);
        if (c == ';')
        {
            xml_lex_consume(lex, 1);
            break;
        }
        int d = c >= '0' && c <= '9' ? c - '0' : -1;
        if (base == 16 && d < 0)
        {
            if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
        }
        if (d < 0)
            return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
        value = value * base + (uint32_t)d;
        if (value > 0xFFFFu)
            return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
        ++digits;
        xml_lex_consume(lex, 1);
    }
    if (digits == 0)
        return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
    if (value <= 0xFF)
    {
        out[0] = (uint8_t)value;
        return 1;
    }
    out[0] = (uint8_t)(value >> 8);
    out[1] = (uint8_t)value;
    return 2;
}

int32_t xml_lex_chars(property_error* error, xml_lex* lex, uint8_t mask, char* buffer)
{
    uint32_t n = 0;
    while (n < XML_TEXT_PIECE)
    {
        int stopped;
        int32_t r = take_run(error, lex, mask, 1, (uint8_t*)buffer + n, XML_TEXT_PIECE - n, &stopped);
        if (r < 0)
            return r;
        n += (uint32_t)r;
        if (n >= XML_TEXT_PIECE)
            break;
        int32_t c = xml_lex_peek(lex, 0);
        if (c != '&')
            break;
        /* A reference needs room for two bytes in this piece. */
        if (XML_TEXT_PIECE - n < 2)
            break;
        xml_lex_consume(lex, 1);
        r = read_reference(error, lex, (uint8_t*)buffer + n);
        if (r < 0)
            return r;
        n += (uint32_t)r;
    }
    buffer[n] = '\0';
    return (int32_t)n;
}

int32_t xml_lex_cdata(property_error* error, xml_lex* lex, char* buffer, int* done)
{
    uint8_t window[XML_TEXT_PIECE];
    *done = 0;
    int32_t got = prop_in_look_ahead(lex->in, window, XML_TEXT_PIECE);
    if (got < 0)
        return property_error_set(error, got);
    uint32_t take = 0;
    int found = 0;
    for (uint32_t i = 0; i < (uint32_t)got; ++i)
    {
        if ((xml_char_class[window[i]] & XML_FORBIDDEN) != 0)
            return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
        if (window[i] == ']' && i + 2 < (uint32_t)got && window[i + 1] == ']' && window[i + 2] == '>')
        {
            take = i;
            found = 1;
            break;
        }
        take = i + 1;
    }
    if (!found)
    {
        if ((uint32_t)got < XML_TEXT_PIECE)
            return property_error_set(error, PROP_CODE(PROP_EOF));
        /* Keep back one or two ']' that may begin a "]]>" split across windows. */
        while (take > 0 && window[take - 1] == ']' && (uint32_t)got - take < 2)
            --take;
    }
    int32_t valid = lex->validator(window, take);
    if (valid < 0 || ((uint32_t)valid < take && found))
        return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
    memcpy(buffer, window, (uint32_t)valid);
    buffer[valid] = '\0';
    xml_lex_consume(lex, (uint32_t)valid);
    if (found && (uint32_t)valid == take)
    {
        xml_lex_consume(lex, 3);
        *done = 1;
    }
    else if (valid == 0)
        return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
    return valid;
}

int32_t xml_lex_skip_comment(property_error* error, xml_lex* lex)
{
    for (;;)
    {
        int32_t c = xml_lex_peek(lex, 0);
        if (c < 0)
            return property_error_set(error, c);
        xml_lex_consume(lex, 1);
        if (c != '-')
            continue;
        c = xml_lex_peek(lex, 0);
        if (c < 0)
            return property_error_set(error, c);
        if (c != '-')
            continue;
        xml_lex_consume(lex, 1);
        c = xml_lex_peek(lex, 0);
        if (c < 0)
            return property_error_set(error, c);
        if (c != '>')
            return property_error_set(error, PROP_CODE(PROP_XML_SYNTAX));
        xml_lex_consume(lex, 1);
        return 0;
    }
}

int32_t xml_lex_skip_pi(property_error* error, xml_lex* lex)
{
    for (;;)
    {
        int32_t c = xml_lex_peek(lex, 0);
        if (c < 0)
            return property_error_set(error, c);
        xml_lex_consume(lex, 1);
        if (c != '?')
            continue;
        c = xml_lex_peek(lex, 0);
        if (c < 0)
            return property_error_set(error, c);
        if (c != '>')
            return property_error_set(error, PROP_CODE(PROP_XML_SYNTAX));
        xml_lex_consume(lex, 1);
        return 0;
    }
}

int32_t xml_lex_end(property_error* error, xml_lex* lex)
{
    int32_t c = xml_lex_peek(lex, 0);
    if (c == PROP_CODE(PROP_EOF))
        return 0;
    if (c < 0)
        return property_error_set(error, c);
    if (c == 0)
    {
        xml_lex_consume(lex, 1);
        return 0;
    }
    return property_error_set(error, PROP_CODE(PROP_XML_TOKEN));
}
