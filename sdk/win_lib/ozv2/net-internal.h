/* The network layer's own state and its socket-level calls, which the public calls and the
   layered protocols share: a layered protocol opens, drives and closes its underlying sockets
   through these. */
#ifndef OZV_NET_INTERNAL_H
#define OZV_NET_INTERNAL_H

#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-net.h"

OZV_EXTERN_C_BEGIN

#define NET_E(code) OZV_NET_E(code)
#define NET_E_TIMEOUT OZV_NET_E(NET_TIMEOUT)
#define NET_IS_CODE(r) (((uint32_t)(r) & 0xFFFF0000u) == 0x80080000u)

/* ---- Protocol registry ---- */

enum
{
    NET_NR_PROTOCOL_SLOT = 32,
    NET_SLOT_FREE = -1,
    NET_SLOT_REGISTERING = -2
};

typedef struct net_protocol_slot
{
    ozv_net_protocol protocol;
    void* work;
    int32_t state; /* -1 free, -2 being registered, else the number of references */
} net_protocol_slot;

int32_t protocol_regist(const ozv_net_protocol* protocol);
net_protocol_slot* protocol_search(uint32_t id);
void protocol_release(net_protocol_slot* slot);

/* ---- Sockets ---- */

typedef struct ozv_net_socket_rec
{
    net_protocol_slot* slot;
    void* priv;
    int32_t npoll;
} ozv_net_socket_rec;

ozv_net_socket_rec* socket_open(uint32_t id, int32_t* error);
int32_t socket_initialize(ozv_net_socket_rec* sock);
int32_t socket_close(ozv_net_socket_rec* sock);
void socket_finalize(ozv_net_socket_rec* sock);
void socket_destroy(ozv_net_socket_rec* sock);
int32_t socket_setsockopt(ozv_net_socket_rec* sock, int32_t code, const void* value, uint32_t length);
int32_t socket_getsockopt(ozv_net_socket_rec* sock, int32_t code, void* value, uint32_t* length);
int32_t socket_bind(ozv_net_socket_rec* sock, uint32_t addr, uint16_t port);
int32_t socket_connect(ozv_net_socket_rec* sock, uint32_t addr, uint16_t port);
int32_t socket_listen(ozv_net_socket_rec* sock, int32_t backlog);
int32_t socket_accept(ozv_net_socket_rec* sock, ozv_net_socket_rec* new_sock, uint32_t* addr, uint16_t* port);
int32_t socket_shutdown(ozv_net_socket_rec* sock, int32_t how);
int32_t socket_sockpeer(ozv_net_socket_rec* sock, uint8_t which, uint32_t* addr, uint16_t* port);
int32_t socket_sendtov(ozv_net_socket_rec* sock, const ozv_iovec* iov, int32_t count, uint32_t addr, uint16_t port);
int32_t socket_recvfromv(ozv_net_socket_rec* sock, const ozv_iovec* iov, int32_t count, uint32_t* addr,
                         uint16_t* port);
/* Transfer at most limit bytes from the front of the array and advance it past what went; *next
   receives the first entry not wholly transferred, or null. */
int32_t socket_sendtov_partial(ozv_net_socket_rec* sock, ozv_iovec* iov, int32_t count, int32_t limit, uint32_t addr,
                               uint16_t port, ozv_iovec** next);
int32_t socket_recvfromv_partial(ozv_net_socket_rec* sock, ozv_iovec* iov, int32_t count, int32_t limit,
                                 uint32_t* addr, uint16_t* port, ozv_iovec** next);
int32_t socket_pollfds_add(ozv_net_socket_rec* sock, ozv_net_pollfd* pollfds, int32_t room,
                           ozv_net_pollfd* request);
void socket_pollfds_get(ozv_net_socket_rec* sock, ozv_net_pollfd* request, ozv_net_pollfd* pollfds);
int32_t socket_poll(ozv_net_socket_rec* const* socks, ozv_net_pollfd* requests, int32_t count, int32_t timeout,
                    int wait_all);
/* Sets one option value of a byte (NONBLOCK and the boolean options). */
int32_t socket_set_flag(ozv_net_socket_rec* sock, int32_t code, uint8_t on);

/* Callers of ozv_net_socket and of the socket descriptor's close. */
int32_t ozv_net_socket_close_cb(void* rec);

/* The option table shared by the layer's checks and the back end. */
typedef struct net_option
{
    const char* name;
    uint32_t length;
} net_option;
extern const net_option net_options[OZV_SO_NR];

/* Sleeps the calling library thread. */
void net_delay(uint64_t milliseconds);

/* ---- The system back end ---- */

typedef struct ozv_net_sys_ops
{
    int32_t (*boot)(const ozv_net_config* record, struct property* tree);
    int32_t (*shutdown)(void);
    int32_t (*status)(void);
    int32_t (*gethostbyname)(const char* host, uint32_t* addr);
    int32_t (*gethostbyaddr)(uint32_t addr, char* name, int32_t size);
    int32_t (*netctrl)(int32_t tag, void* buf, int32_t size);
    int32_t (*poll)(ozv_net_pollfd* pollfds, int32_t count, int32_t timeout);
    int32_t (*getifconfig)(ozv_net_ifconfig* records, int32_t count, ozv_net_dns* dns);
} ozv_net_sys_ops;

const ozv_net_sys_ops* net_sys_get_ops(void);
const ozv_net_protocol* net_sys_protocol_tcp(void);
const ozv_net_protocol* net_sys_protocol_udp(void);
/* Null when the platform offers no raw sockets. */
const ozv_net_protocol* net_sys_protocol_raw(void);
/* Converts the platform's error number into a network code; SC_AGAIN and SC_TIMEDOUT become
   NET_TIMEOUT when timeout_form is set. */
