/* Protocol 0x101: one byte stream carried over three TCP connections (lanes). The sender writes
   each piece on whichever lane takes it and announces afterwards, on another lane, how many bytes
   went where and in which order; the receiver reassembles the stream in that order. Each lane
   carries [header][data] and [header] units; a header describing a chunk always travels on a lane
   other than the chunk's data, after that data. Lanes stay non-blocking while connected and every
   wait goes through the layer's socket poll. */
#include <string.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#define LANES 3
#define CHUNKS 6
#define HEADER 8
#define NONBLOCK_BIT 0x80000000u
#define TIMEOUT_MASK 0x7FFFFFFFu
#define MAX_WRITE 65536
#define FLUSH_WAIT_MS 5000
#define STACK_ENTRIES 6

enum
{
    KIND_NONE = 0,  /* describes nothing; chunk data follows on this lane */
    KIND_ALONE = 1, /* describes a chunk; another header follows on this lane */
    KIND_DATA = 2   /* describes a chunk; chunk data follows on this lane */
};

typedef struct ms_chunk
{
    int8_t next;
    int8_t prev;
    uint32_t length;
    uint16_t chunk_lane;
    uint16_t seq;
} ms_chunk;

typedef struct ms_reader
{
    uint32_t wanted; /* header bytes still wanted: 8 waiting for a header, 0 in data mode */
    uint8_t header[HEADER];
} ms_reader;

typedef struct multisock_socket
{
    ozv_net_socket_rec* lane[LANES];
    uint8_t out_header[HEADER];
    uint32_t out_lanes;
    uint32_t sndtimeo;
    int32_t out_pending;
    int32_t out_count;
    uint16_t out_current;
    uint16_t out_seq;
    ms_chunk chunks[CHUNKS];
    int8_t free_head;
    int8_t ordered_head;
    ms_reader in[LANES];
    uint32_t rcvtimeo;
    uint16_t in_seq;
    uint16_t lane_events[LANES];
    uint8_t lane_eof[LANES];
} multisock_socket;

static int32_t poll_timeout(uint32_t word)
{
    return (word & NONBLOCK_BIT) ? -1 : (int32_t)(word & TIMEOUT_MASK);
}

static void put_be32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

static uint32_t get_be32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

/* ---- Chunk records ---- */

static void chunks_reset(multisock_socket* m)
{
    for (int i = 0; i < CHUNKS; ++i)
    {
        m->chunks[i].next = (int8_t)(i + 1 < CHUNKS ? i + 1 : -1);
        m->chunks[i].prev = -1;
    }
    m->free_head = 0;
    m->ordered_head = -1;
}

/* Files an announced chunk after every record whose sequence is not later: 0, or -1 when no
   record is free. */
static int chunk_announce(multisock_socket* m, uint32_t length, uint16_t lane, uint16_t seq)
{
    int8_t i = m->free_head;
    if (i < 0)
        return -1;
    ms_chunk* c = &m->chunks[i];
    m->free_head = c->next;
    c->length = length;
    c->chunk_lane = lane;
    c->seq = seq;
    int8_t prev = -1;
    int8_t at = m->ordered_head;
    while (at >= 0 && (int16_t)(uint16_t)(m->chunks[at].seq - seq) <= 0)
    {
        prev = at;
        at = m->chunks[at].next;
    }
    c->prev = prev;
    c->next = at;
    if (prev >= 0)
        m->chunks[prev].next = i;
    else
        m->ordered_head = i;
    if (at >= 0)
        m->chunks[at].prev = i;
    return 0;
}

/* The chunk to deliver next, or null when it is not announced yet. */
static ms_chunk* expected_chunk(multisock_socket* m)
{
    if (m->ordered_head < 0)
        return NULL;
    ms_chunk* c = &m->chunks[m->ordered_head];
    return c->seq == m->in_seq ? c : NULL;
}

static void chunk_finish(multisock_socket* m, ms_chunk* c)
{
    int8_t i = (int8_t)(c - m->chunks);
    m->ordered_head = c->next;
    if (c->next >= 0)
        m->chunks[c->next].prev = -1;
    c->next = m->free_head;
    c->prev = -1;
    m->free_head = i;
    m->in_seq = (uint16_t)(m->in_seq + 1);
    m->in[c->chunk_lane].wanted = HEADER;
}

