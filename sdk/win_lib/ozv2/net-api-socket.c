/* The public socket calls: argument checks first, then the descriptor's type, then the socket-level
   call of its protocol. */
#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

#define MAX_POLL 32

static ozv_net_socket_rec* socket_of(int32_t sd, const char* op)
{
    void* value = NULL;
    if (!ozv_desc_checked(sd, OZV_DTYPE_SOCKET, "net", op, "%s: desc %08x != OZV_DTYPE_SOCKET",
                          "%s: invalid desc %08x", &value))
        return NULL;
    return (ozv_net_socket_rec*)value;
}

#define SOCKET_OR_BADF(sock, sd, op)                                                                               \
    ozv_net_socket_rec* sock = socket_of(sd, op);                                                                  \
    if (sock == NULL)                                                                                              \
        return NET_E(SC_BADF);

int32_t ozv_net_close(int32_t sd)
{
    SOCKET_OR_BADF(sock, sd, "close");
    (void)sock;
    return ozv_desc_free(sd);
}

int32_t ozv_net_setsockopt(int32_t sd, int32_t code, const void* value, uint32_t length)
{
    if (value == NULL)
    {
        ozv_log_warning("net", "setsockopt: optval==NULL");
        return NET_E(SC_INVAL);
    }
    SOCKET_OR_BADF(sock, sd, "setsockopt");
    return socket_setsockopt(sock, code, value, length);
}

int32_t ozv_net_getsockopt(int32_t sd, int32_t code, void* value, uint32_t* length)
{
    if (value == NULL || length == NULL)
    {
        ozv_log_warning("net", "getsockopt: %s==NULL", value == NULL ? "optval" : "optlen");
        return NET_E(SC_INVAL);
    }
    SOCKET_OR_BADF(sock, sd, "getsockopt");
    return socket_getsockopt(sock, code, value, length);
}

int32_t ozv_net_bind(int32_t sd, uint32_t addr, uint16_t port)
{
    SOCKET_OR_BADF(sock, sd, "bind");
    return socket_bind(sock, addr, port);
}

int32_t ozv_net_connect(int32_t sd, uint32_t addr, uint16_t port)
{
    SOCKET_OR_BADF(sock, sd, "connect");
    return socket_connect(sock, addr, port);
}

int32_t ozv_net_listen(int32_t sd, int32_t backlog)
{
    SOCKET_OR_BADF(sock, sd, "listen");
    return socket_listen(sock, backlog);
}

int32_t ozv_net_accept(int32_t sd, uint32_t* addr, uint16_t* port)
{
    SOCKET_OR_BADF(sock, sd, "accept");
    int32_t error = 0;
    ozv_net_socket_rec* taken = socket_open(sock->slot->protocol.id, &error);
    if (taken == NULL)
        return error;
    int32_t r = socket_accept(sock, taken, addr, port);
    if (r < 0)
    {
        socket_finalize(taken);
        socket_destroy(taken);
        return r;
    }
    int32_t new_sd = ozv_desc_alloc(OZV_DTYPE_SOCKET, ozv_net_socket_close_cb, taken);
    if (new_sd <= 0)
    {
        ozv_net_socket_close_cb(taken);
        return NET_E(SC_NFILE);
    }
    return new_sd;
}

int32_t ozv_net_shutdown(int32_t sd, int32_t how)
{
    SOCKET_OR_BADF(sock, sd, "shutdown");
    return socket_shutdown(sock, how);
}

int32_t ozv_net_getsockname(int32_t sd, uint32_t* addr, uint16_t* port)
{
    SOCKET_OR_BADF(sock, sd, "getsockname");
    return socket_sockpeer(sock, 0, addr, port);
}

int32_t ozv_net_getpeername(int32_t sd, uint32_t* addr, uint16_t* port)
{
    SOCKET_OR_BADF(sock, sd, "getpeername");
    return socket_sockpeer(sock, 1, addr, port);
}

static int32_t send_one(int32_t sd, const char* op, const void* buf, int32_t length, uint32_t addr, uint16_t port)
{
    if (buf == NULL)
    {
        ozv_log_warning("net", "%s: buf==NULL", op);
        return NET_E(SC_INVAL);
    }
    SOCKET_OR_BADF(sock, sd, op);
    ozv_iovec v = {(void*)buf, length > 0 ? (size_t)length : 0};
    return socket_sendtov(sock, &v, 1, addr, port);
}

int32_t ozv_net_send(int32_t sd, const void* buf, int32_t length)
{
    return send_one(sd, "send", buf, length, 0, 0xFFFF);
}

int32_t ozv_net_sendto(int32_t sd, const void* buf, int32_t length, uint32_t addr, uint16_t port)
{
    return send_one(sd, "sendto", buf, length, addr, port);
}

/* The checks of a vector: both failures are logged when both hold. */
static int vector_checked(const char* op, const ozv_iovec* iov, int32_t count)
{
    int ok = 1;
    if (iov == NULL)
    {
        ozv_log_warning("net", "%s: iovec==NULL", op);
        ok = 0;
    }
    if (count < 0)
    {
        ozv_log_warning("net", "%s: iovec_len < 0", op);
        ok = 0;
    }
    return ok;
}

int32_t ozv_net_sendv(int32_t sd, const ozv_iovec* iov, int32_t count)
{
    if (!vector_checked("sendv", iov, count))
        return NET_E(SC_INVAL);
    SOCKET_OR_BADF(sock, sd, "sendv");
    return socket_sendtov(sock, iov, count, 0, 0xFFFF);
}

static int32_t recv_one(int32_t sd, const char* op, void* buf, int32_t length, uint32_t* addr, uint16_t* port)
{
    if (buf == NULL)
    {
        ozv_log_warning("net", "%s: buf==NULL", op);
        return NET_E(SC_INVAL);
    }
    SOCKET_OR_BADF(sock, sd, op);
    ozv_iovec v = {buf, length > 0 ? (size_t)length : 0};
    return socket_recvfromv(sock, &v, 1, addr, port);
}

int32_t ozv_net_recv(int32_t sd, void* buf, int32_t length)
{
    return recv_one(sd, "recv", buf, length, NULL, NULL);
}

int32_t ozv_net_recvfrom(int32_t sd, void* buf, int32_t length, uint32_t* addr, uint16_t* port)
{
    return recv_one(sd, "recvfrom", buf, length, addr, port);
}

int32_t ozv_net_recvv(int32_t sd, const ozv_iovec* iov, int32_t count)
{
    if (!vector_checked("recvv", iov, count))
        return NET_E(SC_INVAL);
    SOCKET_OR_BADF(sock, sd, "recvv");
    return socket_recvfromv(sock, iov, count, NULL, NULL);
}

int32_t ozv_net_poll(const int32_t* sds, ozv_net_pollfd* requests, int32_t count, int32_t timeout, int wait_all)
{
    if (sds == NULL || requests == NULL || count < 0 || count > MAX_POLL)
    {
        ozv_log_warning("net", "poll: bad request list (%p, %p, %d)", (const void*)sds, (void*)requests, count);
        return NET_E(SC_INVAL);
    }
    ozv_net_socket_rec* socks[MAX_POLL];
    for (int32_t i = 0; i < count; ++i)
    {
        socks[i] = NULL;
        if (sds[i] == 0)
            continue;
        socks[i] = socket_of(sds[i], "poll");
        if (socks[i] == NULL)
            return NET_E(SC_BADF);
    }
    return socket_poll(socks, requests, count, timeout, wait_all);
}
