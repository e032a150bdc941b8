/* The driver "cryptfs": a pass-through file system over a directory of the vfs whose files are
   stored with the same names and lengths, every byte XORed with an RC4 keystream that depends only
   on the byte's position. Nothing is added to the stored bytes and nothing read back is checked.
   One block of the lower file is cached; every write goes through to the lower file before the
   call returns. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-arcfour.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#define CRYPT_BLOCK 512
#define CRYPT_CHUNK 32

typedef struct cryptfs_mount
{
    int32_t length;
    char fsroot[256];
} cryptfs_mount;

typedef struct cryptfs_file
{
    uint8_t cache[CRYPT_BLOCK];
    int64_t cached_block;
    int32_t cached_length;
    int32_t lower;
    int64_t size;
    int64_t position;
    int32_t mutex;
    uint32_t flags;
} cryptfs_file;

_Static_assert(sizeof(cryptfs_mount) == 260, "cryptfs mount work area");
_Static_assert(sizeof(cryptfs_file) <= 552, "cryptfs file work area");

/* The chunk-key constants: one value wherever a store is read. The defaults stand unless the
   program sets its own before the first mount. */
static uint64_t g_key[4] = {0x5A3C96E1F00D4B27ull, 0xC3A5E7190B6D28F4ull, 0x1F2E3D4C5B6A7988ull,
                            0x9E3779B97F4A7C15ull};

void ozv_cryptfs_set_key(const uint64_t masks[2], const uint64_t addends[2])
{
    g_key[0] = masks[0];
    g_key[1] = masks[1];
    g_key[2] = addends[0];
    g_key[3] = addends[1];
}

static void put_be32(uint8_t* out, uint32_t v)
{
    out[0] = (uint8_t)(v >> 24);
    out[1] = (uint8_t)(v >> 16);
    out[2] = (uint8_t)(v >> 8);
    out[3] = (uint8_t)v;
}

static void chunk_key(uint64_t chunk, uint8_t key[16])
{
    uint64_t p = ((chunk + 1) ^ g_key[0]) + g_key[2];
    uint64_t q = (~chunk ^ g_key[1]) + g_key[3];
    put_be32(key, (uint32_t)(p >> 32));
    put_be32(key + 4, (uint32_t)(q >> 32));
    put_be32(key + 8, (uint32_t)p);
    put_be32(key + 12, (uint32_t)q);
}

/* XORs n bytes that sit at file offset `offset` with their keystream, one key set-up per chunk. */
static void crypt_bytes(uint8_t* out, const uint8_t* in, int64_t offset, int32_t n)
{
    while (n > 0)
    {
        uint64_t o = (uint64_t)offset;
        uint64_t chunk = 32u * (o / CRYPT_BLOCK) + (o % CRYPT_BLOCK) / CRYPT_CHUNK;
        uint32_t skip = (uint32_t)(o % CRYPT_CHUNK);
        int32_t take = CRYPT_CHUNK - (int32_t)skip;
        if (take > n)
            take = n;
        uint8_t key[16];
        chunk_key(chunk, key);
        ozv_arc4 state;
        ozv_arc4_init(&state, key, sizeof key);
        ozv_arc4_skip(&state, skip);
        if (in != NULL)
            ozv_arc4_crypt(&state, out, in, (size_t)take);
        else
        {
            /* The encipherment of zero bytes. */
            uint8_t zeros[CRYPT_CHUNK] = {0};
            ozv_arc4_crypt(&state, out, zeros, (size_t)take);
        }
        out += take;
        if (in != NULL)
            in += take;
        offset += take;
        n -= take;
    }
}

/* ---- Mount and paths ---- */

static int32_t cryptfs_mount_op(void* mp, const char* mntpoint, const char* fsroot, const char* options)
{
    (void)mntpoint;
    (void)options;
    cryptfs_mount* m = (cryptfs_mount*)mp;
    int32_t n = ozv_fs_normalize_path(fsroot != NULL ? fsroot : "", m->fsroot, sizeof m->fsroot, 0);
    if (n < 0)
        return VFS_ERR(SC_INVAL);
    if (n == 1)
    {
        m->fsroot[0] = '\0';
        n = 0;
    }
    m->length = n;
    return 0;
}

static int32_t cryptfs_conv_path_inner(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    (void)fsroot;
    const cryptfs_mount* m = (const cryptfs_mount*)mp;
    size_t n = strlen(path);
    if (size <= m->length || (size_t)(size - m->length) <= n)
        return VFS_ERR(SC_NAMETOOLONG);
    memcpy(out, m->fsroot, (size_t)m->length);
    memcpy(out + m->length, path, n + 1);
    return m->length + (int32_t)n;
}

static int32_t cryptfs_conv_path_outer(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    int32_t n = cryptfs_conv_path_inner(mp, fsroot, path, out, size);
    if (n < 0)
        return n;
    ozv_stat st;
    return ozv_fs_lstat(out, &st) == 1 ? n : VFS_ERR(SC_NXIO);
}

/* ---- Files ---- */

