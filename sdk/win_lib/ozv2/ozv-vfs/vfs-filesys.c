/* The file-system pool: every driver registers under its type name with a record in a fixed pool
   and a descriptor of kind 9; mounts hold a use on it and unregistering waits for none. The work
   areas of drivers, mounts and files carry a hidden header naming the areas above them. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

static struct
{
    int32_t pool;
    uint32_t count;
} g;

static const char* const kSlotNames[OZV_FILESYS_NR_OPS] = {
    "init",   "finish", "mount",  "umount", "conv_path_inner", "conv_path_outer", "open",  "close",   "lseek",
    "read",   "readv",  "write",  "writev", "fflush",          "fstat",           "ftrunc", "lstat",   "ltrunc",
    "unlink", "move",   "hardlink", "mkdir", "rmdir",          "opendir",         "readdir", "closedir", "fctrl"};

uint32_t vfs_hash_text(const char* text)
{
    uint32_t h = 0;
    for (const char* p = text; *p != '\0'; ++p)
        h = h * 31u + (uint32_t)(int32_t)(signed char)*p;
    return h;
}

/* ---- Work areas ---- */

void* vfs_work_alloc(int32_t size, void* driver_work, void* mount_work)
{
    size_t bytes = VFS_WORK_HEADER + (size > 0 ? (size_t)size : 0u);
    uint8_t* block = (uint8_t*)ozv_gheap_alloc(NULL, bytes, 16);
    if (block == NULL)
        return NULL;
    memset(block, 0, bytes);
    void** header = (void**)block;
    header[0] = driver_work;
    header[1] = mount_work;
    return block + VFS_WORK_HEADER;
}

void vfs_work_free(void* work)
{
    if (work != NULL)
        ozv_gheap_free((uint8_t*)work - VFS_WORK_HEADER);
}

void* ozv_fs_mp_driver_work(void* mp)
{
    return ((void**)mp)[-2];
}

void* ozv_fs_fd_driver_work(void* fd)
{
    return ((void**)fd)[-2];
}

void* ozv_fs_fd_mount_work(void* fd)
{
    return ((void**)fd)[-1];
}

static void* driver_work_alloc(int32_t size)
{
    if (size <= 0)
        return NULL;
    void* work = ozv_gheap_alloc(NULL, (size_t)size, 16);
    if (work != NULL)
        memset(work, 0, (size_t)size);
    return work;
}

/* ---- Pool ---- */

uint8_t* vfs_filesys_pool_create(uint8_t* memory, uint32_t count)
{
    g.pool = ozv_array_create(sizeof(vfs_filesys), count, memory, 8);
    if (g.pool <= 0)
        ozv_log_fatal("vfs", "cannot create file-system pool");
    g.count = count;
    size_t used = ozv_array_memsize(sizeof(vfs_filesys), count, 8);
    return memory + ((used + 15u) & ~(size_t)15u);
}

void vfs_filesys_pool_destroy(void)
{
    if (g.pool > 0)
        ozv_array_destroy(g.pool);
    g.pool = 0;
}

static vfs_filesys* find_locked(uint32_t hash, const char* name)
{
    for (uint32_t i = 0; i < g.count; ++i)
    {
        vfs_filesys* fs = NULL;
        ozv_array_ctrl(g.pool, OZV_ARRAY_USED_AT, &fs, i);
        if (fs != NULL && fs->name[0] != '\0' && fs->hash == hash && strcmp(fs->name, name) == 0)
            return fs;
    }
    return NULL;
}

static void release_record(vfs_filesys* fs)
{
    vfs_lock();
    ozv_array_free(g.pool, fs);
    vfs_unlock();
}

static int32_t vfs_filesys_destroy(void* object)
{
    vfs_filesys* fs = (vfs_filesys*)object;
    fs->ops.finish(fs->work);
    ozv_gheap_free(fs->work);
    fs->work = NULL;
    release_record(fs);
    return 0;
}

static int32_t init_record(vfs_filesys* fs, const ozv_filesys* driver, int32_t desc)
{
    fs->work = driver_work_alloc(driver->filesys_worksize);
    if (driver->filesys_worksize > 0 && fs->work == NULL)
        return VFS_ERR(SC_NOMEM);
    fs->ops = *driver->ops;
    fs->pass_flags = driver->pass_flags;
    fs->reject_flags = driver->reject_flags;
    fs->desc = desc;
    fs->mountpoint_worksize = driver->mountpoint_worksize;
    fs->filedesc_worksize = driver->filedesc_worksize;
    int32_t r = fs->ops.init(fs->work);
    if (r < 0)
    {
        ozv_gheap_free(fs->work);
        fs->work = NULL;
        return r;
    }
    return 0;
}

