/* The socket poll: every active socket lays its entries into one array, the system poll waits on
   all of them, and each socket reads its own answer back from its entries. */
#include "sdk/win_lib/ozv2/net-internal.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#define MAX_REQUESTS 32
#define STACK_ENTRIES 4

typedef struct poll_pass
{
    uint32_t active;
    int32_t awaited;
    int32_t answered;
} poll_pass;

/* Counts a request that holds a result and takes its socket out of the active set. */
static int take_answer(poll_pass* pass, int32_t i, const ozv_net_pollfd* request)
{
    if (request->revents == 0 && request->error == 0)
        return 0;
    pass->answered += 1;
    pass->awaited = request->error != 0 ? 0 : pass->awaited - 1;
    pass->active &= ~(1u << i);
    return 1;
}

int32_t socket_poll(ozv_net_socket_rec* const* socks, ozv_net_pollfd* requests, int32_t count, int32_t timeout,
                    int wait_all)
{
    if (count > MAX_REQUESTS)
        return NET_E(SC_INVAL);
    poll_pass pass = {0, 0, 0};
    int32_t total = 0;
    int32_t nr_active = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        requests[i].revents = 0;
        requests[i].error = 0;
        if (requests[i].events != 0 && socks[i] != NULL)
        {
            pass.active |= 1u << i;
            total += socks[i]->npoll;
            ++nr_active;
        }
    }
    if (nr_active == 0)
        return 0;
    if (g_net.sys == NULL)
        return NET_E(SC_OTHER);

    ozv_net_pollfd stack[STACK_ENTRIES];
    ozv_net_pollfd* fds = stack;
    if (total > STACK_ENTRIES)
    {
        fds = (ozv_net_pollfd*)ozv_gheap_alloc(NULL, sizeof *fds * (size_t)total, 0);
        if (fds == NULL)
            return NET_E(SC_NOMEM);
    }
    int32_t offset[MAX_REQUESTS] = {0};
    pass.awaited = wait_all ? nr_active : 1;
    int32_t result = 0;
    int32_t filled = 0;
    for (int32_t i = 0; i < count && result == 0; ++i)
    {
        if (!(pass.active & (1u << i)))
            continue;
        offset[i] = filled;
        result = socket_pollfds_add(socks[i], fds + filled, total - filled, &requests[i]);
        filled += socks[i]->npoll;
        if (result == 0)
            take_answer(&pass, i, &requests[i]);
    }

    int32_t left = timeout;
    while (result == 0 && pass.awaited > 0)
    {
        uint64_t start = ozv_time_get_tick();
        int32_t r = g_net.sys->poll(fds, filled, left);
        if (r <= 0)
        {
            result = r;
            break;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            if (!(pass.active & (1u << i)))
                continue;
            socket_pollfds_get(socks[i], &requests[i], fds + offset[i]);
            if (take_answer(&pass, i, &requests[i]))
                socket_pollfds_add(socks[i], fds + offset[i], socks[i]->npoll, NULL);
        }
        if (pass.awaited > 0 && timeout > 0)
        {
            uint64_t elapsed = ozv_time_get_tick() - start;
            if (elapsed >= (uint64_t)left)
                break; /* result stays 0: the time ran out */
            left -= (int32_t)elapsed;
        }
    }
    if (fds != stack)
        ozv_gheap_free(fds);
    if (result != 0)
        return result;
    return pass.awaited > 0 ? 0 : pass.answered;
}
