/* Files and directories through the virtual file system: open resolves the path to a driver and
   picks the file's transfer functions, which are the driver's own or, for file systems that ask
   for it and files opened for reading, an 8 KB block cache in front of the driver. */
#define _GNU_SOURCE
#include <sched.h>

#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#define NO_BLOCK 0x7FFFFFFFFFFFFFFFull
#define BLOCK VFS_CACHE_BLOCK

static struct
{
    int32_t pool;
    uint32_t spin;
} g;

uint8_t* vfs_file_pool_create(uint8_t* memory, uint32_t count)
{
    g.pool = ozv_array_create(sizeof(vfs_file), count, memory, 8);
    if (g.pool <= 0)
        ozv_log_fatal("vfs", "cannot create file-descriptor pool");
    g.spin = ozv_thread_attr(OZV_THREAD_ATTR_NR_PROCESSOR) > 1 ? 10u : 0u;
    size_t used = ozv_array_memsize(sizeof(vfs_file), count, 8);
    return memory + ((used + 15u) & ~(size_t)15u);
}

void vfs_file_pool_destroy(void)
{
    if (g.pool > 0)
        ozv_array_destroy(g.pool);
    g.pool = 0;
}

static vfs_file* file_alloc(void)
{
    vfs_lock();
    vfs_file* f = (vfs_file*)ozv_array_alloc(g.pool);
    vfs_unlock();
    if (f != NULL)
    {
        memset(f, 0, sizeof *f);
        f->in_pool = 1;
    }
    return f;
}

static void file_release(vfs_file* f)
{
    if (!f->in_pool)
        return;
    vfs_lock();
    ozv_array_free(g.pool, f);
    vfs_unlock();
}

/* ---- The position lock of cached files ---- */

static void spin_lock(vfs_file* f)
{
    for (;;)
    {
        for (uint32_t i = 0; i <= f->spin; ++i)
            if (__atomic_exchange_n(&f->lock, 1u, __ATOMIC_ACQUIRE) == 0)
                return;
        sched_yield();
    }
}

static void spin_unlock(vfs_file* f)
{
    __atomic_exchange_n(&f->lock, 0u, __ATOMIC_RELEASE);
}

/* ---- Block cache ---- */

/* A driver seek that must land exactly where asked. */
static int32_t seek_exact(vfs_file* f, uint64_t offset)
{
    int64_t r = f->fs->ops.lseek(f->work, (int64_t)offset, 0);
    if (r < 0)
        return (int32_t)r;
    return (uint64_t)r == offset ? 0 : VFS_ERR(SC_IO);
}

static int32_t fetch(vfs_file* f, uint64_t block)
{
    if (block == f->cached_block)
        return f->cached_length;
    int32_t r = seek_exact(f, block);
    if (r < 0)
        return r;
    r = f->fs->ops.read(f->work, f->cache, (int32_t)BLOCK);
    if (r < 0)
        return r;
    f->cached_block = block;
    f->cached_length = r;
    return r;
}

/* Copies from the cached block: bytes at [offset, offset + n) of the block, as far as it holds. */
static uint32_t copy_cached(vfs_file* f, uint32_t offset, uint8_t* out, uint32_t n)
{
    if ((int32_t)offset >= f->cached_length)
        return 0;
    uint32_t have = (uint32_t)f->cached_length - offset;
    if (n > have)
        n = have;
    memcpy(out, f->cache + offset, n);
    return n;
}

static int32_t read_at(vfs_file* f, uint64_t position, uint8_t* out, uint32_t n)
{
    uint64_t first = position / BLOCK * BLOCK;
    uint64_t last = (position + n) / BLOCK * BLOCK;
    int32_t r = fetch(f, first);
    if (r < 0)
        return r;
    uint64_t first_end = first + BLOCK < position + n ? first + BLOCK : position + n;
    uint32_t done = copy_cached(f, (uint32_t)(position - first), out, (uint32_t)(first_end - position));
    if (last > first)
    {
        uint64_t middle = first + BLOCK;
        if (last > middle)
        {
            if ((r = seek_exact(f, middle)) < 0)
                return r;
            r = f->fs->ops.read(f->work, out + (middle - position), (int32_t)(last - middle));
            if (r < 0)
                return r;
            done = (uint32_t)(middle - position) + (uint32_t)r;
            if ((uint64_t)r < last - middle)
                return (int32_t)done;
        }
        if ((r = fetch(f, last)) < 0)
            return r;
        done += copy_cached(f, 0, out + (last - position), (uint32_t)(position + n - last));
    }
    return (int32_t)done;
}

