/* Padded texts: NUL-terminated, 4-byte aligned and zero-filled to the end of the word that holds
   the terminator, so lengths and comparisons go a word at a time. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"

#include <string.h>

int32_t tfl_str32_len(const char* text)
{
    if (text == NULL)
        return 0;
    int32_t n = 0;
    while (text[n + 3] != 0)
        n += 4;
    for (int i = 0; i < 3; ++i)
        if (text[n] != 0)
            ++n;
        else
            break;
    return n;
}

int tfl_str32_equal(const char* a, const char* b)
{
    if (a == NULL || b == NULL)
        return a == b;
    for (int32_t i = 0;; i += 4)
    {
        if (memcmp(a + i, b + i, 4) != 0)
            return 0;
        if (a[i + 3] == 0)
            return 1;
    }
}

const char* tfl_str32_prepare(const char* text, char* buffer, int32_t size, int* owned)
{
    *owned = 0;
    if (text == NULL)
        return NULL;
    /* Always copied: whether the caller's bytes after the terminator are zero cannot be checked
       without reading past the end of its text. */
    size_t length = strlen(text);
    size_t padded = (length + 4) & ~(size_t)3;
    char* out = buffer;
    if (padded > (size_t)size)
    {
        out = (char*)tfl_malloc((int32_t)padded);
        if (out == NULL)
            return NULL;
        *owned = 1;
    }
    memcpy(out, text, length);
    memset(out + length, 0, padded - length);
    return out;
}

/* ---- Validation and layout ---------------------------------------------------------------- */

const char* tfl_str32_get_from_str(const char* text)
{
    if (((uintptr_t)text & 3u) != 0)
        ozv_log_fatal("tfl-string", "%s %p[%s] alignment error.", "tfl_str32_get_from_str", (const void*)text, text);
    size_t n = strlen(text);
    for (size_t i = n + 1; (i & 3u) != 0; ++i)
        if (text[i] != 0)
            ozv_log_fatal("tfl-string", "%s %p[%s] terminate error.", "tfl_str32_get_from_str", (const void*)text,
                          text);
    return text;
}

int32_t tfl_str32_pad(char* text)
{
    if (text == NULL)
        return 0;
    int32_t n = (int32_t)strlen(text);
    int32_t end = (n + 4) & ~3;
    memset(text + n, 0, (size_t)(end - n));
    return end;
}

int32_t tfl_str32_len_aligned(const char* text)
{
    if (text == NULL)
        return 0;
    int32_t n = 0;
    while (text[n] != 0)
        ++n;
    return n;
}

/* ---- Copies and appends ------------------------------------------------------------------- */

/* Plain length, never beyond the terminator. */
static int32_t plain_len(const char* text)
{
    return (int32_t)strlen(text);
}

/* Padded size of a padded text: through the first word whose fourth byte is NUL. */
static int32_t padded_size(const char* text)
{
    int32_t n = 0;
    while (text[n + 3] != 0)
        n += 4;
    return n + 4;
}

/* Stores count bytes of the source then NULs to the end of that word; the source holds at least
   count bytes. Returns the end of the written words. */
static int32_t store_words(char* dst, const char* src, int32_t count)
{
    int32_t end = (count + 4) & ~3;
    memcpy(dst, src, (size_t)count);
    memset(dst + count, 0, (size_t)(end - count));
    return end;
}

/* A text that does not fit: as much as the size holds, the last byte NUL. */
static int32_t cut_at(char* dst, const char* src, int32_t n, int32_t size)
{
    if (size <= 0)
        return size;
    int32_t count = n < size - 1 ? n : size - 1;
    memcpy(dst, src, (size_t)count);
    memset(dst + count, 0, (size_t)(size - count));
    return size;
}

/* Shared rule of the copies: the text of length n (needing its padded size) into the destination,
   or a heap block through the result pointer, or cut at the size. */
static int32_t copy_len(char* dst, const char* src, int32_t n, int32_t size, char** result)
{
    int32_t need = (n + 4) & ~3;
    if (result != NULL)
        *result = dst;
    if (need <= size)
        return store_words(dst, src, n);
    if (result != NULL)
    {
        char* block = (char*)tfl_malloc(need);
        if (block == NULL)
            return 0;
        *result = block;
        return store_words(block, src, n);
    }
    return cut_at(dst, src, n, size);
}

int32_t tfl_str32_copy(char* dst, const char* src, int32_t size, char** result)
{
    return copy_len(dst, src, plain_len(src), size, result);
}

