/* The SNTP client: a network-corrected wall clock. One pass of RFC 4330 queries over the
   configured servers at boot, then re-queries of a filed request every "interval". Clock 1 is the
   smoothed network time (it approaches a new synchronisation at 2/3 or 4/3 of real speed and never
   runs backwards), clock 2 the unsmoothed one. The difference to the RTC survives restarts in a
   small backup file, rewritten only when it moved by 15 s or more to spare the persistent store. */
#include <string.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#define MODULE "sntp"
#define BACKUP_PATH "/dev/nvram/sntp.xml"
#define ADJ_PATH "sntp/diff/adj_rtc"
#define NTP_PATH "sntp/diff/ntp_rtc"
#define WORK_SIZE 872
#define MAX_SERVER 3
#define PACKET 48
#define WRITE_THRESHOLD 15000
#define NTP_EPOCH_OFFSET 2208988800u

static const char* const kDefaultServers[2] = {"0.pool.ntp.org", "1.pool.ntp.org"};

typedef struct sntp_target
{
    uint32_t addr;
    uint16_t port;
} sntp_target;

static struct
{
    int32_t thread;
    int32_t lock;
    int32_t sock;
    void* work;
    sntp_target last_request;
    uint32_t nr_server;
    uint32_t server[MAX_SERVER];
    uint32_t cur_server;
    uint8_t adjust;
    uint8_t qb_on;
    sntp_target request;
    uint64_t tick_at_sync;
    uint64_t ntp_at_sync;
    uint64_t clock_at_sync;
    uint64_t recv_timeout;
    uint64_t retry_interval1;
    uint64_t retry_interval2;
    uint64_t interval;
    int64_t adj_rtc;
    int64_t ntp_rtc;
    int32_t write_lock;
    uint8_t dont_write;
    uint8_t stop;
} g;

/* The port of the boot-time pass; tests point it at a server of their own. */
static uint16_t g_server_port = 123;

void sntp_set_server_port(uint16_t port)
{
    g_server_port = port;
}

static uint64_t rtc_now(void)
{
    uint64_t t = 0;
    ozv_time_ctrl(OZV_TIME_GET_RAW_RTC, &t);
    return t;
}

/* ---- Clocks ---- */

uint64_t sntp_smooth(uint64_t ntp_at_sync, uint64_t clock_at_sync, uint64_t elapsed, uint64_t* raw)
{
    uint64_t r = ntp_at_sync + elapsed;
    *raw = r;
    if (ntp_at_sync < clock_at_sync)
    {
        uint64_t slow = clock_at_sync + (2 * elapsed) / 3;
        return r > slow ? r : slow;
    }
    if (ntp_at_sync > clock_at_sync)
    {
        uint64_t fast = clock_at_sync + (4 * elapsed) / 3;
        return r < fast ? r : fast;
    }
    return r;
}

/* Both values at this moment; the caller holds the lock. */
static uint64_t sntp_clock_compute(uint64_t* raw)
{
    return sntp_smooth(g.ntp_at_sync, g.clock_at_sync, ozv_time_get_tick() - g.tick_at_sync, raw);
}

static uint64_t clock_value(int want_raw)
{
    uint64_t raw;
    ozv_mutex_lock(g.lock);
    uint64_t smooth = sntp_clock_compute(&raw);
    ozv_mutex_unlock(g.lock);
    return want_raw ? raw : smooth;
}

static uint64_t clock_smoothed(void)
{
    return clock_value(0);
}

static uint64_t clock_raw(void)
{
    return clock_value(1);
}

/* ---- Timestamps and packets ---- */

void sntp_to_ntp(uint64_t ms, uint32_t* seconds, uint32_t* fraction)
{
    *seconds = (uint32_t)(ms / 1000 + NTP_EPOCH_OFFSET);
    *fraction = (uint32_t)(((ms % 1000) << 32) / 1000);
}

uint64_t sntp_from_ntp(uint32_t seconds, uint32_t fraction)
{
    return (uint64_t)(uint32_t)(seconds - NTP_EPOCH_OFFSET) * 1000 + (((uint64_t)fraction * 1000) >> 32);
}

