/* Pristine files: an ordinary file of the underlying file system that holds the content behind a
   128-byte self-checking header (magic, length, three times, the path, the MD5 of header and
   content). A copy whose header does not check is not pristine; an interrupted update leaves one,
   and the next open puts the temporary copy in its place. */
#include "sdk/win_lib/ozv2/ozv-vfs/mirrorfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#define IO VFS_ERR(SC_IO)

uint64_t mirrorfs_now(void)
{
    return clock_get(0);
}

int32_t mirrorfs_pristine_name(const mirror_device_record* device, const mirrorfs_pristine_path* path, int temporary,
                               char out[VFS_PATH_MAX])
{
    uint32_t n;
    const char* base = mirror_device_path(device, &n);
    if (n + 45u > VFS_PATH_MAX)
        return VFS_ERR(SC_NAMETOOLONG);
    char hex[41];
    ozv_snprintf(hex, sizeof hex, "%{sha1}", path->digest);
    memcpy(out, base, n);
    out[n] = '/';
    out[n + 1] = hex[0];
    out[n + 2] = hex[1];
    out[n + 3] = '/';
    memcpy(out + n + 4, hex, 41);
    if (temporary)
        out[n + 4] = (char)('G' + (path->digest[0] >> 4));
    return (int32_t)(n + 44);
}

static int32_t open_underlying(mirrorfs_pristine_file* f, int temporary, uint32_t flags)
{
    char name[VFS_PATH_MAX];
    int32_t r = mirrorfs_pristine_name(f->device, &f->path, temporary, name);
    if (r < 0)
        return r;
    r = ozv_fs_open(name, (flags | 3u) & ~(uint32_t)OZV_O_APPEND, 0644);
    if (r == 0)
        return IO;
    if (r > 0)
        f->fd = r;
    return r;
}

static void release(mirrorfs_pristine_file* f)
{
    ozv_gheap_free(f->buffer);
    f->buffer = NULL;
    ozv_mdigest_destroy(f->md5);
    f->md5 = NULL;
    if (f->fd > 0)
        ozv_fs_close(f->fd);
    f->fd = 0;
}

static int32_t setup(mirrorfs_pristine_file* f, mirror_device_record* device, const mirrorfs_pristine_path* path,
                     uint32_t flags, int32_t buffer_size)
{
    memset(f, 0, sizeof *f);
    f->buffer_size = (buffer_size + 15) & ~15;
    if (f->buffer_size <= 0)
        f->buffer_size = 4096;
    f->buffer = (uint8_t*)ozv_gheap_alloc(NULL, (size_t)f->buffer_size, 16);
    f->md5 = ozv_mdigest_create(OZV_MDIGEST_MD5);
    if (f->buffer == NULL || f->md5 == NULL)
    {
        release(f);
        return VFS_ERR(SC_NOMEM);
    }
    f->device = device;
    f->path = *path;
    f->readable = (flags & 1u) != 0;
    f->writable = (flags & 2u) != 0;
    return 0;
}

int32_t mirrorfs_pristine_file_create(mirrorfs_pristine_file* f, mirror_device_record* device,
                                      const mirrorfs_pristine_path* path, uint32_t flags, int32_t buffer_size,
                                      int temporary)
{
    flags = (flags & 3u) | OZV_O_CREAT | OZV_O_TRUNC;
    int32_t r = setup(f, device, path, flags, buffer_size);
    if (r < 0)
        return r;
    if ((r = open_underlying(f, temporary, flags)) >= 0)
    {
        int64_t at = ozv_fs_lseek64(f->fd, PRISTINE_HEADER - 1, 0);
        static const uint8_t zero = 0;
        if (at != PRISTINE_HEADER - 1)
            r = at < 0 ? (int32_t)at : IO;
        else if ((r = ozv_fs_write(f->fd, &zero, 1)) != 1)
            r = r < 0 ? r : IO;
    }
    if (r < 0)
    {
        release(f);
        return r;
    }
    uint64_t now = mirrorfs_now();
    f->times[0] = f->times[1] = f->times[2] = now;
    f->header_dirty = 1;
    return 0;
}

int32_t mirrorfs_pristine_file_create_temp(mirrorfs_pristine_file* f, mirror_device_record* device,
                                           const mirrorfs_pristine_path* path, int32_t buffer_size)
{
    return mirrorfs_pristine_file_create(f, device, path, 3, buffer_size, 1);
}

