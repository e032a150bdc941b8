/* The protocol registry: 32 slots in three id groups, each slot claimed and referenced by
   compare-and-swap on its state word, so registration and searches need no lock. */
#include <string.h>

#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

static int32_t slot_of(uint32_t id)
{
    if (id <= 0x007)
        return (int32_t)id;
    if (id >= 0x100 && id <= 0x10D)
        return (int32_t)(id - 0x100 + 8);
    if (id >= 0x200 && id <= 0x209)
        return (int32_t)(id - 0x200 + 22);
    return -1;
}

static int cas(int32_t* word, int32_t expected, int32_t desired)
{
    return __atomic_compare_exchange_n(word, &expected, desired, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

int32_t protocol_regist(const ozv_net_protocol* protocol)
{
    int32_t index = slot_of(protocol->id);
    if (index < 0 || g_net.registry == NULL)
    {
        ozv_log_warning("net", "protocol_regist: invalid,ID=%08x", protocol->id);
        return NET_E(SC_INVAL);
    }
    net_protocol_slot* slot = &g_net.registry[index];
    if (!cas(&slot->state, NET_SLOT_FREE, NET_SLOT_REGISTERING))
    {
        ozv_log_warning("net", "refer_protocol: already registed,ID=%08x", protocol->id);
        return NET_E(SC_INVAL);
    }
    void* work = NULL;
    if (protocol->sz_work != 0)
    {
        work = ozv_gheap_alloc(NULL, protocol->sz_work, 0);
        if (work == NULL)
        {
            __atomic_store_n(&slot->state, NET_SLOT_FREE, __ATOMIC_RELEASE);
            ozv_log_warning("net", "protocol_regist: cannot allocate work,ID=%08x", protocol->id);
            return NET_E(SC_NOMEM);
        }
        memset(work, 0, protocol->sz_work);
    }
    slot->protocol = *protocol;
    slot->work = work;
    protocol->ops->initialize_protocol(work);
    __atomic_store_n(&slot->state, 0, __ATOMIC_RELEASE);
    return 0;
}

net_protocol_slot* protocol_search(uint32_t id)
{
    int32_t index = slot_of(id);
    if (index < 0)
    {
        ozv_log_warning("net", "protocol_search: invalid,ID=%08x", id);
        return NULL;
    }
    if (g_net.registry != NULL)
    {
        net_protocol_slot* slot = &g_net.registry[index];
        int32_t state = __atomic_load_n(&slot->state, __ATOMIC_ACQUIRE);
        while (state >= 0)
        {
            if (cas(&slot->state, state, state + 1))
                return slot;
            state = __atomic_load_n(&slot->state, __ATOMIC_ACQUIRE);
        }
    }
    ozv_log_warning("net", "protocol_search: unregistered,ID=%08x", id);
    return NULL;
}

void protocol_release(net_protocol_slot* slot)
{
    if (slot == NULL)
        return;
    int32_t state = __atomic_load_n(&slot->state, __ATOMIC_ACQUIRE);
    while (state > 0)
    {
        if (cas(&slot->state, state, state - 1))
            return;
        state = __atomic_load_n(&slot->state, __ATOMIC_ACQUIRE);
    }
}

static const char* const kOpNames[] = {
    "initialize_protocol", "finalize_protocol", "allocate_socket", "free_socket", "initialize_socket",
    "finalize_socket",     "setsockopt",        "getsockopt",      "bind",        "connect",
    "listen",              "accept",            "close",           "shutdown",    "sendtov",
    "recvfromv",           "pollfds_add",       "pollfds_get",     "sockpeer"};

int32_t ozv_net_add_protocol(const ozv_net_protocol* protocol)
{
    if (protocol == NULL)
    {
        ozv_log_warning("net", "add_protocol: protocol==NULL");
        return NET_E(SC_INVAL);
    }
    if (protocol->magic != OZV_NET_PROTOCOL_MAGIC)
    {
        ozv_log_warning("net", "add_protocol: invalid MAGIC");
        return NET_E(SC_INVAL);
    }
    const ozv_net_protocol_ops* ops = protocol->ops;
    if (ops == NULL)
    {
        ozv_log_warning("net", "add_protocol: protocol->%s==%p", "ops", (void*)NULL);
        return NET_E(SC_INVAL);
    }
    /* The table is nineteen function pointers in a row; each is checked by its member name. */
    void (*members[19])(void);
    _Static_assert(sizeof members == sizeof *ops, "the operation table is nineteen pointers");
    memcpy(members, ops, sizeof members);
    for (int i = 0; i < 19; ++i)
    {
        if (members[i] == NULL)
        {
            ozv_log_warning("net", "add_protocol: protocol->%s==%p", kOpNames[i], (void*)NULL);
            return NET_E(SC_INVAL);
        }
    }
    return protocol_regist(protocol) < 0 ? NET_E(SC_INVAL) : 0;
}
