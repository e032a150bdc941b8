/* Removing a file or a whole directory tree: files first, each directory after its contents, the
   start last; the walk never leaves the mount point it starts in. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"

static int32_t remove_enter_dir(vfs_mountpoint* root, vfs_path* walk, vfs_mountpoint* entry_mp, vfs_path* entry,
                                const char* inner, void* user)
{
    (void)walk;
    (void)entry;
    (void)inner;
    (void)user;
    return entry_mp == root ? 1 : VFS_ERR(SC_XDEV);
}

static int32_t remove_file(vfs_mountpoint* root, vfs_path* walk, vfs_mountpoint* entry_mp, vfs_path* entry,
                           const char* inner, const ozv_stat* st, void* user)
{
    (void)walk;
    (void)entry;
    (void)st;
    (void)user;
    if (entry_mp != root)
        return VFS_ERR(SC_XDEV);
    int32_t r = vfs_mountpoint_unlink(entry_mp, inner);
    return r < 0 ? r : 1;
}

static int32_t remove_leave_dir(vfs_mountpoint* root, vfs_path* walk, vfs_mountpoint* entry_mp, vfs_path* entry,
                                const char* inner, void* user)
{
    (void)walk;
    (void)entry;
    (void)user;
    if (entry_mp != root)
        return VFS_ERR(SC_XDEV);
    int32_t r = vfs_mountpoint_rmdir(entry_mp, inner);
    return r < 0 ? r : 1;
}

int32_t ozv_fs_remove(const char* path)
{
    if (path == NULL)
    {
        ozv_log_warning("vfs", "remove: name==NULL");
        return VFS_ERR(SC_INVAL);
    }
    return filetree_traverse(path, remove_enter_dir, remove_file, remove_leave_dir, NULL);
}
