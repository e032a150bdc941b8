/* SHA-1 (FIPS 180-4): start, compress and finish over the digest context. */
#include "sdk/win_lib/ozv2/ozv-mdigest.h"

void ozv_mdigest_pad(ozv_mdigest* context, int big_endian);

static uint32_t rotl(uint32_t x, uint32_t n)
{
    return (x << n) | (x >> (32u - n));
}

void sha1_start(ozv_mdigest* context)
{
    uint32_t* h = (uint32_t*)ozv_mdigest_state(context);
    h[0] = 0x67452301u;
    h[1] = 0xefcdab89u;
    h[2] = 0x98badcfeu;
    h[3] = 0x10325476u;
    h[4] = 0xc3d2e1f0u;
}

void sha1_compress(ozv_mdigest* context)
{
    uint32_t* h = (uint32_t*)ozv_mdigest_state(context);
    const uint8_t* block = context->data;
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t)block[4 * i] << 24 | (uint32_t)block[4 * i + 1] << 16 | (uint32_t)block[4 * i + 2] << 8 |
               (uint32_t)block[4 * i + 3];
    for (int i = 16; i < 80; ++i)
        w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f, k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5a827999u;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ed9eba1u;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdcu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xca62c1d6u;
        }
        uint32_t t = rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = t;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

const uint8_t* sha1_finish(ozv_mdigest* context)
{
    ozv_mdigest_pad(context, 1);
    uint32_t* h = (uint32_t*)ozv_mdigest_state(context);
    for (int i = 0; i < 5; ++i)
        h[i] = __builtin_bswap32(h[i]);
    return (const uint8_t*)h;
}