static int32_t cryptfs_open(void* fd, const char* inner, uint32_t flags, uint32_t mode)
{
    cryptfs_file* f = (cryptfs_file*)fd;
    f->mutex = ozv_mutex_create();
    if (f->mutex < 0)
    {
        f->mutex = 0;
        return VFS_ERR(SC_NOMEM);
    }
    /* The lower file is read as well to fill the cache, and appends are placed here. */
    int32_t lower = ozv_fs_open(inner, (flags & ~(uint32_t)OZV_O_APPEND) | OZV_O_RDONLY, mode);
    if (lower < 1)
    {
        ozv_mutex_destroy(f->mutex);
        f->mutex = 0;
        return lower;
    }
    int64_t end = ozv_fs_lseek64(lower, 0, 2);
    if (end < 0)
    {
        ozv_fs_close(lower);
        ozv_mutex_destroy(f->mutex);
        f->mutex = 0;
        return (int32_t)end;
    }
    f->size = end;
    f->position = 0;
    f->flags = flags;
    f->lower = lower;
    f->cached_block = -1;
    f->cached_length = 0;
    return lower;
}

static int32_t cryptfs_close(void* fd)
{
    cryptfs_file* f = (cryptfs_file*)fd;
    if (f->mutex == 0)
        return VFS_ERR(SC_BADF);
    int32_t r = ozv_fs_close(f->lower);
    ozv_mutex_destroy(f->mutex);
    f->mutex = 0;
    return r;
}

static int64_t cryptfs_lseek(void* fd, int64_t offset, int whence)
{
    cryptfs_file* f = (cryptfs_file*)fd;
    ozv_mutex_lock(f->mutex);
    int64_t base = whence == 0 ? 0 : whence == 1 ? f->position : whence == 2 ? f->size : -1;
    int64_t r;
    if (base < 0 || (offset < 0 && base + offset < 0) || (offset > 0 && base > INT64_MAX - offset))
        r = VFS_ERR64(SC_INVAL);
    else
        r = f->position = base + offset;
    ozv_mutex_unlock(f->mutex);
    return r;
}

/* Brings block `block` into the cache so that it holds at least `need` bytes of it. */
static int32_t load_block(cryptfs_file* f, int64_t block, int32_t need)
{
    if (f->cached_block == block && f->cached_length >= need)
        return 0;
    int64_t at = ozv_fs_lseek64(f->lower, block, 0);
    if (at < 0)
        return (int32_t)at;
    if (at != block)
        return VFS_ERR(SC_IO);
    int32_t n = ozv_fs_read(f->lower, f->cache, CRYPT_BLOCK);
    if (n < need)
    {
        f->cached_block = -1;
        f->cached_length = 0;
        return n < 0 ? n : VFS_ERR(SC_IO);
    }
    f->cached_block = block;
    f->cached_length = n;
    return 0;
}

static int32_t store_block(cryptfs_file* f)
{
    int64_t at = ozv_fs_lseek64(f->lower, f->cached_block, 0);
    if (at < 0)
        return (int32_t)at;
    if (at != f->cached_block)
        return VFS_ERR(SC_IO);
    int32_t n = ozv_fs_write(f->lower, f->cache, f->cached_length);
    if (n < 0)
        return n;
    return n == f->cached_length ? 0 : VFS_ERR(SC_IO);
}

static int32_t cryptfs_readv(void* fd, const ozv_iovec* iov, int32_t count)
{
    cryptfs_file* f = (cryptfs_file*)fd;
    if ((f->flags & OZV_O_RDONLY) == 0)
        return VFS_ERR(SC_BADF);
    if (count < 1)
        return 0;
    ozv_mutex_lock(f->mutex);
    int64_t offset = f->position;
    int64_t total = 0;
    int32_t r = 0;
    for (int32_t i = 0; i < count && r == 0 && offset < f->size; ++i)
    {
        int64_t n = (int64_t)iov[i].len;
        if (n > f->size - offset)
            n = f->size - offset;
        uint8_t* out = (uint8_t*)iov[i].base;
        while (n > 0)
        {
            int64_t block = offset - offset % CRYPT_BLOCK;
            int32_t k = (int32_t)(offset - block);
            int32_t take = CRYPT_BLOCK - k;
            if (take > n)
                take = (int32_t)n;
            if ((r = load_block(f, block, k + take)) < 0)
                break;
            crypt_bytes(out, f->cache + k, offset, take);
            out += take;
            offset += take;
            total += take;
            n -= take;
        }
    }
    if (r == 0)
        f->position = offset;
    ozv_mutex_unlock(f->mutex);
    return r < 0 ? r : (int32_t)total;
}

static int32_t cryptfs_read(void* fd, void* buffer, int32_t size)
{
    ozv_iovec one = {buffer, (size_t)(size < 0 ? 0 : size)};
    return cryptfs_readv(fd, &one, 1);
}

/* Enciphers n bytes (zeros when `in` is null) at `offset` into the cache, block by block, writing
   back every block it leaves; the last block is written back by the caller. */
