/* Stand-in for the virtual file system of the property-tree and file-system subsystem, which is
   not built yet: the least the runtime needs of it. Drivers register by name; only the host-file
   driver ("fs") mounts, and files open on the host below its device through "/"-rooted paths
   (the longest mount point wins; ".." never climbs out). Other drivers, mount tables and the
   standard streams are not built: mounting or opening them is refused, and that is said once in
   the log. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#define E(code) OZV_RESULT(OZV_FAC_VFS, code)
#define MAX_DRIVERS 16
#define MAX_MOUNTS 16

const ozv_filesys ozv_filesys_host = {OZV_FILESYS_MAGIC, "fs"};
const ozv_filesys ozv_filesys_imagefs = {OZV_FILESYS_MAGIC, "imagefs"};
const ozv_filesys ozv_filesys_nvram = {OZV_FILESYS_MAGIC, "nvram"};
const ozv_filesys ozv_filesys_mirrorfs = {OZV_FILESYS_MAGIC, "mirrorfs"};
const ozv_filesys ozv_filesys_cryptfs = {OZV_FILESYS_MAGIC, "cryptfs"};
const ozv_filesys ozv_filesys_nvram2 = {OZV_FILESYS_MAGIC, "nvram2"};
const ozv_filesys ozv_filesys_varnel = {OZV_FILESYS_MAGIC, "varnel"};

static struct
{
    char drivers[MAX_DRIVERS][17];
    struct
    {
        char point[257];
        char device[257];
    } mounts[MAX_MOUNTS];
} g;

static uint8_t g_said_boot;
static uint8_t g_said_drivers;
static uint8_t g_said_tables;
static uint8_t g_said_stdio;

static void say_once(uint8_t* said, const char* what)
{
    if (!__atomic_exchange_n(said, 1, __ATOMIC_ACQ_REL))
        ozv_log_info("vfs", "%s", what);
}

static int32_t from_errno(int e)
{
    return E(e > 0 && e < 0x7D ? e : SC_OTHER);
}

uint8_t* ozv_fs_boot(uint8_t* cursor, const ozv_fs_config* config)
{
    (void)config;
    memset(&g, 0, sizeof g);
    say_once(&g_said_boot, "vfs: only host directories mount (driver \"fs\"); the other drivers are not built");
    return cursor;
}

void ozv_fs_shutdown(void)
{
    memset(&g, 0, sizeof g);
}

int32_t ozv_fs_addfs(const ozv_filesys* driver)
{
    if (driver == NULL || driver->magic != OZV_FILESYS_MAGIC || driver->name == NULL || strlen(driver->name) > 16)
        return E(SC_INVAL);
    int free_slot = -1;
    for (int i = 0; i < MAX_DRIVERS; ++i)
    {
        if (g.drivers[i][0] == '\0')
        {
            if (free_slot < 0)
                free_slot = i;
        }
        else if (strcmp(g.drivers[i], driver->name) == 0)
            return E(SC_EXIST);
    }
    if (free_slot < 0)
        return E(SC_NOMEM);
    ozv_strlcpy(g.drivers[free_slot], driver->name, 17);
    return free_slot + 1;
}

int32_t ozv_fs_delfs(const char* name)
{
    for (int i = 0; i < MAX_DRIVERS && name != NULL; ++i)
        if (strcmp(g.drivers[i], name) == 0)
        {
            g.drivers[i][0] = '\0';
            return 0;
        }
    return E(SC_NODEV);
}

int32_t ozv_fs_normalize_path(const char* source, char* destination, int32_t size, int mode)
{
    if (source == NULL || destination == NULL || size < 2 || source[0] != '/')
        return E(SC_INVAL);
    char out[1024];
    size_t n = 0;
    out[n++] = '/';
    const char* p = source;
    while (*p != '\0')
    {
        while (*p == '/')
            ++p;
        if (*p == '\0')
            break;
        const char* start = p;
        while (*p != '\0' && *p != '/')
            ++p;
        size_t len = (size_t)(p - start);
        if (len == 1 && start[0] == '.')
            continue;
        if (len == 2 && start[0] == '.' && start[1] == '.')
        {
            if (n <= 1)
                return E(SC_INVAL);
            --n;
            while (n > 1 && out[n - 1] != '/')
                --n;
            continue;
        }
        if (n + len + 1 >= sizeof out)
            return E(SC_NAMETOOLONG);
        if (out[n - 1] != '/')
            out[n++] = '/';
        memcpy(out + n, start, len);
        n += len;
    }
    if (n > 1 && out[n - 1] == '/')
        --n;
    if (mode == 1 && source[strlen(source) - 1] == '/' && n > 1)
        out[n++] = '/';
    if ((int32_t)n + 1 > size)
        return E(SC_NAMETOOLONG);
    memcpy(destination, out, n);
    destination[n] = '\0';
    return (int32_t)n;
}

static int driver_known(const char* name)
{
    for (int i = 0; i < MAX_DRIVERS; ++i)
        if (g.drivers[i][0] != '\0' && strcmp(g.drivers[i], name) == 0)
            return 1;
    return 0;
}

int32_t ozv_fs_mount(const char* mount_point, const char* device, const char* driver, const char* options)
{
    (void)options;
    if (mount_point == NULL || device == NULL || driver == NULL)
        return E(SC_INVAL);
    if (!driver_known(driver))
        return E(SC_NODEV);
    if (strcmp(driver, "fs") != 0)
    {
        say_once(&g_said_drivers, "vfs: this driver is not built; its mounts are refused");
        return E(SC_NODEV);
    }
    char point[257];
    if (ozv_fs_normalize_path(mount_point, point, sizeof point, 0) < 0)
        return E(SC_INVAL);
    struct stat st;
    if (stat(device, &st) != 0 || !S_ISDIR(st.st_mode))
        return E(SC_NOENT);
    for (int i = 0; i < MAX_MOUNTS; ++i)
        if (g.mounts[i].point[0] != '\0' && strcmp(g.mounts[i].point, point) == 0)
            return E(SC_BUSY);
    for (int i = 0; i < MAX_MOUNTS; ++i)
        if (g.mounts[i].point[0] == '\0')
        {
            ozv_strlcpy(g.mounts[i].point, point, sizeof g.mounts[i].point);
            ozv_strlcpy(g.mounts[i].device, device, sizeof g.mounts[i].device);
            return i + 1;
        }
    return E(SC_NOMEM);
}

int32_t ozv_fs_umount(const char* mount_point)
{
    char point[257];
    if (mount_point == NULL || ozv_fs_normalize_path(mount_point, point, sizeof point, 0) < 0)
        return E(SC_INVAL);
    for (int i = 0; i < MAX_MOUNTS; ++i)
        if (strcmp(g.mounts[i].point, point) == 0)
        {
            g.mounts[i].point[0] = '\0';
            return 0;
        }
    return E(SC_NOENT);
}

int32_t ozv_fs_mounttable_open(struct property* prop, struct property_node* node)
{
    (void)prop;
    (void)node;
    say_once(&g_said_tables, "vfs: mount tables are not built");
    return E(SC_OPNOTSUPP);
}

int32_t ozv_fs_mounttable_apply(int32_t handle, const char* selector)
{
    (void)handle;
    (void)selector;
    return E(SC_OPNOTSUPP);
}

int32_t ozv_fs_mounttable_unapply(int32_t handle, const char* selector)
{
    (void)handle;
    (void)selector;
    return E(SC_OPNOTSUPP);
}

int32_t ozv_fs_mounttable_close(int32_t handle)
{
    (void)handle;
    return E(SC_OPNOTSUPP);
}

int32_t ozv_stdio_boot(void)
{
    say_once(&g_said_stdio, "vfs: the standard streams are not built");
    return 0;
}

void ozv_stdio_shutdown(void)
{
}

/* The host path of a virtual path on the longest matching mount. */
static int32_t host_path(const char* path, char* out, size_t size)
{
    char normal[1024];
    int32_t n = ozv_fs_normalize_path(path, normal, sizeof normal, 0);
    if (n < 0)
        return n;
    int best = -1;
    size_t best_len = 0;
    for (int i = 0; i < MAX_MOUNTS; ++i)
    {
        const char* point = g.mounts[i].point;
        size_t len = strlen(point);
        if (len == 0)
            continue;
        int matches = strcmp(point, "/") == 0 ||
                      (strncmp(normal, point, len) == 0 && (normal[len] == '/' || normal[len] == '\0'));
        if (matches && len >= best_len)
        {
            best = i;
            best_len = len;
        }
    }
    if (best < 0)
        return E(SC_NOENT);
    const char* rest = strcmp(g.mounts[best].point, "/") == 0 ? normal : normal + best_len;
    if (snprintf(out, size, "%s%s", g.mounts[best].device, rest) >= (int)size)
        return E(SC_NAMETOOLONG);
    return 0;
}

