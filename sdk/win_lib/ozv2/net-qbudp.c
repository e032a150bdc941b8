/* Protocol 0x103: datagrams over UDP with an 8-byte header (a three-character application code,
   an encryption flag, the total length and a CRC-16/X-25) and a payload that is RC4-enciphered by
   default. A receiver accepts only datagrams whose code is one of its own and whose length and
   CRC check out, so stray traffic on the port is dropped silently. */
#include <string.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-arcfour.h"
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-cstream.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#define HEADER 8
#define MAX_PAYLOAD 500
#define MAX_DATAGRAM 512
#define NR_CODES 8
#define NONBLOCK_BIT 0x80000000u
#define TIMEOUT_MASK 0x7FFFFFFFu

typedef struct qbudp_socket
{
    ozv_net_socket_rec* sock;
    uint32_t mcode[NR_CODES];
    uint32_t last_mcode;
    uint32_t sndtimeo;
    uint32_t rcvtimeo;
    uint8_t copy_mcode;
    uint8_t reserved;
    uint8_t encrypt;
} qbudp_socket;

static int code_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

/* Three valid characters packed into a code (first character lowest), or 0. */
static uint32_t make_code(const char* text)
{
    if (!code_char(text[0]) || !code_char(text[1]) || !code_char(text[2]))
        return 0;
    return (uint32_t)(uint8_t)text[0] | (uint32_t)(uint8_t)text[1] << 8 | (uint32_t)(uint8_t)text[2] << 16;
}

/* The datagram key: eight bytes made from the code's three bytes alone, by a multiplicative
   recurrence over them, placed in a fixed order. */
void qbudp_make_key(uint32_t code, uint8_t key[8])
{
    static const uint8_t kOrder[8] = {5, 2, 7, 0, 3, 6, 1, 4};
    const uint8_t c[3] = {(uint8_t)code, (uint8_t)(code >> 8), (uint8_t)(code >> 16)};
    uint32_t s = 0x2F6B3D1Du ^ (code * 0x9E3779B1u);
    for (int i = 0; i < 8; ++i)
    {
        s = s * 1103515245u + 12345u + c[i % 3] * 0x01000193u;
        key[kOrder[i]] = (uint8_t)(s >> 24);
    }
}

static void crypt_payload(uint32_t code, uint8_t* payload, int32_t length)
{
    uint8_t key[8];
    ozv_arc4 state;
    qbudp_make_key(code, key);
    ozv_arc4_init(&state, key, sizeof key);
    ozv_arc4_crypt(&state, payload, payload, (size_t)length);
}

static uint16_t datagram_crc(const uint8_t* d, int32_t size)
{
    uint8_t head[HEADER];
    memcpy(head, d, HEADER);
    head[6] = head[7] = 0;
    uint16_t crc = ozv_crc16(0, head, HEADER);
    return ozv_crc16(crc, d + HEADER, size - HEADER);
}

/* ---- Set-up and options ---- */

static int32_t qb_initialize_protocol(void* work)
{
    (void)work;
    ozv_log_info("net", "qbudp: worksize=%d", (int32_t)sizeof(qbudp_socket));
    return 0;
}

static void qb_finalize_protocol(void* work)
{
    (void)work;
}

static int32_t qb_allocate_socket(void* priv)
{
    qbudp_socket* q = (qbudp_socket*)priv;
    int32_t error = 0;
    q->sock = socket_open(OZV_NET_UDP, &error);
    return q->sock != NULL ? 0 : error;
}

static void qb_free_socket(void* priv)
{
    qbudp_socket* q = (qbudp_socket*)priv;
    if (q->sock != NULL)
        socket_destroy(q->sock);
    q->sock = NULL;
}

static int32_t qb_initialize_socket(void* priv)
{
    qbudp_socket* q = (qbudp_socket*)priv;
    int32_t n = socket_initialize(q->sock);
    if (n < 0)
        return n;
    int32_t r = socket_set_flag(q->sock, OZV_SO_NONBLOCK, 1);
    if (r < 0)
        return r;
    q->sndtimeo = 0;
    q->rcvtimeo = 0;
    q->copy_mcode = 0;
    q->encrypt = 1;
    memset(q->mcode, 0, sizeof q->mcode);
    q->last_mcode = 0;
    char id[24];
    if (ozv_env_get("/env/profile/soft_id_code", id, sizeof id) >= 0 && id[3] == ':')
        q->mcode[0] = make_code(id);
    return n;
}