static void put64(uint8_t* p, uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        p[i] = (uint8_t)v;
}

static uint64_t get64(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

/* Reads exactly n bytes: n, 0 at the end of the file, or a code. */
static int32_t read_exact(int32_t fd, uint8_t* out, uint32_t n)
{
    uint32_t got = 0;
    while (got < n)
    {
        int32_t r = ozv_fs_read(fd, out + got, (int32_t)(n - got));
        if (r < 0)
            return r;
        if (r == 0)
            return 0;
        got += (uint32_t)r;
    }
    return (int32_t)n;
}

static int32_t write_all(int32_t fd, const uint8_t* data, uint32_t n)
{
    uint32_t done = 0;
    while (done < n)
    {
        int32_t r = ozv_fs_write(fd, data + done, (int32_t)(n - done));
        if (r < 0)
            return r;
        if (r == 0)
            return IO;
        done += (uint32_t)r;
    }
    return (int32_t)n;
}

/* Digests the content from byte 128 in buffer-sized reads. */
static int32_t digest_content(mirrorfs_pristine_file* f, uint64_t length)
{
    int64_t at = ozv_fs_lseek64(f->fd, PRISTINE_HEADER, 0);
    if (at != PRISTINE_HEADER)
        return at < 0 ? (int32_t)at : IO;
    while (length > 0)
    {
        uint32_t n = length < (uint64_t)f->buffer_size ? (uint32_t)length : (uint32_t)f->buffer_size;
        int32_t r = ozv_fs_read(f->fd, f->buffer, (int32_t)n);
        if (r < 0)
            return r;
        if ((uint32_t)r != n)
            return IO;
        ozv_mdigest_update(f->md5, f->buffer, n);
        length -= n;
    }
    return 0;
}

/* 1 when the open underlying file is pristine, 0 when not, or a code. */
static int32_t verify(mirrorfs_pristine_file* f)
{
    int64_t end = ozv_fs_lseek64(f->fd, 0, 2);
    if (end < 0)
        return (int32_t)end;
    if (end < (int64_t)PRISTINE_HEADER)
        return 0;
    if (ozv_fs_lseek64(f->fd, 0, 0) != 0)
        return IO;
    uint8_t h[PRISTINE_HEADER];
    int32_t r = read_exact(f->fd, h, PRISTINE_HEADER);
    if (r <= 0)
        return r;
    uint32_t magic = ((uint32_t)h[0] << 24) | ((uint32_t)h[1] << 16) | ((uint32_t)h[2] << 8) | h[3];
    uint64_t length = get64(h + 8);
    if (magic != PRISTINE_MAGIC || length != (uint64_t)end - PRISTINE_HEADER || memcmp(h + 48, f->path.text, 64) != 0)
        return 0;
    f->times[0] = get64(h + 16);
    f->times[1] = get64(h + 24);
    f->times[2] = get64(h + 32);
    uint8_t stored[16];
    memcpy(stored, h + 112, 16);
    memset(h + 112, 0, 16);
    ozv_mdigest_reset(f->md5);
    ozv_mdigest_update(f->md5, h, PRISTINE_HEADER);
    if ((r = digest_content(f, length)) < 0)
        return r;
    uint8_t actual[16];
    ozv_mdigest_finish(f->md5, actual, 16);
    return memcmp(actual, stored, 16) == 0 ? 1 : 0;
}

int32_t mirrorfs_pristine_file_open(mirrorfs_pristine_file* f, mirror_device_record* device,
                                    const mirrorfs_pristine_path* path, uint32_t flags, int32_t buffer_size)
{
    flags &= ~(uint32_t)(OZV_O_CREAT | OZV_O_TRUNC | OZV_O_EXCL);
    int32_t r = setup(f, device, path, flags, buffer_size);
    if (r < 0)
        return r;
    int present = 0;
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        r = open_underlying(f, 0, flags);
        if (r > 0)
        {
            present = 1;
            r = verify(f);
            if (r == 1)
            {
                if (attempt == 0)
                    mirrorfs_pristine_file_remove_temp(device, path);
                int64_t at = (flags & OZV_O_APPEND) != 0 ? mirrorfs_pristine_file_lseek(f, 0, 2)
                                                         : mirrorfs_pristine_file_lseek(f, 0, 0);
                if (at < 0)
                {
                    release(f);
                    return (int32_t)at;
                }
                return 1;
            }
            ozv_fs_close(f->fd);
            f->fd = 0;
        }
        if (attempt > 0)
            break;
        /* An interrupted update left its temporary copy: it takes the final name. */
        char temp[VFS_PATH_MAX], final_name[VFS_PATH_MAX];
        if (mirrorfs_pristine_name(device, path, 1, temp) < 0 || mirrorfs_pristine_name(device, path, 0, final_name) < 0)
            break;
        ozv_stat st;
        if (ozv_fs_lstat(temp, &st) != 1)
            break;
        if (st.type != OZV_STAT_REGULAR)
        {
            r = IO;
            break;
        }
        int32_t u = ozv_fs_unlink(final_name);
        if (u < 0 && u != VFS_ERR(SC_NOENT))
            break;
        if (ozv_fs_move(temp, final_name, 0) < 0)
            break;
    }
    release(f);
    if (present && r >= 0)
        return 0;
    return r < 0 ? r : 0;
}