static int32_t close_host(void* value)
{
    return close((int)(intptr_t)value) == 0 ? 0 : from_errno(errno);
}

int32_t ozv_fs_open(const char* path, uint32_t flags, uint32_t mode)
{
    char host[1200];
    if (path == NULL)
        return E(SC_INVAL);
    int32_t r = host_path(path, host, sizeof host);
    if (r < 0)
        return r;
    int oflags = 0;
    switch (flags & OZV_O_RDWR)
    {
    case OZV_O_RDONLY:
        oflags = O_RDONLY;
        break;
    case OZV_O_WRONLY:
        oflags = O_WRONLY;
        break;
    case OZV_O_RDWR:
        oflags = O_RDWR;
        break;
    default:
        return E(SC_INVAL);
    }
    if (flags & OZV_O_CREAT)
        oflags |= O_CREAT;
    if (flags & OZV_O_TRUNC)
        oflags |= O_TRUNC;
    if (flags & OZV_O_APPEND)
        oflags |= O_APPEND;
    if (flags & OZV_O_EXCL)
        oflags |= O_EXCL;
    int fd = open(host, oflags | O_CLOEXEC, (mode_t)mode);
    if (fd < 0)
        return from_errno(errno);
    int32_t id = ozv_desc_alloc(OZV_DTYPE_FILE, close_host, (void*)(intptr_t)fd);
    if (id <= 0)
    {
        close(fd);
        return E(SC_NFILE);
    }
    return id;
}

