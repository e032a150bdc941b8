/* The driver "nvram2": the persistent store. Its mount builds a stack below its own mount point, a
   mirror file system over numbered mirror folders spread across one to four device folders
   ("_MIRROR_") and a crypt file system over that ("_CRYPT_"), and then forwards every operation to
   the crypt layer. The first mount configured with an old store copies that store's files in once
   and leaves the marker "_TRANSPORTED_". */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-parse-param.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#define NVRAM2_DEVICES 4
#define NVRAM2_PATH 256
#define NVRAM2_LIST 1024

typedef struct nvram2_mount
{
    char devices[NVRAM2_DEVICES][NVRAM2_PATH];
    int32_t crypt_mount;
    int32_t mirror_mount;
    char crypt_path[NVRAM2_PATH];
} nvram2_mount;

_Static_assert(sizeof(nvram2_mount) == 1288, "nvram2 mount work area");

typedef struct nvram2_options
{
    nvram2_mount* table;
    uint16_t nr_mirror;
    uint8_t capacity;
    uint8_t count;
    uint8_t refused;
    char old_nvram_path[NVRAM2_PATH];
    char old_nvram_option[NVRAM2_PATH];
} nvram2_options;

static const char kSuffix[] = "/_NVRAM_";

static int nvram2_add_device(nvram2_options* o, const char* path)
{
    if (o->count >= o->capacity)
        return 1;
    char* slot = o->table->devices[o->count];
    int32_t n = ozv_fs_normalize_path(path, slot, NVRAM2_PATH, 0);
    /* Room for the suffix, then "/" and one digit. */
    if (n < 0 || (size_t)n + sizeof kSuffix - 1 > 253)
    {
        o->refused = 1;
        return 0;
    }
    if (n == 1)
        n = 0; /* "/" joins as "" so that the device is "/_NVRAM_" */
    memcpy(slot + n, kSuffix, sizeof kSuffix);
    ++o->count;
    return 1;
}

static int device_item(void* user, const char* name, const char* value)
{
    (void)value;
    return nvram2_add_device((nvram2_options*)user, name);
}

static int set_nr_mirror(void* user, uint32_t argument, int32_t value)
{
    (void)argument;
    if (value < 1 || value > NVRAM2_DEVICES)
        return 0;
    ((nvram2_options*)user)->nr_mirror = (uint16_t)value;
    return 1;
}

static int set_mirror_device(void* user, uint32_t argument, const char* value)
{
    (void)argument;
    static const ozv_param_entry none[] = {{NULL, NULL, 0, 0}};
    ozv_param_desc desc = {device_item, 2048, ",", NULL};
    const char* argv[1] = {value != NULL ? value : ""};
    return ozv_parse_param(none, &desc, user, 1, argv) >= 0 && !((nvram2_options*)user)->refused;
}

static int set_text(void* user, uint32_t argument, const char* value)
{
    nvram2_options* o = (nvram2_options*)user;
    char* out = argument == 0 ? o->old_nvram_path : o->old_nvram_option;
    if (value == NULL || strlen(value) >= NVRAM2_PATH)
        return 0;
    ozv_strlcpy(out, value, NVRAM2_PATH);
    return 1;
}

static int refuse_name(void* user, const char* name, const char* value)
{
    (void)user;
    (void)name;
    (void)value;
    return 0;
}

static void unmount_stack(nvram2_mount* m)
{
    if (m->crypt_mount > 0)
        ozv_fs_umount_by_desc(m->crypt_mount);
    if (m->mirror_mount > 0)
        ozv_fs_umount_by_desc(m->mirror_mount);
    m->crypt_mount = 0;
    m->mirror_mount = 0;
}

