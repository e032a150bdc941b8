/* The boot and shutdown of the virtual file system: the vfs lock, then the file-system,
   mount-point, mount-table and file pools carved from the boot memory; the standard streams. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"

void vfs_current_dir_reset(void);

uint8_t* ozv_fs_boot(uint8_t* cursor, const ozv_fs_config* config)
{
    vfs_lock_create();
    vfs_current_dir_reset();
    cursor = vfs_filesys_pool_create(cursor, config->nr_filesys);
    cursor = vfs_mountpoint_pool_create(cursor, config->nr_mountpoint, config->link_limit);
    cursor = vfs_mounttable_pool_create(cursor, config->nr_mounttable);
    cursor = vfs_file_pool_create(cursor, config->nr_filedesc);
    ozv_log_info("fs", "boot: nr_filesys=%u, nr_mountpoint=%u, nr_mounttable=%u, nr_filedesc=%u",
                 (uint32_t)config->nr_filesys, (uint32_t)config->nr_mountpoint, (uint32_t)config->nr_mounttable,
                 (uint32_t)config->nr_filedesc);
    return cursor;
}

void ozv_fs_shutdown(void)
{
    vfs_file_pool_destroy();
    vfs_mounttable_pool_destroy();
    vfs_mountpoint_pool_destroy();
    vfs_filesys_pool_destroy();
    vfs_lock_destroy();
}

int32_t ozv_fs_boot_stdio(void)
{
    return vfs_stdio_boot();
}

void ozv_fs_shutdown_stdio(void)
{
    vfs_stdio_shutdown();
}