static int32_t cached_read(void* context, void* buffer, int32_t size)
{
    vfs_file* f = (vfs_file*)context;
    spin_lock(f);
    uint64_t position = f->position, file_size = f->size;
    spin_unlock(f);
    if (position >= file_size || size <= 0)
        return 0;
    uint64_t left = file_size - position;
    uint32_t n = (uint64_t)size < left ? (uint32_t)size : (uint32_t)left;
    int32_t r = read_at(f, position, (uint8_t*)buffer, n);
    if (r > 0)
    {
        spin_lock(f);
        f->position += (uint64_t)r;
        spin_unlock(f);
    }
    return r;
}

static int32_t cached_readv(void* context, const ozv_iovec* iov, int32_t count)
{
    vfs_file* f = (vfs_file*)context;
    spin_lock(f);
    uint64_t position = f->position, file_size = f->size;
    spin_unlock(f);
    int64_t total = 0;
    for (int32_t i = 0; i < count && position < file_size; ++i)
    {
        uint64_t left = file_size - position;
        uint32_t n = iov[i].len < left ? (uint32_t)iov[i].len : (uint32_t)left;
        if (n == 0)
            continue;
        int32_t r = read_at(f, position, (uint8_t*)iov[i].base, n);
        if (r < 0)
            return r;
        position += (uint64_t)r;
        total += r;
        if ((uint32_t)r < n)
            break;
    }
    spin_lock(f);
    f->position = position;
    spin_unlock(f);
    return (int32_t)total;
}

static int32_t write_at(vfs_file* f, uint64_t start, const uint8_t* data, uint32_t n)
{
    if (n == 0)
        return 0;
    uint64_t last = (start + n - 1) / BLOCK * BLOCK;
    uint32_t done = 0;
    int32_t r;
    if (start < last)
    {
        if ((r = seek_exact(f, start)) < 0)
            return r;
        r = f->fs->ops.write(f->work, data, (int32_t)(last - start));
        if (r < 0)
            return r;
        if ((uint64_t)r < last - start)
            return r;
        done = (uint32_t)(last - start);
        if (f->cached_block >= start && f->cached_block < last)
            f->cached_block = NO_BLOCK;
    }
    if ((r = fetch(f, last)) < 0)
        return r;
    uint32_t offset = (uint32_t)(start + done - last);
    if ((uint32_t)f->cached_length < offset)
        memset(f->cache + f->cached_length, 0, offset - (uint32_t)f->cached_length);
    memcpy(f->cache + offset, data + done, n - done);
    uint32_t end = offset + (n - done);
    if ((uint32_t)f->cached_length < end)
        f->cached_length = (int32_t)end;
    if ((r = seek_exact(f, last)) < 0)
        return r;
    r = f->fs->ops.write(f->work, f->cache, (int32_t)end);
    if (r < 0)
        return r;
    return (int32_t)n;
}

static void after_write(vfs_file* f, uint64_t end)
{
    spin_lock(f);
    f->position = end;
    if (f->size < end)
        f->size = end;
    spin_unlock(f);
}

static uint64_t write_start(vfs_file* f)
{
    spin_lock(f);
    uint64_t start = f->append ? f->size : f->position;
    spin_unlock(f);
    return start;
}

static int32_t cached_write(void* context, const void* buffer, int32_t size)
{
    vfs_file* f = (vfs_file*)context;
    if (size <= 0)
        return 0;
    uint64_t start = write_start(f);
    int32_t r = write_at(f, start, (const uint8_t*)buffer, (uint32_t)size);
    if (r > 0)
        after_write(f, start + (uint64_t)r);
    return r;
}

static int32_t cached_writev(void* context, const ozv_iovec* iov, int32_t count)
{
    vfs_file* f = (vfs_file*)context;
    uint64_t start = write_start(f), at = start;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t r = write_at(f, at, (const uint8_t*)iov[i].base, (uint32_t)iov[i].len);
        if (r < 0)
            return r;
        at += (uint64_t)r;
    }
    if (at > start)
        after_write(f, at);
    return (int32_t)(at - start);
}