int32_t net_sys_error(int error, int timeout_form);

/* ---- Interfaces: the platform layer under the system boot and getifconfig ---- */

enum
{
    NET_ADAPTER_MAX_ADDR = 8
};

typedef struct net_adapter
{
    uint32_t if_index;
    uint8_t mac[6];
    uint8_t dhcp_enabled;
    uint8_t nr_addr;
    uint32_t addr[NET_ADAPTER_MAX_ADDR]; /* the first is the adapter's address */
    uint32_t mask[NET_ADAPTER_MAX_ADDR];
    uint32_t gateway;
    uint32_t dhcp_server;
} net_adapter;

typedef struct net_if_platform
{
    /* Fills at most max adapters in the platform's order: their count, or a code. */
    int32_t (*adapters)(net_adapter* out, int32_t max);
    /* The first two DNS servers: 0 or a code. */
    int32_t (*dns)(ozv_net_dns* out);
    /* Adds an address to an adapter: 0 and a context for the removal, or the system error. */
    int32_t (*add_address)(uint32_t if_index, uint32_t addr, uint32_t mask, uint64_t* context);
    int32_t (*delete_address)(uint64_t context);
} net_if_platform;

/* Installs the platform layer (null: the host's own). */
void net_if_set_platform(const net_if_platform* platform);
const net_if_platform* net_if_host_platform(void);
int32_t net_if_boot(struct property* tree);
void net_if_shutdown(void);
int32_t net_if_getifconfig(ozv_net_ifconfig* records, int32_t count, ozv_net_dns* dns);

/* ---- Name-resolution cache ---- */

enum
{
    ADDRINFO_MAX_ENTRY = 16,
    ADDRINFO_NAME_SIZE = 64
};

typedef struct addrinfo_entry
{
    uint32_t addr;
    uint32_t time;
    uint32_t hash;
    uint32_t nr_waiter;
    uint8_t index;
    uint8_t prev;
    uint8_t next;
    uint8_t state;
    char name[ADDRINFO_NAME_SIZE];
} addrinfo_entry;

typedef int (*addrinfo_resolver)(uint32_t* addr, char* name, int32_t size);

typedef struct addrinfo_cache
{
    int32_t cond_state;
    uint16_t lifetime;
    uint8_t nr_entry;
    uint8_t trace;
    uint8_t free_head;
    uint8_t resolved_head;
    uint8_t resolved_tail;
    uint8_t busy_head;
    /* The cache's clock in ticks of 1,024 ms. */
    uint32_t (*now)(void);
    addrinfo_entry entries[ADDRINFO_MAX_ENTRY];
} addrinfo_cache;

int32_t addrinfo_cache_init(addrinfo_cache* cache, uint32_t entries, uint32_t lifetime, uint8_t trace);
void addrinfo_cache_fini(addrinfo_cache* cache);
int addrinfo_cache_lookup(addrinfo_cache* cache, int use_cache, uint32_t addr_in, const char* name_in,
                          uint32_t* addr_out, char* name_out, int32_t name_size, addrinfo_resolver resolver);
uint32_t addrinfo_hash(const char* name);
/* Dotted-decimal parse: 1 numeric (address written), 0 a host name, -1 invalid. */
int addrinfo_parse_dotted(const char* text, uint32_t* addr);

/* ---- The layer's state ---- */

typedef struct net_state
{
    const ozv_net_sys_ops* sys;
    addrinfo_cache cache;
    uint8_t cache_ready;
    ozv_net_config record;
    ozv_net_ifconfig ifconfig[8];
    ozv_net_dns dns;
    int32_t nr_ifconfig; /* -1: not read yet */
    net_protocol_slot* registry;
    int32_t socket_array;
    int32_t socket_mutex;
} net_state;

extern net_state g_net;

void net_state_reset(const ozv_net_config* record);

/* The QBUDP datagram coder, shared with its fuzz target: building a datagram (its size), checking
   one against the codes held (its code, or 0 to drop it) and delivering a checked one into
   entries (the bytes written). */
void qbudp_make_key(uint32_t code, uint8_t key[8]);
int32_t qbudp_encode(uint32_t code, int encrypt, const ozv_iovec* iov, int32_t count, uint8_t out[512]);
uint32_t qbudp_check(const uint32_t codes[8], const uint8_t* datagram, int32_t size);
int32_t qbudp_deliver(const uint8_t* datagram, int32_t size, int copy_code, const ozv_iovec* iov, int32_t count);

/* The SNTP client's pieces that its tests reach: the smoothed clock from a synchronisation (the
   unsmoothed one through raw), the timestamp conversions, the reply check (1 accepted, 0 skipped,
   -1 an unsynchronised server) and the port of the boot-time pass (123). */
uint64_t sntp_smooth(uint64_t ntp_at_sync, uint64_t clock_at_sync, uint64_t elapsed, uint64_t* raw);
void sntp_to_ntp(uint64_t ms, uint32_t* seconds, uint32_t* fraction);
uint64_t sntp_from_ntp(uint32_t seconds, uint32_t fraction);
int sntp_check_reply(const uint8_t* reply, int32_t size, uint32_t t1_seconds, uint32_t t1_fraction);
void sntp_set_server_port(uint16_t port);

/* Registrations of the layered protocols. */
int32_t net_lz77sock_regist(void);
int32_t net_multisock_regist(void);
int32_t net_qbudp_regist(void);

OZV_EXTERN_C_END

#endif