/* ---- Set-up ---- */

static int32_t ms_initialize_protocol(void* work)
{
    (void)work;
    ozv_log_info("net", "multisock: worksize=%d", (int32_t)sizeof(multisock_socket));
    return 0;
}

static void ms_finalize_protocol(void* work)
{
    (void)work;
}

static int32_t ms_allocate_socket(void* priv)
{
    multisock_socket* m = (multisock_socket*)priv;
    memset(m, 0, sizeof *m);
    for (int i = 0; i < LANES; ++i)
    {
        int32_t error = 0;
        m->lane[i] = socket_open(OZV_NET_TCP, &error);
        if (m->lane[i] == NULL)
            return error;
    }
    return 0;
}

static void ms_free_socket(void* priv)
{
    multisock_socket* m = (multisock_socket*)priv;
    for (int i = 0; i < LANES; ++i)
        if (m->lane[i] != NULL)
            socket_destroy(m->lane[i]);
}

static int32_t lane_polls(const multisock_socket* m)
{
    int32_t n = 0;
    for (int i = 0; i < LANES; ++i)
        n += m->lane[i]->npoll;
    return n;
}

static int32_t stream_reset(multisock_socket* m)
{
    m->out_pending = -1;
    m->out_current = 0;
    m->out_count = 0;
    m->out_seq = 0;
    m->out_lanes = 7;
    m->in_seq = 0;
    chunks_reset(m);
    for (int i = 0; i < LANES; ++i)
    {
        int32_t r = socket_set_flag(m->lane[i], OZV_SO_NONBLOCK, 1);
        if (r < 0)
        {
            ozv_log_warning("net", "mulitsock: cannot set socket #%d to non-blocking mode", i);
            return r;
        }
        m->in[i].wanted = HEADER;
        m->lane_eof[i] = 0;
        m->lane_events[i] = 0;
    }
    m->sndtimeo = 0;
    m->rcvtimeo = 0;
    return 0;
}

static int32_t ms_initialize_socket(void* priv)
{
    multisock_socket* m = (multisock_socket*)priv;
    for (int i = 0; i < LANES; ++i)
    {
        int32_t r = socket_initialize(m->lane[i]);
        if (r < 0)
            return r;
    }
    int32_t r = stream_reset(m);
    return r < 0 ? r : lane_polls(m);
}

static void ms_finalize_socket(void* priv)
{
    multisock_socket* m = (multisock_socket*)priv;
    for (int i = 0; i < LANES; ++i)
        if (m->lane[i] != NULL)
            socket_finalize(m->lane[i]);
}

static int32_t ms_setsockopt(void* priv, int32_t code, const void* value, uint32_t length)
{
    multisock_socket* m = (multisock_socket*)priv;
    if (code == OZV_SO_SNDTIMEO || code == OZV_SO_RCVTIMEO)
    {
        uint32_t ms = 0;
        memcpy(&ms, value, sizeof ms);
        uint32_t* field = code == OZV_SO_SNDTIMEO ? &m->sndtimeo : &m->rcvtimeo;
        *field = (*field & NONBLOCK_BIT) | (ms & TIMEOUT_MASK);
        return 0;
    }
    if (code == OZV_SO_NONBLOCK)
    {
        if (*(const uint8_t*)value)
        {
            m->sndtimeo |= NONBLOCK_BIT;
            m->rcvtimeo |= NONBLOCK_BIT;
        }
        else
        {
            m->sndtimeo &= TIMEOUT_MASK;
            m->rcvtimeo &= TIMEOUT_MASK;
        }
        return 0;
    }
    for (int i = 0; i < LANES; ++i)
    {
        int32_t r = socket_setsockopt(m->lane[i], code, value, length);
        if (r < 0)
            return r;
    }
    return 0;
}

