/* The log block ring buffer: writers reserve space under the lock and copy outside it; a block
   reaches the reader only when every writer in it has finished and it is full or flushed, and
   blocks go out strictly in ring order. */
#include <string.h>

#include "sdk/win_lib/ozv2/logger-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

enum
{
    FLAG_CLOSED = 1,
    FLAG_FINISHED = 2
};

logger_buffer* logger_buffer_create(uint8_t shift, uint32_t nr_block)
{
    if (nr_block < 1 || nr_block > 0xFFFFu || shift > 24)
        return NULL;
    size_t header = (sizeof(logger_buffer) + 15u) & ~(size_t)15u;
    size_t blocks = ((size_t)nr_block * sizeof(logbuf_block) + 15u) & ~(size_t)15u;
    size_t data = (size_t)nr_block << shift;
    logger_buffer* b = (logger_buffer*)ozv_gheap_alloc(NULL, header + blocks + data, 16);
    if (b == NULL)
        return NULL;
    memset(b, 0, header + blocks);
    b->cond_state = ozv_cond_state_create();
    if (b->cond_state <= 0)
    {
        ozv_gheap_free(b);
        return NULL;
    }
    b->nr_block = nr_block;
    b->shift = shift;
    b->blocks = (logbuf_block*)((uint8_t*)b + header);
    b->data = (uint8_t*)b + header + blocks;
    for (uint32_t i = 0; i < nr_block; ++i)
        b->blocks[i].room = 1u << shift;
    return b;
}

static uint32_t next_block(const logger_buffer* b, uint32_t i)
{
    return i + 1u == b->nr_block ? 0 : i + 1u;
}

static int is_open(uint32_t state)
{
    return state == LOGBUF_EMPTY || state == LOGBUF_OPEN_WRITING || state == LOGBUF_OPEN_DONE;
}

static void close_block(logbuf_block* blk)
{
    if (blk->state == LOGBUF_OPEN_WRITING)
        blk->state = LOGBUF_CLOSED_WRITING;
    else if (blk->state == LOGBUF_OPEN_DONE)
        blk->state = LOGBUF_CLOSED_DONE;
}

/* Takes n bytes of a block's room for one more writer. */
static void take(logbuf_block* blk, uint32_t n, int close_anyway)
{
    blk->room -= n;
    blk->nr_writer += 1;
    blk->state = (blk->room > 0 && !close_anyway) ? LOGBUF_OPEN_WRITING : LOGBUF_CLOSED_WRITING;
}

typedef enum reserve_result
{
    RESERVED,
    RESERVE_WAIT,
    RESERVE_CLOSED,
    RESERVE_TOO_LARGE
} reserve_result;

static reserve_result reserve(logger_buffer* b, uint32_t length, uint32_t* first, uint32_t* offset, uint32_t* count)
{
    if (b->flags & FLAG_CLOSED)
        return RESERVE_CLOSED;
    uint32_t size = 1u << b->shift;
    if ((uint64_t)length > (uint64_t)b->nr_block * size)
        return RESERVE_TOO_LARGE;
    uint32_t w = b->write_index;
    logbuf_block* blk = &b->blocks[w];
    if (length < size)
    {
        if (is_open(blk->state) && blk->room >= length)
        {
            *first = w;
            *offset = size - blk->room;
            *count = 1;
            take(blk, length, 0);
            if (blk->room == 0)
                b->write_index = (uint16_t)next_block(b, w);
            return RESERVED;
        }
        uint32_t n = next_block(b, w);
        if (n != w && b->blocks[n].state == LOGBUF_EMPTY && is_open(blk->state))
        {
            close_block(blk);
            *first = n;
            *offset = 0;
            *count = 1;
            take(&b->blocks[n], length, 0);
            b->write_index = (uint16_t)(b->blocks[n].room == 0 ? next_block(b, n) : n);
            return RESERVED;
        }
        return RESERVE_WAIT;
    }

    if (!is_open(blk->state))
        return RESERVE_WAIT;
    uint32_t remaining = length > blk->room ? length - blk->room : 0;
    uint32_t blocks = 1;
    for (uint32_t j = next_block(b, w); remaining > 0; j = next_block(b, j))
    {
        if (j == w || b->blocks[j].state != LOGBUF_EMPTY)
            return RESERVE_WAIT;
        remaining = remaining > size ? remaining - size : 0;
        ++blocks;
    }
    *first = w;
    *offset = size - blk->room;
    *count = blocks;
    uint32_t left = length;
    uint32_t j = w;
    for (uint32_t k = 0; k < blocks; ++k, j = next_block(b, j))
    {
        uint32_t n = left < b->blocks[j].room ? left : b->blocks[j].room;
        take(&b->blocks[j], n, k + 1 == blocks);
        left -= n;
    }
    b->write_index = (uint16_t)j;
    return RESERVED;
}