static void put32(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

static uint32_t get32(const uint8_t* p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

enum
{
    W_HEAD = 0,
    W_ORIGINATE = 6,
    W_RECEIVE = 8,
    W_TRANSMIT = 10,
    NR_WORDS = 12
};

static int send_packet(int32_t sock, const uint32_t words[NR_WORDS], uint32_t addr, uint16_t port)
{
    uint8_t buffer[64];
    uint32_t length = 0;
    for (int i = 0; i < NR_WORDS; ++i, length += 4)
        put32(buffer + length, words[i]);
    if (length > 63)
        ozv_log_fatal(MODULE, "%s: assertion failed", "send_packet");
    return ozv_net_sendto(sock, buffer, PACKET, addr, port) == PACKET;
}

int sntp_check_reply(const uint8_t* reply, int32_t size, uint32_t t1_seconds, uint32_t t1_fraction)
{
    if (size < PACKET)
        return 0;
    if (get32(reply + 4 * W_ORIGINATE) != t1_seconds || get32(reply + 4 * (W_ORIGINATE + 1)) != t1_fraction)
        return 0;
    return (reply[0] >> 6) == 3 ? -1 : 1;
}

static int stopping(void)
{
    return __atomic_load_n(&g.stop, __ATOMIC_ACQUIRE);
}

/* Up to four receives for the reply to the request; the reply's Receive and Transmit times. Only
   the server queried may answer, so a stranger on the network cannot set the clock by guessing the
   request's time. A shutdown waits for the receive in progress only, not for the ones after it. */
static int sntp_receive(int32_t sock, const uint32_t request[NR_WORDS], uint32_t server, uint16_t server_port,
                        uint64_t* t2, uint64_t* t3)
{
    for (int i = 0; i < 4 && !stopping(); ++i)
    {
        uint8_t reply[64];
        uint32_t from = 0;
        uint16_t port = 0;
        int32_t n = ozv_net_recvfrom(sock, reply, sizeof reply, &from, &port);
        if (n >= 0 && (from != server || port != server_port))
            continue;
        int verdict = sntp_check_reply(reply, n, request[W_TRANSMIT], request[W_TRANSMIT + 1]);
        if (verdict < 0)
            return 0;
        if (verdict == 0)
            continue;
        *t2 = sntp_from_ntp(get32(reply + 4 * W_RECEIVE), get32(reply + 4 * (W_RECEIVE + 1)));
        *t3 = sntp_from_ntp(get32(reply + 4 * W_TRANSMIT), get32(reply + 4 * (W_TRANSMIT + 1)));
        return 1;
    }
    return 0;
}

static void sntp_sleep(uint64_t milliseconds)
{
    while (milliseconds > 0 && !stopping())
    {
        uint64_t slice = milliseconds < 1000 ? milliseconds : 1000;
        ozv_thread_delay(slice, 0);
        milliseconds -= slice;
    }
}

/* ---- Backup file ---- */

static int backup_read(void)
{
    property* prop = property_load_file(BACKUP_PATH, 1, g.work, WORK_SIZE);
    if (prop == NULL)
    {
        ozv_log_info(MODULE, "backup read failed.");
        return 0;
    }
    static const char* const kPaths[2] = {ADJ_PATH, NTP_PATH};
    int64_t values[2];
    for (int i = 0; i < 2; ++i)
    {
        property_node* node = property_search(prop, NULL, kPaths[i]);
        if (property_node_read(node, PROPERTY_TYPE_S64, &values[i], sizeof values[i]) != sizeof values[i])
        {
            ozv_log_info(MODULE, "%s get failed", kPaths[i]);
            property_destroy(prop);
            ozv_log_misc(MODULE, "backup read failed");
            return 0;
        }
    }
    g.adj_rtc = values[0];
    g.ntp_rtc = values[1];
    ozv_log_info(MODULE, "difference is settled. diff=%dsec", (int32_t)(g.ntp_rtc / 1000));
    g.clock_at_sync = rtc_now() + (uint64_t)g.ntp_rtc;
    g.tick_at_sync = ozv_time_get_tick();
    g.ntp_at_sync = g.clock_at_sync;
    property_destroy(prop);
    ozv_log_misc(MODULE, "backup read success");
    return 1;
}

static int64_t magnitude(int64_t v)
{
    return v < 0 ? -v : v;
}

/* The caller holds write_lock. */
static void backup_write(void)
{
    uint64_t raw;
    ozv_mutex_lock(g.lock);
    uint64_t smooth = sntp_clock_compute(&raw);
    uint64_t now = rtc_now();
    ozv_mutex_unlock(g.lock);
    int64_t adj = (int64_t)(smooth - now);
    int64_t ntp = (int64_t)(raw - now);
    if (magnitude(g.adj_rtc - adj) < WRITE_THRESHOLD && magnitude(g.ntp_rtc - ntp) < WRITE_THRESHOLD)
    {
        ozv_log_misc(MODULE, "write skip. %ld,%ld, differ=%ld", (long)(g.adj_rtc - adj),
                     (long)(g.ntp_rtc - ntp), (long)WRITE_THRESHOLD);
        return;
    }
    property* prop = property_create(6, g.work, WORK_SIZE);
    int32_t saved = -1;
    if (prop != NULL)
    {
        property_node_create(prop, NULL, PROPERTY_TYPE_S64, "/" ADJ_PATH, adj);
        property_node_create(prop, NULL, PROPERTY_TYPE_S64, "/" NTP_PATH, ntp);
        saved = property_save_file(prop, BACKUP_PATH);
    }
    if (saved < 0)
        ozv_log_warning(MODULE, "'%s' create failed.", BACKUP_PATH);
    if (prop != NULL)
        property_destroy(prop);
    ozv_log_info(MODULE, "'%s' wrote. %ld,%ld", BACKUP_PATH, (long)(g.adj_rtc - adj),
                 (long)(g.ntp_rtc - ntp));
    g.adj_rtc = adj;
    g.ntp_rtc = ntp;
}

/* ---- Queries ---- */

static int sntp_query(int32_t sock, uint16_t port, uint32_t server, uint64_t pause)
{
    uint32_t request[NR_WORDS];
    memset(request, 0, sizeof request);
    request[W_HEAD] = (0u << 30) | (4u << 27) | (3u << 24);
    uint64_t t1 = 0, t1_tick = 0, t2 = 0, t3 = 0, t4 = 0, t4_tick = 0, start = 0;
    int ok = 0;
    for (int attempt = 0; attempt < 4 && !ok && !stopping(); ++attempt)
    {
        t1 = rtc_now();
        t1_tick = ozv_time_get_tick();
        sntp_to_ntp(t1, &request[W_TRANSMIT], &request[W_TRANSMIT + 1]);
        if (send_packet(sock, request, server, port) && sntp_receive(sock, request, server, port, &t2, &t3))
        {
            t4 = rtc_now();
            t4_tick = ozv_time_get_tick();
            uint64_t raw;
            ozv_mutex_lock(g.lock);
            start = sntp_clock_compute(&raw);
            ozv_mutex_unlock(g.lock);
            ok = 1;
        }
        else
            sntp_sleep(pause);
    }
    if (!ok)
        return 0;
    ozv_mutex_lock(g.lock);
    g.tick_at_sync = (t1_tick + t4_tick) / 2;
    g.ntp_at_sync = (t2 + t3) / 2 + (uint64_t)((int64_t)(t4 - t1) / 2);
    g.clock_at_sync = start;
    ozv_mutex_unlock(g.lock);
    if (g.dont_write)
        ozv_log_misc(MODULE, "dont_write enabled.");
    else
    {
        ozv_mutex_lock(g.write_lock);
        backup_write();
        ozv_mutex_unlock(g.write_lock);
    }
    return 1;
}

static int32_t sntp_thread(void* arg)
{
    (void)arg;
    for (g.cur_server = 0; g.cur_server < g.nr_server; ++g.cur_server)
    {
        if (stopping())
            return 0;
        uint32_t server = g.server[g.cur_server];
        if (sntp_query(g.sock, g_server_port, server, g.retry_interval2))
        {
            if (g.adjust)
            {
                ozv_log_info(MODULE, "adjust to %{ip4}", server);
                ozv_mutex_lock(g.lock);
                g.tick_at_sync = ozv_time_get_tick();
                g.clock_at_sync = g.ntp_at_sync;
                ozv_mutex_unlock(g.lock);
            }
            break;
        }
    }
    if (stopping())
        return 0;
    ozv_log_misc(MODULE, "end of adjust.");
    while (!stopping())
    {
        ozv_mutex_lock(g.lock);
        sntp_target request = g.request;
        ozv_mutex_unlock(g.lock);
        if (request.addr == 0)
        {
            ozv_thread_delay(1000, 0);
            continue;
        }
        g.last_request = request;
        sntp_query(g.sock, request.port, request.addr, g.retry_interval1);
        sntp_sleep(g.interval);
    }
    return 0;
}

void ozv_sntp_request(uint32_t addr, uint16_t port)
{
    if (g.lock <= 0)
    {
        ozv_log_warning(MODULE, "request: the client is not running");
        return;
    }
    ozv_mutex_lock(g.lock);
    g.request.addr = addr;
    g.request.port = port;
    ozv_mutex_unlock(g.lock);
}

/* ---- Boot and shutdown ---- */

static int read_bool(property_node* node, const char* path, int dflt)
{
    uint8_t v = 0;
    if (node == NULL || property_node_read(property_search(NULL, node, path), PROPERTY_TYPE_BOOL, &v, 1) != 1)
        return dflt;
    return v != 0;
}

static uint64_t read_seconds(property_node* node, const char* path, uint32_t dflt)
{
    uint32_t v = dflt;
    if (node != NULL)
        property_node_read(property_search(NULL, node, path), PROPERTY_TYPE_U32, &v, sizeof v);
    return (uint64_t)v * 1000;
}

static void add_server(const char* name)
{
    uint32_t addr = 0;
    if (ozv_net_addrinfobyname(name, &addr, 1))
        g.server[g.nr_server++] = addr;
    else
        ozv_log_warning(MODULE, "unknown host: %s", name);
}

int ozv_sntp_boot(property_node* node)
{
    memset(&g, 0, sizeof g);
    g.qb_on = (uint8_t)read_bool(node, "qb_on", 1);
    if (g.qb_on)
    {
        property_node* entry = node != NULL ? property_search(NULL, node, "servers/addr") : NULL;
        for (; entry != NULL && g.nr_server < MAX_SERVER; entry = property_traversal(entry, PROPERTY_TRAVERSE_NEXT_SAME))
        {
            char name[80];
            int32_t n = property_node_read(entry, PROPERTY_TYPE_STR, name, sizeof name);
            if (n < 0)
                ozv_log_fatal(MODULE, "property_node_get_string() failed.");
            name[n < (int32_t)sizeof name ? n : (int32_t)sizeof name - 1] = '\0';
            add_server(name);
        }
        if (g.nr_server == 0)
        {
            ozv_log_info(MODULE, "No server specified.");
            for (int i = 0; i < 2; ++i)
            {
                ozv_log_info(MODULE, "default: %s.", kDefaultServers[i]);
                add_server(kDefaultServers[i]);
            }
        }
    }
    g.adjust = (uint8_t)read_bool(node, "adjust", 1);
    g.recv_timeout = read_seconds(node, "recv_timeout", 1);
    g.retry_interval1 = read_seconds(node, "retry_interval1", 180);
    g.retry_interval2 = read_seconds(node, "retry_interval2", 5);
    g.interval = read_seconds(node, "interval", 3600);
    ozv_log_misc(MODULE, "values: %u,%u,%ld,%ld,%ld,%ld.", g.qb_on, g.adjust, (long)g.recv_timeout,
                 (long)g.retry_interval1, (long)g.retry_interval2, (long)g.interval);

    g.work = ozv_gheap_alloc(NULL, WORK_SIZE, 8);
    if (g.work == NULL)
        ozv_log_fatal(MODULE, "cannot create property.");
    g.sock = ozv_net_socket(OZV_NET_UDP);
    if (g.sock > 0 && ozv_net_bind(g.sock, 0, 0) < 0)
    {
        ozv_net_close(g.sock);
        g.sock = 0;
    }
    if (g.sock <= 0)
        ozv_log_fatal(MODULE, "can't create socket.");
    ozv_net_setsockopt(g.sock, OZV_SO_SNDTIMEO, &g.recv_timeout, sizeof g.recv_timeout);
    ozv_net_setsockopt(g.sock, OZV_SO_RCVTIMEO, &g.recv_timeout, sizeof g.recv_timeout);
    if ((g.lock = ozv_mutex_create()) <= 0)
        ozv_log_fatal(MODULE, "can't create mutex.");
    if ((g.write_lock = ozv_mutex_create()) <= 0)
        ozv_log_fatal(MODULE, "can't create mutex_writing.");
    if (!backup_read())
    {
        ozv_log_info(MODULE, "can't read backup.");
        g.tick_at_sync = ozv_time_get_tick();
        g.ntp_at_sync = g.clock_at_sync = rtc_now();
        g.adj_rtc = g.ntp_rtc = 0;
    }
    if ((g.thread = ozv_thread_create(sntp_thread, NULL, 4096, 1)) <= 0)
        ozv_log_fatal(MODULE, "can't create thread.");
    set_clock_func(1, clock_smoothed);
    return set_clock_func(2, clock_raw);
}

void ozv_sntp_shutdown(void)
{
    set_clock_func(1, NULL);
    set_clock_func(2, NULL);
    if (g.thread > 0)
    {
        __atomic_store_n(&g.stop, 1, __ATOMIC_RELEASE);
        ozv_thread_join(g.thread, NULL);
        ozv_thread_destroy(g.thread);
        g.thread = 0;
    }
    if (g.sock > 0)
        ozv_net_close(g.sock);
    g.sock = 0;
    if (g.work != NULL)
        ozv_gheap_free(g.work);
    g.work = NULL;
    if (g.write_lock > 0)
        ozv_mutex_destroy(g.write_lock);
    if (g.lock > 0)
        ozv_mutex_destroy(g.lock);
    g.write_lock = g.lock = 0;
}