static int32_t ms_getsockopt(void* priv, int32_t code, void* value, uint32_t* length)
{
    multisock_socket* m = (multisock_socket*)priv;
    if (code == OZV_SO_SNDTIMEO || code == OZV_SO_RCVTIMEO)
    {
        uint64_t ms = (code == OZV_SO_SNDTIMEO ? m->sndtimeo : m->rcvtimeo) & TIMEOUT_MASK;
        memcpy(value, &ms, sizeof ms);
        *length = 8;
        return 0;
    }
    if (code == OZV_SO_NONBLOCK)
    {
        *(uint8_t*)value = (m->sndtimeo & NONBLOCK_BIT) != 0;
        *length = 1;
        return 0;
    }
    return socket_getsockopt(m->lane[0], code, value, length);
}

static int32_t ms_bind(void* priv, uint32_t addr, uint16_t port)
{
    multisock_socket* m = (multisock_socket*)priv;
    for (int i = 0; i < LANES; ++i)
    {
        int32_t r = socket_bind(m->lane[i], addr, (uint16_t)(port + i));
        if (r < 0)
            return r;
    }
    return 0;
}

static int32_t ms_listen(void* priv, int32_t backlog)
{
    multisock_socket* m = (multisock_socket*)priv;
    for (int i = 0; i < LANES; ++i)
    {
        int32_t r = socket_listen(m->lane[i], backlog);
        if (r < 0)
            return r;
    }
    return 0;
}

static void close_lanes(multisock_socket* m)
{
    for (int i = 0; i < LANES; ++i)
        socket_close(m->lane[i]);
}

static int32_t multisock_connect(void* priv, uint32_t addr, uint16_t port)
{
    multisock_socket* m = (multisock_socket*)priv;
    ozv_net_socket_rec* waiting[LANES] = {NULL, NULL, NULL};
    ozv_net_pollfd requests[LANES];
    memset(requests, 0, sizeof requests);
    int nr_waiting = 0;
    int nr_connected = 0;
    for (int i = 0; i < LANES; ++i)
    {
        int32_t r = socket_connect(m->lane[i], addr, (uint16_t)(port + i));
        if (r == 0)
            continue;
        if (r == NET_E(SC_ALREADY))
            return r;
        if (r == NET_E(SC_ISCONN))
            ++nr_connected;
        else if (r == NET_E(SC_INPROGRESS))
        {
            waiting[i] = m->lane[i];
            requests[i].events = OZV_NET_EV_EXCEPT;
            ++nr_waiting;
        }
        else
        {
            close_lanes(m);
            return r;
        }
    }
    if (nr_connected == LANES)
        return NET_E(SC_ISCONN);
    if (m->rcvtimeo & NONBLOCK_BIT)
        return nr_waiting > 0 ? NET_E(SC_INPROGRESS) : 0;
    if (nr_waiting == 0)
        return 0;
    int32_t r = socket_poll(waiting, requests, LANES, poll_timeout(m->rcvtimeo), 1);
    if (r == 0)
        r = NET_E_TIMEOUT;
    for (int i = 0; r > 0 && i < LANES; ++i)
        if (waiting[i] != NULL && requests[i].error != 0)
            r = requests[i].error;
    if (r < 0)
    {
        close_lanes(m);
        return r;
    }
    return 0;
}

static int pass_retryable(int32_t r)
{
    return r == NET_E_TIMEOUT || r == NET_E(SC_AGAIN) || r == NET_E(SC_CONNABORTED) || r == NET_E(SC_PROTO) ||
           r == NET_E(SC_INTR);
}

