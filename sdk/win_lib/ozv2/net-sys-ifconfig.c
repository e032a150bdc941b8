/* Network interfaces: the boot-time address configuration from the "/network" keys and the
   adapter listing behind ozv_net_ctrl, over a small platform layer. On Linux the adapters are the
   interfaces with a link-layer address other than loopback, in interface-index order; their
   gateway comes from the kernel's route table, the DNS servers from /etc/resolv.conf, and
   addresses are added and deleted over rtnetlink. Linux keeps no record of a DHCP lease, so no
   adapter reads as DHCP-assigned. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <net/route.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#define MAX_ADAPTERS 8
#define MAX_ADDED 8
#define PROPERTY_TYPE_IP4_VALUE 12

static struct
{
    const net_if_platform* platform;
    uint64_t added[MAX_ADDED];
    uint32_t nr_added;
} g_if;

static const net_if_platform* platform(void)
{
    return g_if.platform != NULL ? g_if.platform : net_if_host_platform();
}

void net_if_set_platform(const net_if_platform* p)
{
    g_if.platform = p;
}

/* ---- The records ---- */

static void make_record(const net_adapter* a, ozv_net_ifconfig* c)
{
    memset(c, 0, sizeof *c);
    memcpy(c->mac, a->mac, 6);
    if (a->nr_addr == 0 || a->addr[0] == 0)
        return;
    c->valid = 1;
    c->ipaddr = a->addr[0];
    c->netmask = a->mask[0];
    c->broadcast = c->ipaddr | ~c->netmask;
    c->gateway = a->gateway;
    const uint8_t* ip = (const uint8_t*)&c->ipaddr;
    if (a->dhcp_enabled && a->dhcp_server != 0 && a->dhcp_server != 0xFFFFFFFFu)
    {
        c->kind = 1;
        c->dhcp_server = a->dhcp_server;
    }
    else if (ip[0] == 192 && ip[1] == 168)
        c->kind = 3;
    else
        c->kind = 2;
}

int32_t net_if_getifconfig(ozv_net_ifconfig* records, int32_t count, ozv_net_dns* dns)
{
    net_adapter adapters[MAX_ADAPTERS];
    int32_t nr = 0;
    if (records != NULL && count > 0)
    {
        memset(records, 0, sizeof *records * (size_t)count);
        nr = platform()->adapters(adapters, MAX_ADAPTERS);
        if (nr <= 0)
            return nr;
    }
    ozv_net_dns servers = {{0, 0}};
    if (dns != NULL)
    {
        memset(dns, 0, sizeof *dns);
        int32_t r = platform()->dns(&servers);
        if (r < 0)
            return r;
    }
    int32_t filled = 0;
    for (; filled < nr && filled < count; ++filled)
        make_record(&adapters[filled], &records[filled]);
    if (dns != NULL)
        *dns = servers;
    return filled;
}

/* ---- Boot-time configuration ---- */

static property_node* key(struct property* tree, char path[32], const char* format, int32_t n)
{
    ozv_snprintf(path, 32, format, n);
    return property_search(tree, NULL, path);
}

static int read_u8(struct property* tree, const char* format, int32_t n, uint8_t* out)
{
    char path[32];
    property_node* node = key(tree, path, format, n);
    return node != NULL && property_node_read(node, PROPERTY_TYPE_U8, out, 1) == 1;
}

static int read_ip4(struct property* tree, const char* format, int32_t n, uint32_t* out)
{
    char path[32];
    property_node* node = key(tree, path, format, n);
    return node != NULL && property_node_read(node, PROPERTY_TYPE_IP4_VALUE, out, 4) == 4;
}

static int adapter_has(const net_adapter* list, int32_t count, uint32_t addr)
{
    for (int32_t i = 0; i < count; ++i)
        for (uint8_t k = 0; k < list[i].nr_addr; ++k)
            if (list[i].addr[k] == addr)
                return 1;
    return 0;
}

