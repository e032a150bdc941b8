/* Message digests (MD5, SHA-1, SHA-224, SHA-256, SHA-384, SHA-512) over data given in pieces, and
   small xorshift random generators. */
#ifndef OZV_MDIGEST_H
#define OZV_MDIGEST_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

enum
{
    OZV_MDIGEST_MD5 = 0,
    OZV_MDIGEST_SHA1 = 1,
    OZV_MDIGEST_SHA224 = 2,
    OZV_MDIGEST_SHA256 = 3,
    OZV_MDIGEST_SHA384 = 4,
    OZV_MDIGEST_SHA512 = 5
};

/* A digest context: the header, one block of buffered input, then the chaining state. The byte
   count is 64 bits wide. */
typedef struct ozv_mdigest
{
    uint16_t md_type;
    uint16_t md_fill;
    uint32_t reserved;
    uint64_t md_length;
    uint8_t data[]; /* the block buffer, then the state */
} ozv_mdigest;

typedef struct ozv_mdigest_algorithm
{
    void (*start)(ozv_mdigest* context);
    void (*compress)(ozv_mdigest* context);
    const uint8_t* (*finish)(ozv_mdigest* context);
    uint16_t context_size;
    uint16_t digest_size;
    uint32_t block_size;
} ozv_mdigest_algorithm;

extern const ozv_mdigest_algorithm ozv_mdigest_table[6];

ozv_mdigest* ozv_mdigest_create(uint32_t algorithm);
ozv_mdigest* ozv_mdigest_create_local(uint32_t algorithm, void* buffer, uint32_t size);
void ozv_mdigest_reset(ozv_mdigest* context);
void ozv_mdigest_destroy(ozv_mdigest* context);
void ozv_mdigest_update(ozv_mdigest* context, const void* data, size_t length);
uint32_t ozv_mdigest_finish(ozv_mdigest* context, void* out, uint32_t out_size);
uint32_t ozv_mdigest_calc(uint32_t algorithm, const void* data, size_t length, void* out, uint32_t out_size);

/* The state words of a context (after the block buffer). */
void* ozv_mdigest_state(ozv_mdigest* context);

/* Random generators: kinds 0 to 4 are xorshift generators of 1 to 5 words that the caller seeds;
   kind 5 keeps eight words and an index. */
typedef struct ozv_random_kind
{
    void (*seed)(uint32_t* state);
    uint32_t (*step)(uint32_t* state);
    uint32_t state_size;
    uint32_t words;
} ozv_random_kind;

extern const ozv_random_kind ozv_random_kinds[6];
uint32_t ozv_random_next(uint32_t kind, uint32_t* state);

#define OZV_RANDOM_DEFAULT_SEED 0x2545F491u

typedef struct ozv_random_record
{
    uint32_t seed;
    uint32_t values[2];
} ozv_random_record;

uint32_t ozv_random_reseed(ozv_random_record* record, uint32_t seed);

OZV_EXTERN_C_END

#endif
