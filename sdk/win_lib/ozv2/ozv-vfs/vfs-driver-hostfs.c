/* The host file driver "fs": a mounted directory of the virtual tree maps onto a directory of the
   host's file system (POSIX here). It adds a strict-name mode ("posix") that refuses a spelling
   that differs from the name stored on disk, and durability work after every change: files are
   synced when closed and the parent directory after a change of its entries. The same unit holds
   the host-error translation and the driver table of the standard streams. */
#define _GNU_SOURCE
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-parse-param.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#define MODULE "winxpfs"

typedef struct host_driver
{
    int32_t mutex;
} host_driver;

typedef struct host_mount
{
    uint8_t posix;
    uint8_t vf;
} host_mount;

typedef struct host_file
{
    int handle;
    uint32_t flags;
    uint8_t written;
    char path[VFS_PATH_MAX];
} host_file;

typedef struct host_dir
{
    DIR* dir;
    char name[VFS_PATH_MAX];
} host_dir;

/* ---- Errors ---- */

int32_t ozv_error_from_errno(int error)
{
    if (error <= 0 || error > 0xFFF)
        return VFS_ERR(SC_OTHER);
    return VFS_ERR((uint32_t)error);
}

static int32_t host_error(void)
{
    return ozv_error_from_errno(errno);
}

static const uint8_t kWinsock[72] = {
    0,  0,   0,   0,  4,   0,   0,   0,   0,   9,   0,   0,   0,   13,  14,  0,   0,   0,
    0,  0,   0,   0,  22,  0,   24,  0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   11,
    115, 114, 88, 89, 90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  100, 101, 102, 103,
    104, 105, 106, 107, 108, 109, 110, 111, 40,  36,  112, 113, 39,  0,   87,  122, 116, 66};

static const uint16_t kSystem[100][2] = {
    {1, 56},     {2, 2},      {3, 2},      {4, 24},     {5, 13},     {6, 9},      {8, 12},     {13, 22},
    {14, 12},    {15, 19},    {17, 18},    {18, 23},    {19, 30},    {20, 19},    {21, 123},   {23, 5},
    {25, 22},    {27, 22},    {32, 16},    {33, 13},    {36, 37},    {38, 61},    {39, 28},    {50, 38},
    {51, 64},    {52, 76},    {53, 2},     {64, 2},     {67, 2},     {80, 17},    {82, 1},     {87, 22},
    {89, 11},    {104, 4},    {109, 32},   {110, 5},    {112, 28},   {113, 23},   {120, 38},   {123, 2},
    {126, 2},    {127, 3},    {128, 10},   {129, 16},   {131, 22},   {145, 39},   {156, 5},    {161, 2},
    {162, 16},   {164, 11},   {170, 16},   {183, 17},   {205, 5},    {206, 36},   {208, 22},   {209, 22},
    {210, 22},   {230, 22},   {231, 16},   {232, 32},   {233, 70},   {234, 90},   {259, 23},   {267, 20},
    {288, 1},    {487, 22},   {535, 16},   {536, 70},   {997, 11},   {998, 14},   {1006, 6},   {1008, 22},
    {1067, 14},  {1100, 28},  {1101, 5},   {1102, 5},   {1103, 5},   {1104, 5},   {1106, 5},   {1111, 5},
    {1112, 123}, {1117, 5},   {1129, 5},   {1131, 35},  {1142, 31},  {1165, 5},   {1166, 5},   {1200, 19},
    {1393, 5},   {1450, 11},  {1451, 11},  {1452, 11},  {1453, 11},  {1454, 11},  {1455, 11},  {2202, 22},
    {2250, 67},  {2401, 11},  {2402, 11},  {2404, 11}};