static int32_t multisock_accept(void* priv, void* new_priv, uint32_t* addr, uint16_t* port)
{
    multisock_socket* m = (multisock_socket*)priv;
    multisock_socket* n = (multisock_socket*)new_priv;
    int nonblocking = (m->rcvtimeo & NONBLOCK_BIT) != 0;
    uint32_t timeout = m->rcvtimeo & TIMEOUT_MASK;
    uint32_t remaining = timeout;
    for (;;)
    {
        uint64_t start = ozv_time_get_tick();
        ozv_net_socket_rec* socks[LANES];
        ozv_net_pollfd requests[LANES];
        for (int i = 0; i < LANES; ++i)
        {
            socks[i] = m->lane[i];
            requests[i] = (ozv_net_pollfd){0, OZV_NET_EV_ACCEPT, 0, 0};
        }
        int32_t r = socket_poll(socks, requests, LANES, nonblocking ? -1 : (int32_t)remaining, 1);
        if (r < 0)
            return r;
        if (r == 0 || (nonblocking && r < LANES))
            return NET_E_TIMEOUT;
        uint32_t addrs[LANES] = {0, 0, 0};
        int accepted[LANES] = {0, 0, 0};
        int nr_accepted = 0;
        int32_t failure = 0;
        for (int i = 0; i < LANES && failure == 0; ++i)
        {
            if (requests[i].revents == 0 || requests[i].error != 0)
                continue;
            int32_t a = socket_accept(m->lane[i], n->lane[i], &addrs[i], port);
            if (a >= 0)
            {
                accepted[i] = 1;
                ++nr_accepted;
            }
            else
                failure = pass_retryable(a) ? NET_E_TIMEOUT : a;
        }
        if (failure == 0 && nr_accepted == LANES && addrs[0] == addrs[1] && addrs[1] == addrs[2])
        {
            if (addr != NULL)
                *addr = addrs[0];
            int32_t reset = stream_reset(n);
            if (reset < 0)
            {
                close_lanes(n);
                return reset;
            }
            return lane_polls(n);
        }
        for (int i = 0; i < LANES; ++i)
            if (accepted[i])
                socket_close(n->lane[i]);
        if (failure != 0 && failure != NET_E_TIMEOUT)
            return failure;
        if (nonblocking)
            return NET_E_TIMEOUT;
        if (timeout != 0)
        {
            uint64_t elapsed = ozv_time_get_tick() - start;
            if (elapsed >= remaining)
                return NET_E_TIMEOUT;
            remaining -= (uint32_t)elapsed;
        }
    }
}

/* ---- Sending ---- */

static uint8_t header_kind(const multisock_socket* m)
{
    return m->out_header[7];
}

/* Sends the pending descriptor before the send side closes: on the first writable lane allowed,
   waiting up to five seconds for that lane after each partial write; a failure abandons it. */
static void ms_flush(multisock_socket* m)
{
    if (m->out_pending <= 0)
        return;
    uint32_t lanes = m->out_lanes;
    if (m->out_pending == HEADER)
    {
        if (header_kind(m) == KIND_NONE)
        {
            m->out_pending = -1;
            return;
        }
        m->out_header[7] = KIND_ALONE;
        m->out_header[4] = (uint8_t)(m->out_seq >> 8);
        m->out_header[5] = (uint8_t)m->out_seq;
        m->out_seq = (uint16_t)(m->out_seq + 1);
        /* A chunk's description never travels on the chunk's own lane. */
        lanes = 7u & ~(1u << m->out_current);
    }
    else if (header_kind(m) != KIND_NONE)
        m->out_header[7] = KIND_ALONE;
    int lane = -1;
    while (m->out_pending > 0)
    {
        ozv_net_socket_rec* socks[LANES];
        ozv_net_pollfd requests[LANES];
        for (int i = 0; i < LANES; ++i)
        {
            int allowed = lane < 0 ? (lanes & (1u << i)) != 0 : i == lane;
            socks[i] = allowed ? m->lane[i] : NULL;
            requests[i] = (ozv_net_pollfd){0, OZV_NET_EV_WRITE, 0, 0};
        }
        if (socket_poll(socks, requests, LANES, FLUSH_WAIT_MS, 0) <= 0)
            break;
        if (lane < 0)
        {
            for (int i = 0; i < LANES && lane < 0; ++i)
                if (socks[i] != NULL && (requests[i].revents & OZV_NET_EV_WRITE) && requests[i].error == 0)
                    lane = i;
            if (lane < 0)
                break;
        }
        if (requests[lane].error != 0)
            break;
        ozv_iovec v = {m->out_header + HEADER - m->out_pending, (size_t)m->out_pending};
        int32_t w = socket_sendtov(m->lane[lane], &v, 1, 0, 0xFFFF);
        if (w < 0 && w != NET_E_TIMEOUT)
            break;
        if (w > 0)
            m->out_pending -= w;
    }
    m->out_pending = -1;
}