int64_t mirrorfs_pristine_file_lseek(mirrorfs_pristine_file* f, int64_t offset, int whence)
{
    int64_t base;
    switch (whence)
    {
    case 0:
        base = PRISTINE_HEADER;
        break;
    case 1:
        base = ozv_fs_lseek64(f->fd, 0, 1);
        break;
    case 2:
        base = ozv_fs_lseek64(f->fd, 0, 2);
        break;
    default:
        return VFS_ERR64(SC_INVAL);
    }
    if (base < 0)
        return base;
    int64_t target = base + offset;
    if (target < (int64_t)PRISTINE_HEADER)
        return VFS_ERR64(SC_INVAL);
    int64_t r = ozv_fs_lseek64(f->fd, target, 0);
    return r < 0 ? r : r - (int64_t)PRISTINE_HEADER;
}

int32_t mirrorfs_pristine_file_read(mirrorfs_pristine_file* f, void* buffer, int32_t size)
{
    if (!f->readable)
        return VFS_ERR(SC_BADF);
    int32_t r = ozv_fs_read(f->fd, buffer, size);
    if (r > 0)
        f->times[2] = mirrorfs_now();
    return r;
}

int32_t mirrorfs_pristine_file_readv(mirrorfs_pristine_file* f, const ozv_iovec* iov, int32_t count)
{
    if (!f->readable)
        return VFS_ERR(SC_BADF);
    int32_t r = ozv_fs_readv(f->fd, iov, count);
    if (r > 0)
        f->times[2] = mirrorfs_now();
    return r;
}

static void written(mirrorfs_pristine_file* f)
{
    f->times[1] = f->times[2] = mirrorfs_now();
    f->header_dirty = 1;
}

int32_t mirrorfs_pristine_file_write(mirrorfs_pristine_file* f, const void* buffer, int32_t size)
{
    if (!f->writable)
        return VFS_ERR(SC_BADF);
    int32_t r = ozv_fs_write(f->fd, buffer, size);
    if (r > 0)
        written(f);
    return r;
}

int32_t mirrorfs_pristine_file_writev(mirrorfs_pristine_file* f, const ozv_iovec* iov, int32_t count)
{
    if (!f->writable)
        return VFS_ERR(SC_BADF);
    int32_t r = ozv_fs_writev(f->fd, iov, count);
    if (r > 0)
        written(f);
    return r;
}

int64_t mirrorfs_pristine_file_size(mirrorfs_pristine_file* f)
{
    int64_t end = ozv_fs_lseek64(f->fd, 0, 2);
    return end < 0 ? end : end - (int64_t)PRISTINE_HEADER;
}

static int32_t write_header(mirrorfs_pristine_file* f)
{
    int64_t length = mirrorfs_pristine_file_size(f);
    if (length < 0)
        return (int32_t)length;
    uint8_t h[PRISTINE_HEADER];
    memset(h, 0, sizeof h);
    h[0] = 0x49;
    h[1] = 0x1C;
    h[2] = 0xA4;
    h[3] = 0xA6;
    put64(h + 8, (uint64_t)length);
    put64(h + 16, f->times[0]);
    put64(h + 24, f->times[1]);
    put64(h + 32, f->times[2]);
    memcpy(h + 48, f->path.text, 64);
    ozv_mdigest_reset(f->md5);
    ozv_mdigest_update(f->md5, h, PRISTINE_HEADER);
    int32_t r = digest_content(f, (uint64_t)length);
    if (r < 0)
        return r;
    ozv_mdigest_finish(f->md5, h + 112, 16);
    if (ozv_fs_lseek64(f->fd, 0, 0) != 0)
        return IO;
    r = write_all(f->fd, h, PRISTINE_HEADER);
    return r < 0 ? r : 0;
}

