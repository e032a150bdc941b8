/* The library's own streaming XML parser: a tokenizer over the property input stream and a parser
   that reports names, attribute values and text in pieces to a table of callbacks. */
#ifndef OZV_PROPERTY_XML_H
#define OZV_PROPERTY_XML_H

#include "sdk/win_lib/ozv2/property/property-internal.h"

OZV_EXTERN_C_BEGIN

#define XML_NAME_PIECE 64u
#define XML_TEXT_PIECE 512u

/* Character classes. */
enum
{
    XML_NAME_TAIL = 0x01,
    XML_NAME_START = 0x02,
    XML_NON_ASCII = 0x04,
    XML_SPACE = 0x08,
    XML_CHARDATA = 0x10,
    XML_QUOTE = 0x20,
    XML_APOS = 0x40,
    XML_FORBIDDEN = 0x80
};
extern const uint8_t xml_char_class[256];

/* Checks a run of bytes in the current encoding: how many leading bytes form complete, valid
   characters, or -1 when the run holds an invalid one. */
typedef int32_t (*xml_validator)(const uint8_t* bytes, uint32_t length);

typedef struct xml_lex
{
    xml_validator validator;
    property_istream* in;
    uint32_t encoding;
    uint32_t position;
} xml_lex;

typedef void (*xml_piece_fn)(property_error* error, void* object, const char* piece, uint32_t length, uint32_t offset,
                             int32_t depth);
typedef void (*xml_end_fn)(property_error* error, void* object, uint32_t length, int32_t depth);

typedef struct xml_callbacks
{
    xml_piece_fn element_name;
    xml_end_fn element_name_end;
    xml_end_fn start_tag_end;
    xml_piece_fn attr_name;
    xml_end_fn attr_name_end;
    xml_piece_fn attr_value;
    xml_end_fn attr_value_end;
    xml_piece_fn end_name;
    xml_end_fn end_name_end;
    xml_piece_fn text;
    xml_end_fn text_end;
} xml_callbacks;

typedef struct xml_parser
{
    const xml_callbacks* callbacks;
    xml_lex lex;
} xml_parser;

int32_t xml_lex_init(xml_lex* lex, property_istream* in);
int32_t xml_lex_set_encoding(xml_lex* lex, uint32_t encoding);
/* Consumes a literal when the input starts with it: its length, 0 when not, or a code. */
int32_t xml_lex_match(property_error* error, xml_lex* lex, const char* literal);
int32_t xml_lex_skip_space(xml_lex* lex);
/* Up to 64 name characters into buffer; first: no name starts with a non-start character. */
int32_t xml_lex_name(property_error* error, xml_lex* lex, char* buffer, int first);
/* Up to 512 bytes of the class mask into buffer (zero-terminated), references replaced. */
int32_t xml_lex_chars(property_error* error, xml_lex* lex, uint8_t mask, char* buffer);
/* Up to 512 bytes of a CDATA section; *done is set once its "]]>" has been consumed. */
int32_t xml_lex_cdata(property_error* error, xml_lex* lex, char* buffer, int* done);
int32_t xml_lex_skip_comment(property_error* error, xml_lex* lex);
int32_t xml_lex_skip_pi(property_error* error, xml_lex* lex);
int32_t xml_lex_end(property_error* error, xml_lex* lex);
/* The next byte without consuming it, or a code. */
int32_t xml_lex_peek(xml_lex* lex, uint32_t k);
void xml_lex_consume(xml_lex* lex, uint32_t n);

int32_t xml_parse_document(property_error* error, xml_parser* parser, void* object);

OZV_EXTERN_C_END

#endif
