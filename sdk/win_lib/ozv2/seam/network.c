/* Stand-in for the network share of the runtime (sockets, protocols, name resolution, SNTP),
   which is not built yet: the boot steps that reach it take no memory and start nothing, and say
   so once in the log. */
#include "sdk/win_lib/ozv2/ozv-boot.h"

static uint8_t g_said;

static void say_once(void)
{
    if (!__atomic_exchange_n(&g_said, 1, __ATOMIC_ACQ_REL))
        ozv_log_info("net", "net: the network layer is not built; no sockets, protocols or SNTP");
}

uint8_t* ozv_net_boot_private(uint8_t* cursor, const ozv_net_config* config)
{
    (void)config;
    say_once();
    return cursor;
}

void ozv_net_shutdown_private(void)
{
}

void ozv_net_configure(struct property* tree)
{
    (void)tree;
    say_once();
}

void ozv_sntp_boot(struct property_node* node)
{
    (void)node;
    say_once();
}

void ozv_sntp_shutdown(void)
{
}
