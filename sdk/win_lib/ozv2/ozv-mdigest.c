/* The digest front end: algorithm table, contexts, block buffering and the result rules. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-mdigest.h"

void md5_start(ozv_mdigest*);
void md5_compress(ozv_mdigest*);
const uint8_t* md5_finish(ozv_mdigest*);
void sha1_start(ozv_mdigest*);
void sha1_compress(ozv_mdigest*);
const uint8_t* sha1_finish(ozv_mdigest*);
void sha224_start(ozv_mdigest*);
void sha256_start(ozv_mdigest*);
void sha256_compress(ozv_mdigest*);
const uint8_t* sha256_finish(ozv_mdigest*);
void sha384_start(ozv_mdigest*);
void sha512_start(ozv_mdigest*);
void sha512_compress(ozv_mdigest*);
const uint8_t* sha512_finish(ozv_mdigest*);

#define HEADER sizeof(ozv_mdigest)

const ozv_mdigest_algorithm ozv_mdigest_table[6] = {
    {md5_start, md5_compress, md5_finish, HEADER + 64 + 16, 16, 64},
    {sha1_start, sha1_compress, sha1_finish, HEADER + 64 + 20, 20, 64},
    {sha224_start, sha256_compress, sha256_finish, HEADER + 64 + 32, 28, 64},
    {sha256_start, sha256_compress, sha256_finish, HEADER + 64 + 32, 32, 64},
    {sha384_start, sha512_compress, sha512_finish, HEADER + 128 + 64, 48, 128},
    {sha512_start, sha512_compress, sha512_finish, HEADER + 128 + 64, 64, 128},
};

void* ozv_mdigest_state(ozv_mdigest* context)
{
    return context->data + ozv_mdigest_table[context->md_type].block_size;
}

void ozv_mdigest_reset(ozv_mdigest* context)
{
    if (context == NULL)
        return;
    context->md_fill = 0;
    context->md_length = 0;
    ozv_mdigest_table[context->md_type].start(context);
}

ozv_mdigest* ozv_mdigest_create(uint32_t algorithm)
{
    if (algorithm > 5)
    {
        ozv_log_warning("mdigest", "cannot operator '%u'", algorithm);
        return NULL;
    }
    ozv_mdigest* context = (ozv_mdigest*)ozv_gheap_alloc(NULL, ozv_mdigest_table[algorithm].context_size, 16);
    if (context == NULL)
        return NULL;
    context->md_type = (uint16_t)algorithm;
    ozv_mdigest_reset(context);
    return context;
}

ozv_mdigest* ozv_mdigest_create_local(uint32_t algorithm, void* buffer, uint32_t size)
{
    if (algorithm >= 6)
    {
        ozv_log_warning("mdigest", "cannot operator '%u'", algorithm);
        return NULL;
    }
    uintptr_t start = (uintptr_t)buffer;
    uintptr_t aligned = (start + 15u) & ~(uintptr_t)15u;
    int32_t remaining = (int32_t)size - (int32_t)(aligned - start);
    uint32_t needed = ozv_mdigest_table[algorithm].context_size;
    if (buffer == NULL || remaining < (int32_t)needed)
    {
        ozv_log_warning("mdigest", "too few memory %p:%d(%u)", (void*)aligned, remaining, needed);
        return NULL;
    }
    ozv_mdigest* context = (ozv_mdigest*)aligned;
    context->md_type = (uint16_t)algorithm;
    ozv_mdigest_reset(context);
    return context;
}

void ozv_mdigest_destroy(ozv_mdigest* context)
{
    if (context == NULL)
        return;
    ozv_mdigest_reset(context);
    ozv_gheap_free(context);
}

void ozv_mdigest_update(ozv_mdigest* context, const void* data, size_t length)
{
    if (context == NULL || (data == NULL && length > 0))
        return;
    const ozv_mdigest_algorithm* a = &ozv_mdigest_table[context->md_type];
    const uint8_t* p = (const uint8_t*)data;
    uint32_t block = a->block_size;
    context->md_length += length;
    if (context->md_fill > 0)
    {
        size_t room = block - context->md_fill;
        size_t n = length < room ? length : room;
        memcpy(context->data + context->md_fill, p, n);
        context->md_fill = (uint16_t)(context->md_fill + n);
        p += n;
        length -= n;
        if (context->md_fill < block)
            return;
        a->compress(context);
        context->md_fill = 0;
    }
    while (length >= block)
    {
        memcpy(context->data, p, block);
        a->compress(context);
        p += block;
        length -= block;
    }
    memcpy(context->data, p, length);
    context->md_fill = (uint16_t)length;
}

uint32_t ozv_mdigest_finish(ozv_mdigest* context, void* out, uint32_t out_size)
{
    if (context == NULL)
        return 0;
    const ozv_mdigest_algorithm* a = &ozv_mdigest_table[context->md_type];
    if (out_size < a->digest_size)
    {
        ozv_mdigest_reset(context);
        return 0;
    }
    const uint8_t* digest = a->finish(context);
    if (out != NULL)
        memcpy(out, digest, a->digest_size);
    ozv_mdigest_reset(context);
    return a->digest_size;
}

uint32_t ozv_mdigest_calc(uint32_t algorithm, const void* data, size_t length, void* out, uint32_t out_size)
{
    _Alignas(16) uint8_t buffer[216];
    ozv_mdigest* context = ozv_mdigest_create_local(algorithm, buffer, sizeof buffer);
    if (context == NULL)
    {
        ozv_log_warning("mdigest", "create_local failed. sz=%u", (uint32_t)sizeof buffer);
        return 0;
    }
    ozv_mdigest_update(context, data, length);
    return ozv_mdigest_finish(context, out, out_size);
}

/* Padding shared by every algorithm: 0x80, zeros up to the length field, then the bit count. */
void ozv_mdigest_pad(ozv_mdigest* context, int big_endian)
{
    const ozv_mdigest_algorithm* a = &ozv_mdigest_table[context->md_type];
    uint64_t bits = context->md_length * 8u;
    uint32_t field = a->block_size == 128 ? 16u : 8u;
    uint32_t target = a->block_size - field;
    uint8_t pad[128 + 16];
    memset(pad, 0, sizeof pad);
    pad[0] = 0x80;
    uint32_t fill = (uint32_t)context->md_fill;
    uint32_t zeros = fill < target ? target - fill - 1u : a->block_size + target - fill - 1u;
    uint64_t saved = context->md_length;
    ozv_mdigest_update(context, pad, 1u + zeros);
    uint8_t length[16];
    memset(length, 0, sizeof length);
    for (uint32_t i = 0; i < 8; ++i)
    {
        uint8_t byte = (uint8_t)(bits >> (8 * i));
        if (big_endian)
            length[field - 1u - i] = byte;
        else
            length[i] = byte;
    }
    ozv_mdigest_update(context, length, field);
    context->md_length = saved;
}
