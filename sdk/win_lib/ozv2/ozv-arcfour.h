/* The RC4 stream cipher over a caller-owned state. */
#ifndef OZV_ARCFOUR_H
#define OZV_ARCFOUR_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

typedef struct ozv_arc4
{
    uint8_t s[256];
    uint8_t i;
    uint8_t j;
} ozv_arc4;

void ozv_arc4_init(ozv_arc4* state, const void* key, int32_t key_length);
void* ozv_arc4_crypt(ozv_arc4* state, void* output, const void* input, size_t length);
void ozv_arc4_skip(ozv_arc4* state, size_t length);

OZV_EXTERN_C_END

#endif