int32_t ozv_error_from_system(int32_t negated_error)
{
    if (negated_error >= 0)
        return 0xFFF;
    int32_t e = -negated_error;
    if (e >= 10000 && e <= 10071)
    {
        uint8_t n = kWinsock[e - 10000];
        return n == 0 ? (int32_t)0xFFF : (int32_t)(0x80080000u | n);
    }
    if (e >= 10072)
        return (int32_t)0x80080FFFu;
    uint32_t lo = 0, hi = 100;
    while (lo < hi)
    {
        uint32_t mid = (lo + hi) / 2;
        if (kSystem[mid][0] == (uint32_t)e)
            return kSystem[mid][1];
        if (kSystem[mid][0] < (uint32_t)e)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0xFFF;
}

/* ---- Driver ---- */

static int32_t hostfs_init(void* work)
{
    host_driver* d = (host_driver*)work;
    d->mutex = ozv_mutex_create();
    return d->mutex > 0 ? 0 : -1;
}

static void hostfs_finish(void* work)
{
    host_driver* d = (host_driver*)work;
    if (d->mutex > 0)
        ozv_mutex_destroy(d->mutex);
    d->mutex = 0;
}

static int set_flag(void* user, uint32_t argument, int value)
{
    ((uint8_t*)user)[argument] = (uint8_t)(value != 0);
    return 1;
}

static int32_t hostfs_mount(void* mp, const char* mntpoint, const char* fsroot, const char* options)
{
    (void)mntpoint;
    (void)fsroot;
    host_mount* m = (host_mount*)mp;
    m->posix = 0;
    m->vf = 1;
    if (options == NULL || options[0] == '\0')
        return 0;
    static const ozv_param_entry table[] = {{"posix", (void (*)(void))set_flag, OZV_PARAM_BOOL, 0},
                                            {"vf", (void (*)(void))set_flag, OZV_PARAM_BOOL, 1},
                                            {NULL, NULL, 0, 0}};
    ozv_param_desc desc = {NULL, 256, ",", NULL};
    const char* argv[1] = {options};
    return ozv_parse_param(table, &desc, m, 1, argv) < 0 ? VFS_ERR(SC_INVAL) : 0;
}

static int32_t hostfs_conv_path(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    (void)mp;
    int32_t n = ozv_snprintf(out, size, "%s%s", fsroot, path);
    if (n >= size || (int32_t)(strlen(fsroot) + strlen(path)) >= size)
    {
        out[size - 1] = '\0';
        return VFS_ERR(SC_NAMETOOLONG);
    }
    return 0;
}

static void lock_driver(void* fd_or_mp, int is_fd)
{
    host_driver* d = (host_driver*)(is_fd ? ozv_fs_fd_driver_work(fd_or_mp) : ozv_fs_mp_driver_work(fd_or_mp));
    if (d != NULL && d->mutex > 0)
        ozv_mutex_lock(d->mutex);
}

static void unlock_driver(void* fd_or_mp, int is_fd)
{
    host_driver* d = (host_driver*)(is_fd ? ozv_fs_fd_driver_work(fd_or_mp) : ozv_fs_mp_driver_work(fd_or_mp));
    if (d != NULL && d->mutex > 0)
        ozv_mutex_unlock(d->mutex);
}

/* The parent directory of a changed entry is synced so that the change survives a crash; a
   directory that cannot be opened is skipped. */
static int32_t flush_parent(const char* path)
{
    char parent[PATH_MAX];
    ozv_strlcpy(parent, path, sizeof parent);
    char* slash = ozv_strrchr(parent, '/');
    if (slash == NULL)
        ozv_strlcpy(parent, ".", sizeof parent);
    else if (slash == parent)
        parent[1] = '\0';
    else
        *slash = '\0';
    int dir = open(parent, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    int32_t r = fsync(dir) == 0 ? 0 : host_error();
    close(dir);
    return r;
}

/* Strict names: on a host that ignores case a misspelt name would reach another file; here the
   exact name is found or not, and a name that matches an entry only without regard to case is
   refused as well. */
static int misspelt(const char* path)
{
    struct stat st;
    if (stat(path, &st) == 0)
        return 0;
    char parent[PATH_MAX];
    ozv_strlcpy(parent, path, sizeof parent);
    char* slash = ozv_strrchr(parent, '/');
    const char* name = path;
    if (slash != NULL)
    {
        name = path + (slash - parent) + 1;
        if (slash == parent)
            parent[1] = '\0';
        else
            *slash = '\0';
    }
    else
        ozv_strlcpy(parent, ".", sizeof parent);
    DIR* dir = opendir(parent);
    if (dir == NULL)
        return 0;
    int found = 0;
    for (struct dirent* e = readdir(dir); e != NULL && !found; e = readdir(dir))
        found = strcasecmp(e->d_name, name) == 0 && strcmp(e->d_name, name) != 0;
    closedir(dir);
    return found;
}

static int32_t hostfs_open(void* fd, const char* inner, uint32_t flags, uint32_t mode)
{
    host_file* f = (host_file*)fd;
    host_mount* m = (host_mount*)ozv_fs_fd_mount_work(fd);
    int access;
    switch (flags & 3u)
    {
    case 1:
        access = O_RDONLY;
        break;
    case 2:
        access = O_WRONLY;
        break;
    case 3:
        access = O_RDWR;
        break;
    default:
        return VFS_ERR(SC_INVAL);
    }
    int how = 0;
    if ((flags & 3u) != 1)
    {
        if ((flags & OZV_O_CREAT) != 0)
            how = (flags & OZV_O_EXCL) != 0 ? O_CREAT | O_EXCL : ((flags & OZV_O_TRUNC) != 0 ? O_CREAT | O_TRUNC : O_CREAT);
        else if ((flags & OZV_O_TRUNC) != 0)
            how = O_TRUNC;
    }
    mode_t permission;
    if ((mode & 0222u) != 0)
    {
        ozv_strlcpy(f->path, inner, sizeof f->path);
        permission = 0666;
    }
    else
    {
        f->path[0] = '\0';
        permission = 0444;
    }
    if (m != NULL && m->posix && misspelt(inner))
        return VFS_ERR(SC_MEDIUMTYPE);
    lock_driver(fd, 1);
    int h = open(inner, access | how | O_CLOEXEC, permission);
    int32_t error = h < 0 ? host_error() : 0;
    unlock_driver(fd, 1);
    if (h < 0)
        return error;
    struct stat st;
    if (fstat(h, &st) == 0 && S_ISDIR(st.st_mode))
    {
        close(h);
        return VFS_ERR(SC_ISDIR);
    }
    if ((flags & OZV_O_APPEND) != 0)
        lseek(h, 0, SEEK_END);
    f->handle = h;
    f->flags = flags;
    f->written = 0;
    return 0;
}

static int32_t hostfs_close(void* fd)
{
    host_file* f = (host_file*)fd;
    if ((f->flags & 3u) != 1)
        fsync(f->handle);
    if (close(f->handle) != 0)
        return host_error();
    f->handle = -1;
    if (f->path[0] != '\0' && f->written)
        return flush_parent(f->path);
    return 0;
}

static int64_t hostfs_lseek(void* fd, int64_t offset, int whence)
{
    host_file* f = (host_file*)fd;
    static const int kWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (whence < 0 || whence > 2)
        return VFS_ERR64(SC_INVAL);
    off_t r = lseek(f->handle, (off_t)offset, kWhence[whence]);
    return r < 0 ? (int64_t)host_error() : (int64_t)r;
}

static int32_t hostfs_read(void* fd, void* buffer, int32_t size)
{
    host_file* f = (host_file*)fd;
    if (size <= 0)
        return 0;
    ssize_t r;
    do
        r = read(f->handle, buffer, (size_t)size);
    while (r < 0 && errno == EINTR);
    return r < 0 ? host_error() : (int32_t)r;
}

static int32_t hostfs_write(void* fd, const void* buffer, int32_t size)
{
    host_file* f = (host_file*)fd;
    f->written = 1;
    if (size <= 0)
        return 0;
    ssize_t r;
    do
        r = write(f->handle, buffer, (size_t)size);
    while (r < 0 && errno == EINTR);
    return r < 0 ? host_error() : (int32_t)r;
}

static int32_t hostfs_readv(void* fd, const ozv_iovec* iov, int32_t count)
{
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t r = hostfs_read(fd, iov[i].base, (int32_t)iov[i].len);
        if (r < 0)
            return r;
        total += r;
        if ((size_t)r < iov[i].len)
            break;
    }
    return (int32_t)total;
}

static int32_t hostfs_writev(void* fd, const ozv_iovec* iov, int32_t count)
{
    host_file* f = (host_file*)fd;
    f->written = 1;
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t r = hostfs_write(fd, iov[i].base, (int32_t)iov[i].len);
        if (r < 0)
            return r;
        total += r;
        if ((size_t)r < iov[i].len)
            break;
    }
    return (int32_t)total;
}