int32_t tfl_str32_copy_assembled(char* dst, const char* src, int32_t size, char** result)
{
    int32_t n = plain_len(src);
    int32_t need = (n + 4) & ~3;
    if (need > size)
        return copy_len(dst, src, n, size, result);
    if (result != NULL)
        *result = dst;
    /* Each word built from up to four source bytes, little-endian, then stored at once. */
    for (int32_t i = 0; i < need; i += 4)
    {
        uint32_t word = 0;
        for (int32_t k = 0; k < 4 && i + k < n; ++k)
            word |= (uint32_t)(uint8_t)src[i + k] << (8 * k);
        uint8_t bytes[4] = {(uint8_t)word, (uint8_t)(word >> 8), (uint8_t)(word >> 16), (uint8_t)(word >> 24)};
        memcpy(dst + i, bytes, 4);
    }
    return need;
}

int32_t tfl_str32_copy_padded(char* dst, const char* src, int32_t size, char** result)
{
    int32_t need = padded_size(src);
    if (result != NULL)
        *result = dst;
    if (need <= size)
    {
        memcpy(dst, src, (size_t)need);
        return need;
    }
    return copy_len(dst, src, plain_len(src), size, result);
}

static int32_t copy_n_len(char* dst, const char* src, int32_t n, int32_t size, int32_t m, char** result)
{
    if (m < 0)
        m = 0;
    int32_t need = (m + 4) & ~3;
    if (result != NULL)
        *result = dst;
    if (need > size)
    {
        if (result != NULL)
        {
            char* block = (char*)tfl_malloc(need);
            if (block == NULL)
                return 0;
            *result = dst = block;
        }
        else
            return cut_at(dst, src, n < size - 1 ? n : size - 1, size);
    }
    return store_words(dst, src, n < m ? n : m);
}

int32_t tfl_str32_copy_n(char* dst, const char* src, int32_t size, int32_t max_length, char** result)
{
    int32_t n = (int32_t)strnlen(src, max_length < 0 ? 0 : (size_t)max_length);
    return copy_n_len(dst, src, n, size, max_length, result);
}

int32_t tfl_str32_copy_padded_n(char* dst, const char* src, int32_t size, int32_t max_length, char** result)
{
    /* A padded source may be read in whole words up to its terminator's word. */
    int32_t n = tfl_str32_len(src);
    return copy_n_len(dst, src, n, size, max_length, result);
}

/* The append family: bytes from p, the terminator's word NUL-filled, cut at the limit. */
static int32_t append_len(char* dst, int32_t p, const char* src, int32_t n, int32_t limit)
{
    if (p >= limit)
        return limit;
    int32_t end = (p + n + 4) & ~3;
    if (end > limit)
    {
        return p + cut_at(dst + p, src, n, limit - p);
    }
    memcpy(dst + p, src, (size_t)n);
    memset(dst + p + n, 0, (size_t)(end - p - n));
    return end;
}

int32_t tfl_str32_append_at(char* dst, int32_t position, const char* src, int32_t limit)
{
    return append_len(dst, position, src, position >= limit ? 0 : plain_len(src), limit);
}

int32_t tfl_str32_append_padded_at(char* dst, int32_t position, const char* src, int32_t limit)
{
    return append_len(dst, position, src, position >= limit ? 0 : tfl_str32_len(src), limit);
}

int32_t tfl_str32_append_n_at(char* dst, int32_t position, const char* src, int32_t limit, int32_t max_length)
{
    if (position >= limit)
        return limit;
    int32_t n = (int32_t)strnlen(src, max_length < 0 ? 0 : (size_t)max_length);
    return append_len(dst, position, src, n, limit);
}

int32_t tfl_str32_cat_padded(char* dst, const char* src, int32_t limit)
{
    return tfl_str32_append_padded_at(dst, tfl_str32_len(dst), src, limit);
}

int32_t tfl_str32_cat(char* dst, const char* src, int32_t limit)
{
    return tfl_str32_append_at(dst, tfl_str32_len(dst), src, limit);
}

static char* copy_case(char* dst, const char* src, int32_t size, int upper)
{
    int32_t words = size / 4;
    for (int32_t w = 0; w < words; ++w)
    {
        for (int k = 0; k < 4; ++k)
        {
            char c = src[w * 4 + k];
            if (upper && c >= 'a' && c <= 'z')
                c = (char)(c - 32);
            else if (!upper && c >= 'A' && c <= 'Z')
                c = (char)(c + 32);
            dst[w * 4 + k] = c;
        }
        if (src[w * 4 + 3] == 0)
            return dst;
    }
    if (size > 0)
        dst[size - 1] = 0;
    return dst;
}

