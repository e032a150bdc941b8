/* The mirror file-system driver "mirrorfs": one directory tree kept as self-checking copies in
   up to four mirror directories of the vfs. Every operation of a mount runs under the mount's
   mutex; the mirror engine does the work. */
#include "sdk/win_lib/ozv2/ozv-vfs/mirrorfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-parse-param.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#define NAME_BUFFER 64u

/* The work area of an open file or directory. */
typedef struct mirrorfs_open
{
    union
    {
        mirrorfs_file_object file;
        mirrorfs_entry_file dir;
    } u;
    char name[NAME_BUFFER];
} mirrorfs_open;

static mirrorfs_mirror* file_mirror(void* fd)
{
    return ((mirrorfs_open*)fd)->u.file.mirror;
}

static void lock(mirrorfs_mirror* m)
{
    ozv_mutex_lock(m->mutex);
}

static void unlock(mirrorfs_mirror* m)
{
    ozv_mutex_unlock(m->mutex);
}

/* ---- Mount ---- */

static int set_bufsize(void* user, uint32_t argument, int32_t value)
{
    (void)argument;
    if (value <= 0)
    {
        ozv_log_warning("mirrorfs", "mount: invalid buffer size %d", value);
        return 0;
    }
    ((mirrorfs_mirror*)user)->buffer_size = value;
    return 1;
}

static int set_switch(void* user, uint32_t argument, int value)
{
    mirrorfs_mirror* m = (mirrorfs_mirror*)user;
    if (argument == 0)
        m->log = (uint8_t)(value != 0);
    else
        m->debug = (uint8_t)(value != 0);
    return 1;
}

static int add_mirror(void* user, const char* name, const char* value)
{
    (void)value;
    mirrorfs_mirror* m = (mirrorfs_mirror*)user;
    char joined[VFS_PATH_MAX * 2];
    char path[VFS_PATH_MAX];
    int32_t n = ozv_snprintf(joined, sizeof joined, "%s/%s", m->fsroot, name);
    int32_t r = n >= 0 && n < (int32_t)sizeof joined ? ozv_fs_normalize_path(joined, path, sizeof path, 0) : -1;
    if (r < 0 || r >= (int32_t)VFS_PATH_MAX)
    {
        ozv_log_warning("mirrorfs", "mount: invalid fsroot/mirror-path %s/%s", m->fsroot, name);
        return 0;
    }
    if (mirrorfs_mirror_add(m, path) < 0)
    {
        ozv_log_warning("mirrorfs", "mount: cannot add mirror %s", name);
        return 0;
    }
    return 1;
}

static int32_t mirrorfs_mount(void* mp, const char* mntpoint, const char* fsroot, const char* options)
{
    (void)mntpoint;
    mirrorfs_mirror* m = (mirrorfs_mirror*)mp;
    m->fsroot = fsroot;
    mirrorfs_mirror_init(m);
    m->log = 1;
    m->mutex = ozv_mutex_create();
    if (m->mutex < 1)
        return VFS_ERR(SC_NOMEM);
    static const ozv_param_entry table[] = {{"#bufsize", (void (*)(void))set_bufsize, OZV_PARAM_INT, 0},
                                            {"#log", (void (*)(void))set_switch, OZV_PARAM_BOOL, 0},
                                            {"#debug", (void (*)(void))set_switch, OZV_PARAM_BOOL, 1},
                                            {NULL, NULL, 0, 0}};
    ozv_param_desc desc = {add_mirror, 2048, ",", NULL};
    const char* argv[1] = {options != NULL ? options : ""};
    int32_t r = ozv_parse_param(table, &desc, m, 1, argv);
    if (r >= 0)
    {
        mirrorfs_pristine_path root;
        if (mirrorfs_pristine_path_parse(&root, "/") < 0)
            ozv_log_fatal("mirrorfs", "assertion failed: _mirrorfs_mount");
        r = mirrorfs_entry_file_create_dir(m, &root, 1);
        if (r >= 0 || r == VFS_ERR(SC_EXIST))
        {
            m->fsroot = NULL;
            return 0;
        }
    }
    ozv_mutex_destroy(m->mutex);
    m->mutex = 0;
    mirrorfs_mirror_remove_all(m);
    m->fsroot = NULL;
    return r;
}

static void mirrorfs_umount(void* mp)
{
    mirrorfs_mirror* m = (mirrorfs_mirror*)mp;
    if (m->mutex > 0)
        ozv_mutex_destroy(m->mutex);
    m->mutex = 0;
}

static int32_t mirrorfs_conv_path_inner(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    (void)mp;
    (void)fsroot;
    return ozv_strlcpy(out, path, size) >= size ? VFS_ERR(SC_NAMETOOLONG) : 0;
}