static int64_t cached_lseek(void* context, int64_t offset, int whence)
{
    vfs_file* f = (vfs_file*)context;
    spin_lock(f);
    int64_t base = whence == 0 ? 0 : (whence == 1 ? (int64_t)f->position : (int64_t)f->size);
    int64_t target = base + offset;
    int64_t result;
    if ((whence != 0 && whence != 1 && whence != 2) || target < 0)
        result = VFS_ERR64(SC_INVAL);
    else
    {
        f->position = (uint64_t)target;
        result = target;
    }
    spin_unlock(f);
    return result;
}

/* ---- Open and close ---- */

static int32_t file_destroy(void* object)
{
    vfs_file* f = (vfs_file*)object;
    ozv_gheap_free(f->cache);
    f->cache = NULL;
    int32_t r = f->is_dir ? f->fs->ops.closedir(f->work) : f->fs->ops.close(f->work);
    vfs_mountpoint_release(f->mp);
    vfs_work_free(f->work);
    f->work = NULL;
    file_release(f);
    return r;
}

static void use_driver_transfers(vfs_file* f)
{
    f->read = f->fs->ops.read;
    f->readv = f->fs->ops.readv;
    f->write = f->fs->ops.write;
    f->writev = f->fs->ops.writev;
    f->lseek = f->fs->ops.lseek;
    f->context = f->work;
}

int32_t ozv_fs_open(const char* path, uint32_t flags, uint32_t mode)
{
    if (path == NULL)
    {
        ozv_log_warning("vfs", "open: name==NULL");
        return VFS_ERR(SC_INVAL);
    }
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
    vfs_filesys* fs = mp->fs;
    if ((flags & fs->reject_flags) != 0)
    {
        vfs_mountpoint_release(mp);
        return VFS_ERR(SC_PERM);
    }
    flags = (flags | OZV_O_CACHE) & fs->pass_flags;
    if ((flags & OZV_O_RDONLY) == 0)
        flags &= ~(uint32_t)OZV_O_CACHE;
    char inner[VFS_PATH_MAX];
    if ((r = vfs_conv_inner(mp, rest, inner)) < 0)
    {
        vfs_mountpoint_release(mp);
        return r;
    }
    int32_t desc = ozv_desc_alloc(OZV_DTYPE_FS, NULL, NULL);
    vfs_file* f = desc > 0 ? file_alloc() : NULL;
    if (f == NULL)
    {
        if (desc > 0)
            ozv_desc_free(desc);
        vfs_mountpoint_release(mp);
        return VFS_ERR(SC_NOMEM);
    }
    f->fs = fs;
    f->mp = mp;
    f->cached_block = NO_BLOCK;
    f->spin = g.spin;
    f->work = vfs_work_alloc(fs->filedesc_worksize, fs->work, mp->work);
    if (f->work == NULL)
        r = VFS_ERR(SC_NOMEM);
    else if ((flags & OZV_O_CACHE) == 0)
    {
        use_driver_transfers(f);
        r = fs->ops.open(f->work, inner, flags, mode);
    }
    else if ((f->cache = (uint8_t*)ozv_gheap_alloc(NULL, BLOCK, 16)) == NULL)
        r = VFS_ERR(SC_NOMEM);
    else
    {
        f->read = cached_read;
        f->readv = cached_readv;
        f->write = cached_write;
        f->writev = cached_writev;
        f->lseek = cached_lseek;
        f->context = f;
        r = fs->ops.open(f->work, inner, flags & ~(uint32_t)OZV_O_APPEND, mode);
        if (r >= 0)
        {
            int64_t end = fs->ops.lseek(f->work, 0, 2);
            f->size = end > 0 ? (uint64_t)end : 0u;
            if ((flags & OZV_O_APPEND) != 0)
            {
                f->position = f->size;
                f->append = 1;
            }
        }
    }
    if (r < 0)
    {
        ozv_gheap_free(f->cache);
        vfs_work_free(f->work);
        file_release(f);
        ozv_desc_free(desc);
        vfs_mountpoint_release(mp);
        return r;
    }
    ozv_desc_bind(desc, file_destroy, f);
    return desc;
}

int32_t ozv_fs_open_r(const char* path)
{
    return ozv_fs_open(path, OZV_O_RDONLY, 0644);
}