/* Copies every file an old store lists into the crypt layer, once. */
static void migrate(nvram2_mount* m, const char* mntpoint, const nvram2_options* o)
{
    char marker[NVRAM2_PATH + 16];
    int32_t n = ozv_snprintf(marker, sizeof marker, "%s/_TRANSPORTED_", m->crypt_path);
    ozv_stat st;
    if (n > 0 && n < NVRAM2_PATH && ozv_fs_lstat(marker, &st) == 1)
    {
        ozv_log_info("nvram2", "old NVRAM %s has already copied to %s", o->old_nvram_path, mntpoint);
        return;
    }
    char old[NVRAM2_PATH + 8];
    ozv_snprintf(old, sizeof old, "%s/_OLD_", strcmp(mntpoint, "/") == 0 ? "" : mntpoint);
    int32_t old_desc = ozv_fs_mount(old, o->old_nvram_path, "nvram", o->old_nvram_option);
    if (old_desc <= 0)
        ozv_log_warning("nvram2", "cannot detect old NVRAM %s", o->old_nvram_path);
    else
    {
        ozv_log_info("nvram2", "detect old NVRAM %s, copy to %s", o->old_nvram_path, mntpoint);
        int32_t dir = ozv_fs_opendir(old);
        if (dir > 0)
        {
            for (const char* name = ozv_fs_readdir(dir); name != NULL; name = ozv_fs_readdir(dir))
            {
                char from[NVRAM2_PATH + 64], to[NVRAM2_PATH + 64];
                int32_t a = ozv_snprintf(from, sizeof from, "%s/%s", old, name);
                int32_t b = ozv_snprintf(to, sizeof to, "%s/%s", m->crypt_path, name);
                int32_t r = a < 0 || b < 0 || a >= NVRAM2_PATH || b >= NVRAM2_PATH ? VFS_ERR(SC_NAMETOOLONG)
                                                                                  : ozv_fs_copy(from, to);
                ozv_log_info("nvram2", "[%s] %s", r >= 0 ? " OK " : "FAIL", name);
            }
            ozv_fs_closedir(dir);
        }
        ozv_fs_umount_by_desc(old_desc);
    }
    /* Written after a failed detection as well: an old store that cannot be mounted is never
       looked at again. */
    if (n > 0 && n < NVRAM2_PATH)
    {
        int32_t fd = ozv_fs_open(marker, 0x32, 0644);
        if (fd > 0)
            ozv_fs_close(fd);
    }
}

static int32_t nvram2_mount_op(void* mp, const char* mntpoint, const char* fsroot, const char* options)
{
    nvram2_mount* m = (nvram2_mount*)mp;
    m->crypt_mount = 0;
    m->mirror_mount = 0;
    nvram2_options o;
    memset(&o, 0, sizeof o);
    o.table = m;
    o.nr_mirror = 4;
    o.capacity = NVRAM2_DEVICES;
    if (!nvram2_add_device(&o, fsroot != NULL ? fsroot : "") || o.refused)
        return VFS_ERR(SC_INVAL);
    if (options != NULL && options[0] != '\0')
    {
        static const ozv_param_entry table[] = {
            {"nr_mirror", (void (*)(void))set_nr_mirror, OZV_PARAM_INT, 0},
            {"mirror_device", (void (*)(void))set_mirror_device, OZV_PARAM_STRING, 0},
            {"old_nvram_path", (void (*)(void))set_text, OZV_PARAM_STRING, 0},
            {"old_nvram_option", (void (*)(void))set_text, OZV_PARAM_STRING, 1},
            {NULL, NULL, 0, 0}};
        ozv_param_desc desc = {refuse_name, 2048, ",", NULL};
        const char* argv[1] = {options};
        if (ozv_parse_param(table, &desc, &o, 1, argv) < 0 || o.refused)
            return VFS_ERR(SC_INVAL);
    }

    for (uint32_t d = 0; d < o.count; ++d)
    {
        int32_t r = ozv_fs_mkdir(m->devices[d], 0755);
        if (r < 0 && r != VFS_ERR(SC_EXIST))
            return r;
        for (uint32_t j = 0; j < o.nr_mirror; ++j)
        {
            char sub[NVRAM2_PATH + 4];
            ozv_snprintf(sub, sizeof sub, "%s/%u", m->devices[d], j);
            r = ozv_fs_mkdir(sub, 0755);
            if (r < 0 && r != VFS_ERR(SC_EXIST))
                return r;
        }
    }

    const char* base = strcmp(mntpoint, "/") == 0 ? "" : mntpoint;
    char mirror_point[NVRAM2_PATH + 16];
    int32_t n = ozv_snprintf(m->crypt_path, sizeof m->crypt_path, "%s/_CRYPT_", base);
    int32_t k = ozv_snprintf(mirror_point, sizeof mirror_point, "%s/_MIRROR_", base);
    if (n < 0 || n >= 254 || k < 0 || k >= NVRAM2_PATH)
        return VFS_ERR(SC_INVAL);
    char* list = (char*)ozv_gheap_alloc(NULL, NVRAM2_LIST, 0);
    if (list == NULL)
        return VFS_ERR(SC_NOMEM);
    int32_t used = 0;
    for (uint32_t j = 0; j < o.nr_mirror; ++j)
    {
        int32_t w = ozv_snprintf(list + used, NVRAM2_LIST - used, "%s%s/%u", j == 0 ? "" : ",",
                                 m->devices[j % o.count], j);
        if (w < 0 || w >= NVRAM2_LIST - used)
        {
            ozv_gheap_free(list);
            return VFS_ERR(SC_INVAL);
        }
        used += w;
    }
    int32_t r = ozv_fs_mount(mirror_point, "/", "mirrorfs", list);
    ozv_gheap_free(list);
    if (r > 0)
    {
        m->mirror_mount = r;
        r = ozv_fs_mount(m->crypt_path, mirror_point, "cryptfs", NULL);
        if (r > 0)
            m->crypt_mount = r;
    }
    if (r <= 0)
    {
        unmount_stack(m);
        return r < 0 ? r : VFS_ERR(SC_IO);
    }
    if (o.old_nvram_path[0] != '\0')
        migrate(m, mntpoint, &o);
    return 0;
}