static int32_t hostfs_fflush(void* fd)
{
    host_file* f = (host_file*)fd;
    if (fsync(f->handle) != 0 && errno != EINVAL && errno != EROFS)
        return host_error();
    return 0;
}

static int64_t to_ms(const struct timespec* t)
{
    return (int64_t)t->tv_sec * 1000 + t->tv_nsec / 1000000;
}

static void fill_stat(const struct stat* s, ozv_stat* st)
{
    st->ctime = to_ms(&s->st_ctim);
    st->mtime = to_ms(&s->st_mtim);
    st->atime = to_ms(&s->st_atim);
    st->nlink = (uint32_t)s->st_nlink;
    st->size = (uint64_t)s->st_size;
    st->type = S_ISDIR(s->st_mode) ? OZV_STAT_DIRECTORY : OZV_STAT_REGULAR;
    st->perm = 0644;
}

static int32_t hostfs_fstat(void* fd, ozv_stat* st)
{
    struct stat s;
    if (fstat(((host_file*)fd)->handle, &s) != 0)
        return 0;
    fill_stat(&s, st);
    return 1;
}

static int64_t hostfs_ftrunc(void* fd, int64_t length)
{
    (void)length;
    ((host_file*)fd)->written = 1;
    return VFS_ERR64(SC_NOSYS);
}

