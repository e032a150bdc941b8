/* Protocol 0x100: a TCP stream whose bytes are LZ77-compressed on the way out and decompressed on
   the way in. Every send is one complete compressed stream closed by the end mark, so the receiver
   can decode it as soon as it arrives; everything but sending and receiving goes to the TCP
   socket underneath. */
#include <string.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-cstream.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

#define BUFFER 4096

typedef struct lz77sock_socket
{
    ozv_net_socket_rec* sock;
    ozv_cstream* deflater;
    ozv_cstream* inflater;
    uint8_t stream_open; /* data went into a compressed stream that has not ended yet */
    uint8_t closing;     /* the stream's end was begun and not finished: no data may join it */
    uint8_t out_buf[BUFFER];
    uint8_t in_buf[BUFFER];
} lz77sock_socket;

static int32_t lz_initialize_protocol(void* work)
{
    (void)work;
    ozv_log_info("net", "lz77sock: worksize=%d", (int32_t)sizeof(lz77sock_socket));
    return 0;
}

static void lz_finalize_protocol(void* work)
{
    (void)work;
}

static void release_parts(lz77sock_socket* z)
{
    if (z->inflater != NULL)
        ozv_cstream_destroy(z->inflater);
    if (z->deflater != NULL)
        ozv_cstream_destroy(z->deflater);
    if (z->sock != NULL)
        socket_destroy(z->sock);
    z->inflater = z->deflater = NULL;
    z->sock = NULL;
}

static int32_t lz_allocate_socket(void* priv)
{
    lz77sock_socket* z = (lz77sock_socket*)priv;
    int32_t error = 0;
    z->sock = socket_open(OZV_NET_TCP, &error);
    if (z->sock == NULL)
        return error;
    z->deflater = ozv_cstream_create(OZV_CSTREAM_LZ77_DEFLATE);
    z->inflater = ozv_cstream_create(OZV_CSTREAM_LZ77_INFLATE);
    if (z->deflater == NULL || z->inflater == NULL)
    {
        release_parts(z);
        return NET_E(SC_NOMEM);
    }
    z->deflater->next_out = z->out_buf;
    z->deflater->avail_out = BUFFER;
    z->inflater->next_in = z->in_buf;
    return 0;
}

static void lz_free_socket(void* priv)
{
    release_parts((lz77sock_socket*)priv);
}

static int32_t lz_initialize_socket(void* priv)
{
    return socket_initialize(((lz77sock_socket*)priv)->sock);
}

static void lz_finalize_socket(void* priv)
{
    socket_finalize(((lz77sock_socket*)priv)->sock);
}

static int32_t lz_setsockopt(void* priv, int32_t code, const void* value, uint32_t length)
{
    return socket_setsockopt(((lz77sock_socket*)priv)->sock, code, value, length);
}

static int32_t lz_getsockopt(void* priv, int32_t code, void* value, uint32_t* length)
{
    return socket_getsockopt(((lz77sock_socket*)priv)->sock, code, value, length);
}

static int32_t lz_bind(void* priv, uint32_t addr, uint16_t port)
{
    return socket_bind(((lz77sock_socket*)priv)->sock, addr, port);
}

static int32_t lz_connect(void* priv, uint32_t addr, uint16_t port)
{
    return socket_connect(((lz77sock_socket*)priv)->sock, addr, port);
}

static int32_t lz_listen(void* priv, int32_t backlog)
{
    return socket_listen(((lz77sock_socket*)priv)->sock, backlog);
}

static int32_t lz_accept(void* priv, void* new_priv, uint32_t* addr, uint16_t* port)
{
    return socket_accept(((lz77sock_socket*)priv)->sock, ((lz77sock_socket*)new_priv)->sock, addr, port);
}

static int32_t lz_shutdown(void* priv, int32_t how)
{
    return socket_shutdown(((lz77sock_socket*)priv)->sock, how);
}

static int32_t lz_sockpeer(void* priv, uint8_t which, uint32_t* addr, uint16_t* port)
{
    return socket_sockpeer(((lz77sock_socket*)priv)->sock, which, addr, port);
}

static void lz_pollfds_get(void* priv, ozv_net_pollfd* request, ozv_net_pollfd* pollfds)
{
    socket_pollfds_get(((lz77sock_socket*)priv)->sock, request, pollfds);
}

/* Restarts a stream for the next one, keeping its buffer fields. */
static void restart(ozv_cstream* stream)
{
    ozv_cstream_finish(stream);
    uint8_t* next_out = stream->next_out;
    const uint8_t* next_in = stream->next_in;
    int32_t avail_out = stream->avail_out;
    int32_t avail_in = stream->avail_in;
    ozv_cstream_reset(stream);
    stream->next_out = next_out;
    stream->next_in = next_in;
    stream->avail_out = avail_out;
    stream->avail_in = avail_in;
}

/* Sends the compressed bytes waiting in out_buf: 0 when all went, the number kept when the
   socket would block after taking part of them, or a code. */
static int32_t flush_output(lz77sock_socket* z)
{
    ozv_cstream* d = z->deflater;
    int32_t size = (int32_t)(d->next_out - z->out_buf);
    int32_t sent = 0;
    while (sent < size)
    {
        ozv_iovec v = {z->out_buf + sent, (size_t)(size - sent)};
        int32_t r = socket_sendtov(z->sock, &v, 1, 0, 0xFFFF);
        if (r == 0)
            r = NET_E_TIMEOUT;
        if (r < 0)
        {
            if (r != NET_E_TIMEOUT || sent == 0)
                return r;
            int32_t kept = size - sent;
            memmove(z->out_buf, z->out_buf + sent, (size_t)kept);
            d->next_out = z->out_buf + kept;
            d->avail_out = BUFFER - kept;
            return kept;
        }
        sent += r;
    }
    d->next_out = z->out_buf;
    d->avail_out = BUFFER;
    return 0;
}

