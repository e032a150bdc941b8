/* The LZ77 (LZSS) operators. The format: groups of a flag byte (bit i set: item i is a literal)
   and up to eight items; a pair is a big-endian word, distance in its upper 12 bits and length - 3
   in its low nibble; distance 0 is the end mark. Both sides keep a 4096-byte window that starts as
   zero bytes with the write position at 4078. Both operators are resumable at every byte. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-cstream.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#define N 4096
#define F 18
#define THRESHOLD 3
#define NIL N
#define START (N - F)

static const char kUnit[] = "ozv-cstream-lz77";

/* ---- Decompression ---- */

enum
{
    IN_NEXT,
    IN_FLAG,
    IN_ITEM,
    IN_LITERAL,
    IN_PAIR,
    IN_COPY,
    IN_DONE
};

typedef struct lz77_inflater
{
    ozv_cstream s;
    uint16_t pos;
    uint16_t flags;
    uint16_t src;
    uint8_t state;
    uint8_t pending;
    uint8_t count;
    uint8_t length;
    uint8_t window[N];
} lz77_inflater;

size_t lz77_inflate_size(void)
{
    return sizeof(lz77_inflater);
}

void lz77_inflate_init(ozv_cstream* stream)
{
    lz77_inflater* z = (lz77_inflater*)stream;
    z->pos = START;
    z->flags = 0;
    z->state = IN_NEXT;
}

int32_t lz77_inflate_main(ozv_cstream* stream)
{
    lz77_inflater* z = (lz77_inflater*)stream;
    const uint8_t* in = stream->next_in;
    uint8_t* out = stream->next_out;
    int32_t avail_in = stream->avail_in;
    int32_t avail_out = stream->avail_out;
    uint32_t pos = z->pos;
    uint32_t flags = z->flags;
    uint8_t state = z->state;
    int32_t result = 0;

/* Takes the next input byte, or leaves: 0 while more input may come, 1 once it is closed. */
#define NEED_INPUT(byte)                                                                                           \
    if (avail_in <= 0)                                                                                             \
    {                                                                                                              \
        if (avail_in < 0)                                                                                          \
        {                                                                                                          \
            stream->status = 2;                                                                                    \
            state = IN_DONE;                                                                                       \
            result = 1;                                                                                            \
        }                                                                                                          \
        goto leave;                                                                                                \
    }                                                                                                              \
    byte = *in++;                                                                                                  \
    --avail_in;

    for (;;)
    {
        switch (state)
        {
        case IN_NEXT:
            flags >>= 1;
            state = (flags & 0x100u) ? IN_ITEM : IN_FLAG;
            break;
        case IN_FLAG:
        {
            uint8_t c;
            NEED_INPUT(c);
            flags = 0xFF00u | c;
            state = IN_ITEM;
            break;
        }
        case IN_ITEM:
        {
            uint8_t c;
            NEED_INPUT(c);
            z->pending = c;
            state = (flags & 1u) ? IN_LITERAL : IN_PAIR;
            break;
        }
        case IN_LITERAL:
            if (avail_out <= 0)
                goto leave;
            *out++ = z->pending;
            --avail_out;
            z->window[pos] = z->pending;
            pos = (pos + 1) & (N - 1);
            state = IN_NEXT;
            break;
        case IN_PAIR:
        {
            uint8_t c;
            NEED_INPUT(c);
            uint32_t v = (uint32_t)z->pending << 8 | c;
            uint32_t distance = v >> 4;
            if (distance == 0)
            {
                stream->status = 0;
                state = IN_DONE;
                result = 1;
                goto leave;
            }
            z->src = (uint16_t)((pos - distance) & (N - 1));
            z->length = (uint8_t)((v & 0x0Fu) + THRESHOLD);
            z->count = 0;
            state = IN_COPY;
            break;
        }
        case IN_COPY:
        {
            uint32_t count = z->count;
            uint32_t length = z->length;
            uint32_t src = z->src;
            while (count < length && avail_out > 0)
            {
                uint8_t b = z->window[(src + count) & (N - 1)];
                *out++ = b;
                --avail_out;
                z->window[pos] = b;
                pos = (pos + 1) & (N - 1);
                ++count;
            }
            z->count = (uint8_t)count;
            if (count < length)
                goto leave;
            state = IN_NEXT;
            break;
        }
        default:
            result = 1;
            goto leave;
        }
    }
#undef NEED_INPUT
leave:
    stream->next_in = in;
    stream->next_out = out;
    stream->avail_in = avail_in;
    stream->avail_out = avail_out;
    z->pos = (uint16_t)pos;
    z->flags = (uint16_t)flags;
    z->state = state;
    return result;
}

int32_t lz77_inflate_finish(ozv_cstream* stream)
{
    return stream->status;
}

