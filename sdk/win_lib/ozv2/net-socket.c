/* Socket records and the socket-level calls: a record names its protocol's registry slot and owns
   a private area whose 8-byte header holds the protocol's work pointer. */
#include <string.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#define PRIVATE_HEADER 8
#define MAX_TIMEOUT_MS 600000u

const net_option net_options[OZV_SO_NR] = {
    {"BROADCAST", 1},    {"KEEPALIVE", 1},       {"SNDTIMEO", 8},         {"RCVTIMEO", 8},         {"REUSEADDR", 1},
    {"TYPE", 4},         {"SNDBUF", 4},          {"RCVBUF", 4},           {"TCP_NODELAY", 1},      {"NONBLOCK", 1},
    {"SSL_PROTOCOL", 4}, {"SSL_SESSION", 1},     {"TTL", 4},              {"SSL_VERIFY_CN", 1},    {"SSL_VERIFY_TIME", 1},
    {"QBUDP_MCODE", 4},  {"QBUDP_COPY_MCODE", 1}, {"QBUDP_ENCRYPT", 1}};

static const ozv_net_protocol_ops* ops_of(const ozv_net_socket_rec* sock)
{
    return sock->slot->protocol.ops;
}

static void array_give_back(ozv_net_socket_rec* rec)
{
    ozv_mutex_lock(g_net.socket_mutex);
    ozv_array_free(g_net.socket_array, rec);
    ozv_mutex_unlock(g_net.socket_mutex);
}

static ozv_net_socket_rec* socket_create(net_protocol_slot* slot, int32_t* error)
{
    ozv_net_socket_rec* rec = NULL;
    if (g_net.socket_array > 0)
    {
        ozv_mutex_lock(g_net.socket_mutex);
        rec = (ozv_net_socket_rec*)ozv_array_alloc(g_net.socket_array);
        ozv_mutex_unlock(g_net.socket_mutex);
    }
    if (rec == NULL)
    {
        *error = NET_E(SC_NOMEM);
        return NULL;
    }
    uint32_t size = slot->protocol.sz_socket + PRIVATE_HEADER;
    uint8_t* block = (uint8_t*)ozv_gheap_alloc(NULL, size, 16);
    if (block == NULL)
    {
        array_give_back(rec);
        *error = NET_E(SC_NOMEM);
        return NULL;
    }
    memset(block, 0, size);
    memcpy(block, &slot->work, sizeof slot->work);
    rec->slot = slot;
    rec->priv = block + PRIVATE_HEADER;
    rec->npoll = 0;
    int32_t r = slot->protocol.ops->allocate_socket(rec->priv);
    if (r < 0)
    {
        ozv_gheap_free(block);
        array_give_back(rec);
        *error = r;
        return NULL;
    }
    return rec;
}

ozv_net_socket_rec* socket_open(uint32_t id, int32_t* error)
{
    int32_t ignored = 0;
    if (error == NULL)
        error = &ignored;
    net_protocol_slot* slot = protocol_search(id);
    if (slot == NULL)
    {
        *error = NET_E(SC_INVAL);
        return NULL;
    }
    ozv_net_socket_rec* rec = socket_create(slot, error);
    if (rec == NULL)
        protocol_release(slot);
    return rec;
}

int32_t socket_initialize(ozv_net_socket_rec* sock)
{
    int32_t r = ops_of(sock)->initialize_socket(sock->priv);
    sock->npoll = r;
    return r;
}

int32_t socket_close(ozv_net_socket_rec* sock)
{
    return ops_of(sock)->close(sock->priv);
}

void socket_finalize(ozv_net_socket_rec* sock)
{
    ops_of(sock)->finalize_socket(sock->priv);
}

void socket_destroy(ozv_net_socket_rec* sock)
{
    net_protocol_slot* slot = sock->slot;
    slot->protocol.ops->free_socket(sock->priv);
    ozv_gheap_free((uint8_t*)sock->priv - PRIVATE_HEADER);
    sock->priv = NULL;
    sock->slot = NULL;
    array_give_back(sock);
    protocol_release(slot);
}

