/* The system back end over POSIX sockets: TCP, UDP and raw ICMP protocols that share every
   operation except the socket's creation, and the system operations (boot, name lookup, poll and
   interface queries). A socket's state keeps its own copy of the timeouts given to the system,
   with the non-blocking flag in bit 31 of both words, so that timed connect and accept can read
   them. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#define NONBLOCK_BIT 0x80000000u
#define TIMEOUT_MASK 0x7FFFFFFFu
#define STACK_IOV 4
#define STACK_POLL 3

enum
{
    KIND_TCP,
    KIND_UDP,
    KIND_RAW
};

typedef struct wsock_socket
{
    int32_t handle;
    uint32_t sndtimeo;
    uint32_t rcvtimeo;
    uint8_t kind;
} wsock_socket;

static uint8_t g_booted;

int32_t net_sys_error(int error, int timeout_form)
{
    int32_t code = error > 0 && error < SC_OTHER ? error : SC_OTHER;
    if (timeout_form && (code == SC_AGAIN || code == EWOULDBLOCK || code == SC_TIMEDOUT))
        code = NET_TIMEOUT;
    return NET_E(code);
}

static int32_t converted(void)
{
    return net_sys_error(errno, 1);
}

static void fill_address(struct sockaddr_in* sa, uint32_t addr, uint16_t port)
{
    memset(sa, 0, sizeof *sa);
    sa->sin_family = AF_INET;
    sa->sin_port = htons(port);
    sa->sin_addr.s_addr = addr;
}

static void store_address(const struct sockaddr_in* sa, uint32_t* addr, uint16_t* port)
{
    if (addr != NULL)
        *addr = sa->sin_addr.s_addr;
    if (port != NULL)
        *port = ntohs(sa->sin_port);
}

/* Switches the system socket's blocking mode and the flag of both words; the failure's errno, or
   0. */
static int set_mode(wsock_socket* s, int nonblocking)
{
    int on = nonblocking;
    if (ioctl(s->handle, FIONBIO, &on) != 0)
    {
        int e = errno;
        ozv_log_warning("net", "cannot set socket to %sblocking mode(err=%d)", nonblocking ? "non-" : "", -e);
        return e;
    }
    if (nonblocking)
    {
        s->sndtimeo |= NONBLOCK_BIT;
        s->rcvtimeo |= NONBLOCK_BIT;
    }
    else
    {
        s->sndtimeo &= TIMEOUT_MASK;
        s->rcvtimeo &= TIMEOUT_MASK;
    }
    return 0;
}

static int set_system_timeout(int handle, int option, uint32_t ms)
{
    struct timeval tv = {(time_t)(ms / 1000u), (suseconds_t)((ms % 1000u) * 1000u)};
    return setsockopt(handle, SOL_SOCKET, option, &tv, sizeof tv);
}

/* Blocking, with no timeouts: the state of a new or accepted socket. */
static void make_plain(wsock_socket* s)
{
    set_mode(s, 0);
    set_system_timeout(s->handle, SO_SNDTIMEO, 0);
    set_system_timeout(s->handle, SO_RCVTIMEO, 0);
    s->sndtimeo &= NONBLOCK_BIT;
    s->rcvtimeo &= NONBLOCK_BIT;
}

static int pending_error(int handle)
{
    int e = 0;
    socklen_t n = sizeof e;
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &e, &n) != 0)
        return errno;
    return e;
}

/* ---- Protocol operations ---- */

static int32_t op_initialize_protocol(void* work)
{
    (void)work;
    return 0;
}

static void op_nothing(void* p)
{
    (void)p;
}

static int32_t op_allocate_socket(void* sock)
{
    ((wsock_socket*)sock)->handle = -1;
    return 0;
}

static int32_t create_socket(wsock_socket* s, int type, int protocol, uint8_t kind)
{
    int fd = socket(AF_INET, type | SOCK_CLOEXEC, protocol);
    if (fd < 0)
        return converted();
    s->handle = fd;
    s->kind = kind;
    make_plain(s);
    return 1;
}

static int32_t op_initialize_tcp(void* sock)
{
    return create_socket((wsock_socket*)sock, SOCK_STREAM, 0, KIND_TCP);
}