static int32_t hostfs_lstat(void* mp, const char* inner, ozv_stat* st)
{
    struct stat s;
    lock_driver(mp, 0);
    int r = stat(inner, &s);
    unlock_driver(mp, 0);
    if (r != 0)
        return 0;
    fill_stat(&s, st);
    return 1;
}

static int32_t hostfs_unlink(void* mp, const char* inner)
{
    (void)mp;
    if (unlink(inner) != 0)
        return host_error();
    flush_parent(inner);
    return 0;
}

static int32_t hostfs_move(void* mp, const char* old_inner, const char* new_inner, uint8_t overwrite)
{
    (void)mp;
    (void)overwrite;
    /* The target must not exist, as with the original's move. */
    if (renameat2(AT_FDCWD, old_inner, AT_FDCWD, new_inner, RENAME_NOREPLACE) != 0)
    {
        if (errno != EINVAL && errno != ENOSYS)
            return host_error();
        struct stat st;
        if (lstat(new_inner, &st) == 0)
            return VFS_ERR(SC_EXIST);
        if (rename(old_inner, new_inner) != 0)
            return host_error();
    }
    int32_t first = flush_parent(new_inner);
    int32_t second = flush_parent(old_inner);
    return first < 0 ? first : second;
}

static int32_t hostfs_mkdir(void* mp, const char* inner, uint32_t mode)
{
    (void)mp;
    (void)mode;
    if (mkdir(inner, 0777) != 0)
        return host_error();
    return flush_parent(inner);
}

static int32_t hostfs_rmdir(void* mp, const char* inner)
{
    (void)mp;
    if (rmdir(inner) != 0)
        return host_error();
    return flush_parent(inner);
}

static int32_t hostfs_opendir(void* work, const char* inner)
{
    host_dir* d = (host_dir*)work;
    d->dir = opendir(inner);
    if (d->dir == NULL)
        return errno == ENOTDIR ? VFS_ERR(SC_NOTDIR) : host_error();
    return 0;
}