int32_t mirrorfs_pristine_file_flush_header(mirrorfs_pristine_file* f)
{
    if (!f->header_dirty)
        return 0;
    int64_t position = ozv_fs_lseek64(f->fd, 0, 1);
    int32_t r = write_header(f);
    int64_t back = position >= 0 ? ozv_fs_lseek64(f->fd, position, 0) : position;
    if (r < 0)
        return r;
    if (back < 0)
        return (int32_t)back;
    f->header_dirty = 0;
    f->flushed = 0;
    return 1;
}

int32_t mirrorfs_pristine_file_fflush(mirrorfs_pristine_file* f)
{
    int32_t r = mirrorfs_pristine_file_flush_header(f);
    if (r < 0)
        return r;
    if (r == 1 || !f->flushed)
    {
        int32_t s = ozv_fs_fflush(f->fd);
        if (s < 0)
            return s;
        f->flushed = 1;
    }
    return 0;
}

int32_t mirrorfs_pristine_file_fstat(mirrorfs_pristine_file* f, ozv_stat* st)
{
    int64_t position = ozv_fs_lseek64(f->fd, 0, 1);
    int64_t length = mirrorfs_pristine_file_size(f);
    if (position >= 0)
        ozv_fs_lseek64(f->fd, position, 0);
    if (length < 0 || position < 0)
        return 0;
    st->ctime = (int64_t)f->times[0];
    st->mtime = (int64_t)f->times[1];
    st->atime = (int64_t)f->times[2];
    st->nlink = 1;
    st->size = (uint64_t)length;
    int dir = mirrorfs_pristine_path_is_dir(&f->path);
    st->type = dir ? OZV_STAT_DIRECTORY : OZV_STAT_REGULAR;
    st->perm = dir ? 0755 : 0644;
    return 1;
}

void mirrorfs_pristine_file_close(mirrorfs_pristine_file* f)
{
    release(f);
}

/* ---- Copies ---- */

static int32_t open_destination(mirror_device_record* device, const mirrorfs_pristine_path* path, int temporary,
                                char name[VFS_PATH_MAX])
{
    int32_t r = mirrorfs_pristine_name(device, path, temporary, name);
    if (r < 0)
        return r;
    r = ozv_fs_open(name, OZV_O_WRONLY | OZV_O_CREAT | OZV_O_TRUNC, 0644);
    return r == 0 ? IO : r;
}

static int32_t copy_bytes(mirrorfs_pristine_file* f, int32_t out, uint64_t total, int digest)
{
    while (total > 0)
    {
        uint32_t n = total < (uint64_t)f->buffer_size ? (uint32_t)total : (uint32_t)f->buffer_size;
        int32_t r = ozv_fs_read(f->fd, f->buffer, (int32_t)n);
        if (r < 0)
            return r;
        if (r == 0)
            return IO;
        if (digest)
            ozv_mdigest_update(f->md5, f->buffer, (uint32_t)r);
        if ((r = write_all(out, f->buffer, (uint32_t)r)) < 0)
            return r;
        total -= (uint32_t)r;
    }
    return 0;
}

/* Finishes a copy: the destination closed, removed when the copy failed, the position restored. */
static int32_t end_copy(mirrorfs_pristine_file* f, int32_t out, const char* name, int32_t r, int64_t position)
{
    if (out > 0)
        ozv_fs_close(out);
    if (r < 0 && out > 0)
        ozv_fs_unlink(name);
    int64_t back = position >= 0 ? ozv_fs_lseek64(f->fd, position, 0) : position;
    if (r < 0)
        return r;
    return back < 0 ? 0 : 1;
}