static int32_t ms_close(void* priv)
{
    multisock_socket* m = (multisock_socket*)priv;
    ms_flush(m);
    int32_t result = 0;
    for (int i = 0; i < LANES; ++i)
    {
        int32_t r = socket_close(m->lane[i]);
        if (r < 0)
            result = r;
    }
    return result;
}

static int32_t ms_shutdown(void* priv, int32_t how)
{
    multisock_socket* m = (multisock_socket*)priv;
    if (how == 1 || how == 2)
        ms_flush(m);
    int32_t result = 0;
    for (int i = 0; i < LANES; ++i)
    {
        int32_t r = socket_shutdown(m->lane[i], how);
        if (r < 0)
            result = r;
    }
    return result;
}

/* The caller's entries copied behind one spare entry, on the stack when few. */
static ozv_iovec* copy_entries(const ozv_iovec* iov, int32_t count, ozv_iovec* stack, int32_t spare)
{
    ozv_iovec* a = stack;
    if (count + spare > STACK_ENTRIES)
    {
        a = (ozv_iovec*)ozv_gheap_alloc(NULL, sizeof *a * (size_t)(count + spare), 0);
        if (a == NULL)
            return NULL;
    }
    for (int32_t i = 0; i < count; ++i)
        a[spare + i] = iov[i];
    return a;
}

static int32_t ms_sendtov(void* priv, const ozv_iovec* iov, int32_t count, uint32_t addr, uint16_t port)
{
    (void)addr;
    (void)port;
    multisock_socket* m = (multisock_socket*)priv;
    if (count < 0)
        count = 0;
    size_t data = 0;
    for (int32_t i = 0; i < count; ++i)
        data += iov[i].len;
    /* A send of nothing starts no chunk: a header without data would leave a lane expecting
       data that never comes. */
    if (data == 0)
        return 0;
    ozv_iovec stack[STACK_ENTRIES];
    ozv_iovec* a = copy_entries(iov, count, stack, 1);
    if (a == NULL)
        return NET_E(SC_NOMEM);

    int fresh = 0;
    if (m->out_pending < 0)
    {
        memset(m->out_header, 0, HEADER);
        m->out_header[7] = KIND_NONE;
        m->out_pending = HEADER;
        m->out_lanes = 7;
        fresh = 1;
    }
    else if (m->out_pending > 0)
    {
        if (header_kind(m) != KIND_NONE)
            m->out_header[7] = KIND_DATA;
        if (m->out_pending == HEADER)
            m->out_lanes = 7;
    }
    /* The first data entry not wholly sent; the header remainder sits in the slot before it. */
    int32_t first = 1;
    int32_t last = count + 1;
    int32_t total = 0;
    int32_t result = 0;
    int done = 0;
    while (!done)
    {
        ozv_net_socket_rec* socks[LANES];
        ozv_net_pollfd requests[LANES];
        for (int i = 0; i < LANES; ++i)
        {
            socks[i] = (m->out_lanes & (1u << i)) ? m->lane[i] : NULL;
            requests[i] = (ozv_net_pollfd){0, OZV_NET_EV_WRITE, 0, 0};
        }
        int32_t r = socket_poll(socks, requests, LANES, poll_timeout(m->sndtimeo), 0);
        if (r <= 0)
        {
            result = r < 0 ? r : (total > 0 ? total : NET_E_TIMEOUT);
            break;
        }
        int wait_again = 0;
        int start = m->out_current;
        for (int k = 1; k <= LANES && !done && !wait_again; ++k)
        {
            /* The writes of this pass may have taken a lane out of the allowed set. */
            int lane = (start + k) % LANES;
            if (socks[lane] == NULL || !(m->out_lanes & (1u << lane)) ||
                (requests[lane].revents == 0 && requests[lane].error == 0))
                continue;
            if (requests[lane].error != 0)
            {
                result = requests[lane].error;
                done = 1;
                break;
            }
            if (m->out_pending == HEADER)
            {
                if (!fresh && lane == m->out_current)
                    m->out_pending = 0;
                else
                {
                    m->out_count = 0;
                    if (header_kind(m) != KIND_NONE)
                    {
                        m->out_header[4] = (uint8_t)(m->out_seq >> 8);
                        m->out_header[5] = (uint8_t)m->out_seq;
                        m->out_seq = (uint16_t)(m->out_seq + 1);
                    }
                }
            }
            int32_t header = m->out_pending > 0 ? m->out_pending : 0;
            int data_before = first < last;
            ozv_iovec* view = &a[first];
            int32_t n = last - first;
            if (header > 0)
            {
                a[first - 1] = (ozv_iovec){m->out_header + HEADER - header, (size_t)header};
                view = &a[first - 1];
                n += 1;
            }
            ozv_iovec* next = NULL;
            int32_t w = socket_sendtov_partial(m->lane[lane], view, n, MAX_WRITE, 0, 0xFFFF, &next);
            if (w == NET_E_TIMEOUT)
                continue;
            if (w < 0)
            {
                if (!data_before && (w == NET_E(SC_CONNRESET) || w == NET_E(SC_PIPE)))
                {
                    m->out_pending = -1;
                    result = total;
                }
                else
                    result = w;
                done = 1;
                break;
            }
            fresh = 0;
            if (w < header)
            {
                /* The rest of a started header must follow on the same lane. */
                m->out_pending = header - w;
                m->out_lanes = 1u << lane;
                m->out_current = (uint16_t)lane;
                wait_again = 1;
                break;
            }
            int32_t sent = w - header;
            first = next != NULL ? (int32_t)(next - a) : last;
            if (first < 1)
                first = 1;
            if (!data_before)
            {
                m->out_pending = -1;
                m->out_lanes = 7;
                result = total;
                done = 1;
                break;
            }
            total += sent;
            m->out_count += sent;
            if (first >= last)
            {
                m->out_header[7] = KIND_ALONE;
                m->out_lanes = 7u & ~(1u << lane);
            }
            else
            {
                m->out_header[7] = KIND_DATA;
                m->out_lanes = 7;
            }
            put_be32(m->out_header, (uint32_t)m->out_count);
            m->out_header[6] = (uint8_t)lane;
            m->out_pending = HEADER;
            m->out_current = (uint16_t)lane;
        }
    }
    /* A fresh header that never went out is not kept: the next send starts its own. */
    if (fresh && m->out_pending == HEADER)
        m->out_pending = -1;
    if (a != stack)
        ozv_gheap_free(a);
    return result;
}