/* ---- Compression: the classic LZSS binary-tree match finder in a six-state automaton ---- */

enum
{
    DE_INIT = 0,
    DE_FILL = 1,
    DE_ENCODE = 2,
    DE_FLUSH = 3,
    DE_ADVANCE = 4,
    DE_DONE = 5
};

typedef struct lz77_deflater
{
    ozv_cstream s;
    uint8_t text[N + F - 1];
    int16_t lson[N + 1];
    int16_t rson[N + 257];
    int16_t dad[N + 1];
    int32_t loop;
    int32_t last_match_length;
    int32_t match_length;
    int32_t match_position;
    int32_t s_pos;
    int32_t r_pos;
    int32_t lookahead;
    uint8_t code[17];
    uint8_t code_length;
    uint8_t mask;
    uint8_t counter;
    uint8_t flush_next;
    uint8_t state;
} lz77_deflater;

size_t lz77_deflate_size(void)
{
    return sizeof(lz77_deflater);
}

void lz77_deflate_init(ozv_cstream* stream)
{
    ((lz77_deflater*)stream)->state = DE_INIT;
}

static void insert_node(lz77_deflater* z, int32_t r)
{
    int32_t cmp = 1;
    const uint8_t* key = &z->text[r];
    int32_t p = N + 1 + key[0];
    z->rson[r] = z->lson[r] = NIL;
    z->match_length = 0;
    for (;;)
    {
        if (cmp >= 0)
        {
            if (z->rson[p] != NIL)
                p = z->rson[p];
            else
            {
                z->rson[p] = (int16_t)r;
                z->dad[r] = (int16_t)p;
                return;
            }
        }
        else
        {
            if (z->lson[p] != NIL)
                p = z->lson[p];
            else
            {
                z->lson[p] = (int16_t)r;
                z->dad[r] = (int16_t)p;
                return;
            }
        }
        int32_t i = 1;
        const uint8_t* other = &z->text[p];
        for (; i < F; ++i)
            if ((cmp = (int32_t)key[i] - (int32_t)other[i]) != 0)
                break;
        if (i > z->match_length)
        {
            z->match_position = p;
            if ((z->match_length = i) >= F)
                break;
        }
    }
    /* A full match: the new string takes the old node's place. */
    z->dad[r] = z->dad[p];
    z->lson[r] = z->lson[p];
    z->rson[r] = z->rson[p];
    z->dad[z->lson[p]] = (int16_t)r;
    z->dad[z->rson[p]] = (int16_t)r;
    if (z->rson[z->dad[p]] == p)
        z->rson[z->dad[p]] = (int16_t)r;
    else
        z->lson[z->dad[p]] = (int16_t)r;
    z->dad[p] = NIL;
}

static void delete_node(lz77_deflater* z, int32_t p)
{
    int32_t q;
    if (z->dad[p] == NIL)
        return;
    if (z->rson[p] == NIL)
        q = z->lson[p];
    else if (z->lson[p] == NIL)
        q = z->rson[p];
    else
    {
        q = z->lson[p];
        if (z->rson[q] != NIL)
        {
            do
                q = z->rson[q];
            while (z->rson[q] != NIL);
            z->rson[z->dad[q]] = z->lson[q];
            z->dad[z->lson[q]] = z->dad[q];
            z->lson[q] = z->lson[p];
            z->dad[z->lson[p]] = (int16_t)q;
        }
        z->rson[q] = z->rson[p];
        z->dad[z->rson[p]] = (int16_t)q;
    }
    z->dad[q] = z->dad[p];
    if (z->rson[z->dad[p]] == p)
        z->rson[z->dad[p]] = (int16_t)q;
    else
        z->lson[z->dad[p]] = (int16_t)q;
    z->dad[p] = NIL;
}

static void clear_group(lz77_deflater* z)
{
    z->code[0] = 0;
    z->code_length = 1;
    z->mask = 1;
}

static uint8_t step_init(lz77_deflater* z)
{
    for (int32_t i = N + 1; i <= N + 256; ++i)
        z->rson[i] = NIL;
    for (int32_t i = 0; i < N; ++i)
        z->dad[i] = NIL;
    z->s_pos = 0;
    z->r_pos = START;
    return DE_FILL;
}

static uint8_t step_fill(lz77_deflater* z)
{
    ozv_cstream* s = &z->s;
    while (z->lookahead < F)
    {
        if (s->avail_in == 0)
            return DE_FILL;
        if (s->avail_in < 0)
            break;
        z->text[z->r_pos + z->lookahead++] = *s->next_in++;
        s->avail_in -= 1;
    }
    clear_group(z);
    if (z->lookahead == 0)
    {
        /* Nothing at all: the stream is the end mark alone. */
        z->code[1] = 0;
        z->code[2] = 0;
        z->code_length = 3;
        return DE_FLUSH;
    }
    for (int32_t i = 1; i <= F; ++i)
        insert_node(z, z->r_pos - i);
    insert_node(z, z->r_pos);
    return DE_ENCODE;
}