static void qb_finalize_socket(void* priv)
{
    socket_finalize(((qbudp_socket*)priv)->sock);
}

/* Fills the empty code slots from "AAA:BBB:..." text; taken slots keep their code. */
static int32_t set_codes(qbudp_socket* q, const char* text, uint32_t length)
{
    uint32_t end = 0;
    while (end < length && text[end] != '\0')
        ++end;
    uint32_t at = 0;
    for (int slot = 0; slot < NR_CODES; ++slot)
    {
        if (end - at < 3)
            return NET_E(SC_INVAL);
        if (q->mcode[slot] == 0)
        {
            uint32_t code = make_code(text + at);
            if (code == 0)
                return NET_E(SC_INVAL);
            q->mcode[slot] = code;
        }
        at += 3;
        if (at == end)
            return 0;
        if (text[at] != ':')
            return NET_E(SC_INVAL);
        ++at;
    }
    return 0;
}

static int32_t qb_setsockopt(void* priv, int32_t code, const void* value, uint32_t length)
{
    qbudp_socket* q = (qbudp_socket*)priv;
    uint8_t byte = *(const uint8_t*)value;
    uint32_t word = 0;
    switch (code)
    {
    case OZV_SO_SNDTIMEO:
        memcpy(&word, value, 4);
        q->sndtimeo = word;
        return 0;
    case OZV_SO_RCVTIMEO:
        memcpy(&word, value, 4);
        q->rcvtimeo = (q->rcvtimeo & NONBLOCK_BIT) | (word & TIMEOUT_MASK);
        return 0;
    case OZV_SO_NONBLOCK:
        q->rcvtimeo = byte ? q->rcvtimeo | NONBLOCK_BIT : q->rcvtimeo & TIMEOUT_MASK;
        return 0;
    case OZV_SO_QBUDP_MCODE:
        return set_codes(q, (const char*)value, length);
    case OZV_SO_QBUDP_COPY_MCODE:
        q->copy_mcode = byte;
        return 0;
    case OZV_SO_QBUDP_ENCRYPT:
        q->encrypt = byte;
        return 0;
    default:
        return socket_setsockopt(q->sock, code, value, length);
    }
}

static int32_t qb_getsockopt(void* priv, int32_t code, void* value, uint32_t* length)
{
    qbudp_socket* q = (qbudp_socket*)priv;
    uint64_t wide = 0;
    switch (code)
    {
    case OZV_SO_SNDTIMEO:
    case OZV_SO_RCVTIMEO:
        wide = code == OZV_SO_SNDTIMEO ? q->sndtimeo : (q->rcvtimeo & TIMEOUT_MASK);
        memcpy(value, &wide, sizeof wide);
        *length = 8;
        return 0;
    case OZV_SO_NONBLOCK:
        *(uint8_t*)value = (q->rcvtimeo & NONBLOCK_BIT) != 0;
        *length = 1;
        return 0;
    case OZV_SO_QBUDP_MCODE:
    {
        if (*length < 4)
            return NET_E(SC_INVAL);
        uint8_t* out = (uint8_t*)value;
        out[0] = (uint8_t)q->last_mcode;
        out[1] = (uint8_t)(q->last_mcode >> 8);
        out[2] = (uint8_t)(q->last_mcode >> 16);
        out[3] = 0;
        *length = 4;
        return 0;
    }
    case OZV_SO_QBUDP_COPY_MCODE:
    case OZV_SO_QBUDP_ENCRYPT:
        *(uint8_t*)value = code == OZV_SO_QBUDP_COPY_MCODE ? q->copy_mcode : q->encrypt;
        *length = 1;
        return 0;
    default:
        return socket_getsockopt(q->sock, code, value, length);
    }
}

static int32_t qb_bind(void* priv, uint32_t addr, uint16_t port)
{
    return socket_bind(((qbudp_socket*)priv)->sock, addr, port);
}