/* Compresses one piece; a length of 0 ends the current stream. */
static int32_t compress_piece(lz77sock_socket* z, const uint8_t* data, int32_t length)
{
    ozv_cstream* d = z->deflater;
    if (length > 0 && z->closing)
    {
        /* The compressor has seen its input closed: that stream ends before new data starts. */
        int32_t r = compress_piece(z, NULL, 0);
        if (r < 0)
            return r;
    }
    d->next_in = data;
    d->avail_in = length > 0 ? length : -1;
    if (length > 0)
        z->stream_open = 1;
    else
        z->closing = 1;
    for (;;)
    {
        if (d->avail_out == 0)
        {
            int32_t f = flush_output(z);
            if (f < 0)
            {
                int32_t taken = length > 0 ? length - d->avail_in : 0;
                return f == NET_E_TIMEOUT && taken > 0 ? taken : f;
            }
        }
        if (ozv_cstream_operate(d))
        {
            restart(d);
            z->stream_open = 0;
            z->closing = 0;
            int32_t f = flush_output(z);
            return f < 0 ? f : 0;
        }
        if (length > 0 && d->avail_in == 0)
            return length;
    }
}

static int32_t lz_sendtov(void* priv, const ozv_iovec* iov, int32_t count, uint32_t addr, uint16_t port)
{
    (void)addr;
    (void)port;
    lz77sock_socket* z = (lz77sock_socket*)priv;
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        /* An empty entry would end the stream early: it carries nothing, so it is passed over. */
        if (iov[i].len == 0)
            continue;
        int32_t length = (int32_t)iov[i].len;
        int32_t r = compress_piece(z, (const uint8_t*)iov[i].base, length);
        /* Entries already taken stay reported: their bytes are on their way. */
        if (r < 0 && total == 0)
            return r;
        if (r < 0)
            break;
        total += r;
        if (r != length)
            break;
    }
    compress_piece(z, NULL, 0);
    return total;
}

static int32_t lz_close(void* priv)
{
    lz77sock_socket* z = (lz77sock_socket*)priv;
    /* A stream the last send could not end (its end mark had no room) is ended here. */
    if (z->stream_open || z->closing)
        compress_piece(z, NULL, 0);
    else
        flush_output(z);
    return socket_close(z->sock);
}

/* Decompresses into one piece: the bytes written, 0 at the end of the connection, or a code. */
static int32_t decompress_piece(lz77sock_socket* z, uint8_t* data, int32_t length, uint32_t* addr, uint16_t* port)
{
    ozv_cstream* f = z->inflater;
    f->next_out = data;
    f->avail_out = length;
    for (;;)
    {
        if (f->avail_in == 0)
        {
            int32_t produced = length - f->avail_out;
            if (produced > 0)
                return produced;
            ozv_iovec v = {z->in_buf, BUFFER};
            int32_t r = socket_recvfromv(z->sock, &v, 1, addr, port);
            if (r <= 0)
                return r;
            f->next_in = z->in_buf;
            f->avail_in = r;
        }
        if (ozv_cstream_operate(f))
            restart(f);
        if (f->avail_out == 0)
            return length;
    }
}

static int32_t lz_recvfromv(void* priv, const ozv_iovec* iov, int32_t count, uint32_t* addr, uint16_t* port)
{
    lz77sock_socket* z = (lz77sock_socket*)priv;
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        if (iov[i].len == 0)
            continue;
        int32_t length = (int32_t)iov[i].len;
        int32_t r = decompress_piece(z, (uint8_t*)iov[i].base, length, addr, port);
        /* Bytes already decoded into earlier entries are delivered, not lost to a later failure. */
        if (r < 0)
            return total > 0 ? total : r;
        total += r;
        if (r != length)
            break;
    }
    return total;
}

static void lz_pollfds_add(void* priv, ozv_net_pollfd* pollfds, int32_t room, ozv_net_pollfd* request)
{
    lz77sock_socket* z = (lz77sock_socket*)priv;
    socket_pollfds_add(z->sock, pollfds, room, request);
    uint16_t ready = 0;
    if ((request->events & OZV_NET_EV_READ) && z->inflater->avail_in > 0)
        ready |= OZV_NET_EV_READ;
    if ((request->events & OZV_NET_EV_WRITE) && z->deflater->avail_out > 0)
        ready |= OZV_NET_EV_WRITE;
    request->revents |= ready;
}

static const ozv_net_protocol_ops kOps = {
    lz_initialize_protocol, lz_finalize_protocol, lz_allocate_socket, lz_free_socket, lz_initialize_socket,
    lz_finalize_socket,     lz_setsockopt,        lz_getsockopt,      lz_bind,        lz_connect,
    lz_listen,              lz_accept,            lz_close,           lz_shutdown,    lz_sendtov,
    lz_recvfromv,           lz_pollfds_add,       lz_pollfds_get,     lz_sockpeer};

int32_t net_lz77sock_regist(void)
{
    static const ozv_net_protocol kProtocol = {&kOps, OZV_NET_PROTOCOL_MAGIC, OZV_NET_LZ77SOCK, 0,
                                               sizeof(lz77sock_socket)};
    return ozv_net_add_protocol(&kProtocol);
}
