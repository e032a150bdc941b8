/* The network layer: BSD-style sockets over a table of pluggable protocols. A socket is a
   descriptor of type OZV_DTYPE_SOCKET naming one registered protocol; the plain transports (TCP,
   UDP, raw ICMP) come from the system back end, the layered ones (LZ77-compressed streams,
   multi-socket streams, QBUDP datagrams) open their own sockets through the same layer.
   Addresses are IPv4 in network byte order, ports host-order 16-bit numbers. Results are 0 or a
   count, or network codes 0x8008xxxx. */
#ifndef OZV_NET_H
#define OZV_NET_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

struct property;

#define OZV_NET_E(code) OZV_RESULT(OZV_FAC_NET, code)

/* Protocol ids. */
enum
{
    OZV_NET_TCP = 0x000,
    OZV_NET_UDP = 0x001,
    OZV_NET_RAW = 0x002,
    OZV_NET_LZ77SOCK = 0x100,
    OZV_NET_MULTISOCK = 0x101,
    OZV_NET_TCP2 = 0x102,
    OZV_NET_QBUDP = 0x103
};

/* Socket option codes; the value lengths are those of the option table. */
enum
{
    OZV_SO_BROADCAST = 0,
    OZV_SO_KEEPALIVE = 1,
    OZV_SO_SNDTIMEO = 2, /* 64-bit milliseconds, at most 600,000 */
    OZV_SO_RCVTIMEO = 3,
    OZV_SO_REUSEADDR = 4,
    OZV_SO_TYPE = 5,
    OZV_SO_SNDBUF = 6,
    OZV_SO_RCVBUF = 7,
    OZV_SO_TCP_NODELAY = 8,
    OZV_SO_NONBLOCK = 9,
    OZV_SO_SSL_PROTOCOL = 10,
    OZV_SO_SSL_SESSION = 11,
    OZV_SO_TTL = 12,
    OZV_SO_SSL_VERIFY_CN = 13,
    OZV_SO_SSL_VERIFY_TIME = 14,
    OZV_SO_QBUDP_MCODE = 15,
    OZV_SO_QBUDP_COPY_MCODE = 16,
    OZV_SO_QBUDP_ENCRYPT = 17,
    OZV_SO_NR = 18
};

/* Poll events: 0x1 and 0x8 readable, 0x2 and 0x4 writable, 0x4 also the exceptional state. */
enum
{
    OZV_NET_EV_READ = 0x1,
    OZV_NET_EV_WRITE = 0x2,
    OZV_NET_EV_EXCEPT = 0x4,
    OZV_NET_EV_ACCEPT = 0x8
};

/* One poll entry; a request record has the same layout. */
typedef struct ozv_net_pollfd
{
    int32_t handle;
    uint16_t events;
    uint16_t revents;
    int32_t error;
} ozv_net_pollfd;

#define OZV_NET_PROTOCOL_MAGIC 0x01B55FA1u

/* The nineteen operations of a protocol, in the table's order. "sock" is the socket's private
   area; the protocol-wide work area is the pointer 8 bytes in front of it. */
typedef struct ozv_net_protocol_ops
{
    int32_t (*initialize_protocol)(void* work);
    void (*finalize_protocol)(void* work);
    int32_t (*allocate_socket)(void* sock);
    void (*free_socket)(void* sock);
    int32_t (*initialize_socket)(void* sock);
    void (*finalize_socket)(void* sock);
    int32_t (*setsockopt)(void* sock, int32_t code, const void* value, uint32_t length);
    int32_t (*getsockopt)(void* sock, int32_t code, void* value, uint32_t* length);
    int32_t (*bind)(void* sock, uint32_t addr, uint16_t port);
    int32_t (*connect)(void* sock, uint32_t addr, uint16_t port);
    int32_t (*listen)(void* sock, int32_t backlog);
    int32_t (*accept)(void* sock, void* new_sock, uint32_t* addr, uint16_t* port);
    int32_t (*close)(void* sock);
    int32_t (*shutdown)(void* sock, int32_t how);
    int32_t (*sendtov)(void* sock, const ozv_iovec* iov, int32_t count, uint32_t addr, uint16_t port);
    int32_t (*recvfromv)(void* sock, const ozv_iovec* iov, int32_t count, uint32_t* addr, uint16_t* port);
    void (*pollfds_add)(void* sock, ozv_net_pollfd* pollfds, int32_t room, ozv_net_pollfd* request);
    void (*pollfds_get)(void* sock, ozv_net_pollfd* request, ozv_net_pollfd* pollfds);
    int32_t (*sockpeer)(void* sock, uint8_t which, uint32_t* addr, uint16_t* port);
} ozv_net_protocol_ops;