/* The file of a descriptor: a wrong kind is logged, a stale descriptor is not. */
static vfs_file* file_of(int32_t desc, int kind, const char* operation)
{
    if (OZV_DESC_TYPE(desc) != (uint32_t)kind || desc <= 0)
    {
        ozv_log_warning("vfs", kind == OZV_DTYPE_FS ? "%s: desc %08x != OZV_DTYPE_FS" : "%s: desc %08x != OZV_DTYPE_DIR",
                        operation, (uint32_t)desc);
        return NULL;
    }
    void* object = NULL;
    if (!ozv_desc_refer(desc, &object))
        return NULL;
    return (vfs_file*)object;
}

int32_t ozv_fs_close(int32_t desc)
{
    if (file_of(desc, OZV_DTYPE_FS, "close") == NULL)
        return VFS_ERR(SC_BADF);
    return ozv_desc_free(desc);
}

int32_t ozv_fs_read(int32_t desc, void* buffer, int32_t size)
{
    if (buffer == NULL)
    {
        ozv_log_warning("vfs", "read: buf==NULL");
        return VFS_ERR(SC_INVAL);
    }
    vfs_file* f = file_of(desc, OZV_DTYPE_FS, "read");
    return f != NULL ? f->read(f->context, buffer, size) : VFS_ERR(SC_BADF);
}

int32_t ozv_fs_readv(int32_t desc, const ozv_iovec* iov, int32_t count)
{
    if (iov == NULL)
    {
        ozv_log_warning("vfs", "readv: iovec==NULL");
        return VFS_ERR(SC_INVAL);
    }
    if (count < 0)
    {
        ozv_log_warning("vfs", "readv: iovec_len < 0");
        return VFS_ERR(SC_INVAL);
    }
    vfs_file* f = file_of(desc, OZV_DTYPE_FS, "readv");
    return f != NULL ? f->readv(f->context, iov, count) : VFS_ERR(SC_BADF);
}

int32_t ozv_fs_write(int32_t desc, const void* buffer, int32_t size)
{
    if (buffer == NULL)
    {
        ozv_log_warning("vfs", "write: buf==NULL");
        return VFS_ERR(SC_INVAL);
    }
    vfs_file* f = file_of(desc, OZV_DTYPE_FS, "write");
    return f != NULL ? f->write(f->context, buffer, size) : VFS_ERR(SC_BADF);
}

int32_t ozv_fs_writev(int32_t desc, const ozv_iovec* iov, int32_t count)
{
    if (iov == NULL)
    {
        ozv_log_warning("vfs", "writev: iovec==NULL");
        return VFS_ERR(SC_INVAL);
    }
    if (count < 0)
    {
        ozv_log_warning("vfs", "writev: iovec_len < 0");
        return VFS_ERR(SC_INVAL);
    }
    vfs_file* f = file_of(desc, OZV_DTYPE_FS, "writev");
    return f != NULL ? f->writev(f->context, iov, count) : VFS_ERR(SC_BADF);
}

int32_t ozv_fs_lseek(int32_t desc, int32_t offset, int whence)
{
    if (whence < 0 || whence > 2)
    {
        ozv_log_warning("vfs", "lseek: bad whence %d", whence);
        return VFS_ERR(SC_INVAL);
    }
    vfs_file* f = file_of(desc, OZV_DTYPE_FS, "lseek");
    return f != NULL ? (int32_t)f->lseek(f->context, (int64_t)offset, whence) : VFS_ERR(SC_BADF);
}

int64_t ozv_fs_lseek64(int32_t desc, int64_t offset, int whence)
{
    if (whence < 0 || whence > 2)
    {
        ozv_log_warning("vfs", "lseek64: bad whence %d", whence);
        return VFS_ERR64(SC_INVAL);
    }
    vfs_file* f = file_of(desc, OZV_DTYPE_FS, "lseek64");
    return f != NULL ? f->lseek(f->context, offset, whence) : VFS_ERR64(SC_BADF);
}

int32_t ozv_fs_fstat(int32_t desc, ozv_stat* st)
{
    if (st == NULL)
    {
        ozv_log_warning("vfs", "fstat: st==NULL");
        return 0;
    }
    vfs_file* f = file_of(desc, OZV_DTYPE_FS, "fstat");
    if (f == NULL)
        return 0;
    memset(st, 0, sizeof *st);
    return f->fs->ops.fstat(f->work, st) == 1 ? 1 : 0;
}

int32_t ozv_fs_fflush(int32_t desc)
{
    vfs_file* f = file_of(desc, OZV_DTYPE_FS, "fflush");
    return f != NULL ? f->fs->ops.fflush(f->work) : VFS_ERR(SC_BADF);
}