static int32_t qb_connect(void* priv, uint32_t addr, uint16_t port)
{
    return socket_connect(((qbudp_socket*)priv)->sock, addr, port);
}

static int32_t qb_listen(void* priv, int32_t backlog)
{
    (void)priv;
    (void)backlog;
    return NET_E(SC_OPNOTSUPP);
}

static int32_t qb_accept(void* priv, void* new_priv, uint32_t* addr, uint16_t* port)
{
    (void)priv;
    (void)new_priv;
    (void)addr;
    (void)port;
    return NET_E(SC_OPNOTSUPP);
}

static int32_t qb_close(void* priv)
{
    return socket_close(((qbudp_socket*)priv)->sock);
}

static int32_t qb_shutdown(void* priv, int32_t how)
{
    (void)priv;
    (void)how;
    return NET_E(SC_NOTCONN);
}

static void qb_pollfds_add(void* priv, ozv_net_pollfd* pollfds, int32_t room, ozv_net_pollfd* request)
{
    socket_pollfds_add(((qbudp_socket*)priv)->sock, pollfds, room, request);
}

static void qb_pollfds_get(void* priv, ozv_net_pollfd* request, ozv_net_pollfd* pollfds)
{
    socket_pollfds_get(((qbudp_socket*)priv)->sock, request, pollfds);
}

static int32_t qb_sockpeer(void* priv, uint8_t which, uint32_t* addr, uint16_t* port)
{
    return socket_sockpeer(((qbudp_socket*)priv)->sock, which, addr, port);
}

/* ---- Datagrams ---- */

int32_t qbudp_encode(uint32_t code, int encrypt, const ozv_iovec* iov, int32_t count, uint8_t out[MAX_DATAGRAM])
{
    int32_t payload = 0;
    for (int32_t i = 0; i < count && payload < MAX_PAYLOAD; ++i)
    {
        int32_t n = iov[i].len > (size_t)(MAX_PAYLOAD - payload) ? MAX_PAYLOAD - payload : (int32_t)iov[i].len;
        if (n > 0)
            memcpy(out + HEADER + payload, iov[i].base, (size_t)n);
        payload += n;
    }
    if (encrypt)
        crypt_payload(code, out + HEADER, payload);
    int32_t size = payload + HEADER;
    out[0] = (uint8_t)code;
    out[1] = (uint8_t)(code >> 8);
    out[2] = (uint8_t)(code >> 16);
    out[3] = encrypt ? 1 : 0;
    out[4] = (uint8_t)(size >> 8);
    out[5] = (uint8_t)size;
    out[6] = out[7] = 0;
    uint16_t crc = datagram_crc(out, size);
    out[6] = (uint8_t)(crc >> 8);
    out[7] = (uint8_t)crc;
    return size;
}

static int32_t qb_sendtov(void* priv, const ozv_iovec* iov, int32_t count, uint32_t addr, uint16_t port)
{
    qbudp_socket* q = (qbudp_socket*)priv;
    if (q->mcode[0] == 0)
        return NET_E(SC_INVAL);
    uint8_t d[MAX_DATAGRAM];
    int32_t size = qbudp_encode(q->mcode[0], q->encrypt, iov, count < 0 ? 0 : count, d);
    ozv_iovec v = {d, (size_t)size};
    int32_t r = socket_sendtov(q->sock, &v, 1, addr, port);
    if (r < size)
        return r < 0 ? r : NET_E(SC_IO);
    return size - HEADER;
}

/* Checks a received datagram against the codes held: its code, or 0 when it is to be dropped. */
uint32_t qbudp_check(const uint32_t codes[NR_CODES], const uint8_t* d, int32_t size)
{
    if (size < HEADER || (d[4] << 8 | d[5]) != size)
        return 0;
    uint32_t code = (uint32_t)d[0] | (uint32_t)d[1] << 8 | (uint32_t)d[2] << 16;
    int known = 0;
    for (int i = 0; i < NR_CODES && codes[i] != 0 && !known; ++i)
        known = codes[i] == code;
    if (!known)
        return 0;
    uint16_t crc = (uint16_t)(d[6] << 8 | d[7]);
    return datagram_crc(d, size) == crc ? code : 0;
}