/* ---- Receiving ---- */

static int32_t parse_header(multisock_socket* m, int lane)
{
    ms_reader* reader = &m->in[lane];
    const uint8_t* h = reader->header;
    uint32_t length = get_be32(h);
    uint16_t seq = (uint16_t)(h[4] << 8 | h[5]);
    uint8_t chunk_lane = h[6];
    uint8_t kind = h[7];
    if (kind > KIND_DATA || (kind != KIND_NONE && chunk_lane >= LANES))
    {
        ozv_log_warning("net", "multisock: invalid chunk header, %08x:%04x:%02x:%02x", length, seq, chunk_lane, kind);
        return NET_E(SC_CONNREFUSED);
    }
    reader->wanted = kind == KIND_ALONE ? HEADER : 0;
    if (kind == KIND_NONE)
        return 0;
    if ((int16_t)(uint16_t)(seq - m->in_seq) < 0)
    {
        ozv_log_warning("net", "multisock: invalid chunk seq, %08x:%04x:%02x:%02x (next=%04x)", length, seq,
                        chunk_lane, kind, m->in_seq);
        return NET_E(SC_CONNREFUSED);
    }
    if (chunk_announce(m, length, chunk_lane, seq) < 0)
    {
        ozv_log_warning("net", "multisock: invalid chunk header, %08x:%04x:%02x:%02x", length, seq, chunk_lane, kind);
        return NET_E(SC_CONNREFUSED);
    }
    return 0;
}