static int32_t op_initialize_udp(void* sock)
{
    return create_socket((wsock_socket*)sock, SOCK_DGRAM, 0, KIND_UDP);
}

static int32_t op_initialize_raw(void* sock)
{
    return create_socket((wsock_socket*)sock, SOCK_RAW, IPPROTO_ICMP, KIND_RAW);
}

static int32_t invalid_option(const char* op, int32_t code)
{
    ozv_log_warning("net", "%s: invalid optname %08x", op, (uint32_t)code);
    return NET_E(SC_INVAL);
}

static int32_t set_int(int handle, int level, int option, int value)
{
    return setsockopt(handle, level, option, &value, sizeof value) != 0 ? converted() : 0;
}

static int32_t op_setsockopt(void* sock, int32_t code, const void* value, uint32_t length)
{
    (void)length;
    wsock_socket* s = (wsock_socket*)sock;
    const uint8_t* byte = (const uint8_t*)value;
    int32_t word = 0;
    memcpy(&word, value, code == OZV_SO_SNDBUF || code == OZV_SO_RCVBUF || code == OZV_SO_TTL ? 4 : 1);
    switch (code)
    {
    case OZV_SO_BROADCAST:
        return set_int(s->handle, SOL_SOCKET, SO_BROADCAST, *byte != 0);
    case OZV_SO_KEEPALIVE:
        return set_int(s->handle, SOL_SOCKET, SO_KEEPALIVE, *byte != 0);
    case OZV_SO_REUSEADDR:
        return set_int(s->handle, SOL_SOCKET, SO_REUSEADDR, *byte != 0);
    case OZV_SO_TCP_NODELAY:
        return set_int(s->handle, IPPROTO_TCP, TCP_NODELAY, *byte != 0);
    case OZV_SO_SNDBUF:
        return set_int(s->handle, SOL_SOCKET, SO_SNDBUF, word);
    case OZV_SO_RCVBUF:
        return set_int(s->handle, SOL_SOCKET, SO_RCVBUF, word);
    case OZV_SO_TTL:
        return set_int(s->handle, IPPROTO_IP, IP_TTL, word);
    case OZV_SO_SNDTIMEO:
    case OZV_SO_RCVTIMEO:
    {
        uint32_t ms = 0;
        memcpy(&ms, value, sizeof ms);
        int send = code == OZV_SO_SNDTIMEO;
        if (set_system_timeout(s->handle, send ? SO_SNDTIMEO : SO_RCVTIMEO, ms) != 0)
            return converted();
        uint32_t* field = send ? &s->sndtimeo : &s->rcvtimeo;
        *field = (*field & NONBLOCK_BIT) | (ms & TIMEOUT_MASK);
        return 0;
    }
    case OZV_SO_NONBLOCK:
    {
        int e = set_mode(s, *byte != 0);
        return e != 0 ? net_sys_error(e, 1) : 0;
    }
    default:
        return invalid_option("setsockopt", code);
    }
}

static int32_t get_int(int handle, int level, int option, int32_t* out)
{
    int value = 0;
    socklen_t n = sizeof value;
    if (getsockopt(handle, level, option, &value, &n) != 0)
        return converted();
    *out = value;
    return 0;
}

static int32_t op_getsockopt(void* sock, int32_t code, void* value, uint32_t* length)
{
    wsock_socket* s = (wsock_socket*)sock;
    int level = SOL_SOCKET;
    int option = 0;
    int boolean = 1;
    switch (code)
    {
    case OZV_SO_BROADCAST:
        option = SO_BROADCAST;
        break;
    case OZV_SO_KEEPALIVE:
        option = SO_KEEPALIVE;
        break;
    case OZV_SO_REUSEADDR:
        option = SO_REUSEADDR;
        break;
    case OZV_SO_TCP_NODELAY:
        level = IPPROTO_TCP;
        option = TCP_NODELAY;
        break;
    case OZV_SO_SNDBUF:
        option = SO_SNDBUF;
        boolean = 0;
        break;
    case OZV_SO_RCVBUF:
        option = SO_RCVBUF;
        boolean = 0;
        break;
    case OZV_SO_SNDTIMEO:
    case OZV_SO_RCVTIMEO:
    {
        uint64_t ms = (code == OZV_SO_SNDTIMEO ? s->sndtimeo : s->rcvtimeo) & TIMEOUT_MASK;
        memcpy(value, &ms, sizeof ms);
        return 0;
    }
    case OZV_SO_NONBLOCK:
        *(uint8_t*)value = (s->sndtimeo & NONBLOCK_BIT) != 0;
        return 0;
    default:
        return invalid_option("getsockopt", code);
    }
    int32_t v = 0;
    int32_t r = get_int(s->handle, level, option, &v);
    if (r < 0)
        return r;
    if (boolean)
    {
        *(uint8_t*)value = v != 0;
        *length = 1;
    }
    else
    {
        memcpy(value, &v, sizeof v);
        *length = 4;
    }
    return 0;
}

