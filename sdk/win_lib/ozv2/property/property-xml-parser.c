/* The XML grammar the property form needs: byte-order mark, declaration with its encoding,
   comments, processing instructions and a document type outside the root, and one root element
   with attributes, character data, references, CDATA sections and nested elements (at most 64
   levels). Elements are read in one loop, never by recursion. */
#include "sdk/win_lib/ozv2/property/property-xml.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

#define MAX_DEPTH 64

enum
{
    AFTER_START_TAG = 0,
    AFTER_END_TAG = 1,
    AFTER_TEXT = 2
};

typedef struct parse_state
{
    property_error* error;
    xml_parser* parser;
    const xml_callbacks* cb;
    void* object;
    char piece[XML_TEXT_PIECE + 1];
} parse_state;

static int failed(const parse_state* s)
{
    return property_error_code(s->error) < 0;
}

static int32_t syntax(parse_state* s)
{
    return property_error_set(s->error, PROP_CODE(PROP_XML_SYNTAX));
}

static int32_t code(const parse_state* s)
{
    return property_error_code(s->error);
}

/* Delivers a name in pieces; the total length or a code. */
static int32_t deliver_name(parse_state* s, xml_piece_fn piece_fn, int32_t depth)
{
    xml_lex* lex = &s->parser->lex;
    uint32_t total = 0;
    for (;;)
    {
        int32_t n = xml_lex_name(s->error, lex, s->piece, total == 0);
        if (n < 0)
            return n;
        if (n == 0)
            return (int32_t)total;
        if (piece_fn != NULL)
            piece_fn(s->error, s->object, s->piece, (uint32_t)n, total, depth);
        if (failed(s))
            return code(s);
        total += (uint32_t)n;
        if ((uint32_t)n < XML_NAME_PIECE)
            return (int32_t)total;
    }
}

/* An attribute after its name: '=', a quoted value in pieces, the closing quote. */
static int32_t read_attr_value(parse_state* s, int32_t depth, char* copy, uint32_t copy_size, uint32_t* pieces)
{
    xml_lex* lex = &s->parser->lex;
    xml_lex_skip_space(lex);
    int32_t c = xml_lex_peek(lex, 0);
    if (c < 0)
        return property_error_set(s->error, c);
    if (c != '=')
        return syntax(s);
    xml_lex_consume(lex, 1);
    xml_lex_skip_space(lex);
    int32_t quote = xml_lex_peek(lex, 0);
    if (quote < 0)
        return property_error_set(s->error, quote);
    if (quote != '"' && quote != '\'')
        return syntax(s);
    xml_lex_consume(lex, 1);
    uint8_t mask = XML_CHARDATA | (quote == '"' ? XML_APOS : XML_QUOTE);
    uint32_t total = 0;
    *pieces = 0;
    for (;;)
    {
        int32_t n = xml_lex_chars(s->error, lex, mask, s->piece);
        if (n < 0)
            return n;
        if (n > 0 || *pieces == 0)
        {
            if (copy != NULL && *pieces == 0)
            {
                uint32_t k = (uint32_t)n < copy_size - 1 ? (uint32_t)n : copy_size - 1;
                memcpy(copy, s->piece, k);
                copy[k] = '\0';
            }
            if (s->cb->attr_value != NULL)
                s->cb->attr_value(s->error, s->object, s->piece, (uint32_t)n, total, depth);
            if (failed(s))
                return code(s);
            ++*pieces;
            total += (uint32_t)n;
        }
        if (n < (int32_t)XML_TEXT_PIECE)
        {
            c = xml_lex_peek(lex, 0);
            if (c < 0)
                return property_error_set(s->error, c);
            if (c == '&' || (n > 0 && c != quote && (xml_char_class[c] & mask) != 0))
                continue;
            break;
        }
    }
    if (s->cb->attr_value_end != NULL)
        s->cb->attr_value_end(s->error, s->object, total, depth);
    if (failed(s))
        return code(s);
    c = xml_lex_peek(lex, 0);
    if (c < 0)
        return property_error_set(s->error, c);
    if (c != quote)
        return syntax(s);
    xml_lex_consume(lex, 1);
    return (int32_t)total;
}