static int32_t mirrorfs_conv_path_outer(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    (void)fsroot;
    mirrorfs_mirror* m = (mirrorfs_mirror*)mp;
    mirrorfs_pristine_path key, dir;
    int32_t r = mirrorfs_pristine_path_parse(&key, path);
    if (r < 0)
        return r;
    int32_t index = mirrorfs_mirror_find(m, &key, 0);
    if (index < 0)
    {
        if (mirrorfs_pristine_path_toggle(&key, &dir) < 0)
            return VFS_ERR(SC_NXIO);
        key = dir;
        if ((index = mirrorfs_mirror_find(m, &key, 0)) < 0)
            return VFS_ERR(SC_NXIO);
    }
    uint32_t n;
    mirror_device_path(&m->devices[index], &n);
    if ((int64_t)size < (int64_t)n + 45)
        return VFS_ERR(SC_NAMETOOLONG);
    char name[VFS_PATH_MAX];
    if ((r = mirrorfs_pristine_name(&m->devices[index], &key, 0, name)) < 0)
        return r;
    ozv_strlcpy(out, name, size);
    return r;
}

/* ---- Files ---- */

static int32_t mirrorfs_open_file(void* fd, const char* inner, uint32_t flags, uint32_t mode)
{
    (void)mode;
    mirrorfs_mirror* m = (mirrorfs_mirror*)ozv_fs_fd_mount_work(fd);
    mirrorfs_open* o = (mirrorfs_open*)fd;
    lock(m);
    int32_t r = mirrorfs_file_open(&o->u.file, m, inner, flags);
    unlock(m);
    return r;
}

static int32_t mirrorfs_close(void* fd)
{
    mirrorfs_open* o = (mirrorfs_open*)fd;
    mirrorfs_mirror* m = o->u.file.mirror;
    lock(m);
    int32_t r = mirrorfs_pristine_file_flush_header(&o->u.file.file);
    if (r >= 0)
        mirrorfs_mirror_replicate(m, &o->u.file.file);
    mirrorfs_pristine_file_close(&o->u.file.file);
    unlock(m);
    return r < 0 ? r : 0;
}

static int64_t mirrorfs_lseek(void* fd, int64_t offset, int whence)
{
    mirrorfs_mirror* m = file_mirror(fd);
    lock(m);
    int64_t r = mirrorfs_pristine_file_lseek(&((mirrorfs_open*)fd)->u.file.file, offset, whence);
    unlock(m);
    return r;
}

static int32_t mirrorfs_read(void* fd, void* buffer, int32_t size)
{
    mirrorfs_mirror* m = file_mirror(fd);
    lock(m);
    int32_t r = mirrorfs_pristine_file_read(&((mirrorfs_open*)fd)->u.file.file, buffer, size);
    unlock(m);
    return r;
}

static int32_t mirrorfs_readv(void* fd, const ozv_iovec* iov, int32_t count)
{
    mirrorfs_mirror* m = file_mirror(fd);
    lock(m);
    int32_t r = mirrorfs_pristine_file_readv(&((mirrorfs_open*)fd)->u.file.file, iov, count);
    unlock(m);
    return r;
}

static int32_t mirrorfs_write(void* fd, const void* buffer, int32_t size)
{
    mirrorfs_mirror* m = file_mirror(fd);
    lock(m);
    int32_t r = mirrorfs_pristine_file_write(&((mirrorfs_open*)fd)->u.file.file, buffer, size);
    unlock(m);
    return r;
}

static int32_t mirrorfs_writev(void* fd, const ozv_iovec* iov, int32_t count)
{
    mirrorfs_mirror* m = file_mirror(fd);
    lock(m);
    int32_t r = mirrorfs_pristine_file_writev(&((mirrorfs_open*)fd)->u.file.file, iov, count);
    unlock(m);
    return r;
}

static int32_t mirrorfs_fflush(void* fd)
{
    mirrorfs_mirror* m = file_mirror(fd);
    mirrorfs_pristine_file* f = &((mirrorfs_open*)fd)->u.file.file;
    lock(m);
    int32_t r = mirrorfs_pristine_file_fflush(f);
    if (r >= 0)
        r = mirrorfs_mirror_replicate(m, f) != 0 ? 0 : VFS_ERR(SC_IO);
    unlock(m);
    return r;
}

static int32_t mirrorfs_fstat(void* fd, ozv_stat* st)
{
    mirrorfs_mirror* m = file_mirror(fd);
    lock(m);
    int32_t r = mirrorfs_pristine_file_fstat(&((mirrorfs_open*)fd)->u.file.file, st);
    unlock(m);
    return r;
}