static int32_t op_bind(void* sock, uint32_t addr, uint16_t port)
{
    struct sockaddr_in sa;
    fill_address(&sa, addr, port);
    return bind(((wsock_socket*)sock)->handle, (struct sockaddr*)&sa, sizeof sa) != 0 ? converted() : 0;
}

/* One wait of the system poll on a single handle: 1 ready, 0 time out, or -errno. */
static int wait_one(int handle, short events, int timeout_ms)
{
    struct pollfd p = {handle, events, 0};
    uint64_t start = ozv_time_get_tick();
    for (;;)
    {
        int r = poll(&p, 1, timeout_ms);
        if (r >= 0)
            return r;
        if (errno != EINTR)
            return -errno;
        if (timeout_ms > 0)
        {
            uint64_t elapsed = ozv_time_get_tick() - start;
            if (elapsed >= (uint64_t)timeout_ms)
                return 0;
            timeout_ms -= (int)elapsed;
            start += elapsed;
        }
    }
}

static int32_t op_connect(void* sock, uint32_t addr, uint16_t port)
{
    wsock_socket* s = (wsock_socket*)sock;
    struct sockaddr_in sa;
    fill_address(&sa, addr, port);
    if ((int32_t)s->sndtimeo <= 0)
    {
        if (connect(s->handle, (struct sockaddr*)&sa, sizeof sa) == 0)
            return 0;
        if (errno == EWOULDBLOCK || errno == EINPROGRESS)
            return NET_E(SC_INPROGRESS);
        return converted();
    }
    int timeout = (int)(s->sndtimeo & TIMEOUT_MASK);
    set_mode(s, 1);
    int32_t result = 0;
    if (connect(s->handle, (struct sockaddr*)&sa, sizeof sa) != 0)
    {
        if (errno == EWOULDBLOCK || errno == EINPROGRESS)
        {
            int r = wait_one(s->handle, POLLOUT | POLLPRI, timeout);
            if (r > 0)
            {
                int e = pending_error(s->handle);
                result = e != 0 ? net_sys_error(e, 1) : 0;
            }
            else
                result = r == 0 ? NET_E_TIMEOUT : net_sys_error(-r, 1);
        }
        else
            result = converted();
    }
    set_mode(s, 0);
    return result;
}

static int32_t op_listen(void* sock, int32_t backlog)
{
    return listen(((wsock_socket*)sock)->handle, backlog) != 0 ? converted() : 0;
}

/* Accepts one connection and checks that it did not fail already: its handle, or -errno. */
static int accept_probed(int listener, uint32_t* addr, uint16_t* port)
{
    struct sockaddr_in sa;
    socklen_t n = sizeof sa;
    memset(&sa, 0, sizeof sa);
    int fd = accept4(listener, (struct sockaddr*)&sa, &n, SOCK_CLOEXEC);
    if (fd < 0)
        return -errno;
    store_address(&sa, addr, port);
    /* A connection the peer reset before it was taken carries a pending error. */
    if (pending_error(fd) != 0)
    {
        close(fd);
        return -EWOULDBLOCK;
    }
    return fd;
}