/* Moves finished closed blocks to readable; answers whether any moved. */
static int publish(logger_buffer* b, int flush)
{
    if (flush)
    {
        logbuf_block* blk = &b->blocks[b->write_index];
        if (blk->state == LOGBUF_OPEN_WRITING || blk->state == LOGBUF_OPEN_DONE)
        {
            close_block(blk);
            b->write_index = (uint16_t)next_block(b, b->write_index);
        }
    }
    int any = 0;
    for (uint32_t i = 0; i < b->nr_block; ++i)
        if (b->blocks[i].state == LOGBUF_CLOSED_DONE)
        {
            b->blocks[i].state = LOGBUF_READABLE;
            any = 1;
        }
    return any;
}

int32_t logger_buffer_write(logger_buffer* b, const ozv_iovec* pieces, uint32_t count, int flush)
{
    if (b == NULL)
        return -1;
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i)
        total += pieces[i].len;
    if (total > 0xFFFFFFFFu)
        return -1;
    uint32_t length = (uint32_t)total;
    uint32_t first = 0;
    uint32_t offset = 0;
    uint32_t blocks = 0;

    ozv_cond_state_lock(b->cond_state);
    reserve_result r;
    while ((r = reserve(b, length, &first, &offset, &blocks)) == RESERVE_WAIT)
        ozv_cond_state_wait(b->cond_state, 0);
    ozv_cond_state_unlock(b->cond_state);
    if (r != RESERVED)
        return -1;

    /* Copy outside the lock, wrapping at the end of the data area. */
    uint64_t area = (uint64_t)b->nr_block << b->shift;
    uint64_t at = ((uint64_t)first << b->shift) + offset;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint8_t* src = (const uint8_t*)pieces[i].base;
        size_t left = pieces[i].len;
        while (left > 0)
        {
            size_t chunk = left;
            if (at + chunk > area)
                chunk = (size_t)(area - at);
            memcpy(b->data + at, src, chunk);
            src += chunk;
            left -= chunk;
            at += chunk;
            if (at == area)
                at = 0;
        }
    }

    ozv_cond_state_lock(b->cond_state);
    for (uint32_t k = 0, j = first; k < blocks; ++k, j = next_block(b, j))
    {
        logbuf_block* blk = &b->blocks[j];
        if (--blk->nr_writer == 0)
        {
            if (blk->state == LOGBUF_OPEN_WRITING)
                blk->state = LOGBUF_OPEN_DONE;
            else if (blk->state == LOGBUF_CLOSED_WRITING)
                blk->state = LOGBUF_CLOSED_DONE;
        }
    }
    int readable = publish(b, flush);
    if (readable)
        ozv_cond_state_broadcast(b->cond_state);
    ozv_cond_state_unlock(b->cond_state);
    return readable ? 1 : 0;
}

int32_t logger_buffer_flush(logger_buffer* b)
{
    if (b == NULL)
        return 0;
    ozv_cond_state_lock(b->cond_state);
    int readable = publish(b, 1);
    if (readable)
        ozv_cond_state_broadcast(b->cond_state);
    ozv_cond_state_unlock(b->cond_state);
    return readable;
}

