/* Path operations of the stacking drivers, whose inner paths are paths of the vfs itself: each is
   the vfs operation on the inner path. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

int32_t vfs_forward_lstat(void* mp, const char* inner, ozv_stat* st)
{
    (void)mp;
    return ozv_fs_lstat(inner, st);
}

int32_t vfs_forward_unlink(void* mp, const char* inner)
{
    (void)mp;
    return ozv_fs_unlink(inner);
}

int32_t vfs_forward_move(void* mp, const char* old_inner, const char* new_inner, uint8_t overwrite)
{
    (void)mp;
    return ozv_fs_move(old_inner, new_inner, overwrite);
}

int32_t vfs_forward_mkdir(void* mp, const char* inner, uint32_t mode)
{
    (void)mp;
    return ozv_fs_mkdir(inner, mode);
}

int32_t vfs_forward_rmdir(void* mp, const char* inner)
{
    (void)mp;
    return ozv_fs_rmdir(inner);
}
