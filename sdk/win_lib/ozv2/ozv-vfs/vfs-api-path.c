/* Operations on paths: each canonicalises its path from the current directory, resolves the mount
   point, converts the rest into the driver's form and calls one slot, holding the mount point's
   use only while it runs. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

static int32_t refuse(const char* message)
{
    ozv_log_warning("vfs", "%s", message);
    return VFS_ERR(SC_INVAL);
}

int32_t ozv_fs_lstat(const char* path, ozv_stat* st)
{
    if (path == NULL)
    {
        ozv_log_warning("vfs", "lstat: path==NULL");
        return 0;
    }
    if (st == NULL)
    {
        ozv_log_warning("vfs", "lstat: st==NULL");
        return 0;
    }
    vfs_mountpoint* mp;
    char inner[VFS_PATH_MAX];
    if (vfs_resolve_inner(path, &mp, inner) < 0)
        return 0;
    memset(st, 0, sizeof *st);
    int32_t r = mp->fs->ops.lstat(mp->work, inner, st);
    vfs_mountpoint_release(mp);
    return r == 1 ? 1 : 0;
}

int32_t ozv_fs_unlink(const char* path)
{
    if (path == NULL)
        return refuse("unlink: name==NULL");
    vfs_mountpoint* mp;
    char inner[VFS_PATH_MAX];
    int32_t r = vfs_resolve_inner(path, &mp, inner);
    if (r < 0)
        return r;
    r = mp->fs->ops.unlink(mp->work, inner);
    vfs_mountpoint_release(mp);
    return r;
}

int32_t ozv_fs_mkdir(const char* path, uint32_t mode)
{
    if (path == NULL)
        return refuse("mkdir: name==NULL");
    vfs_mountpoint* mp;
    char inner[VFS_PATH_MAX];
    int32_t r = vfs_resolve_inner(path, &mp, inner);
    if (r < 0)
        return r;
    r = mp->fs->ops.mkdir(mp->work, inner, mode);
    vfs_mountpoint_release(mp);
    return r;
}

int32_t ozv_fs_rmdir(const char* path)
{
    if (path == NULL)
        return refuse("rmdir: name==NULL");
    vfs_mountpoint* mp;
    char inner[VFS_PATH_MAX];
    int32_t r = vfs_resolve_inner(path, &mp, inner);
    if (r < 0)
        return r;
    r = mp->fs->ops.rmdir(mp->work, inner);
    vfs_mountpoint_release(mp);
    return r;
}

int32_t ozv_fs_move(const char* from, const char* to, uint8_t overwrite)
{
    if (from == NULL)
        return refuse("move: oldname==NULL");
    if (to == NULL)
        return refuse("move: newname==NULL");
    char cwd[VFS_PATH_MAX];
    vfs_current_dir(cwd);
    vfs_path a, b;
    int32_t r = vfs_path_canonicalize(&a, cwd, from, VFS_PATH_MAX);
    if (r >= 0)
        r = vfs_path_canonicalize(&b, cwd, to, VFS_PATH_MAX);
    if (r < 0)
        return r;
    vfs_mountpoint *ma, *mb;
    const char *ra, *rb;
    vfs_lock();
    r = vfs_mountpoint_resolve_locked(&a, &ma, &ra);
    if (r >= 0 && (r = vfs_mountpoint_resolve_locked(&b, &mb, &rb)) < 0)
        --ma->uses;
    vfs_unlock();
    if (r < 0)
        return r;
    char ia[VFS_PATH_MAX], ib[VFS_PATH_MAX];
    if (ma->fs != mb->fs)
        r = VFS_ERR(SC_XDEV);
    else if ((r = vfs_conv_inner(ma, ra, ia)) >= 0 && (r = vfs_conv_inner(mb, rb, ib)) >= 0)
        r = ma->fs->ops.move(ma->work, ia, ib, overwrite);
    vfs_mountpoint_release(ma);
    vfs_mountpoint_release(mb);
    return r;
}

int32_t ozv_fs_makedir(const char* path, uint32_t mode)
{
    if (path == NULL)
        return refuse("makedir: path==NULL");
    char cwd[VFS_PATH_MAX];
    vfs_current_dir(cwd);
    vfs_path canonical;
    int32_t r = vfs_path_canonicalize(&canonical, cwd, path, VFS_PATH_MAX);
    if (r < 0)
        return r;
    vfs_mountpoint* mp;
    const char* rest;
    if ((r = vfs_mountpoint_resolve(&canonical, &mp, &rest)) < 0)
        return r;
    char text[VFS_PATH_MAX];
    ozv_strlcpy(text, rest, sizeof text);
    char inner[VFS_PATH_MAX];
    /* Every prefix in turn: a directory that exists already is no obstacle. */
    for (char* p = text + 1; *p != '\0'; ++p)
    {
        if (*p != '/')
            continue;
        *p = '\0';
        if (vfs_conv_inner(mp, text, inner) >= 0)
            mp->fs->ops.mkdir(mp->work, inner, mode);
        *p = '/';
    }
    if ((r = vfs_conv_inner(mp, text, inner)) >= 0)
        r = mp->fs->ops.mkdir(mp->work, inner, mode);
    vfs_mountpoint_release(mp);
    return r;
}

int32_t ozv_fs_convert_path(char* fspath, const char* ozvpath)
{
    if (fspath == NULL)
    {
        ozv_log_warning("vfs", "convert_path: fspath==NULL");
        return 0;
    }
    if (ozvpath == NULL)
    {
        ozv_log_warning("vfs", "convert_path: ozvpath==NULL");
        return 0;
    }
    char cwd[VFS_PATH_MAX];
    vfs_current_dir(cwd);
    vfs_path canonical;
    if (vfs_path_canonicalize(&canonical, cwd, ozvpath, VFS_PATH_MAX) < 0)
        return 0;
    vfs_mountpoint* mp;
    const char* rest;
    if (vfs_mountpoint_resolve(&canonical, &mp, &rest) < 0)
        return 0;
    int32_t r = mp->fs->ops.conv_path_outer(mp->work, mp->fsroot, rest, fspath, VFS_PATH_MAX);
    vfs_mountpoint_release(mp);
    return r >= 0 ? 1 : 0;
}

int32_t ozv_fs_normalize_path(const char* source, char* destination, int32_t size, int mode)
{
    if (source == NULL)
        return refuse("normalize_path: src==NULL");
    if (destination == NULL)
        return refuse("normalize_path: dst==NULL");
    if (mode < 0 || mode > 2)
    {
        ozv_log_warning("vfs", "normalize_path: mode=%u", (uint32_t)mode);
        return VFS_ERR(SC_INVAL);
    }
    char cwd[VFS_PATH_MAX];
    vfs_current_dir(cwd);
    vfs_path canonical;
    int32_t r = vfs_path_canonicalize(&canonical, cwd, source, VFS_PATH_MAX);
    if (r < 0)
        return r;
    if ((int32_t)canonical.length >= size)
        return VFS_ERR(SC_NAMETOOLONG);
    const char* text = canonical.text;
    if (mode == 1)
        text = vfs_path_remove(&canonical);
    else if (mode == 2)
    {
        vfs_path_remove(&canonical);
        text = canonical.text;
    }
    return ozv_strlcpy(destination, text, size);
}
