/* Compressed streams: resumable compression objects in the calling style of a zlib stream. The
   caller points the object at an input and an output buffer and calls operate; the object takes
   and gives as much as both allow and keeps its place across calls. A negative avail_in closes
   the input. Two operators share one LZ77 (LZSS) format with a 4096-byte window. The same family
   holds the CRC-16/X-25. */
#ifndef OZV_CSTREAM_H
#define OZV_CSTREAM_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

enum
{
    OZV_CSTREAM_LZ77_INFLATE = 0,
    OZV_CSTREAM_LZ77_DEFLATE = 1
};

/* Status: 1 running, 0 ended normally, 2 ended abnormally (input closed before the end mark). */
typedef struct ozv_cstream
{
    uint8_t* next_out;
    const uint8_t* next_in;
    int32_t avail_out;
    int32_t avail_in;
    uint8_t reserved[8];
    int8_t status;
    uint8_t op;
    uint8_t mark;
} ozv_cstream;

ozv_cstream* ozv_cstream_create(uint32_t op);
void ozv_cstream_reset(ozv_cstream* stream);
/* 1 when the stream has reached its end, 0 when input or output ran out. */
int32_t ozv_cstream_operate(ozv_cstream* stream);
int32_t ozv_cstream_finish(ozv_cstream* stream);
void ozv_cstream_destroy(ozv_cstream* stream);
void cstream_init(ozv_cstream* stream, uint32_t op);

/* CRC-16/X-25, chained: pass 0 first and each result to the next call. */
uint16_t ozv_crc16(uint16_t crc, const void* bytes, int32_t length);

/* The operators' entries. */
size_t lz77_inflate_size(void);
void lz77_inflate_init(ozv_cstream* stream);
int32_t lz77_inflate_main(ozv_cstream* stream);
int32_t lz77_inflate_finish(ozv_cstream* stream);
size_t lz77_deflate_size(void);
void lz77_deflate_init(ozv_cstream* stream);
int32_t lz77_deflate_main(ozv_cstream* stream);
int32_t lz77_deflate_finish(ozv_cstream* stream);

OZV_EXTERN_C_END

#endif