static void configure_interface(struct property* tree, int32_t n, net_adapter* list)
{
    int32_t count = platform()->adapters(list, MAX_ADAPTERS);
    if (count < 0)
        count = 0;
    char path[32];
    property_node* node = key(tree, path, "/network/eth%d/proto", n);
    if (node == NULL)
    {
        ozv_log_info("net", "boot: no proto of #%d.", n);
        return;
    }
    char proto[16];
    if (property_node_read(node, PROPERTY_TYPE_STR, proto, sizeof proto) < 0)
        ozv_log_fatal("net", "boot: bad proto of #%d.", n);
    uint32_t addr = 0;
    uint32_t mask = 0;
    if (strcmp(proto, "dhcp") == 0)
        return;
    if (strcmp(proto, "static") == 0)
    {
        if (!read_ip4(tree, "/network/eth%d/ipaddr", n, &addr))
            ozv_log_fatal("net", "boot: no ipaddr of #%d.", n);
        if (!read_ip4(tree, "/network/eth%d/netmask", n, &mask))
            ozv_log_fatal("net", "boot: no netmask of #%d.", n);
    }
    else if (strcmp(proto, "id") == 0)
    {
        uint8_t group = 0;
        uint8_t id = 0;
        if (!read_u8(tree, "/network/eth%d/group", n, &group))
            ozv_log_fatal("net", "boot: no group of #%d.", n);
        if (!read_u8(tree, "/network/eth%d/id", n, &id))
            ozv_log_fatal("net", "boot: no id of #%d.", n);
        const uint8_t a[4] = {192, 168, group, id};
        const uint8_t m[4] = {255, 255, 255, 0};
        memcpy(&addr, a, 4);
        memcpy(&mask, m, 4);
    }
    else
        ozv_log_fatal("net", "boot: bad proto of #%d.", n);

    if (adapter_has(list, count, addr))
    {
        ozv_log_warning("net", "boot: already has that addr of #%d.", n);
        return;
    }
    /* An interface number beyond the adapters read names no adapter. */
    if (n >= count)
    {
        ozv_log_warning("net", "boot: can't add ip address on #%d.", n);
        return;
    }
    uint64_t context = 0;
    int32_t e = platform()->add_address(list[n].if_index, addr, mask, &context);
    if (e != 0)
    {
        ozv_log_warning("net", "add_ip_addr: err %d.", e);
        ozv_log_warning("net", "boot: can't add ip address on #%d.", n);
        return;
    }
    if (g_if.nr_added >= MAX_ADDED)
        ozv_log_fatal("net", "boot: too many ntecon.");
    g_if.added[g_if.nr_added++] = context;
}

int32_t net_if_boot(struct property* tree)
{
    g_if.nr_added = 0;
    if (tree == NULL)
        return 0;
    uint8_t nr_eth = 0;
    property_node* node = property_search(tree, NULL, "/network/nr_eth");
    if (node == NULL || property_node_read(node, PROPERTY_TYPE_U8, &nr_eth, 1) != 1)
        ozv_log_fatal("net", "boot: no nr_eth.");
    net_adapter* list = (net_adapter*)ozv_gheap_alloc(NULL, sizeof(net_adapter) * MAX_ADAPTERS, 0);
    if (list == NULL)
        ozv_log_fatal("net", "boot: no memory.");
    for (int32_t n = 0; n < nr_eth; ++n)
        configure_interface(tree, n, list);
    ozv_gheap_free(list);
    return 0;
}

void net_if_shutdown(void)
{
    for (uint32_t i = 0; i < g_if.nr_added; ++i)
        platform()->delete_address(g_if.added[i]);
    g_if.nr_added = 0;
}

/* ---- The Linux platform layer ---- */

static int compare_index(const void* a, const void* b)
{
    uint32_t x = ((const net_adapter*)a)->if_index;
    uint32_t y = ((const net_adapter*)b)->if_index;
    return x < y ? -1 : x > y;
}

/* The interface name without an address label (eth0 for eth0:1). */
static void base_name(const char* name, char out[IF_NAMESIZE])
{
    ozv_strlcpy(out, name, IF_NAMESIZE);
    char* colon = strchr(out, ':');
    if (colon != NULL)
        *colon = '\0';
}

static uint32_t route_gateway(const char* name)
{
    FILE* f = fopen("/proc/net/route", "re");
    if (f == NULL)
        return 0;
    char line[256];
    uint32_t gateway = 0;
    if (fgets(line, sizeof line, f) != NULL)
    {
        while (gateway == 0 && fgets(line, sizeof line, f) != NULL)
        {
            char iface[IF_NAMESIZE + 1];
            unsigned destination = 0;
            unsigned gw = 0;
            unsigned flags = 0;
            if (sscanf(line, "%16s %x %x %x", iface, &destination, &gw, &flags) == 4 && strcmp(iface, name) == 0 &&
                (flags & RTF_GATEWAY) && gw != 0)
                gateway = gw; /* printed as the network-order word read on this machine */
        }
    }
    fclose(f);
    return gateway;
}