/* Reads what is missing of a lane's header: 0, or a code. */
static int32_t read_header(multisock_socket* m, int lane)
{
    ms_reader* reader = &m->in[lane];
    ozv_iovec v = {reader->header + HEADER - reader->wanted, reader->wanted};
    int32_t r = socket_recvfromv(m->lane[lane], &v, 1, NULL, NULL);
    if (r == NET_E_TIMEOUT)
        return 0;
    if (r < 0)
        return r;
    if (r == 0)
    {
        m->lane_eof[lane] = 1;
        return 0;
    }
    reader->wanted -= (uint32_t)r;
    return reader->wanted == 0 ? parse_header(m, lane) : 0;
}

static int32_t ms_recvfromv(void* priv, const ozv_iovec* iov, int32_t count, uint32_t* addr, uint16_t* port)
{
    multisock_socket* m = (multisock_socket*)priv;
    if (count < 0)
        count = 0;
    ozv_iovec stack[STACK_ENTRIES];
    ozv_iovec* a = copy_entries(iov, count, stack, 0);
    if (a == NULL)
        return NET_E(SC_NOMEM);
    ozv_iovec* view = a;
    int32_t left = count;
    int32_t total = 0;
    int32_t result = 0;
    for (;;)
    {
        if (m->lane_eof[0] && m->lane_eof[1] && m->lane_eof[2])
        {
            result = total;
            break;
        }
        ozv_net_socket_rec* socks[LANES] = {NULL, NULL, NULL};
        ozv_net_pollfd requests[LANES];
        memset(requests, 0, sizeof requests);
        int reading_header = 0;
        for (int i = 0; i < LANES; ++i)
        {
            if (!m->lane_eof[i] && m->in[i].wanted > 0)
            {
                socks[i] = m->lane[i];
                requests[i].events = OZV_NET_EV_READ;
                reading_header = 1;
            }
        }
        ms_chunk* c = expected_chunk(m);
        if (c != NULL && m->in[c->chunk_lane].wanted == 0 && c->length == 0)
        {
            chunk_finish(m, c);
            continue;
        }
        if (c != NULL && !m->lane_eof[c->chunk_lane])
        {
            socks[c->chunk_lane] = m->lane[c->chunk_lane];
            requests[c->chunk_lane].events = OZV_NET_EV_READ;
        }
        else
        {
            if (total > 0)
            {
                result = total;
                break;
            }
            if (!reading_header)
            {
                result = NET_E(SC_CONNREFUSED);
                break;
            }
        }
        int32_t r = socket_poll(socks, requests, LANES, poll_timeout(m->rcvtimeo), 0);
        if (r <= 0)
        {
            result = total > 0 ? total : (r < 0 ? r : NET_E_TIMEOUT);
            break;
        }
        int32_t failure = 0;
        for (int i = 0; i < LANES && failure == 0; ++i)
        {
            if (socks[i] == NULL || m->in[i].wanted == 0 || (requests[i].revents == 0 && requests[i].error == 0))
                continue;
            failure = requests[i].error != 0 ? requests[i].error : read_header(m, i);
        }
        if (failure != 0)
        {
            result = failure;
            break;
        }
        int delivered = 0;
        c = expected_chunk(m);
        if (c != NULL && m->in[c->chunk_lane].wanted == 0 && !m->lane_eof[c->chunk_lane] && c->length > 0 &&
            socks[c->chunk_lane] != NULL && requests[c->chunk_lane].revents != 0)
        {
            ozv_iovec* next = NULL;
            int32_t limit = c->length > 0x7FFFFFFFu ? 0x7FFFFFFF : (int32_t)c->length;
            int32_t w = socket_recvfromv_partial(m->lane[c->chunk_lane], view, left, limit, addr, port, &next);
            if (w < 0 && w != NET_E_TIMEOUT)
            {
                result = total > 0 ? total : w;
                break;
            }
            if (w == 0)
                m->lane_eof[c->chunk_lane] = 1;
            else if (w > 0)
            {
                total += w;
                delivered = 1;
                c->length -= (uint32_t)w;
                if (c->length == 0)
                    chunk_finish(m, c);
                if (next == NULL)
                {
                    result = total;
                    break;
                }
                left -= (int32_t)(next - view);
                view = next;
            }
        }
        if ((m->rcvtimeo & NONBLOCK_BIT) && !delivered)
        {
            result = total > 0 ? total : NET_E_TIMEOUT;
            break;
        }
    }
    if (a != stack)
        ozv_gheap_free(a);
    return result;
}

