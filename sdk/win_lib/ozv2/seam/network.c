/* Stand-in for the SNTP client, which is not built yet: its boot step starts nothing and says so
   once in the log. */
#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

static uint8_t g_said;

static void say_once(void)
{
    if (!__atomic_exchange_n(&g_said, 1, __ATOMIC_ACQ_REL))
        ozv_log_info("net", "net: the SNTP client is not built");
}

void ozv_sntp_boot(struct property_node* node)
{
    (void)node;
    say_once();
}

void ozv_sntp_shutdown(void)
{
}

void ozv_sntp_request(uint32_t addr, uint16_t port)
{
    (void)addr;
    (void)port;
}

