/* The buffered input of the serial forms: a 512-byte ring in front of the caller's read callback,
   so that readers can look ahead (the form detection needs the first bytes before any is
   consumed), take single bytes cheaply and read blocks exactly. */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#define RING PROP_STREAM_RING

void prop_in_init(property_istream* in, property_read_fn read, void* context)
{
    in->read = read;
    in->context = context;
    in->start = 0;
    in->end = 0;
    in->count = 0;
}

static int32_t call(property_istream* in, uint8_t* at, uint32_t n)
{
    int32_t r = in->read(in->context, at, (int32_t)n);
    if (r < 0)
        return PROP_CODE(PROP_IO);
    return r > (int32_t)n ? (int32_t)n : r;
}

int32_t prop_in_fill(property_istream* in)
{
    uint32_t room = RING - in->count;
    if (room == 0)
        return 0;
    uint32_t added = 0;
    if (in->end + room <= RING)
    {
        int32_t r = call(in, in->ring + in->end, room);
        if (r < 0)
            return r;
        added = (uint32_t)r;
    }
    else
    {
        uint32_t first = RING - in->end;
        int32_t r = call(in, in->ring + in->end, first);
        if (r < 0)
            return r;
        added = (uint32_t)r;
        if ((uint32_t)r == first && in->count + added < RING)
        {
            int32_t r2 = call(in, in->ring, room - first);
            if (r2 < 0)
            {
                in->count = (uint16_t)(in->count + added);
                in->end = (uint16_t)((in->end + added) % RING);
                return r2;
            }
            added += (uint32_t)r2;
        }
    }
    in->count = (uint16_t)(in->count + added);
    in->end = (uint16_t)((in->end + added) % RING);
    return (int32_t)added;
}

int32_t prop_in_peek(property_istream* in, uint32_t k)
{
    while (in->count < k + 1)
    {
        int32_t r = prop_in_fill(in);
        if (r < 0)
            return r;
        if (r == 0)
            return PROP_CODE(PROP_EOF);
    }
    return in->ring[(in->start + k) % RING];
}

uint32_t prop_in_copy_buffered(property_istream* in, void* buffer, uint32_t n)
{
    if (n > in->count)
        n = in->count;
    uint32_t first = RING - in->start;
    if (first > n)
        first = n;
    memcpy(buffer, in->ring + in->start, first);
    memcpy((uint8_t*)buffer + first, in->ring, n - first);
    return n;
}

int32_t prop_in_look_ahead(property_istream* in, void* buffer, uint32_t n)
{
    if (n > RING)
        n = RING;
    while (in->count < n)
    {
        int32_t r = prop_in_fill(in);
        if (r < 0)
            return r;
        if (r == 0)
            break;
    }
    if (in->count == 0)
        return PROP_CODE(PROP_EOF);
    return (int32_t)prop_in_copy_buffered(in, buffer, n);
}

uint32_t prop_in_consume(property_istream* in, uint32_t n)
{
    if (n > in->count)
        n = in->count;
    in->start = (uint16_t)((in->start + n) % RING);
    in->count = (uint16_t)(in->count - n);
    if (in->count == 0)
    {
        in->start = 0;
        in->end = 0;
    }
    return n;
}

int32_t prop_in_read_byte(property_istream* in)
{
    int32_t r = prop_in_peek(in, 0);
    if (r >= 0)
        prop_in_consume(in, 1);
    return r;
}

int32_t prop_in_read_exact(property_istream* in, void* buffer, uint32_t n)
{
    uint32_t got = prop_in_consume(in, prop_in_copy_buffered(in, buffer, n));
    while (got < n)
    {
        int32_t r = call(in, (uint8_t*)buffer + got, n - got);
        if (r < 0)
            return r;
        if (r == 0)
            return PROP_CODE(PROP_EOF);
        got += (uint32_t)r;
    }
    return (int32_t)n;
}

int32_t prop_in_skip(property_istream* in, uint32_t n)
{
    uint32_t done = prop_in_consume(in, n);
    while (done < n)
    {
        int32_t r = prop_in_fill(in);
        if (r < 0)
            return r;
        if (r == 0)
            return done > 0 ? (int32_t)done : PROP_CODE(PROP_EOF);
        done += prop_in_consume(in, n - done);
    }
    return (int32_t)n;
}

int32_t prop_in_read_u32(property_istream* in, uint32_t* value)
{
    uint8_t b[4];
    int32_t r = prop_in_read_exact(in, b, 4);
    if (r < 0)
        return r;
    *value = ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3];
    return 4;
}