int32_t ozv_fs_open_r(const char* path)
{
    return ozv_fs_open(path, OZV_O_RDONLY, 0644);
}

static int host_fd(int32_t fd, const char* op)
{
    void* value = NULL;
    if (!ozv_desc_checked(fd, OZV_DTYPE_FILE, "vfs", op, "%s: desc %08x != OZV_DTYPE_FS", "%s: invalid desc %08x",
                          &value))
        return -1;
    return (int)(intptr_t)value;
}

int32_t ozv_fs_read(int32_t fd, void* buffer, int32_t size)
{
    int h = host_fd(fd, "read");
    if (h < 0)
        return E(SC_BADF);
    ssize_t n = read(h, buffer, size > 0 ? (size_t)size : 0u);
    return n < 0 ? from_errno(errno) : (int32_t)n;
}

int32_t ozv_fs_write(int32_t fd, const void* buffer, int32_t size)
{
    int h = host_fd(fd, "write");
    if (h < 0)
        return E(SC_BADF);
    ssize_t n = write(h, buffer, size > 0 ? (size_t)size : 0u);
    return n < 0 ? from_errno(errno) : (int32_t)n;
}

int64_t ozv_fs_lseek(int32_t fd, int64_t offset, int whence)
{
    int h = host_fd(fd, "lseek");
    if (h < 0)
        return E(SC_BADF);
    if (whence < 0 || whence > 2)
        return E(SC_INVAL);
    off_t r = lseek(h, (off_t)offset, whence);
    return r < 0 ? from_errno(errno) : (int64_t)r;
}

int32_t ozv_fs_fflush(int32_t fd)
{
    /* Writes go straight to the host file; nothing is held here. */
    return host_fd(fd, "fflush") < 0 ? E(SC_BADF) : 0;
}

int32_t ozv_fs_close(int32_t fd)
{
    if (host_fd(fd, "close") < 0)
        return E(SC_BADF);
    return ozv_desc_free(fd);
}

int32_t ozv_fs_unlink(const char* path)
{
    char host[1200];
    int32_t r = path != NULL ? host_path(path, host, sizeof host) : E(SC_INVAL);
    if (r < 0)
        return r;
    return unlink(host) == 0 ? 0 : from_errno(errno);
}

int32_t ozv_fs_move(const char* from, const char* to, uint8_t overwrite)
{
    char a[1200], b[1200];
    if (from == NULL || to == NULL)
        return E(SC_INVAL);
    int32_t r = host_path(from, a, sizeof a);
    if (r < 0)
        return r;
    r = host_path(to, b, sizeof b);
    if (r < 0)
        return r;
    if (!overwrite)
        return renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_NOREPLACE) == 0 ? 0 : from_errno(errno);
    return rename(a, b) == 0 ? 0 : from_errno(errno);
}

int32_t ozv_fs_stat(const char* path, ozv_stat* status)
{
    char host[1200];
    int32_t r = path != NULL ? host_path(path, host, sizeof host) : E(SC_INVAL);
    if (r < 0)
        return 0;
    struct stat st;
    if (stat(host, &st) != 0)
        return 0;
    if (status != NULL)
    {
        status->size = (uint64_t)st.st_size;
        status->is_directory = S_ISDIR(st.st_mode) ? 1 : 0;
    }
    return 1;
}

int32_t ozv_fs_makedir(const char* path, uint32_t mode)
{
    char host[1200];
    int32_t r = path != NULL ? host_path(path, host, sizeof host) : E(SC_INVAL);
    if (r < 0)
        return r;
    return mkdir(host, (mode_t)mode) == 0 ? 0 : from_errno(errno);
}