static int32_t op_accept(void* sock, void* new_sock, uint32_t* addr, uint16_t* port)
{
    wsock_socket* s = (wsock_socket*)sock;
    wsock_socket* n = (wsock_socket*)new_sock;
    int fd = -1;
    int32_t result = 0;
    if ((int32_t)s->rcvtimeo < 0)
    {
        fd = accept_probed(s->handle, addr, port);
        if (fd < 0)
            result = net_sys_error(-fd, 1);
    }
    else
    {
        uint32_t timeout = s->rcvtimeo & TIMEOUT_MASK;
        uint32_t remaining = timeout;
        set_mode(s, 1);
        for (;;)
        {
            uint64_t start = ozv_time_get_tick();
            int r = wait_one(s->handle, POLLIN, timeout == 0 ? -1 : (int)remaining);
            if (r == 0)
            {
                result = NET_E_TIMEOUT;
                break;
            }
            int e = r < 0 ? -r : pending_error(s->handle);
            if (e != 0)
            {
                result = net_sys_error(e, 1);
                break;
            }
            fd = accept_probed(s->handle, addr, port);
            if (fd >= 0)
                break;
            if (fd != -EWOULDBLOCK && fd != -EAGAIN && fd != -ECONNABORTED && fd != -EINTR)
            {
                result = net_sys_error(-fd, 1);
                break;
            }
            if (timeout != 0)
            {
                uint64_t elapsed = ozv_time_get_tick() - start;
                if (elapsed >= remaining)
                {
                    result = NET_E_TIMEOUT;
                    break;
                }
                remaining -= (uint32_t)elapsed;
            }
        }
        set_mode(s, 0);
    }
    if (result < 0)
        return result;
    n->handle = fd;
    n->kind = s->kind;
    n->sndtimeo = 0;
    n->rcvtimeo = 0;
    make_plain(n);
    return 1;
}

static int32_t op_close(void* sock)
{
    wsock_socket* s = (wsock_socket*)sock;
    if (s->handle == -1)
        return NET_E(SC_BADF);
    int r = close(s->handle);
    s->handle = -1;
    return r != 0 ? converted() : 0;
}

static int32_t op_shutdown(void* sock, int32_t how)
{
    return shutdown(((wsock_socket*)sock)->handle, how) != 0 ? converted() : 0;
}

/* The entries as system buffers: on the stack up to four, else from the library heap. */
static struct iovec* system_iov(const ozv_iovec* iov, int32_t count, struct iovec* stack)
{
    struct iovec* v = stack;
    if (count > STACK_IOV)
    {
        v = (struct iovec*)ozv_gheap_alloc(NULL, sizeof *v * (size_t)count, 0);
        if (v == NULL)
            return NULL;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        v[i].iov_base = iov[i].base;
        v[i].iov_len = iov[i].len;
    }
    return v;
}

static int32_t op_sendtov(void* sock, const ozv_iovec* iov, int32_t count, uint32_t addr, uint16_t port)
{
    wsock_socket* s = (wsock_socket*)sock;
    struct iovec stack[STACK_IOV];
    if (count < 0)
        count = 0;
    struct iovec* v = system_iov(iov, count, stack);
    if (v == NULL)
        return NET_E(SC_NOMEM);
    struct sockaddr_in sa;
    fill_address(&sa, addr, port);
    struct msghdr m;
    memset(&m, 0, sizeof m);
    /* A stream goes to its peer; address 0 with port 0xFFFF names no destination. */
    if (s->kind != KIND_TCP && !(addr == 0 && port == 0xFFFF))
    {
        m.msg_name = &sa;
        m.msg_namelen = sizeof sa;
    }
    m.msg_iov = v;
    m.msg_iovlen = (size_t)count;
    ssize_t r = sendmsg(s->handle, &m, MSG_NOSIGNAL);
    int32_t result = r < 0 ? converted() : (int32_t)r;
    if (v != stack)
        ozv_gheap_free(v);
    return result;
}

static int32_t op_recvfromv(void* sock, const ozv_iovec* iov, int32_t count, uint32_t* addr, uint16_t* port)
{
    wsock_socket* s = (wsock_socket*)sock;
    struct iovec stack[STACK_IOV];
    if (count < 0)
        count = 0;
    struct iovec* v = system_iov(iov, count, stack);
    if (v == NULL)
        return NET_E(SC_NOMEM);
    struct sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    struct msghdr m;
    memset(&m, 0, sizeof m);
    m.msg_name = &sa;
    m.msg_namelen = sizeof sa;
    m.msg_iov = v;
    m.msg_iovlen = (size_t)count;
    ssize_t r = recvmsg(s->handle, &m, 0);
    int32_t result = r < 0 ? converted() : (int32_t)r;
    store_address(&sa, addr, port);
    if (v != stack)
        ozv_gheap_free(v);
    return result;
}