static int32_t put_bytes(cryptfs_file* f, const uint8_t* in, int64_t offset, int64_t n, int* dirty)
{
    while (n > 0)
    {
        int64_t block = offset - offset % CRYPT_BLOCK;
        int32_t k = (int32_t)(offset - block);
        int32_t take = CRYPT_BLOCK - k;
        if (take > n)
            take = (int32_t)n;
        if (*dirty && f->cached_block != block)
        {
            int32_t r = store_block(f);
            if (r < 0)
                return r;
            *dirty = 0;
        }
        int32_t r = load_block(f, block, k);
        if (r < 0)
            return r;
        crypt_bytes(f->cache + k, in, offset, take);
        if (f->cached_length < k + take)
            f->cached_length = k + take;
        *dirty = 1;
        if (in != NULL)
            in += take;
        offset += take;
        n -= take;
    }
    return 0;
}

static int32_t cryptfs_writev(void* fd, const ozv_iovec* iov, int32_t count)
{
    cryptfs_file* f = (cryptfs_file*)fd;
    if ((f->flags & OZV_O_WRONLY) == 0)
        return VFS_ERR(SC_BADF);
    if (count < 1)
        return 0;
    ozv_mutex_lock(f->mutex);
    int64_t start = (f->flags & OZV_O_APPEND) != 0 ? f->size : f->position;
    int dirty = 0;
    int32_t r = 0;
    if (start > f->size)
    {
        /* The gap reads back as zeros; each of its blocks is written back as it is left. */
        r = put_bytes(f, NULL, f->size, start - f->size, &dirty);
        if (r == 0 && dirty)
            r = store_block(f);
        dirty = 0;
        if (r == 0)
            f->size = start;
    }
    int64_t offset = start;
    int64_t total = 0;
    for (int32_t i = 0; i < count && r == 0; ++i)
    {
        r = put_bytes(f, (const uint8_t*)iov[i].base, offset, (int64_t)iov[i].len, &dirty);
        if (r == 0)
        {
            offset += (int64_t)iov[i].len;
            total += (int64_t)iov[i].len;
        }
    }
    if (r == 0 && dirty)
        r = store_block(f);
    if (r == 0)
    {
        f->position = offset;
        if (offset > f->size)
            f->size = offset;
    }
    else
    {
        /* What the lower file holds is uncertain: read it afresh next time. */
        f->cached_block = -1;
        f->cached_length = 0;
    }
    ozv_mutex_unlock(f->mutex);
    return r < 0 ? r : (int32_t)total;
}

static int32_t cryptfs_write(void* fd, const void* buffer, int32_t size)
{
    ozv_iovec one = {(void*)buffer, (size_t)(size < 0 ? 0 : size)};
    return cryptfs_writev(fd, &one, 1);
}

static int32_t cryptfs_fflush(void* fd)
{
    cryptfs_file* f = (cryptfs_file*)fd;
    ozv_mutex_lock(f->mutex);
    int32_t r = ozv_fs_fflush(f->lower);
    ozv_mutex_unlock(f->mutex);
    return r;
}

static int32_t cryptfs_fstat(void* fd, ozv_stat* st)
{
    cryptfs_file* f = (cryptfs_file*)fd;
    ozv_mutex_lock(f->mutex);
    int32_t r = ozv_fs_fstat(f->lower, st);
    ozv_mutex_unlock(f->mutex);
    return r;
}

/* ---- Paths and directories: straight through to the lower directory ---- */

static int32_t cryptfs_opendir(void* dir, const char* inner)
{
    int32_t r = ozv_fs_opendir(inner);
    memcpy(dir, &r, sizeof r);
    return r;
}

static const char* cryptfs_readdir(void* dir)
{
    int32_t d;
    memcpy(&d, dir, sizeof d);
    return ozv_fs_readdir(d);
}

static int32_t cryptfs_closedir(void* dir)
{
    int32_t d;
    memcpy(&d, dir, sizeof d);
    return ozv_fs_closedir(d);
}

static const ozv_filesys_ops kCryptOps = {
    ozv_fs_stub_zero_p,       ozv_fs_stub_none_p,      cryptfs_mount_op,        ozv_fs_stub_none_p,
    cryptfs_conv_path_inner,  cryptfs_conv_path_outer, cryptfs_open,            cryptfs_close,
    cryptfs_lseek,            cryptfs_read,            cryptfs_readv,           cryptfs_write,
    cryptfs_writev,           cryptfs_fflush,          cryptfs_fstat,           ozv_fs_stub_nosys_ftrunc,
    vfs_forward_lstat,            ozv_fs_stub_nosys_ltrunc, vfs_forward_unlink,         vfs_forward_move,
    ozv_fs_stub_nosys_link,   vfs_forward_mkdir,           vfs_forward_rmdir,           cryptfs_opendir,
    cryptfs_readdir,          cryptfs_closedir,        ozv_fs_stub_nosys_fctrl,
};

const ozv_filesys ozv_filesys_cryptfs = {"cryptfs", OZV_FILESYS_MAGIC, &kCryptOps, 0, sizeof(cryptfs_mount),
                                         552, 0x00F3, 0};