char* tfl_str32_copy_lower(char* dst, const char* src, int32_t size)
{
    return copy_case(dst, src, size, 0);
}

char* tfl_str32_copy_upper(char* dst, const char* src, int32_t size)
{
    return copy_case(dst, src, size, 1);
}

int32_t tfl_str32_format_float(char* buffer, int32_t size, float value)
{
    int32_t n = ozv_snprintf(buffer, size, "%g", (double)value);
    if (strchr(buffer, 'e') != NULL)
        n = ozv_snprintf(buffer, size, "%f", (double)value);
    return n;
}

/* ---- UTF-8 -------------------------------------------------------------------------------- */

uint32_t tfl_utf8_pack(uint32_t code)
{
    code &= 0xFFFFu;
    if (code < 0x80u)
        return code;
    if (code < 0x800u)
        return 0xC080u | ((code & 0x7C0u) << 2) | (code & 0x3Fu);
    return 0xE08080u | ((code & 0xF000u) << 4) | ((code & 0xFC0u) << 2) | (code & 0x3Fu);
}

uint32_t tfl_utf8_unpack(uint32_t packed)
{
    if (packed >= 0x10000u)
        return ((packed & 0xF0000u) >> 4) | ((packed & 0x3F00u) >> 2) | (packed & 0x3Fu);
    if (packed < 0x100u)
        return packed;
    return ((packed & 0x1F00u) >> 2) | (packed & 0x3Fu);
}

int32_t tfl_utf8_char_size(const char* lead)
{
    uint8_t b = (uint8_t)*lead;
    if ((b & 0x80u) == 0)
        return 1;
    return (b & 0x20u) == 0 ? 2 : 3;
}

/* Bytes of the character at p, cut short by the terminator. */
static int32_t char_bytes(const char* p)
{
    int32_t size = tfl_utf8_char_size(p);
    int32_t n = 1;
    while (n < size && p[n] != 0)
        ++n;
    return n;
}

int32_t tfl_utf8_length(const char* text)
{
    if (text == NULL)
        return 0;
    int32_t count = 0;
    while (*text != 0)
    {
        text += char_bytes(text);
        ++count;
    }
    return count;
}

const char* tfl_utf8_char_at(const char* text, int32_t position)
{
    if (text == NULL)
        return NULL;
    if (position < 0)
        position = 0;
    for (int32_t i = 0; i < position; ++i)
    {
        if (*text == 0)
            return NULL;
        text += char_bytes(text);
    }
    return text;
}

uint32_t tfl_utf8_char_code(const char* lead)
{
    int32_t n = char_bytes(lead);
    uint32_t packed = 0;
    for (int32_t i = 0; i < n; ++i)
        packed = (packed << 8) | (uint8_t)lead[i];
    return packed;
}

char* tfl_utf8_put_char(uint32_t packed, char* dst, int32_t size)
{
    if (size <= 0)
        return dst;
    int32_t count = packed < 0x100u ? 1 : packed < 0x10000u ? 2 : 3;
    if (size <= count)
    {
        dst[0] = 0;
        return dst;
    }
    for (int32_t i = 0; i < count; ++i)
        dst[i] = (char)(packed >> (8 * (count - 1 - i)));
    dst[count] = 0;
    return dst;
}

static void pad_at(char* dst, int32_t position, int32_t size)
{
    int32_t end = (position + 4) & ~3;
    if (end > size)
        end = size;
    if (position < end)
        memset(dst + position, 0, (size_t)(end - position));
}

char* tfl_utf8_substring(const char* text, int32_t start, int32_t end, char* dst, int32_t position, int32_t size)
{
    pad_at(dst, position, size);
    if (text == NULL)
        return NULL;
    if (start < 0)
        start = 0;
    if (end >= 0 && end <= start)
        return dst;
    const char* from = tfl_utf8_char_at(text, start);
    if (from == NULL)
        return dst;
    int32_t bytes = -1;
    if (end >= 0)
    {
        const char* p = from;
        int32_t i = 0;
        for (; i < end - start && *p != 0; ++i)
            p += char_bytes(p);
        bytes = (int32_t)(p - from);
    }
    int32_t limit = size;
    int32_t written;
    if (bytes < 0)
        written = tfl_str32_append_at(dst, position, from, limit);
    else
        written = tfl_str32_append_n_at(dst, position, from, limit, bytes);
    (void)written;
    return dst;
}

/* Whether the pattern's bytes start at p, never reading past p's terminator. */
static int matches_at(const char* p, const char* pattern, size_t length)
{
    return strncmp(p, pattern, length) == 0;
}