/* One datagram from the UDP socket: its size when valid, NET_TIMEOUT when dropped, or a code. */
static int32_t receive_one(qbudp_socket* q, uint8_t d[MAX_DATAGRAM], uint32_t* addr, uint16_t* port)
{
    ozv_iovec v = {d, MAX_DATAGRAM};
    int32_t size = socket_recvfromv(q->sock, &v, 1, addr, port);
    if (size < 0)
        return size;
    return qbudp_check(q->mcode, d, size) != 0 ? size : NET_E_TIMEOUT;
}

static int32_t wait_readable(qbudp_socket* q, int32_t timeout)
{
    ozv_net_socket_rec* socks[1] = {q->sock};
    ozv_net_pollfd request = {0, OZV_NET_EV_READ, 0, 0};
    int32_t r = socket_poll(socks, &request, 1, timeout, 0);
    if (r == 0)
        return NET_E_TIMEOUT;
    return r < 0 ? r : (request.error != 0 ? request.error : 0);
}

/* Delivers a valid datagram into the entries: the code first when asked, then the payload. */
int32_t qbudp_deliver(const uint8_t* d, int32_t size, int copy_code, const ozv_iovec* iov, int32_t count)
{
    uint8_t plain[MAX_DATAGRAM];
    uint32_t code = (uint32_t)d[0] | (uint32_t)d[1] << 8 | (uint32_t)d[2] << 16;
    int32_t n = 0;
    if (copy_code)
    {
        memcpy(plain, d, 3);
        plain[3] = 0;
        n = 4;
    }
    int32_t payload = size - HEADER;
    memcpy(plain + n, d + HEADER, (size_t)payload);
    if (d[3])
        crypt_payload(code, plain + n, payload);
    n += payload;
    int32_t written = 0;
    for (int32_t i = 0; i < count && written < n; ++i)
    {
        int32_t take = iov[i].len > (size_t)(n - written) ? n - written : (int32_t)iov[i].len;
        /* An empty entry may have no buffer at all. */
        if (take > 0)
            memcpy(iov[i].base, plain + written, (size_t)take);
        written += take;
    }
    return written;
}

static int32_t qb_recvfromv(void* priv, const ozv_iovec* iov, int32_t count, uint32_t* addr, uint16_t* port)
{
    qbudp_socket* q = (qbudp_socket*)priv;
    uint8_t d[MAX_DATAGRAM];
    int32_t size;
    if (q->rcvtimeo & NONBLOCK_BIT)
        size = receive_one(q, d, addr, port);
    else
    {
        uint32_t timeout = q->rcvtimeo & TIMEOUT_MASK;
        uint32_t remaining = timeout;
        for (;;)
        {
            uint64_t start = ozv_time_get_tick();
            size = wait_readable(q, (int32_t)remaining);
            if (size < 0)
                break;
            size = receive_one(q, d, addr, port);
            if (size != NET_E_TIMEOUT)
                break;
            /* A dropped datagram: wait for the next one in the time that is left. */
            if (timeout != 0)
            {
                uint64_t elapsed = ozv_time_get_tick() - start;
                if (elapsed >= remaining)
                    break;
                remaining -= (uint32_t)elapsed;
            }
        }
    }
    if (size < 0)
        return size;
    q->last_mcode = (uint32_t)d[0] | (uint32_t)d[1] << 8 | (uint32_t)d[2] << 16;
    return qbudp_deliver(d, size, q->copy_mcode, iov, count < 0 ? 0 : count);
}

static const ozv_net_protocol_ops kOps = {
    qb_initialize_protocol, qb_finalize_protocol, qb_allocate_socket, qb_free_socket, qb_initialize_socket,
    qb_finalize_socket,     qb_setsockopt,        qb_getsockopt,      qb_bind,        qb_connect,
    qb_listen,              qb_accept,            qb_close,           qb_shutdown,    qb_sendtov,
    qb_recvfromv,           qb_pollfds_add,       qb_pollfds_get,     qb_sockpeer};

int32_t net_qbudp_regist(void)
{
    static const ozv_net_protocol kProtocol = {&kOps, OZV_NET_PROTOCOL_MAGIC, OZV_NET_QBUDP, 0, sizeof(qbudp_socket)};
    return ozv_net_add_protocol(&kProtocol);
}