static void nvram2_umount(void* mp)
{
    unmount_stack((nvram2_mount*)mp);
}

static int32_t nvram2_conv_path_inner(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    (void)fsroot;
    const nvram2_mount* m = (const nvram2_mount*)mp;
    int32_t n = ozv_snprintf(out, size, "%s%s", m->crypt_path, path);
    return n < 0 || n >= size ? VFS_ERR(SC_NAMETOOLONG) : 0;
}

static int32_t nvram2_conv_path_outer(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    if (nvram2_conv_path_inner(mp, fsroot, path, out, size) < 0)
        return VFS_ERR(SC_NXIO);
    char scratch[VFS_PATH_MAX];
    if (ozv_fs_convert_path(scratch, out) != 1)
        return VFS_ERR(SC_NXIO);
    char final[VFS_PATH_MAX];
    if (ozv_fs_convert_path(final, scratch) != 1 || ozv_strlcpy(out, final, size) >= size)
        return VFS_ERR(SC_NXIO);
    return 0;
}

/* ---- Files and directories: the descriptor of the crypt layer's own ---- */

static int32_t lower(void* work)
{
    int32_t d;
    memcpy(&d, work, sizeof d);
    return d;
}

static int32_t keep(void* work, int32_t d)
{
    if (d <= 0)
        return d < 0 ? d : VFS_ERR(0xFFF);
    memcpy(work, &d, sizeof d);
    return 0;
}

static int32_t release(void* work, int32_t (*close)(int32_t))
{
    int32_t d = lower(work);
    if (d < 1)
        return VFS_ERR(SC_BADF);
    int32_t r = close(d);
    d = 0;
    memcpy(work, &d, sizeof d);
    return r;
}

static int32_t nvram2_open(void* fd, const char* inner, uint32_t flags, uint32_t mode)
{
    return keep(fd, ozv_fs_open(inner, flags, mode));
}

static int32_t nvram2_close(void* fd)
{
    return release(fd, ozv_fs_close);
}

static int64_t nvram2_lseek(void* fd, int64_t offset, int whence)
{
    return ozv_fs_lseek64(lower(fd), offset, whence);
}

static int32_t nvram2_read(void* fd, void* buffer, int32_t size)
{
    return ozv_fs_read(lower(fd), buffer, size);
}

static int32_t nvram2_readv(void* fd, const ozv_iovec* iov, int32_t count)
{
    return ozv_fs_readv(lower(fd), iov, count);
}

static int32_t nvram2_write(void* fd, const void* buffer, int32_t size)
{
    return ozv_fs_write(lower(fd), buffer, size);
}

static int32_t nvram2_writev(void* fd, const ozv_iovec* iov, int32_t count)
{
    return ozv_fs_writev(lower(fd), iov, count);
}

static int32_t nvram2_fflush(void* fd)
{
    return ozv_fs_fflush(lower(fd));
}

static int32_t nvram2_fstat(void* fd, ozv_stat* st)
{
    return ozv_fs_fstat(lower(fd), st);
}

static int32_t nvram2_opendir(void* dir, const char* inner)
{
    return keep(dir, ozv_fs_opendir(inner));
}

static const char* nvram2_readdir(void* dir)
{
    return ozv_fs_readdir(lower(dir));
}

static int32_t nvram2_closedir(void* dir)
{
    return release(dir, ozv_fs_closedir);
}

static const ozv_filesys_ops kNvram2Ops = {
    ozv_fs_stub_zero_p,     ozv_fs_stub_none_p,       nvram2_mount_op, nvram2_umount,  nvram2_conv_path_inner,
    nvram2_conv_path_outer, nvram2_open,              nvram2_close,    nvram2_lseek,   nvram2_read,
    nvram2_readv,           nvram2_write,             nvram2_writev,   nvram2_fflush,  nvram2_fstat,
    ozv_fs_stub_nosys_ftrunc, vfs_forward_lstat,           ozv_fs_stub_nosys_ltrunc, vfs_forward_unlink, vfs_forward_move,
    ozv_fs_stub_nosys_link, vfs_forward_mkdir,             vfs_forward_rmdir,    nvram2_opendir, nvram2_readdir,
    nvram2_closedir,        ozv_fs_stub_nosys_fctrl,
};

const ozv_filesys ozv_filesys_nvram2 = {"nvram2", OZV_FILESYS_MAGIC, &kNvram2Ops, 0, sizeof(nvram2_mount), 4,
                                        0x00F3, 0};