int32_t mirrorfs_pristine_file_copy_to(mirrorfs_pristine_file* f, mirror_device_record* device, int temporary)
{
    int64_t position = ozv_fs_lseek64(f->fd, 0, 1);
    int64_t length = mirrorfs_pristine_file_size(f);
    if (length < 0)
        return (int32_t)length;
    char name[VFS_PATH_MAX];
    int32_t out = 0;
    int32_t r = ozv_fs_lseek64(f->fd, 0, 0) == 0 ? 0 : IO;
    if (r >= 0 && (out = open_destination(device, &f->path, temporary, name)) < 0)
    {
        r = out;
        out = 0;
    }
    if (r >= 0)
        r = copy_bytes(f, out, (uint64_t)length + PRISTINE_HEADER, 0);
    return end_copy(f, out, name, r, position);
}

int32_t mirrorfs_pristine_file_backup(mirrorfs_pristine_file* f)
{
    return mirrorfs_pristine_file_copy_to(f, f->device, 1);
}

int32_t mirrorfs_pristine_file_commit(mirror_device_record* device, const mirrorfs_pristine_path* path)
{
    char temp[VFS_PATH_MAX], final_name[VFS_PATH_MAX];
    int32_t r = mirrorfs_pristine_name(device, path, 1, temp);
    if (r < 0 || (r = mirrorfs_pristine_name(device, path, 0, final_name)) < 0)
        return r;
    ozv_stat st;
    if (ozv_fs_lstat(temp, &st) != 1 || st.type != OZV_STAT_REGULAR)
        return IO;
    r = ozv_fs_unlink(final_name);
    if (r < 0 && r != VFS_ERR(SC_NOENT))
        return r;
    return ozv_fs_move(temp, final_name, 0);
}

int32_t mirrorfs_pristine_file_replicate(mirrorfs_pristine_file* f, mirror_device_record* device)
{
    int32_t r = mirrorfs_pristine_file_copy_to(f, device, 1);
    if (r > 0)
        mirrorfs_pristine_file_commit(device, &f->path);
    return r;
}

int32_t mirrorfs_pristine_file_copy_as(mirrorfs_pristine_file* f, mirror_device_record* device,
                                       const mirrorfs_pristine_path* path)
{
    int64_t position = ozv_fs_lseek64(f->fd, 0, 1);
    int64_t length = mirrorfs_pristine_file_size(f);
    if (length < 0)
        return (int32_t)length;
    uint8_t h[PRISTINE_HEADER];
    char name[VFS_PATH_MAX];
    int32_t out = 0;
    int32_t r = ozv_fs_lseek64(f->fd, 0, 0) == 0 ? 0 : IO;
    if (r >= 0 && (r = read_exact(f->fd, h, PRISTINE_HEADER)) != (int32_t)PRISTINE_HEADER)
        r = r < 0 ? r : IO;
    if (r >= 0)
    {
        put64(h + 16, mirrorfs_now());
        memcpy(h + 48, path->text, 64);
        memset(h + 112, 0, 16);
        ozv_mdigest_reset(f->md5);
        ozv_mdigest_update(f->md5, h, PRISTINE_HEADER);
        if ((out = open_destination(device, path, 0, name)) < 0)
        {
            r = out;
            out = 0;
        }
    }
    if (r >= 0)
    {
        int64_t at = ozv_fs_lseek64(out, PRISTINE_HEADER, 0);
        r = at == PRISTINE_HEADER ? 0 : IO;
    }
    if (r >= 0)
        r = copy_bytes(f, out, (uint64_t)length, 1);
    if (r >= 0)
    {
        ozv_mdigest_finish(f->md5, h + 112, 16);
        r = ozv_fs_lseek64(out, 0, 0) == 0 ? write_all(out, h, PRISTINE_HEADER) : IO;
    }
    return end_copy(f, out, name, r, position);
}

int32_t mirrorfs_pristine_file_remove(mirror_device_record* device, const mirrorfs_pristine_path* path)
{
    mirrorfs_pristine_file_remove_temp(device, path);
    char name[VFS_PATH_MAX];
    int32_t r = mirrorfs_pristine_name(device, path, 0, name);
    return r < 0 ? r : ozv_fs_unlink(name);
}

int32_t mirrorfs_pristine_file_remove_temp(mirror_device_record* device, const mirrorfs_pristine_path* path)
{
    char name[VFS_PATH_MAX];
    int32_t r = mirrorfs_pristine_name(device, path, 1, name);
    return r < 0 ? r : ozv_fs_unlink(name);
}