static int32_t host_adapters(net_adapter* out, int32_t max)
{
    struct ifaddrs* list = NULL;
    if (getifaddrs(&list) != 0)
        return errno == ENOMEM ? NET_E(SC_NOMEM) : NET_E(SC_OTHER);
    int32_t count = 0;
    char names[MAX_ADAPTERS][IF_NAMESIZE];
    for (struct ifaddrs* i = list; i != NULL && count < max && count < MAX_ADAPTERS; i = i->ifa_next)
    {
        if (i->ifa_addr == NULL || i->ifa_addr->sa_family != AF_PACKET || (i->ifa_flags & IFF_LOOPBACK))
            continue;
        const struct sockaddr_ll* ll = (const struct sockaddr_ll*)i->ifa_addr;
        net_adapter* a = &out[count];
        memset(a, 0, sizeof *a);
        a->if_index = (uint32_t)ll->sll_ifindex;
        if (ll->sll_halen == 6)
            memcpy(a->mac, ll->sll_addr, 6);
        base_name(i->ifa_name, names[count]);
        ++count;
    }
    for (struct ifaddrs* i = list; i != NULL; i = i->ifa_next)
    {
        if (i->ifa_addr == NULL || i->ifa_addr->sa_family != AF_INET)
            continue;
        char name[IF_NAMESIZE];
        base_name(i->ifa_name, name);
        for (int32_t k = 0; k < count; ++k)
        {
            net_adapter* a = &out[k];
            if (strcmp(names[k], name) != 0 || a->nr_addr >= NET_ADAPTER_MAX_ADDR)
                continue;
            a->addr[a->nr_addr] = ((const struct sockaddr_in*)i->ifa_addr)->sin_addr.s_addr;
            a->mask[a->nr_addr] =
                i->ifa_netmask != NULL ? ((const struct sockaddr_in*)i->ifa_netmask)->sin_addr.s_addr : 0;
            a->nr_addr += 1;
        }
    }
    freeifaddrs(list);
    for (int32_t k = 0; k < count; ++k)
        out[k].gateway = route_gateway(names[k]);
    qsort(out, (size_t)count, sizeof *out, compare_index);
    return count;
}

static int32_t host_dns(ozv_net_dns* out)
{
    memset(out, 0, sizeof *out);
    FILE* f = fopen("/etc/resolv.conf", "re");
    if (f == NULL)
        return 0;
    char line[256];
    int n = 0;
    while (n < 2 && fgets(line, sizeof line, f) != NULL)
    {
        char word[16];
        char value[64];
        struct in_addr a;
        if (sscanf(line, "%15s %63s", word, value) == 2 && strcmp(word, "nameserver") == 0 &&
            inet_pton(AF_INET, value, &a) == 1)
            out->server[n++] = a.s_addr;
    }
    fclose(f);
    return 0;
}

static uint8_t prefix_of(uint32_t mask)
{
    return (uint8_t)__builtin_popcount(mask);
}

/* One rtnetlink address request: 0, or the kernel's error number. */
static int32_t address_request(int type, uint32_t if_index, uint32_t addr, uint8_t prefix)
{
    struct
    {
        struct nlmsghdr header;
        struct ifaddrmsg body;
        char attributes[64];
    } request;
    memset(&request, 0, sizeof request);
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(struct ifaddrmsg));
    request.header.nlmsg_type = (uint16_t)type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | (type == RTM_NEWADDR ? NLM_F_CREATE | NLM_F_EXCL : 0);
    request.body.ifa_family = AF_INET;
    request.body.ifa_prefixlen = prefix;
    request.body.ifa_index = if_index;
    const unsigned short kinds[2] = {IFA_LOCAL, IFA_ADDRESS};
    for (int k = 0; k < 2; ++k)
    {
        struct rtattr* rta = (struct rtattr*)((char*)&request + NLMSG_ALIGN(request.header.nlmsg_len));
        rta->rta_type = kinds[k];
        rta->rta_len = RTA_LENGTH(4);
        memcpy(RTA_DATA(rta), &addr, 4);
        request.header.nlmsg_len = NLMSG_ALIGN(request.header.nlmsg_len) + RTA_ALIGN(rta->rta_len);
    }
    int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return errno;
    struct sockaddr_nl kernel;
    memset(&kernel, 0, sizeof kernel);
    kernel.nl_family = AF_NETLINK;
    int32_t result = 0;
    if (sendto(fd, &request, request.header.nlmsg_len, 0, (struct sockaddr*)&kernel, sizeof kernel) < 0)
        result = errno;
    else
    {
        char reply[512];
        ssize_t n = recv(fd, reply, sizeof reply, 0);
        const struct nlmsghdr* h = (const struct nlmsghdr*)reply;
        if (n < 0)
            result = errno;
        else if (NLMSG_OK(h, (unsigned)n) && h->nlmsg_type == NLMSG_ERROR)
            result = -((const struct nlmsgerr*)NLMSG_DATA(h))->error;
    }
    close(fd);
    return result;
}

static int32_t host_add_address(uint32_t if_index, uint32_t addr, uint32_t mask, uint64_t* context)
{
    uint8_t prefix = prefix_of(mask);
    int32_t e = address_request(RTM_NEWADDR, if_index, addr, prefix);
    if (e == 0)
        *context = (uint64_t)if_index << 40 | (uint64_t)prefix << 32 | addr;
    return e;
}

static int32_t host_delete_address(uint64_t context)
{
    return address_request(RTM_DELADDR, (uint32_t)(context >> 40), (uint32_t)context, (uint8_t)(context >> 32));
}

static const net_if_platform kHost = {host_adapters, host_dns, host_add_address, host_delete_address};

const net_if_platform* net_if_host_platform(void)
{
    return &kHost;
}
