/* The vfs lock: one library mutex around the file-system registry, the mount index, the pools and
   the current directory; never held across a driver call. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

static int32_t g_mutex;

void vfs_lock_create(void)
{
    g_mutex = ozv_mutex_create();
    if (g_mutex <= 0)
        ozv_log_fatal("vfs", "cannot allocate mutex");
}

void vfs_lock(void)
{
    ozv_mutex_lock(g_mutex);
}

void vfs_unlock(void)
{
    ozv_mutex_unlock(g_mutex);
}

void vfs_lock_destroy(void)
{
    if (g_mutex > 0)
        ozv_mutex_destroy(g_mutex);
    g_mutex = 0;
}