/* The XML declaration after "<?xml". */
static int32_t read_declaration(parse_state* s)
{
    xml_lex* lex = &s->parser->lex;
    static const xml_callbacks none;
    const xml_callbacks* saved = s->cb;
    s->cb = &none;
    char name[XML_NAME_PIECE + 1];
    char value[32];
    uint32_t pieces;
    int32_t r;
    int index = 0;
    for (;;)
    {
        int32_t spaces = xml_lex_skip_space(lex);
        int32_t n = xml_lex_name(s->error, lex, name, 1);
        if (n < 0)
            break;
        if (n == 0)
            break;
        if (index == 0 && (spaces == 0 || strcmp(name, "version") != 0))
        {
            syntax(s);
            break;
        }
        if (index == 1 && strcmp(name, "encoding") != 0)
        {
            syntax(s);
            break;
        }
        r = read_attr_value(s, -1, value, sizeof value, &pieces);
        if (r < 0)
            break;
        if (index == 1)
        {
            if (pieces != 1 || r > 16)
            {
                syntax(s);
                break;
            }
            uint32_t encoding = prop_encoding_lookup(value, (uint32_t)r);
            if (encoding == 0)
            {
                property_error_set(s->error, PROP_CODE(PROP_XML_ENCODING), value, r);
                break;
            }
            xml_lex_set_encoding(lex, encoding);
        }
        else if (index == 0 && pieces != 1)
        {
            syntax(s);
            break;
        }
        ++index;
    }
    s->cb = saved;
    if (failed(s))
        return code(s);
    if (index == 0)
        return syntax(s);
    xml_lex_skip_space(lex);
    r = xml_lex_match(s->error, lex, "?>");
    if (r < 0)
        return r;
    return r == 0 ? syntax(s) : 0;
}

/* White space, comments and processing instructions outside the root element. */
static int32_t miscellany(parse_state* s)
{
    xml_lex* lex = &s->parser->lex;
    for (;;)
    {
        xml_lex_skip_space(lex);
        int32_t c = xml_lex_peek(lex, 0);
        if (c == PROP_CODE(PROP_EOF))
            return 0;
        if (c < 0)
            return property_error_set(s->error, c);
        int32_t r = xml_lex_match(s->error, lex, "<!--");
        if (r < 0)
            return r;
        if (r > 0)
        {
            if ((r = xml_lex_skip_comment(s->error, lex)) < 0)
                return r;
            continue;
        }
        r = xml_lex_match(s->error, lex, "<?");
        if (r < 0)
            return r;
        if (r > 0)
        {
            if ((r = xml_lex_skip_pi(s->error, lex)) < 0)
                return r;
            continue;
        }
        return 0;
    }
}

static int32_t skip_doctype(parse_state* s)
{
    xml_lex* lex = &s->parser->lex;
    uint32_t nesting = 1;
    while (nesting > 0)
    {
        int32_t c = xml_lex_peek(lex, 0);
        if (c < 0)
            return property_error_set(s->error, c);
        if (c == '"' || c == '\'')
        {
            xml_lex_consume(lex, 1);
            int32_t q;
            while ((q = xml_lex_peek(lex, 0)) >= 0 && q != c)
                xml_lex_consume(lex, 1);
            if (q < 0)
                return property_error_set(s->error, q);
            xml_lex_consume(lex, 1);
            continue;
        }
        int32_t r = xml_lex_match(s->error, lex, "<!--");
        if (r < 0)
            return r;
        if (r > 0)
        {
            if ((r = xml_lex_skip_comment(s->error, lex)) < 0)
                return r;
            continue;
        }
        xml_lex_consume(lex, 1);
        if (c == '<')
            ++nesting;
        else if (c == '>')
            --nesting;
    }
    return 0;
}