int32_t tfl_utf8_index_of(int32_t* result, const char* text, const char* pattern)
{
    *result = -1;
    if (text == NULL || pattern == NULL || *text == 0)
        return 0;
    size_t length = strlen(pattern);
    for (int32_t i = 0; *text != 0; ++i)
    {
        if (matches_at(text, pattern, length))
        {
            *result = i;
            return 0;
        }
        text += char_bytes(text);
    }
    return 0;
}

int32_t tfl_utf8_last_index_of(int32_t* result, const char* text, const char* pattern, int32_t last)
{
    *result = -1;
    if (text == NULL || pattern == NULL || *text == 0)
        return 0;
    size_t length = strlen(pattern);
    for (int32_t i = 0; *text != 0; ++i)
    {
        if (matches_at(text, pattern, length))
            *result = i;
        if (i >= last)
            break;
        text += char_bytes(text);
    }
    return 0;
}

/* Case change of one character in place (bytes b[0..n)); the table of the player's texts. */
static void change_case_char(uint8_t* b, int32_t n, int upper)
{
    if (n == 1)
    {
        if (upper && b[0] >= 'a' && b[0] <= 'z')
            b[0] = (uint8_t)(b[0] - 0x20);
        else if (!upper && b[0] >= 'A' && b[0] <= 'Z')
            b[0] = (uint8_t)(b[0] + 0x20);
        return;
    }
    if (n == 3 && b[0] == 0xEF)
    {
        uint32_t c = ((uint32_t)b[1] << 8) | b[2];
        if (upper && c >= 0xBD81u && c <= 0xBD9Au)
        {
            b[1] = (uint8_t)(b[1] - 1);
            b[2] = (uint8_t)(b[2] + 0x20);
        }
        else if (!upper && c >= 0xBCA1u && c <= 0xBCBAu)
        {
            b[1] = (uint8_t)(b[1] + 1);
            b[2] = (uint8_t)(b[2] - 0x20);
        }
        return;
    }
    if (n != 2)
        return;
    uint32_t c = ((uint32_t)b[0] << 8) | b[1];
    if (upper && c >= 0xCEB1u && c <= 0xCF89u)
    {
        if (c == 0xCF82u)
            c = 0xCF83u;
        uint8_t first = (uint8_t)(c >> 8), second = (uint8_t)c;
        if ((second & 0x3Fu) < 0x20u)
        {
            second = (uint8_t)(second + 0x40);
            first = (uint8_t)(first - 1);
        }
        second = (uint8_t)(second - 0x20);
        b[0] = first;
        b[1] = second;
    }
    else if (!upper && c >= 0xCE91u && c <= 0xCEA9u && c != 0xCEA2u)
    {
        if (((b[1] + 0x20u) & 0x40u) != 0)
        {
            b[1] = (uint8_t)(b[1] - 0x20);
            b[0] = (uint8_t)(b[0] + 1);
        }
        else
            b[1] = (uint8_t)(b[1] + 0x20);
    }
}

int32_t tfl_utf8_change_case(const char* src, char* dst, int32_t size, uint8_t upper)
{
    if (src == NULL)
    {
        if (size >= 4)
            memset(dst, 0, 4);
        return 0;
    }
    tfl_str32_copy(dst, src, size, NULL);
    char* p = dst;
    while (*p != 0)
    {
        int32_t want = tfl_utf8_char_size(p);
        int32_t n = char_bytes(p);
        if (n < want)
            break; /* cut by the terminator: left as it is */
        change_case_char((uint8_t*)p, n, upper);
        p += n;
    }
    pad_at(dst, (int32_t)(p - dst) + (int32_t)strlen(p), size);
    return 0;
}

int tfl_utf8_is_xml_name(const char* text)
{
    if (text == NULL || *text == 0)
        return 0;
    int32_t length = tfl_utf8_length(text);
    uint16_t* units = (uint16_t*)tfl_malloc((2 * length + 5) & ~3);
    if (units == NULL)
        return 0;
    const char* p = text;
    for (int32_t i = 0; i < length; ++i)
    {
        units[i] = (uint16_t)tfl_utf8_unpack(tfl_utf8_char_code(p));
        p += char_bytes(p);
    }
    int ok = 1;
    for (int32_t i = 0; i < length && ok; ++i)
    {
        uint16_t u = units[i];
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || (u >= 0x80 && u <= 0xFEFF))
            continue;
        if (i > 0 && (u == '-' || u == '.' || (u >= '0' && u <= '9')))
            continue;
        ok = 0;
    }
    tfl_free(units);
    return ok;
}
