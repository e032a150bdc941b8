/* RC4: the key-scheduling algorithm and the pseudo-random generation algorithm. */
#include "sdk/win_lib/ozv2/ozv-arcfour.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

void ozv_arc4_init(ozv_arc4* state, const void* key, int32_t key_length)
{
    static const uint8_t kZero = 0;
    const uint8_t* k = (const uint8_t*)key;
    if (key_length < 1 || key == NULL)
    {
        ozv_log_warning("arc4", "init: keylen<0");
        k = &kZero;
        key_length = 1;
    }
    for (int n = 0; n < 256; ++n)
        state->s[n] = (uint8_t)n;
    uint8_t j = 0;
    for (int n = 0; n < 256; ++n)
    {
        j = (uint8_t)(j + state->s[n] + k[n % key_length]);
        uint8_t t = state->s[n];
        state->s[n] = state->s[j];
        state->s[j] = t;
    }
    state->i = 0;
    state->j = 0;
}

static uint8_t next_byte(ozv_arc4* state)
{
    state->i = (uint8_t)(state->i + 1);
    state->j = (uint8_t)(state->j + state->s[state->i]);
    uint8_t t = state->s[state->i];
    state->s[state->i] = state->s[state->j];
    state->s[state->j] = t;
    return state->s[(uint8_t)(state->s[state->i] + state->s[state->j])];
}

void* ozv_arc4_crypt(ozv_arc4* state, void* output, const void* input, size_t length)
{
    uint8_t* out = (uint8_t*)output;
    const uint8_t* in = (const uint8_t*)input;
    for (size_t n = 0; n < length; ++n)
        out[n] = in[n] ^ next_byte(state);
    return out + length;
}

void ozv_arc4_skip(ozv_arc4* state, size_t length)
{
    for (size_t n = 0; n < length; ++n)
        next_byte(state);
}