/* The checks shared by setting and getting an option. */
static int option_checked(const char* op, int32_t code, const void* value, uint32_t length)
{
    if (code < 0 || code >= OZV_SO_NR)
    {
        ozv_log_warning("net", "%s: invalid optname %08x", op, (uint32_t)code);
        return 0;
    }
    if (value == NULL)
    {
        ozv_log_warning("net", "%s(SO_%s): optval == NULL", op, net_options[code].name);
        return 0;
    }
    if (length < net_options[code].length)
    {
        ozv_log_warning("net", "%s(SO_%s): optlen(%u) < %u", op, net_options[code].name, length,
                        net_options[code].length);
        return 0;
    }
    return 1;
}

int32_t socket_setsockopt(ozv_net_socket_rec* sock, int32_t code, const void* value, uint32_t length)
{
    if (!option_checked("setsockopt", code, value, length))
        return NET_E(SC_INVAL);
    if (code == OZV_SO_TYPE)
    {
        ozv_log_warning("net", "setsockopt: cannot set SO_TYPE");
        return NET_E(SC_INVAL);
    }
    if (code == OZV_SO_SNDTIMEO || code == OZV_SO_RCVTIMEO)
    {
        uint64_t ms = 0;
        memcpy(&ms, value, sizeof ms);
        if (ms > MAX_TIMEOUT_MS)
        {
            ozv_log_warning("net", "setsockopt(SO_%s): timeout(%lu) exceeds 10 minutes", net_options[code].name,
                            (uint64_t)(uint32_t)ms);
            return NET_E(SC_INVAL);
        }
    }
    return ops_of(sock)->setsockopt(sock->priv, code, value, length);
}

int32_t socket_getsockopt(ozv_net_socket_rec* sock, int32_t code, void* value, uint32_t* length)
{
    if (length == NULL)
    {
        ozv_log_warning("net", "%s: optlen==NULL", "getsockopt");
        return NET_E(SC_INVAL);
    }
    if (!option_checked("getsockopt", code, value, *length))
        return NET_E(SC_INVAL);
    if (code == OZV_SO_TYPE)
    {
        uint32_t id = sock->slot->protocol.id;
        memcpy(value, &id, sizeof id);
        *length = 4;
        return 0;
    }
    return ops_of(sock)->getsockopt(sock->priv, code, value, length);
}

int32_t socket_set_flag(ozv_net_socket_rec* sock, int32_t code, uint8_t on)
{
    return socket_setsockopt(sock, code, &on, 1);
}

int32_t socket_bind(ozv_net_socket_rec* sock, uint32_t addr, uint16_t port)
{
    return ops_of(sock)->bind(sock->priv, addr, port);
}

int32_t socket_connect(ozv_net_socket_rec* sock, uint32_t addr, uint16_t port)
{
    return ops_of(sock)->connect(sock->priv, addr, port);
}

int32_t socket_listen(ozv_net_socket_rec* sock, int32_t backlog)
{
    return ops_of(sock)->listen(sock->priv, backlog);
}

int32_t socket_accept(ozv_net_socket_rec* sock, ozv_net_socket_rec* new_sock, uint32_t* addr, uint16_t* port)
{
    int32_t r = ops_of(sock)->accept(sock->priv, new_sock->priv, addr, port);
    if (r >= 0)
        new_sock->npoll = r;
    return r;
}

int32_t socket_shutdown(ozv_net_socket_rec* sock, int32_t how)
{
    if (how < 0 || how > 2)
    {
        ozv_log_warning("net", "shutdown: invalid how %08x", (uint32_t)how);
        return NET_E(SC_INVAL);
    }
    return ops_of(sock)->shutdown(sock->priv, how);
}

int32_t socket_sockpeer(ozv_net_socket_rec* sock, uint8_t which, uint32_t* addr, uint16_t* port)
{
    return ops_of(sock)->sockpeer(sock->priv, which, addr, port);
}

int32_t socket_sendtov(ozv_net_socket_rec* sock, const ozv_iovec* iov, int32_t count, uint32_t addr, uint16_t port)
{
    return ops_of(sock)->sendtov(sock->priv, iov, count, addr, port);
}

int32_t socket_recvfromv(ozv_net_socket_rec* sock, const ozv_iovec* iov, int32_t count, uint32_t* addr,
                         uint16_t* port)
{
    return ops_of(sock)->recvfromv(sock->priv, iov, count, addr, port);
}