/* ---- Directories ---- */

int32_t ozv_fs_opendir(const char* path)
{
    if (path == NULL)
    {
        ozv_log_warning("vfs", "opendir: path==NULL");
        return VFS_ERR(SC_INVAL);
    }
    vfs_mountpoint* mp;
    char inner[VFS_PATH_MAX];
    int32_t r = vfs_resolve_inner(path, &mp, inner);
    if (r < 0)
        return r;
    int32_t desc = ozv_desc_alloc(OZV_DTYPE_DIR, NULL, NULL);
    vfs_file* f = desc > 0 ? file_alloc() : NULL;
    if (f == NULL)
    {
        if (desc > 0)
            ozv_desc_free(desc);
        vfs_mountpoint_release(mp);
        return VFS_ERR(SC_NOMEM);
    }
    f->fs = mp->fs;
    f->mp = mp;
    f->is_dir = 1;
    int32_t size = mp->fs->filedesc_worksize;
    f->work = vfs_work_alloc(size + (int32_t)VFS_PATH_MAX, mp->fs->work, mp->work);
    if (f->work == NULL)
        r = VFS_ERR(SC_NOMEM);
    else
    {
        f->name_buffer = (char*)f->work + size;
        r = mp->fs->ops.opendir(f->work, inner);
    }
    if (r < 0)
    {
        vfs_work_free(f->work);
        file_release(f);
        ozv_desc_free(desc);
        vfs_mountpoint_release(mp);
        return r;
    }
    ozv_desc_bind(desc, file_destroy, f);
    return desc;
}

const char* ozv_fs_readdir(int32_t desc)
{
    vfs_file* f = file_of(desc, OZV_DTYPE_DIR, "readdir");
    if (f == NULL)
        return NULL;
    const char* name = f->fs->ops.readdir(f->work);
    if (name == NULL || strlen(name) >= VFS_PATH_MAX)
        return NULL;
    memcpy(f->name_buffer, name, strlen(name) + 1);
    return f->name_buffer;
}

int32_t ozv_fs_closedir(int32_t desc)
{
    if (file_of(desc, OZV_DTYPE_DIR, "closedir") == NULL)
        return VFS_ERR(SC_BADF);
    return ozv_desc_free(desc);
}

/* ---- Services for the standard streams and the tree walker ---- */

static int32_t fixed_destroy(void* object)
{
    vfs_file* f = (vfs_file*)object;
    int32_t r = f->fs->ops.close(f->work);
    vfs_work_free(f->work);
    f->work = NULL;
    return r;
}

int32_t vfs_file_open_fixed(int32_t desc, vfs_file* f, vfs_mountpoint* mp, const char* name)
{
    memset(f, 0, sizeof *f);
    f->fs = mp->fs;
    f->cached_block = NO_BLOCK;
    f->work = vfs_work_alloc(mp->fs->filedesc_worksize, mp->fs->work, mp->work);
    if (f->work == NULL)
        return VFS_ERR(SC_NOMEM);
    use_driver_transfers(f);
    int32_t r = mp->fs->ops.open(f->work, name, 0, 0);
    if (r < 0 || !ozv_desc_bind(desc, fixed_destroy, f))
    {
        vfs_work_free(f->work);
        f->work = NULL;
        return r < 0 ? r : VFS_ERR(SC_BADF);
    }
    return 0;
}

int32_t vfs_dir_open_raw(vfs_file* dir, vfs_mountpoint* mp, const char* inner)
{
    memset(dir, 0, sizeof *dir);
    dir->fs = mp->fs;
    dir->is_dir = 1;
    dir->work = vfs_work_alloc(mp->fs->filedesc_worksize, mp->fs->work, mp->work);
    if (dir->work == NULL)
        return VFS_ERR(SC_NOMEM);
    int32_t r = mp->fs->ops.opendir(dir->work, inner);
    if (r < 0)
    {
        vfs_work_free(dir->work);
        dir->work = NULL;
    }
    return r;
}

const char* vfs_dir_read_raw(vfs_file* dir)
{
    return dir->fs->ops.readdir(dir->work);
}

void vfs_dir_close_raw(vfs_file* dir)
{
    if (dir->work == NULL)
        return;
    dir->fs->ops.closedir(dir->work);
    vfs_work_free(dir->work);
    dir->work = NULL;
}
