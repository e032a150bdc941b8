/* String routines and the character-class table. Comparisons use unsigned byte values, and a
   null text sorts before any other. */
#include "sdk/win_lib/ozv2/ozv-string.h"

#define C OZV_CT_CONTROL
#define S OZV_CT_SPACE
#define P OZV_CT_PRINT
#define D (OZV_CT_DIGIT | OZV_CT_XDIGIT | OZV_CT_PRINT)
#define UX (OZV_CT_UPPER | OZV_CT_ALPHA | OZV_CT_XDIGIT | OZV_CT_PRINT)
#define LX (OZV_CT_LOWER | OZV_CT_ALPHA | OZV_CT_XDIGIT | OZV_CT_PRINT)
#define U (OZV_CT_UPPER | OZV_CT_ALPHA | OZV_CT_PRINT)
#define L (OZV_CT_LOWER | OZV_CT_ALPHA | OZV_CT_PRINT)

/* The blank carries the control bit as well as space and printable. */
const uint8_t ozv_ctype_table[256] = {
    C, C, C, C, C, C, C, C, C, C | S, C | S, C | S, C | S, C | S, C, C,
    C, C, C, C, C, C, C, C, C, C, C, C, C, C, C, C,
    C | S | P, P, P, P, P, P, P, P, P, P, P, P, P, P, P, P,
    D, D, D, D, D, D, D, D, D, D, P, P, P, P, P, P,
    P, UX, UX, UX, UX, UX, UX, U, U, U, U, U, U, U, U, U,
    U, U, U, U, U, U, U, U, U, U, U, P, P, P, P, P,
    P, LX, LX, LX, LX, LX, LX, L, L, L, L, L, L, L, L, L,
    L, L, L, L, L, L, L, L, L, L, L, P, P, P, P, C,
};

#undef C
#undef S
#undef P
#undef D
#undef UX
#undef LX
#undef U
#undef L

static int has_class(int ch, int bits)
{
    return (ozv_ctype_table[(uint8_t)ch] & bits) != 0;
}

int ozv_isalnum(int ch) { return has_class(ch, OZV_CT_ALPHA | OZV_CT_DIGIT); }
int ozv_isspace(int ch) { return has_class(ch, OZV_CT_SPACE); }
int ozv_isxdigit(int ch) { return has_class(ch, OZV_CT_XDIGIT); }
int ozv_isalpha(int ch) { return has_class(ch, OZV_CT_ALPHA); }
int ozv_isdigit(int ch) { return has_class(ch, OZV_CT_DIGIT); }

int ozv_tolower(int ch)
{
    uint8_t c = (uint8_t)ch;
    return has_class(c, OZV_CT_UPPER) ? c + 32 : c;
}

int ozv_digit_value(int ch)
{
    uint8_t c = (uint8_t)ch;
    return (c >= '0' && c <= '9') ? c - '0' : -1;
}

int ozv_xdigit_value(int ch)
{
    uint8_t c = (uint8_t)ch;
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

static int null_order(const char* a, const char* b)
{
    if (a == b)
        return 0;
    return a == NULL ? -1 : 1;
}

int32_t ozv_strlen(const char* text)
{
    if (text == NULL)
        return 0;
    int32_t n = 0;
    while (text[n] != '\0')
        ++n;
    return n;
}

int32_t ozv_strncmp(const char* a, const char* b, int32_t n)
{
    if (a == NULL || b == NULL)
        return null_order(a, b);
    for (int32_t i = 0; i < n; ++i)
    {
        uint8_t ca = (uint8_t)a[i];
        uint8_t cb = (uint8_t)b[i];
        if (ca != cb)
            return (int32_t)ca - (int32_t)cb;
        if (ca == 0)
            break;
    }
    return 0;
}

int32_t ozv_strcmp(const char* a, const char* b)
{
    return ozv_strncmp(a, b, INT32_MAX);
}

int32_t ozv_strncasecmp(const char* a, const char* b, int32_t n)
{
    if (a == NULL || b == NULL)
        return null_order(a, b);
    for (int32_t i = 0; i < n; ++i)
    {
        uint8_t ca = (uint8_t)a[i];
        uint8_t cb = (uint8_t)b[i];
        if (cb == 0)
            return ca; /* b ended first: a's character as it stands */
        int la = ozv_tolower(ca);
        int lb = ozv_tolower(cb);
        if (la != lb)
            return la - lb;
    }
    return 0;
}

int32_t ozv_strcasecmp(const char* a, const char* b)
{
    return ozv_strncasecmp(a, b, INT32_MAX);
}

char* ozv_strchr(const char* text, int ch)
{
    if (text == NULL)
        return NULL;
    char c = (char)ch;
    for (;; ++text)
    {
        if (*text == c)
            return (char*)text;
        if (*text == '\0')
            return NULL;
    }
}

char* ozv_strrchr(const char* text, int ch)
{
    if (text == NULL)
        return NULL;
    char c = (char)ch;
    const char* found = NULL;
    for (;; ++text)
    {
        if (*text == c)
            found = text;
        if (*text == '\0')
            return (char*)found;
    }
}

char* ozv_strstr(const char* text, const char* sought)
{
    if (text == NULL || sought == NULL)
        return NULL;
    int32_t k = ozv_strlen(sought);
    if (k == 0)
        return (char*)text;
    const char* at = text;
    while ((at = ozv_strchr(at, sought[0])) != NULL)
    {
        if (ozv_strncmp(at, sought, k) == 0)
            return (char*)at;
        ++at;
    }
    return NULL;
}

int32_t ozv_strlcpy(char* dst, const char* src, int32_t size)
{
    if (dst == NULL || src == NULL || size < 1)
        return 0;
    for (int32_t i = 0; i < size; ++i)
    {
        dst[i] = src[i];
        if (src[i] == '\0')
            return i;
    }
    dst[size - 1] = '\0';
    return size;
}

char* ozv_strncat(char* dst, int32_t size, const char* src, int32_t count)
{
    if (dst == NULL || src == NULL || count <= 0)
        return NULL;
    int32_t len = 0;
    while (len < size && dst[len] != '\0')
        ++len;
    int32_t room = size - len;
    if (room <= 0)
        return NULL;
    int32_t m = room < count ? room : count;
    for (int32_t i = 0; i < m; ++i)
    {
        dst[len + i] = src[i];
        if (src[i] == '\0')
            return dst;
    }
    if (m < room)
        dst[len + m] = '\0';
    else
        dst[len + room - 1] = '\0';
    return dst;
}