/* ---- Polling the stream ---- */

static void ms_pollfds_add(void* priv, ozv_net_pollfd* pollfds, int32_t room, ozv_net_pollfd* request)
{
    multisock_socket* m = (multisock_socket*)priv;
    const ms_chunk* c = expected_chunk(m);
    int32_t offset = 0;
    for (int i = 0; i < LANES; ++i)
    {
        uint16_t ev = request->events & (OZV_NET_EV_EXCEPT | OZV_NET_EV_ACCEPT);
        if ((request->events & OZV_NET_EV_READ) && !m->lane_eof[i] &&
            (m->in[i].wanted > 0 || (c != NULL && c->chunk_lane == i)))
            ev |= OZV_NET_EV_READ;
        if ((request->events & OZV_NET_EV_WRITE) && (m->out_lanes & (1u << i)))
            ev |= OZV_NET_EV_WRITE;
        m->lane_events[i] = ev;
        ozv_net_pollfd lane_request = {0, ev, 0, 0};
        socket_pollfds_add(m->lane[i], pollfds + offset, room - offset, &lane_request);
        offset += m->lane[i]->npoll;
    }
}

/* Each lane asked for something answers for its bits: a silent lane takes them from the answer,
   except readability, which one lane with something to read gives to the whole stream (the
   stream can make progress; waiting for every lane would never answer while one is idle). */
static void ms_pollfds_get(void* priv, ozv_net_pollfd* request, ozv_net_pollfd* pollfds)
{
    multisock_socket* m = (multisock_socket*)priv;
    uint16_t removed = 0;
    uint16_t readable = 0;
    int read_asked = 0;
    int32_t offset = 0;
    for (int i = 0; i < LANES; ++i)
    {
        int32_t npoll = m->lane[i]->npoll;
        uint16_t asked = m->lane_events[i];
        if (asked != 0)
        {
            ozv_net_pollfd lane_request = {0, asked, 0, 0};
            socket_pollfds_get(m->lane[i], &lane_request, pollfds + offset);
            read_asked |= (asked & OZV_NET_EV_READ) != 0;
            if ((lane_request.revents & asked) == 0 && lane_request.error == 0)
                removed |= asked;
            else
            {
                readable |= lane_request.revents & OZV_NET_EV_READ;
                if (request->error == 0)
                    request->error = lane_request.error;
                m->lane_events[i] = 0;
                socket_pollfds_add(m->lane[i], pollfds + offset, npoll, NULL);
            }
        }
        offset += npoll;
    }
    uint16_t answer = (uint16_t)(request->events & ~removed);
    if (read_asked)
        answer = (uint16_t)((answer & ~OZV_NET_EV_READ) | (request->events & readable));
    request->revents = answer;
}

static int32_t ms_sockpeer(void* priv, uint8_t which, uint32_t* addr, uint16_t* port)
{
    return socket_sockpeer(((multisock_socket*)priv)->lane[0], which, addr, port);
}

static const ozv_net_protocol_ops kOps = {
    ms_initialize_protocol, ms_finalize_protocol, ms_allocate_socket, ms_free_socket,  ms_initialize_socket,
    ms_finalize_socket,     ms_setsockopt,        ms_getsockopt,      ms_bind,         multisock_connect,
    ms_listen,              multisock_accept,     ms_close,           ms_shutdown,     ms_sendtov,
    ms_recvfromv,           ms_pollfds_add,       ms_pollfds_get,     ms_sockpeer};

int32_t net_multisock_regist(void)
{
    static const ozv_net_protocol kProtocol = {&kOps, OZV_NET_PROTOCOL_MAGIC, OZV_NET_MULTISOCK, 0,
                                               sizeof(multisock_socket)};
    return ozv_net_add_protocol(&kProtocol);
}
