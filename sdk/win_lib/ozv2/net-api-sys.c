/* The network layer's boot and shutdown, interface queries and name lookup. */
#include <string.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

net_state g_net;

void net_state_reset(const ozv_net_config* record)
{
    memset(&g_net, 0, sizeof g_net);
    g_net.nr_ifconfig = -1;
    g_net.record = *record;
}

static uint8_t* align16(uint8_t* p)
{
    return (uint8_t*)(((uintptr_t)p + 15u) & ~(uintptr_t)15u);
}

uint8_t* ozv_net_boot_private(uint8_t* work, const ozv_net_config* record)
{
    if (work == NULL || record == NULL)
        ozv_assert_fail("net-api-sys", __LINE__, "ozv_net_boot_private");
    net_state_reset(record);
    uint8_t* cursor = align16(work);
    g_net.registry = (net_protocol_slot*)cursor;
    for (int i = 0; i < NET_NR_PROTOCOL_SLOT; ++i)
    {
        memset(&g_net.registry[i], 0, sizeof g_net.registry[i]);
        g_net.registry[i].state = NET_SLOT_FREE;
    }
    cursor += sizeof(net_protocol_slot) * NET_NR_PROTOCOL_SLOT;

    g_net.socket_mutex = ozv_mutex_create();
    if (g_net.socket_mutex <= 0)
    {
        g_net.socket_mutex = 0;
        ozv_log_warning("net", "boot_socket: cannot create mutex");
        return NULL;
    }
    if (record->nr_socket == 0)
        return cursor;
    cursor = align16(cursor);
    g_net.socket_array = ozv_array_create(sizeof(ozv_net_socket_rec), record->nr_socket, cursor, 16);
    if (g_net.socket_array <= 0)
    {
        g_net.socket_array = 0;
        ozv_log_warning("net", "boot_socket: cannot allocate work");
        return NULL;
    }
    return cursor + ozv_array_memsize(sizeof(ozv_net_socket_rec), record->nr_socket, 16);
}

void ozv_net_shutdown_private(void)
{
    if (g_net.socket_array > 0)
        ozv_array_destroy(g_net.socket_array);
    g_net.socket_array = 0;
    if (g_net.socket_mutex > 0)
        ozv_mutex_destroy(g_net.socket_mutex);
    g_net.socket_mutex = 0;
    if (g_net.cache_ready)
        addrinfo_cache_fini(&g_net.cache);
    g_net.cache_ready = 0;
    g_net.sys = NULL;
}

static const char* const kSysNames[] = {"boot",          "shutdown", "status", "gethostbyname",
                                        "gethostbyaddr", "netctrl",  "poll",   "getifconfig"};

static void check_sys_ops(const ozv_net_sys_ops* ops)
{
    if (ops == NULL)
        ozv_log_fatal("net", "boot: ops==NULL");
    void (*members[8])(void);
    _Static_assert(sizeof members == sizeof *ops, "the system table is eight pointers");
    memcpy(members, ops, sizeof members);
    for (int i = 0; i < 8; ++i)
        if (members[i] == NULL)
            ozv_log_fatal("net", "boot: ops->%s==%p", kSysNames[i], (void*)NULL);
}

static void regist_or_die(const ozv_net_protocol* protocol, const char* name)
{
    if (protocol_regist(protocol) < 0)
        ozv_log_fatal("net", "boot: cannot regist %s protocol", name);
}

static int32_t boot_system(struct property* tree)
{
    const ozv_net_sys_ops* ops = net_sys_get_ops();
    check_sys_ops(ops);
    if (g_net.sys != NULL || g_net.cache_ready)
        return NET_E(SC_OTHER);
    if (addrinfo_cache_init(&g_net.cache, g_net.record.addrinfo_nr_cache, g_net.record.addrinfo_expire,
                            g_net.record.addrinfo_log) < 0)
        return NET_E(SC_OTHER);
    g_net.cache_ready = 1;
    g_net.sys = ops;
    ops->boot(&g_net.record, tree);

    regist_or_die(net_sys_protocol_tcp(), "TCP");
    regist_or_die(net_sys_protocol_udp(), "UDP");
    if (g_net.record.enable_raw)
    {
        const ozv_net_protocol* raw = net_sys_protocol_raw();
        if (raw == NULL)
            ozv_log_warning("net", "boot: RAW protocol is not supported");
        else
            regist_or_die(raw, "RAW");
    }
    int32_t r = 0;
    if (g_net.record.lz77sock_enable && (r = net_lz77sock_regist()) < 0)
        return r;
    if (g_net.record.multisock_enable && (r = net_multisock_regist()) < 0)
        return r;
    if (g_net.record.qbudp_enable && (r = net_qbudp_regist()) < 0)
        return r;

    net_protocol_slot* tcp = protocol_search(OZV_NET_TCP);
    if (tcp == NULL)
        return NET_E(SC_INVAL);
    ozv_net_protocol second = {tcp->protocol.ops, OZV_NET_PROTOCOL_MAGIC, OZV_NET_TCP2, tcp->protocol.sz_work,
                               tcp->protocol.sz_socket};
    protocol_release(tcp);
    return protocol_regist(&second) < 0 ? NET_E(SC_INVAL) : 0;
}