int32_t vfs_filesys_init_fixed(vfs_filesys* fs, const ozv_filesys* driver)
{
    memset(fs, 0, sizeof *fs);
    return init_record(fs, driver, 0);
}

int32_t vfs_filesys_add(const ozv_filesys* driver)
{
    int32_t desc = ozv_desc_alloc(OZV_DTYPE_FILESYS, NULL, NULL);
    if (desc <= 0)
        return desc < 0 ? desc : VFS_ERR(SC_NOMEM);
    uint32_t hash = vfs_hash_text(driver->name);
    vfs_lock();
    vfs_filesys* fs = NULL;
    int32_t r = 0;
    if (find_locked(hash, driver->name) != NULL)
        r = VFS_ERR(SC_EXIST);
    else if ((fs = (vfs_filesys*)ozv_array_alloc(g.pool)) == NULL)
        r = VFS_ERR(SC_NOMEM);
    else
    {
        memset(fs, 0, sizeof *fs);
        fs->hash = hash;
    }
    vfs_unlock();
    if (r == 0)
    {
        r = init_record(fs, driver, desc);
        if (r == 0)
        {
            vfs_lock();
            ozv_strlcpy(fs->name, driver->name, sizeof fs->name);
            vfs_unlock();
            ozv_desc_bind(desc, vfs_filesys_destroy, fs);
            return desc;
        }
        release_record(fs);
    }
    ozv_desc_free(desc);
    return r;
}

vfs_filesys* vfs_filesys_acquire(const char* name)
{
    uint32_t hash = vfs_hash_text(name);
    vfs_lock();
    vfs_filesys* fs = find_locked(hash, name);
    if (fs != NULL)
        ++fs->uses;
    vfs_unlock();
    return fs;
}

int32_t vfs_filesys_release(vfs_filesys* fs)
{
    vfs_lock();
    int32_t n = --fs->uses;
    vfs_unlock();
    return n;
}

int32_t vfs_filesys_delete(const char* name)
{
    uint32_t hash = vfs_hash_text(name);
    vfs_lock();
    vfs_filesys* fs = find_locked(hash, name);
    int32_t r;
    if (fs == NULL || fs->uses < 0)
        r = VFS_ERR(SC_NODEV);
    else if (fs->uses > 0)
        r = VFS_ERR(SC_BUSY);
    else
    {
        fs->name[0] = '\0';
        r = fs->desc;
    }
    vfs_unlock();
    return r;
}

/* ---- Public registration ---- */

static int32_t refuse(const char* format, const char* a, const void* b)
{
    ozv_log_warning("vfs", format, a, b);
    return VFS_ERR(SC_INVAL);
}

int32_t ozv_fs_addfs(const ozv_filesys* driver)
{
    if (driver == NULL)
        return refuse("addfs: filesys==NULL", NULL, NULL);
    if (driver->name == NULL)
        return refuse("addfs: filesys->name==NULL", NULL, NULL);
    if (driver->name[0] == '\0')
        return refuse("addfs: filesys->name==\"\"", NULL, NULL);
    if (driver->magic != OZV_FILESYS_MAGIC)
        return refuse("addfs: invalid MAGIC", NULL, NULL);
    if (driver->ops == NULL)
        return refuse("addfs: filesys->ops==NULL", NULL, NULL);
    if (driver->filesys_worksize < 0)
        return refuse("addfs: filesys->filesys_worksize < 0", NULL, NULL);
    if (driver->mountpoint_worksize < 0)
        return refuse("addfs: filesys->mountpoint_worksize < 0", NULL, NULL);
    if (driver->filedesc_worksize < 0)
        return refuse("addfs: filesys->filedesc_worksize < 0", NULL, NULL);
    if (strlen(driver->name) >= 16)
        return refuse("addfs: too long filesys name", NULL, NULL);
    const void* const* slots = (const void* const*)(const void*)driver->ops;
    for (int i = 0; i < OZV_FILESYS_NR_OPS; ++i)
        if (slots[i] == NULL)
            return refuse("addfs: filesys->ops.%s==%p", kSlotNames[i], slots[i]);
    return vfs_filesys_add(driver);
}

int32_t ozv_fs_delfs(const char* name)
{
    if (name == NULL)
        return refuse("delfs: name==NULL", NULL, NULL);
    if (name[0] == '\0')
        return refuse("delfs: name==\"\"", NULL, NULL);
    int32_t desc = vfs_filesys_delete(name);
    if (desc <= 0)
        return desc;
    ozv_desc_free(desc);
    return 0;
}