static void text_piece(parse_state* s, uint32_t length, uint32_t offset)
{
    if (s->cb->text != NULL)
        s->cb->text(s->error, s->object, s->piece, length, offset, 0);
}

static void text_end(parse_state* s, uint32_t total)
{
    if (s->cb->text_end != NULL)
        s->cb->text_end(s->error, s->object, total, 0);
}

static int32_t parse_elements(parse_state* s)
{
    xml_lex* lex = &s->parser->lex;
    const xml_callbacks* cb = s->cb;
    int32_t depth = -1;
    int state = AFTER_START_TAG;
    uint32_t text_length = 0;
    for (;;)
    {
        int32_t c = xml_lex_peek(lex, 0);
        if (c < 0)
            return property_error_set(s->error, c);
        if (c == '<')
        {
            int32_t next = xml_lex_peek(lex, 1);
            if (next < 0)
                return property_error_set(s->error, next);
            if ((xml_char_class[next] & (XML_NAME_START | XML_NON_ASCII)) != 0)
            {
                xml_lex_consume(lex, 1);
                int32_t length = deliver_name(s, cb->element_name, depth);
                if (length < 0)
                    return length;
                if (cb->element_name_end != NULL)
                    cb->element_name_end(s->error, s->object, (uint32_t)length, depth);
                if (failed(s))
                    return code(s);
                if (depth >= 0 && state == AFTER_TEXT)
                {
                    text_end(s, text_length);
                    if (failed(s))
                        return code(s);
                }
                if (depth >= MAX_DEPTH - 1)
                    return property_error_set(s->error, PROP_CODE(PROP_XML_TOODEEP));
                ++depth;
                for (;;)
                {
                    xml_lex_skip_space(lex);
                    c = xml_lex_peek(lex, 0);
                    if (c < 0)
                        return property_error_set(s->error, c);
                    if ((xml_char_class[c] & (XML_NAME_START | XML_NON_ASCII)) == 0)
                        break;
                    int32_t n = deliver_name(s, cb->attr_name, depth);
                    if (n < 0)
                        return n;
                    if (cb->attr_name_end != NULL)
                        cb->attr_name_end(s->error, s->object, (uint32_t)n, depth);
                    if (failed(s))
                        return code(s);
                    uint32_t pieces;
                    if ((n = read_attr_value(s, depth, NULL, 0, &pieces)) < 0)
                        return n;
                }
                int32_t r = xml_lex_match(s->error, lex, "/>");
                if (r < 0)
                    return r;
                if (r > 0)
                {
                    if (cb->start_tag_end != NULL)
                        cb->start_tag_end(s->error, s->object, (uint32_t)length, depth);
                    s->piece[0] = '\0';
                    if (!failed(s))
                        text_piece(s, 0, 0);
                    if (!failed(s))
                        text_end(s, 0);
                    if (!failed(s) && cb->end_name_end != NULL)
                        cb->end_name_end(s->error, s->object, (uint32_t)length, depth);
                    if (failed(s))
                        return code(s);
                    if (--depth < 0)
                        return 0;
                    state = AFTER_END_TAG;
                    continue;
                }
                if (c != '>')
                    return syntax(s);
                xml_lex_consume(lex, 1);
                if (cb->start_tag_end != NULL)
                    cb->start_tag_end(s->error, s->object, (uint32_t)length, depth);
                if (failed(s))
                    return code(s);
                state = AFTER_START_TAG;
                text_length = 0;
                continue;
            }
            if (next == '/')
            {
                if (depth < 0)
                    return syntax(s);
                if (state == AFTER_START_TAG)
                {
                    s->piece[0] = '\0';
                    text_piece(s, 0, 0);
                }
                if (!failed(s) && (state == AFTER_START_TAG || state == AFTER_TEXT))
                    text_end(s, text_length);
                if (failed(s))
                    return code(s);
                xml_lex_consume(lex, 2);
                int32_t length = deliver_name(s, cb->end_name, depth);
                if (length < 0)
                    return length;
                if (cb->end_name_end != NULL)
                    cb->end_name_end(s->error, s->object, (uint32_t)length, depth);
                if (failed(s))
                    return code(s);
                xml_lex_skip_space(lex);
                c = xml_lex_peek(lex, 0);
                if (c < 0)
                    return property_error_set(s->error, c);
                if (c != '>')
                    return syntax(s);
                xml_lex_consume(lex, 1);
                if (--depth < 0)
                    return 0;
                state = AFTER_END_TAG;
                continue;
            }
            if (depth < 0)
                return syntax(s);
            int32_t r = xml_lex_match(s->error, lex, "<![CDATA[");
            if (r < 0)
                return r;
            if (r > 0)
            {
                int done = 0;
                int first = 1;
                while (!done)
                {
                    int32_t n = xml_lex_cdata(s->error, lex, s->piece, &done);
                    if (n < 0)
                        return n;
                    if (state == AFTER_END_TAG)
                        continue;
                    if (n > 0 || first)
                    {
                        text_piece(s, (uint32_t)n, text_length);
                        if (failed(s))
                            return code(s);
                        text_length += (uint32_t)n;
                    }
                    first = 0;
                }
                if (state != AFTER_END_TAG)
                    state = AFTER_TEXT;
                continue;
            }
            r = xml_lex_match(s->error, lex, "<!--");
            if (r < 0)
                return r;
            if (r > 0)
            {
                if ((r = xml_lex_skip_comment(s->error, lex)) < 0)
                    return r;
                continue;
            }
            return syntax(s);
        }
        if (depth < 0)
            return syntax(s);
        /* Character data up to the next '<'. */
        for (;;)
        {
            int32_t n = xml_lex_chars(s->error, lex, XML_CHARDATA | XML_QUOTE | XML_APOS, s->piece);
            if (n < 0)
                return n;
            if (n > 0 && state != AFTER_END_TAG)
            {
                text_piece(s, (uint32_t)n, text_length);
                if (failed(s))
                    return code(s);
                text_length += (uint32_t)n;
            }
            c = xml_lex_peek(lex, 0);
            if (c < 0)
                return property_error_set(s->error, c);
            if (c == '<')
                break;
            if (n == 0 && c != '&')
                return property_error_set(s->error, PROP_CODE(PROP_XML_TOKEN));
        }
        if (state != AFTER_END_TAG)
            state = AFTER_TEXT;
    }
}

int32_t xml_parse_document(property_error* error, xml_parser* parser, void* object)
{
    parse_state* s = NULL;
    parse_state local;
    s = &local;
    s->error = error;
    s->parser = parser;
    s->cb = parser->callbacks;
    s->object = object;
    xml_lex* lex = &parser->lex;
    int32_t r = xml_lex_match(error, lex, "\xEF\xBB\xBF");
    if (r < 0)
        return r;
    r = xml_lex_match(error, lex, "<?xml");
    if (r < 0)
        return r;
    if (r > 0 && (r = read_declaration(s)) < 0)
        return r;
    if ((r = miscellany(s)) < 0)
        return r;
    for (;;)
    {
        r = xml_lex_match(error, lex, "<!DOCTYPE");
        if (r < 0)
            return r;
        if (r == 0)
            break;
        if ((r = skip_doctype(s)) < 0 || (r = miscellany(s)) < 0)
            return r;
    }
    int32_t c = xml_lex_peek(lex, 0);
    if (c < 0)
        return property_error_set(error, c);
    if (c != '<')
        return syntax(s);
    if ((r = parse_elements(s)) < 0)
        return r;
    if ((r = miscellany(s)) < 0)
        return r;
    return xml_lex_end(error, lex);
}