int32_t ozv_net_boot(struct property* tree)
{
    int32_t r = boot_system(tree);
    if (r < 0)
        ozv_log_fatal("net", "boot: cannot boot system");
    return r;
}

/* ---- Interface queries ---- */

static int32_t read_interfaces(void)
{
    int32_t r = g_net.sys->getifconfig(g_net.ifconfig, 8, &g_net.dns);
    if (r >= 0)
        g_net.nr_ifconfig = r;
    return r;
}

static int32_t room_checked(const void* buf, int32_t size, int32_t need)
{
    if (buf == NULL)
    {
        ozv_log_warning("net", "ctrl: buf==NULL");
        return 0;
    }
    if (size < need)
    {
        ozv_log_warning("net", "ctrl: sz_buf(%d) < %d", size, need);
        return 0;
    }
    return 1;
}

int32_t ozv_net_ctrl(int32_t kind, void* buf, int32_t size)
{
    if (g_net.sys == NULL)
        return NET_E(SC_OTHER);
    if (kind == OZV_NET_CTRL_REFRESH)
    {
        g_net.nr_ifconfig = -1;
        return read_interfaces();
    }
    if (kind < 0 || kind > OZV_NET_CTRL_DNS2)
        return g_net.sys->netctrl(kind, buf, size);
    if (g_net.nr_ifconfig < 0)
    {
        int32_t r = read_interfaces();
        if (r < 0)
            return r;
    }
    if (kind == OZV_NET_CTRL_DNS1 || kind == OZV_NET_CTRL_DNS2)
    {
        if (!room_checked(buf, size, 4))
            return NET_E(SC_INVAL);
        memcpy(buf, &g_net.dns.server[kind - OZV_NET_CTRL_DNS1], 4);
        return 4;
    }
    static const int32_t kItem[] = {4, 6, 4, 4, 4, 4, 1, (int32_t)sizeof(ozv_net_ifconfig)};
    _Static_assert(sizeof(ozv_net_ifconfig) == 28, "an interface record is 28 bytes");
    int32_t count = g_net.nr_ifconfig;
    int32_t need = count * kItem[kind];
    if (!room_checked(buf, size, need))
        return NET_E(SC_INVAL);
    uint8_t* out = (uint8_t*)buf;
    for (int32_t i = 0; i < count; ++i)
    {
        const ozv_net_ifconfig* c = &g_net.ifconfig[i];
        const void* item = NULL;
        switch (kind)
        {
        case OZV_NET_CTRL_IPADDR:
            item = &c->ipaddr;
            break;
        case OZV_NET_CTRL_MAC:
            item = c->mac;
            break;
        case OZV_NET_CTRL_BROADCAST:
            item = &c->broadcast;
            break;
        case OZV_NET_CTRL_NETMASK:
            item = &c->netmask;
            break;
        case OZV_NET_CTRL_GATEWAY:
            item = &c->gateway;
            break;
        case OZV_NET_CTRL_DHCP_SERVER:
            item = &c->dhcp_server;
            break;
        case OZV_NET_CTRL_KIND:
            item = &c->kind;
            break;
        default:
            item = c;
            break;
        }
        memcpy(out + i * kItem[kind], item, (size_t)kItem[kind]);
    }
    return need;
}

/* ---- Name lookup ---- */

static int resolve_forward(uint32_t* addr, char* name, int32_t size)
{
    (void)size;
    uint32_t a = 0;
    if (g_net.sys == NULL || g_net.sys->gethostbyname(name, &a) < 0 || a == 0)
        return 0;
    *addr = a;
    return 1;
}

int ozv_net_addrinfobyname(const char* hostname, uint32_t* addr, int use_cache)
{
    if (hostname == NULL)
        ozv_log_warning("net", "addrinfobyname: hostname==NULL");
    if (addr == NULL)
        ozv_log_warning("net", "addrinfobyname: addr==NULL");
    if (hostname == NULL || addr == NULL || g_net.sys == NULL || !g_net.cache_ready)
        return 0;
    int kind = addrinfo_parse_dotted(hostname, addr);
    if (kind != 0)
        return kind > 0;
    return addrinfo_cache_lookup(&g_net.cache, use_cache, 0, hostname, addr, NULL, 0, resolve_forward);
}