static void op_pollfds_add(void* sock, ozv_net_pollfd* pollfds, int32_t room, ozv_net_pollfd* request)
{
    (void)room;
    pollfds[0].handle = ((wsock_socket*)sock)->handle;
    pollfds[0].events = request->events;
    pollfds[0].revents = 0;
    pollfds[0].error = 0;
}

static void op_pollfds_get(void* sock, ozv_net_pollfd* request, ozv_net_pollfd* pollfds)
{
    (void)sock;
    request->revents = pollfds[0].revents;
    request->error = pollfds[0].error;
}

static int32_t op_sockpeer(void* sock, uint8_t which, uint32_t* addr, uint16_t* port)
{
    wsock_socket* s = (wsock_socket*)sock;
    struct sockaddr_in sa;
    socklen_t n = sizeof sa;
    memset(&sa, 0, sizeof sa);
    int r = which ? getpeername(s->handle, (struct sockaddr*)&sa, &n) : getsockname(s->handle, (struct sockaddr*)&sa, &n);
    if (r != 0)
        return converted();
    store_address(&sa, addr, port);
    return 0;
}

#define WSOCK_OPS(initialize)                                                                                      \
    {op_initialize_protocol, op_nothing,     op_allocate_socket, op_nothing,     initialize,      op_nothing,      \
     op_setsockopt,          op_getsockopt,  op_bind,            op_connect,     op_listen,       op_accept,       \
     op_close,               op_shutdown,    op_sendtov,         op_recvfromv,   op_pollfds_add,  op_pollfds_get,  \
     op_sockpeer}

static const ozv_net_protocol_ops kTcpOps = WSOCK_OPS(op_initialize_tcp);
static const ozv_net_protocol_ops kUdpOps = WSOCK_OPS(op_initialize_udp);
static const ozv_net_protocol_ops kRawOps = WSOCK_OPS(op_initialize_raw);

static const ozv_net_protocol kTcp = {&kTcpOps, OZV_NET_PROTOCOL_MAGIC, OZV_NET_TCP, 0, sizeof(wsock_socket)};
static const ozv_net_protocol kUdp = {&kUdpOps, OZV_NET_PROTOCOL_MAGIC, OZV_NET_UDP, 0, sizeof(wsock_socket)};
static const ozv_net_protocol kRaw = {&kRawOps, OZV_NET_PROTOCOL_MAGIC, OZV_NET_RAW, 0, sizeof(wsock_socket)};

const ozv_net_protocol* net_sys_protocol_tcp(void)
{
    return &kTcp;
}

const ozv_net_protocol* net_sys_protocol_udp(void)
{
    return &kUdp;
}

const ozv_net_protocol* net_sys_protocol_raw(void)
{
    return &kRaw;
}

/* ---- System operations ---- */

static int32_t sys_boot(const ozv_net_config* record, struct property* tree)
{
    (void)record;
    g_booted = 0;
    int32_t r = net_if_boot(tree);
    if (r == 0)
        g_booted = 1;
    return r;
}

static int32_t sys_shutdown(void)
{
    net_if_shutdown();
    g_booted = 0;
    return 0;
}

static int32_t sys_status(void)
{
    return g_booted ? 0 : NET_E(SC_OTHER);
}

static int32_t sys_gethostbyname(const char* host, uint32_t* addr)
{
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    struct addrinfo* list = NULL;
    if (getaddrinfo(host, NULL, &hints, &list) != 0 || list == NULL)
        return NET_E(SC_OTHER);
    int32_t r = NET_E(SC_OTHER);
    if (list->ai_family == AF_INET && list->ai_addr != NULL)
    {
        *addr = ((const struct sockaddr_in*)list->ai_addr)->sin_addr.s_addr;
        r = 0;
    }
    freeaddrinfo(list);
    return r;
}