static const char* hostfs_readdir(void* work)
{
    host_dir* d = (host_dir*)work;
    struct dirent* e = readdir(d->dir);
    if (e == NULL)
        return NULL;
    ozv_strlcpy(d->name, e->d_name, sizeof d->name);
    return d->name;
}

static int32_t hostfs_closedir(void* work)
{
    host_dir* d = (host_dir*)work;
    if (d->dir == NULL)
        return 0;
    int r = closedir(d->dir);
    d->dir = NULL;
    return r == 0 ? 0 : host_error();
}

static int32_t hostfs_fctrl(void* fd, int32_t command, void* argument)
{
    if (command != 0 || argument == NULL)
        return VFS_ERR(SC_PERM);
    *(int*)argument = ((host_file*)fd)->handle;
    return 0;
}

static const ozv_filesys_ops kHostOps = {
    hostfs_init,        hostfs_finish,     hostfs_mount,   ozv_fs_stub_none_p, hostfs_conv_path, hostfs_conv_path,
    hostfs_open,        hostfs_close,      hostfs_lseek,   hostfs_read,        hostfs_readv,     hostfs_write,
    hostfs_writev,      hostfs_fflush,     hostfs_fstat,   hostfs_ftrunc,      hostfs_lstat,     ozv_fs_stub_nosys_ltrunc,
    hostfs_unlink,      hostfs_move,       ozv_fs_stub_nosys_link, hostfs_mkdir, hostfs_rmdir,    hostfs_opendir,
    hostfs_readdir,     hostfs_closedir,   hostfs_fctrl,
};

_Static_assert(sizeof(host_file) <= 268 + 8, "host file work area");

const ozv_filesys ozv_filesys_host = {"fs", OZV_FILESYS_MAGIC, &kHostOps, sizeof(host_driver), sizeof(host_mount),
                                      sizeof(host_file) > sizeof(host_dir) ? sizeof(host_file) : sizeof(host_dir),
                                      0x00F3, 0};

/* ---- Standard streams ---- */

static int32_t stdio_open(void* fd, const char* inner, uint32_t flags, uint32_t mode)
{
    (void)flags;
    (void)mode;
    host_file* f = (host_file*)fd;
    static const char* const kNames[3] = {"in", "out", "err"};
    for (int i = 0; i < 3; ++i)
        if (strcmp(inner, kNames[i]) == 0)
        {
            f->handle = i;
            f->flags = i == 0 ? 1u : 2u;
            f->path[0] = '\0';
            return 0;
        }
    return VFS_ERR(SC_NODEV);
}

static int32_t stdio_close(void* fd)
{
    (void)fd;
    return 0;
}

static int32_t stdio_mount(void* mp, const char* mntpoint, const char* fsroot, const char* options)
{
    (void)mp;
    (void)mntpoint;
    (void)fsroot;
    (void)options;
    return 0;
}

static const ozv_filesys_ops kStdioOps = {
    ozv_fs_stub_zero_p,       ozv_fs_stub_none_p,      stdio_mount,
    ozv_fs_stub_none_p,       ozv_fs_stub_nxio_conv,   ozv_fs_stub_nxio_conv,
    stdio_open,               stdio_close,             ozv_fs_stub_nosys_lseek,
    hostfs_read,              hostfs_readv,            hostfs_write,
    hostfs_writev,            hostfs_fflush,           ozv_fs_stub_zero_fstat,
    ozv_fs_stub_nosys_ftrunc, ozv_fs_stub_zero_lstat,  ozv_fs_stub_nosys_ltrunc,
    ozv_fs_stub_nosys_path,   ozv_fs_stub_nosys_move,  ozv_fs_stub_nosys_link,
    ozv_fs_stub_nosys_mkdir,  ozv_fs_stub_nosys_path,  ozv_fs_stub_nosys_path,
    ozv_fs_stub_null_readdir, ozv_fs_stub_nosys_p,     ozv_fs_stub_nosys_fctrl,
};

const ozv_filesys vfs_filesys_stdio = {"", OZV_FILESYS_MAGIC, &kStdioOps, sizeof(host_driver), sizeof(host_mount),
                                       sizeof(host_file), 0, 0};