/* ---- Paths ---- */

static int32_t mirrorfs_lstat(void* mp, const char* inner, ozv_stat* st)
{
    mirrorfs_mirror* m = (mirrorfs_mirror*)mp;
    mirrorfs_pristine_path key, dir;
    lock(m);
    int32_t r = mirrorfs_pristine_path_parse(&key, inner);
    if (r >= 0)
    {
        r = mirrorfs_mirror_stat(m, &key, st);
        if (r == VFS_ERR(SC_NOENT) && mirrorfs_pristine_path_toggle(&key, &dir) >= 0)
            r = mirrorfs_mirror_stat(m, &dir, st);
    }
    unlock(m);
    return r >= 0 ? 1 : 0;
}

static int32_t mirrorfs_unlink(void* mp, const char* inner)
{
    mirrorfs_mirror* m = (mirrorfs_mirror*)mp;
    lock(m);
    int32_t r = mirrorfs_file_unlink(m, inner);
    unlock(m);
    return r;
}

static int32_t mirrorfs_move_path(void* mp, const char* old_inner, const char* new_inner, uint8_t overwrite)
{
    mirrorfs_mirror* m = (mirrorfs_mirror*)mp;
    lock(m);
    int32_t r = mirrorfs_move(m, old_inner, new_inner, overwrite);
    unlock(m);
    return r;
}

static int32_t mirrorfs_mkdir_path(void* mp, const char* inner, uint32_t mode)
{
    (void)mode;
    mirrorfs_mirror* m = (mirrorfs_mirror*)mp;
    lock(m);
    int32_t r = mirrorfs_mkdir(m, inner);
    unlock(m);
    return r;
}

static int32_t mirrorfs_rmdir_path(void* mp, const char* inner)
{
    mirrorfs_mirror* m = (mirrorfs_mirror*)mp;
    lock(m);
    int32_t r = mirrorfs_rmdir(m, inner);
    unlock(m);
    return r;
}

/* ---- Directories ---- */

static int32_t mirrorfs_opendir_path(void* dir, const char* inner)
{
    mirrorfs_mirror* m = (mirrorfs_mirror*)ozv_fs_fd_mount_work(dir);
    mirrorfs_open* o = (mirrorfs_open*)dir;
    lock(m);
    int32_t r = mirrorfs_opendir(m, inner, &o->u.dir);
    unlock(m);
    return r;
}

static const char* mirrorfs_readdir(void* dir)
{
    mirrorfs_open* o = (mirrorfs_open*)dir;
    mirrorfs_mirror* m = o->u.dir.mirror;
    mirrorfs_pristine_path path;
    const char* name = NULL;
    lock(m);
    if (mirrorfs_entry_file_read_path(&o->u.dir, &path) == 1 &&
        mirrorfs_pristine_path_name(&path, o->name, (int32_t)sizeof o->name) >= 0)
        name = o->name;
    unlock(m);
    return name;
}

static int32_t mirrorfs_closedir(void* dir)
{
    mirrorfs_open* o = (mirrorfs_open*)dir;
    mirrorfs_mirror* m = o->u.dir.mirror;
    lock(m);
    o->u.dir.modified = 0;
    mirrorfs_entry_file_close(&o->u.dir);
    unlock(m);
    return 0;
}

static const ozv_filesys_ops kMirrorOps = {
    ozv_fs_stub_zero_p,        ozv_fs_stub_none_p,       mirrorfs_mount,        mirrorfs_umount,
    mirrorfs_conv_path_inner,  mirrorfs_conv_path_outer, mirrorfs_open_file,    mirrorfs_close,
    mirrorfs_lseek,            mirrorfs_read,            mirrorfs_readv,        mirrorfs_write,
    mirrorfs_writev,           mirrorfs_fflush,          mirrorfs_fstat,        ozv_fs_stub_nosys_ftrunc,
    mirrorfs_lstat,            ozv_fs_stub_nosys_ltrunc, mirrorfs_unlink,       mirrorfs_move_path,
    ozv_fs_stub_nosys_link,    mirrorfs_mkdir_path,      mirrorfs_rmdir_path,   mirrorfs_opendir_path,
    mirrorfs_readdir,          mirrorfs_closedir,        ozv_fs_stub_nosys_fctrl,
};

const ozv_filesys ozv_filesys_mirrorfs = {
    "mirrorfs", OZV_FILESYS_MAGIC, &kMirrorOps, 0, sizeof(mirrorfs_mirror), sizeof(mirrorfs_open), 0x00F3, 0};