static uint8_t step_encode(lz77_deflater* z)
{
    if (z->match_length > z->lookahead)
        z->match_length = z->lookahead;
    if (z->match_length < THRESHOLD)
    {
        z->match_length = 1;
        z->code[0] |= z->mask;
        z->code[z->code_length++] = z->text[z->r_pos];
    }
    else
    {
        uint32_t distance = (uint32_t)(z->r_pos - z->match_position) & (N - 1);
        uint32_t v = distance << 4 | (uint32_t)(z->match_length - THRESHOLD);
        z->code[z->code_length++] = (uint8_t)(v >> 8);
        z->code[z->code_length++] = (uint8_t)v;
    }
    int full = z->mask == 0x80;
    z->mask = (uint8_t)(z->mask << 1);
    return full ? DE_FLUSH : DE_ADVANCE;
}

static uint8_t step_flush(lz77_deflater* z)
{
    ozv_cstream* s = &z->s;
    while (z->counter < z->code_length)
    {
        if (s->avail_out <= 0)
            return DE_FLUSH;
        *s->next_out++ = z->code[z->counter++];
        s->avail_out -= 1;
    }
    clear_group(z);
    return z->flush_next;
}

static uint8_t step_advance(lz77_deflater* z)
{
    ozv_cstream* s = &z->s;
    while (z->loop < z->last_match_length)
    {
        if (s->avail_in == 0)
            return DE_ADVANCE;
        delete_node(z, z->s_pos);
        if (s->avail_in > 0)
        {
            uint8_t c = *s->next_in++;
            s->avail_in -= 1;
            z->text[z->s_pos] = c;
            if (z->s_pos < F - 1)
                z->text[z->s_pos + N] = c;
            z->s_pos = (z->s_pos + 1) & (N - 1);
            z->r_pos = (z->r_pos + 1) & (N - 1);
            insert_node(z, z->r_pos);
        }
        else
        {
            z->s_pos = (z->s_pos + 1) & (N - 1);
            z->r_pos = (z->r_pos + 1) & (N - 1);
            if (--z->lookahead != 0)
                insert_node(z, z->r_pos);
        }
        z->loop += 1;
    }
    if (z->lookahead != 0)
        return DE_ENCODE;
    z->code[z->code_length++] = 0;
    z->code[z->code_length++] = 0;
    return DE_FLUSH;
}

static uint8_t run_state(lz77_deflater* z, uint8_t state, const char* caller)
{
    switch (state)
    {
    case DE_INIT:
        return step_init(z);
    case DE_FILL:
        return step_fill(z);
    case DE_ENCODE:
        return step_encode(z);
    case DE_FLUSH:
        return step_flush(z);
    case DE_ADVANCE:
        return step_advance(z);
    case DE_DONE:
        return DE_DONE;
    default:
        ozv_assert_fail(kUnit, __LINE__, caller);
    }
}

static void enter_state(lz77_deflater* z, uint8_t state, uint8_t from)
{
    switch (state)
    {
    case DE_FILL:
        z->lookahead = 0;
        break;
    case DE_FLUSH:
        z->counter = 0;
        z->flush_next = (from == DE_ADVANCE || from == DE_FILL) ? DE_DONE : DE_ADVANCE;
        break;
    case DE_ADVANCE:
        z->loop = 0;
        z->last_match_length = z->match_length;
        break;
    case DE_DONE:
        z->s.status = from == DE_FLUSH ? 0 : 2;
        break;
    default:
        break;
    }
}

/* One automaton step with its state change. */
static uint8_t step(lz77_deflater* z, const char* caller)
{
    uint8_t from = z->state;
    uint8_t next = run_state(z, from, caller);
    if (next > DE_DONE)
        ozv_assert_fail(kUnit, __LINE__, caller);
    if (next != from)
    {
        z->state = next;
        enter_state(z, next, from);
    }
    return next;
}

int32_t lz77_deflate_main(ozv_cstream* stream)
{
    lz77_deflater* z = (lz77_deflater*)stream;
    for (;;)
    {
        if (step(z, "lz77_deflate_main") == DE_DONE)
            return 1;
        if (stream->avail_in == 0 || stream->avail_out == 0)
            return 0;
    }
}

int32_t lz77_deflate_finish(ozv_cstream* stream)
{
    step((lz77_deflater*)stream, "lz77_deflate_finish");
    return stream->status;
}
