/* Null-tolerant memory copy, move, fill and compare. */
#include "sdk/win_lib/ozv2/ozv-string.h"

#include <string.h>

/* The C library picks the widest stride the addresses and length allow; the results are the
   same as byte-wise copies. */
void* ozv_memcpy(void* dst, const void* src, int32_t len)
{
    if (dst == NULL || src == NULL || len <= 0)
        return NULL;
    memcpy(dst, src, (size_t)len);
    return dst;
}

void* ozv_memmove(void* dst, const void* src, int32_t len)
{
    if (dst == NULL || src == NULL || len <= 0)
        return NULL;
    memmove(dst, src, (size_t)len);
    return dst;
}

void* ozv_memset(void* dst, int byte, uint32_t len)
{
    if (dst == NULL)
        return NULL;
    if (len > 0)
        memset(dst, byte, len);
    return dst;
}

int32_t ozv_memcmp(const void* a, const void* b, int32_t len)
{
    if (a == NULL || b == NULL)
    {
        if (a == b)
            return 0;
        return a == NULL ? -1 : 1;
    }
    const uint8_t* pa = (const uint8_t*)a;
    const uint8_t* pb = (const uint8_t*)b;
    for (int32_t i = 0; i < len; ++i)
    {
        if (pa[i] != pb[i])
            return (int32_t)pa[i] - (int32_t)pb[i];
    }
    return 0;
}