/* Cuts the array to the limit for one call: the number of entries taking part, the entry that was
   cut (or -1) and its full length. */
static int32_t cut_to_limit(ozv_iovec* iov, int32_t count, int32_t limit, int32_t* cut, size_t* saved)
{
    *cut = -1;
    if (count <= 0)
        return 0;
    size_t remaining = limit > 0 ? (size_t)limit : 0;
    int32_t i = 0;
    while (i < count - 1 && iov[i].len <= remaining)
        remaining -= iov[i++].len;
    if (iov[i].len > remaining)
    {
        *cut = i;
        *saved = iov[i].len;
        iov[i].len = remaining;
    }
    return i + 1;
}

/* Consumes a transferred count from the front of the array: the first entry not wholly
   consumed, advanced past its transferred part, or null. */
static ozv_iovec* consume(ozv_iovec* iov, int32_t count, size_t done)
{
    for (int32_t i = 0; i < count; ++i)
    {
        if (done < iov[i].len)
        {
            iov[i].base = (uint8_t*)iov[i].base + done;
            iov[i].len -= done;
            return &iov[i];
        }
        done -= iov[i].len;
    }
    return NULL;
}

int32_t socket_sendtov_partial(ozv_net_socket_rec* sock, ozv_iovec* iov, int32_t count, int32_t limit, uint32_t addr,
                               uint16_t port, ozv_iovec** next)
{
    int32_t cut;
    size_t saved = 0;
    int32_t n = cut_to_limit(iov, count, limit, &cut, &saved);
    int32_t r = socket_sendtov(sock, iov, n, addr, port);
    if (cut >= 0)
        iov[cut].len = saved;
    if (r < 0)
        return r;
    ozv_iovec* rest = consume(iov, count, (size_t)r);
    if (next != NULL)
        *next = rest;
    return r;
}

int32_t socket_recvfromv_partial(ozv_net_socket_rec* sock, ozv_iovec* iov, int32_t count, int32_t limit,
                                 uint32_t* addr, uint16_t* port, ozv_iovec** next)
{
    int32_t cut;
    size_t saved = 0;
    int32_t n = cut_to_limit(iov, count, limit, &cut, &saved);
    int32_t r = socket_recvfromv(sock, iov, n, addr, port);
    if (cut >= 0)
        iov[cut].len = saved;
    if (r < 0)
        return r;
    ozv_iovec* rest = consume(iov, count, (size_t)r);
    if (next != NULL)
        *next = rest;
    return r;
}

int32_t socket_pollfds_add(ozv_net_socket_rec* sock, ozv_net_pollfd* pollfds, int32_t room,
                           ozv_net_pollfd* request)
{
    if (room < sock->npoll)
        return NET_E(SC_NOMEM);
    ozv_net_pollfd none = {0, 0, 0, 0};
    ops_of(sock)->pollfds_add(sock->priv, pollfds, room, request != NULL ? request : &none);
    return 0;
}

void socket_pollfds_get(ozv_net_socket_rec* sock, ozv_net_pollfd* request, ozv_net_pollfd* pollfds)
{
    ops_of(sock)->pollfds_get(sock->priv, request, pollfds);
}

int32_t ozv_net_socket_close_cb(void* value)
{
    ozv_net_socket_rec* sock = (ozv_net_socket_rec*)value;
    int32_t r = socket_close(sock);
    socket_finalize(sock);
    socket_destroy(sock);
    return r;
}

int32_t ozv_net_socket(uint32_t protocol)
{
    int32_t error = 0;
    ozv_net_socket_rec* sock = socket_open(protocol, &error);
    if (sock == NULL)
        return error;
    int32_t sd = ozv_desc_alloc(OZV_DTYPE_SOCKET, ozv_net_socket_close_cb, sock);
    if (sd <= 0)
    {
        socket_destroy(sock);
        return NET_E(SC_NFILE);
    }
    int32_t r = socket_initialize(sock);
    if (r < 0)
    {
        ozv_desc_free(sd);
        return r;
    }
    return sd;
}

void net_delay(uint64_t milliseconds)
{
    ozv_thread_delay(milliseconds, 0);
}