typedef struct ozv_net_protocol
{
    const ozv_net_protocol_ops* ops;
    uint32_t magic;
    uint32_t id;
    uint32_t sz_work;
    uint32_t sz_socket;
} ozv_net_protocol;

/* The protocol-wide work area of a socket's private area. */
static inline void* ozv_net_protocol_work(void* sock)
{
    return *(void**)((uint8_t*)sock - 8);
}

int32_t ozv_net_add_protocol(const ozv_net_protocol* protocol);
int32_t ozv_net_boot(struct property* tree);

/* Sockets. */
int32_t ozv_net_socket(uint32_t protocol);
int32_t ozv_net_close(int32_t sd);
int32_t ozv_net_setsockopt(int32_t sd, int32_t code, const void* value, uint32_t length);
int32_t ozv_net_getsockopt(int32_t sd, int32_t code, void* value, uint32_t* length);
int32_t ozv_net_bind(int32_t sd, uint32_t addr, uint16_t port);
int32_t ozv_net_connect(int32_t sd, uint32_t addr, uint16_t port);
int32_t ozv_net_listen(int32_t sd, int32_t backlog);
/* A new descriptor of the listening socket's protocol, or a code. */
int32_t ozv_net_accept(int32_t sd, uint32_t* addr, uint16_t* port);
int32_t ozv_net_shutdown(int32_t sd, int32_t how);
int32_t ozv_net_getsockname(int32_t sd, uint32_t* addr, uint16_t* port);
int32_t ozv_net_getpeername(int32_t sd, uint32_t* addr, uint16_t* port);
int32_t ozv_net_send(int32_t sd, const void* buf, int32_t length);
int32_t ozv_net_sendto(int32_t sd, const void* buf, int32_t length, uint32_t addr, uint16_t port);
int32_t ozv_net_sendv(int32_t sd, const ozv_iovec* iov, int32_t count);
int32_t ozv_net_recv(int32_t sd, void* buf, int32_t length);
int32_t ozv_net_recvfrom(int32_t sd, void* buf, int32_t length, uint32_t* addr, uint16_t* port);
int32_t ozv_net_recvv(int32_t sd, const ozv_iovec* iov, int32_t count);
/* Waits for the events of the requests on their descriptors (at most 32; a request with no
   events, or a descriptor of 0, takes no part): the number of requests answered, 0 when the
   time ran out (timeout 0 waits without limit, a negative one not at all), or a code. With
   wait_all every active request must be answered. */
int32_t ozv_net_poll(const int32_t* sds, ozv_net_pollfd* requests, int32_t count, int32_t timeout, int wait_all);

/* Interfaces. */
typedef struct ozv_net_ifconfig
{
    uint8_t valid;
    uint8_t kind; /* 1 DHCP, 2 other, 3 other inside 192.168.0.0/16, 0 none */
    uint8_t mac[6];
    uint32_t ipaddr;
    uint32_t broadcast;
    uint32_t netmask;
    uint32_t gateway;
    uint32_t dhcp_server;
} ozv_net_ifconfig;

typedef struct ozv_net_dns
{
    uint32_t server[2];
} ozv_net_dns;

enum
{
    OZV_NET_CTRL_IPADDR = 0,
    OZV_NET_CTRL_MAC = 1,
    OZV_NET_CTRL_BROADCAST = 2,
    OZV_NET_CTRL_NETMASK = 3,
    OZV_NET_CTRL_GATEWAY = 4,
    OZV_NET_CTRL_DHCP_SERVER = 5,
    OZV_NET_CTRL_KIND = 6,
    OZV_NET_CTRL_IFCONFIG = 7,
    OZV_NET_CTRL_DNS1 = 8,
    OZV_NET_CTRL_DNS2 = 9,
    OZV_NET_CTRL_REFRESH = 10
};

int32_t ozv_net_ctrl(int32_t kind, void* buf, int32_t size);

/* Name resolution: dotted IPv4 text is converted, host names go through the shared cache. 1 when
   an address was written, else 0. */
int ozv_net_addrinfobyname(const char* hostname, uint32_t* addr, int use_cache);

/* The SNTP client's resynchronisation request: the client queries this server and port, and again
   every "interval", until another request replaces it. */
void ozv_sntp_request(uint32_t addr, uint16_t port);

OZV_EXTERN_C_END

#endif