static int32_t sys_gethostbyaddr(uint32_t addr, char* name, int32_t size)
{
    struct sockaddr_in sa;
    fill_address(&sa, addr, 0);
    if (name == NULL || size <= 0 ||
        getnameinfo((struct sockaddr*)&sa, sizeof sa, name, (socklen_t)size, NULL, 0, 0) != 0)
        return NET_E(SC_OTHER);
    return 0;
}

static int32_t sys_netctrl(int32_t tag, void* buf, int32_t size)
{
    (void)buf;
    (void)size;
    ozv_log_warning("net", "ctrl: illegal tag=%d", tag);
    return NET_E(SC_INVAL);
}

static int32_t sys_poll(ozv_net_pollfd* fds, int32_t count, int32_t timeout)
{
    struct pollfd stack[STACK_POLL];
    struct pollfd* p = stack;
    if (count > STACK_POLL)
    {
        p = (struct pollfd*)ozv_gheap_alloc(NULL, sizeof *p * (size_t)count, 0);
        if (p == NULL)
            return NET_E(SC_NOMEM);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        fds[i].revents = 0;
        fds[i].error = 0;
        uint16_t ev = fds[i].events;
        short want = 0;
        if (ev & (OZV_NET_EV_READ | OZV_NET_EV_ACCEPT))
            want |= POLLIN;
        if (ev & (OZV_NET_EV_WRITE | OZV_NET_EV_EXCEPT))
            want |= POLLOUT;
        if (ev & OZV_NET_EV_EXCEPT)
            want |= POLLPRI;
        /* An entry that asks for nothing takes no part, as a handle in no set. */
        p[i].fd = want != 0 ? fds[i].handle : -1;
        p[i].events = want;
        p[i].revents = 0;
    }
    int wait = timeout == 0 ? -1 : (timeout < 0 ? 0 : timeout);
    uint64_t start = ozv_time_get_tick();
    int r;
    for (;;)
    {
        r = poll(p, (nfds_t)count, wait);
        if (r >= 0 || errno != EINTR)
            break;
        if (wait > 0)
        {
            uint64_t elapsed = ozv_time_get_tick() - start;
            if (elapsed >= (uint64_t)wait)
            {
                r = 0;
                break;
            }
            wait -= (int)elapsed;
            start += elapsed;
        }
    }
    int32_t result;
    if (r < 0)
        result = net_sys_error(errno, 0);
    else
    {
        result = 0;
        for (int32_t i = 0; r > 0 && i < count; ++i)
        {
            if (p[i].fd < 0)
                continue;
            short got = p[i].revents;
            uint16_t ev = fds[i].events;
            if (got & POLLNVAL)
            {
                fds[i].error = NET_E(SC_BADF);
                ++result;
                continue;
            }
            int in_read = (ev & (OZV_NET_EV_READ | OZV_NET_EV_ACCEPT)) && (got & (POLLIN | POLLHUP | POLLERR));
            int in_write = (ev & (OZV_NET_EV_WRITE | OZV_NET_EV_EXCEPT)) && (got & (POLLOUT | POLLERR));
            int in_except = (ev & OZV_NET_EV_EXCEPT) && (got & POLLPRI);
            uint16_t rev = (uint16_t)((in_write ? OZV_NET_EV_WRITE | OZV_NET_EV_EXCEPT : 0) |
                                      (in_read ? OZV_NET_EV_READ | OZV_NET_EV_ACCEPT : 0) |
                                      (in_except ? OZV_NET_EV_EXCEPT : 0));
            fds[i].revents = rev & ev;
            if (in_read || in_write || in_except)
            {
                int e = pending_error(fds[i].handle);
                if (e != 0)
                    fds[i].error = net_sys_error(e, 0);
                ++result;
            }
        }
    }
    if (p != stack)
        ozv_gheap_free(p);
    return result;
}

static const ozv_net_sys_ops kSysOps = {sys_boot,      sys_shutdown, sys_status, sys_gethostbyname, sys_gethostbyaddr,
                                        sys_netctrl, sys_poll,     net_if_getifconfig};

const ozv_net_sys_ops* net_sys_get_ops(void)
{
    return &kSysOps;
}
