/* Padded texts: NUL-terminated, 4-byte aligned and zero-filled to the end of the word that holds
   the terminator, so lengths and comparisons go a word at a time. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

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
