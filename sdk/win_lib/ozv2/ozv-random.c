/* Small xorshift random generators. All words are 32-bit unsigned; shifts are logical. */
#include "sdk/win_lib/ozv2/ozv-mdigest.h"

static uint32_t step0(uint32_t* s)
{
    uint32_t x = s[0];
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s[0] = x;
    return x;
}

static uint32_t step1(uint32_t* s)
{
    uint32_t t = s[0] ^ (s[0] << 10);
    t ^= t >> 13;
    s[0] = s[1];
    s[1] = s[1] ^ (s[1] >> 10) ^ t;
    return s[1];
}

static uint32_t step2(uint32_t* s)
{
    uint32_t t = s[0] ^ (s[0] << 10);
    t ^= t >> 1;
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[2] ^ (s[2] >> 26) ^ t;
    return s[2];
}

static uint32_t step3(uint32_t* s)
{
    uint32_t t = s[0] ^ (s[0] << 11);
    t ^= t >> 8;
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[3] ^ (s[3] >> 19) ^ t;
    return s[3];
}

static uint32_t step4(uint32_t* s)
{
    uint32_t t = s[0] ^ (s[0] << 2);
    t ^= t >> 1;
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    s[3] = s[4];
    s[4] = s[4] ^ (s[4] >> 4) ^ t;
    return s[4];
}

static void seed5(uint32_t* s)
{
    s[8] = 0;
}

static uint32_t step5(uint32_t* s)
{
    uint32_t i = s[8] & 7u;
    uint32_t a = s[(i + 7) & 7];
    a ^= a << 13;
    a ^= a << 9;
    uint32_t b = s[(i + 4) & 7];
    b ^= b << 7;
    uint32_t c = s[(i + 3) & 7];
    c ^= c >> 3;
    uint32_t d = s[(i + 1) & 7];
    d ^= d >> 10;
    uint32_t e = s[i];
    e ^= e >> 7;
    e ^= e << 24;
    uint32_t result = a ^ b ^ c ^ d ^ e;
    s[i] = result;
    s[8] = (i + 1) & 7u;
    return result;
}

const ozv_random_kind ozv_random_kinds[6] = {
    {NULL, step0, 4, 1}, {NULL, step1, 8, 2}, {NULL, step2, 12, 3},
    {NULL, step3, 16, 4}, {NULL, step4, 20, 5}, {seed5, step5, 36, 9},
};

uint32_t ozv_random_next(uint32_t kind, uint32_t* state)
{
    return kind < 6 && state != NULL ? ozv_random_kinds[kind].step(state) : 0;
}

uint32_t ozv_random_reseed(ozv_random_record* record, uint32_t seed)
{
    if (record == NULL)
        return 0;
    if (seed == 0)
        seed = OZV_RANDOM_DEFAULT_SEED;
    uint32_t previous = record->seed;
    record->seed = seed;
    uint32_t state[2] = {0, seed};
    record->values[0] = step1(state);
    record->values[1] = step1(state);
    step1(state);
    return previous;
}