int32_t logger_buffer_read(logger_buffer* b, ozv_iovec* out, uint32_t room)
{
    if (b == NULL || out == NULL || room < 1)
        return -1;
    uint32_t size = 1u << b->shift;
    ozv_cond_state_lock(b->cond_state);
    uint32_t i = b->read_index;
    uint32_t state = b->blocks[i].state;
    if (state != LOGBUF_READABLE && state != LOGBUF_HANDED_OUT)
    {
        int32_t r = (b->flags & FLAG_CLOSED) ? -1 : 0;
        ozv_cond_state_unlock(b->cond_state);
        return r;
    }
    int32_t entries = 0;
    for (uint32_t k = 0; k < b->nr_block; ++k, i = next_block(b, i))
    {
        logbuf_block* blk = &b->blocks[i];
        if (blk->state != LOGBUF_READABLE && blk->state != LOGBUF_HANDED_OUT)
            break;
        uint8_t* base = b->data + ((size_t)i << b->shift);
        uint32_t used = size - blk->room;
        if (entries > 0 && (uint8_t*)out[entries - 1].base + out[entries - 1].len == base)
            out[entries - 1].len += used;
        else
        {
            if ((uint32_t)entries == room)
                break;
            out[entries].base = base;
            out[entries].len = used;
            ++entries;
        }
        blk->state = LOGBUF_HANDED_OUT;
        blk->nr_reader += 1;
    }
    ozv_cond_state_unlock(b->cond_state);
    return entries;
}

int32_t logger_buffer_release(logger_buffer* b, const ozv_iovec* entries, uint32_t count)
{
    if (b == NULL)
        return 0;
    uint32_t size = 1u << b->shift;
    int32_t freed = 0;
    ozv_cond_state_lock(b->cond_state);
    for (uint32_t e = 0; e < count; ++e)
    {
        size_t offset = (size_t)((uint8_t*)entries[e].base - b->data);
        uint32_t i = (uint32_t)(offset >> b->shift);
        uint32_t span = (uint32_t)((entries[e].len + (offset & (size - 1u)) + size - 1u) >> b->shift);
        if (span == 0)
            span = 1;
        for (uint32_t k = 0; k < span && i < b->nr_block; ++k, i = next_block(b, i))
        {
            logbuf_block* blk = &b->blocks[i];
            if (blk->state != LOGBUF_HANDED_OUT || blk->nr_reader == 0)
                continue;
            if (--blk->nr_reader == 0)
            {
                blk->state = LOGBUF_EMPTY;
                blk->room = size;
                ++freed;
            }
        }
    }
    /* The read index moves over empty blocks to the oldest block that holds data, or to the
       write index when none does. Stopping at the write index alone is not enough: a flush can
       move the write index round onto the read index while the data sits in the block before. */
    int32_t advanced = 0;
    uint32_t holding = 0;
    for (uint32_t i = 0; i < b->nr_block; ++i)
        holding += b->blocks[i].state != LOGBUF_EMPTY;
    if (holding == 0)
    {
        while (b->read_index != b->write_index)
        {
            b->read_index = (uint16_t)next_block(b, b->read_index);
            ++advanced;
        }
    }
    else
        while (b->blocks[b->read_index].state == LOGBUF_EMPTY)
        {
            b->read_index = (uint16_t)next_block(b, b->read_index);
            ++advanced;
        }
    /* Writers wait for any freed block: when the ring was full, read and write index are equal
       and the read index cannot advance, yet the space is free again. */
    if (advanced > 0 || freed > 0)
        ozv_cond_state_broadcast(b->cond_state);
    ozv_cond_state_unlock(b->cond_state);
    return advanced;
}

void logger_buffer_close(logger_buffer* b)
{
    if (b == NULL)
        return;
    ozv_cond_state_lock(b->cond_state);
    b->flags |= FLAG_CLOSED;
    ozv_cond_state_broadcast(b->cond_state);
    ozv_cond_state_unlock(b->cond_state);
}

void logger_buffer_finish(logger_buffer* b)
{
    if (b == NULL)
        return;
    ozv_cond_state_lock(b->cond_state);
    b->flags |= FLAG_CLOSED | FLAG_FINISHED;
    ozv_cond_state_broadcast(b->cond_state);
    ozv_cond_state_unlock(b->cond_state);
}

void logger_buffer_destroy(logger_buffer* b)
{
    if (b == NULL)
        return;
    ozv_cond_state_lock(b->cond_state);
    while (!(b->flags & FLAG_FINISHED))
        ozv_cond_state_wait(b->cond_state, 0);
    ozv_cond_state_unlock(b->cond_state);
    ozv_cond_state_destroy(b->cond_state);
    ozv_gheap_free(b);
}
