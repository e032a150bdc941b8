/* The image filesystem "imagefs": mounts a read-only image file (reached through the vfs itself)
   that holds a header, an optional MD5 fingerprint of its file tree, the file tree as a property
   tree, and the data of every file; up to eight further images beside it, its supers, may hold
   part of the data and are checked against the MD5s the tree gives for them. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-mdigest.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#define MODULE "imagefs"
#define IMAGE_MAGIC 0x6CAD8F89u
#define IMAGE_HEADER 20u
#define NR_IMAGE 9
#define NR_SUPER_INDEX 8
#define IO_ERROR VFS_ERR(SC_IO)

typedef struct image_record
{
    uint32_t magic;
    uint16_t flags;
    uint16_t complement;
    int32_t timestamp;
    uint32_t tree_size;
    uint32_t data_offset;
    uint8_t fingerprint[16];
    int32_t fd;
} image_record;

typedef struct image_mount
{
    image_record images[NR_IMAGE];
    void* tree_buffer;
    property* tree;
    property_node* imgfs;
    int32_t mutex;
    char host_path[VFS_PATH_MAX];
} image_mount;

typedef struct image_entry
{
    uint32_t base;
    uint32_t size;
    int32_t timestamp;
    uint32_t index;
    uint8_t is_dir;
} image_entry;

typedef struct image_file
{
    image_record* image;
    image_entry entry;
    int32_t position;
    image_mount* mount;
} image_file;

typedef struct image_dir
{
    property_node* next;
    uint8_t ended;
    char name[VFS_PATH_MAX];
} image_dir;

static uint32_t be32(const uint8_t* b)
{
    return ((uint32_t)b[0] << 24) | ((uint32_t)b[1] << 16) | ((uint32_t)b[2] << 8) | b[3];
}

/* ---- Headers and the file-tree stream ---- */

static int32_t read_header(image_record* image, const char* path)
{
    int32_t fd = ozv_fs_open_r(path);
    if (fd < 0)
        return fd;
    if (fd == 0)
        return VFS_ERR(SC_NOMEM);
    image->fd = fd;
    uint8_t b[IMAGE_HEADER];
    int32_t r = ozv_fs_read(fd, b, IMAGE_HEADER);
    if (r < (int32_t)IMAGE_HEADER)
    {
        ozv_log_warning(MODULE, "bad image size(%x)", (uint32_t)r);
        return r < 0 ? r : IO_ERROR;
    }
    uint32_t magic = be32(b);
    if (magic != IMAGE_MAGIC)
    {
        ozv_log_warning(MODULE, "bad magic(%08x/%08x)", magic, IMAGE_MAGIC);
        return IO_ERROR;
    }
    uint16_t raw_flags, raw_complement;
    memcpy(&raw_flags, b + 4, 2);
    memcpy(&raw_complement, b + 6, 2);
    if ((uint16_t)(raw_flags ^ raw_complement) != 0xFFFFu)
    {
        ozv_log_warning(MODULE, "bad flag(%04x/%04x)", (uint32_t)raw_flags, (uint32_t)raw_complement);
        return IO_ERROR;
    }
    image->magic = magic;
    image->flags = (uint16_t)((b[4] << 8) | b[5]);
    image->complement = (uint16_t)((b[6] << 8) | b[7]);
    image->timestamp = (int32_t)be32(b + 8);
    image->tree_size = be32(b + 12);
    image->data_offset = be32(b + 16);
    if ((image->flags & 2u) != 0)
    {
        r = ozv_fs_read(fd, image->fingerprint, 16);
        if (r < 16)
        {
            ozv_log_warning(MODULE, "bad fingerprint size(%x)", (uint32_t)r);
            return r < 0 ? r : IO_ERROR;
        }
    }
    int64_t at = ozv_fs_lseek64(fd, image->data_offset, 0);
    return at < 0 ? (int32_t)at : 0;
}

static uint32_t tree_start(const image_record* image)
{
    return (image->flags & 2u) != 0 ? IMAGE_HEADER + 16u : IMAGE_HEADER;
}

enum
{
    STREAM_DIGEST_READ = 0,
    STREAM_READ = 1,
    STREAM_DIGEST_ONLY = 2
};

typedef struct tree_stream
{
    int32_t fd;
    uint32_t left;
    int mode;
    ozv_mdigest* digest;
    uint64_t digest_memory[64];
    uint8_t scratch[4096];
} tree_stream;

static int32_t stream_open(tree_stream* s, const image_record* image, int mode)
{
    s->fd = image->fd;
    s->mode = mode;
    s->digest = NULL;
    uint32_t start = tree_start(image);
    s->left = image->data_offset > start ? image->data_offset - start : 0u;
    if (mode != STREAM_READ)
        s->digest = ozv_mdigest_create_local(OZV_MDIGEST_MD5, s->digest_memory, sizeof s->digest_memory);
    int64_t at = ozv_fs_lseek64(s->fd, start, 0);
    return at < 0 ? (int32_t)at : 0;
}

static int32_t stream_read(void* context, void* buffer, int32_t size)
{
    tree_stream* s = (tree_stream*)context;
    uint32_t n = size < 0 ? 0u : (uint32_t)size;
    if (n > s->left)
        n = s->left;
    if (s->mode == STREAM_DIGEST_ONLY && n > sizeof s->scratch)
        n = sizeof s->scratch;
    if (n == 0)
        return 0;
    uint8_t* to = s->mode == STREAM_DIGEST_ONLY ? s->scratch : (uint8_t*)buffer;
    int32_t r = ozv_fs_read(s->fd, to, (int32_t)n);
    if (r > 0)
    {
        s->left -= (uint32_t)r;
        if (s->digest != NULL)
            ozv_mdigest_update(s->digest, to, (size_t)r);
    }
    return r;
}

/* Feeds the unread rest of the region as zero bytes and yields the digest. */
static void stream_close(tree_stream* s, uint8_t digest[16])
{
    static const uint8_t zeros[256] = {0};
    if (s->digest == NULL)
        return;
    while (s->left > 0)
    {
        uint32_t n = s->left > sizeof zeros ? (uint32_t)sizeof zeros : s->left;
        ozv_mdigest_update(s->digest, zeros, n);
        s->left -= n;
    }
    ozv_mdigest_finish(s->digest, digest, 16);
}

static void log_md5_pair(const uint8_t real[16], const uint8_t expected[16])
{
    ozv_log_warning(MODULE, "MD5(real)     : %{md5}", real);
    ozv_log_warning(MODULE, "MD5(expetcted): %{md5}", expected);
}

/* ---- Mount ---- */

static void close_images(image_mount* m)
{
    for (int i = 0; i < NR_IMAGE; ++i)
        if (m->images[i].fd > 0)
        {
            ozv_fs_close(m->images[i].fd);
            m->images[i].fd = 0;
        }
}

static void cleanup(image_mount* m)
{
    close_images(m);
    if (m->tree != NULL)
        property_destroy(m->tree);
    m->tree = NULL;
    ozv_gheap_free(m->tree_buffer);
    m->tree_buffer = NULL;
    if (m->mutex > 0)
        ozv_mutex_destroy(m->mutex);
    m->mutex = 0;
}

static int32_t build_tree(image_mount* m)
{
    image_record* image = &m->images[0];
    tree_stream* s = (tree_stream*)ozv_gheap_alloc(NULL, sizeof(tree_stream), 16);
    if (s == NULL)
        return VFS_ERR(SC_NOMEM);
    int32_t r = stream_open(s, image, (image->flags & 2u) != 0 ? STREAM_DIGEST_READ : STREAM_READ);
    int32_t consumed = r < 0 ? r : property_read(m->tree, NULL, stream_read, s);
    uint8_t digest[16] = {0};
    stream_close(s, digest);
    ozv_gheap_free(s);
    if (consumed < 0)
    {
        ozv_log_warning(MODULE, "cannot read filetree(%08x)", (uint32_t)consumed);
        return consumed;
    }
    property_node* root = property_get_root(m->tree);
    m->imgfs = root != NULL ? property_search(NULL, root, "imgfs") : NULL;
    if (m->imgfs == NULL)
    {
        ozv_log_warning(MODULE, "broken filetree: no %s", "/imgfs");
        return IO_ERROR;
    }
    uint64_t end = (uint64_t)tree_start(image) + (uint32_t)consumed;
    if (end > image->data_offset)
    {
        ozv_log_warning(MODULE, "broken filetree: bad data offset(%x<%x)", image->data_offset, (uint32_t)end);
        return IO_ERROR;
    }
    if ((image->flags & 2u) != 0 && memcmp(digest, image->fingerprint, 16) != 0)
    {
        log_md5_pair(digest, image->fingerprint);
        ozv_log_warning(MODULE, "broken filetree: missmatch fingerprint");
        return IO_ERROR;
    }
    return 0;
}

static int32_t check_super(image_record* super, const uint8_t md5[16])
{
    if ((super->flags & 2u) != 0 && memcmp(super->fingerprint, md5, 16) != 0)
    {
        log_md5_pair(super->fingerprint, md5);
        return IO_ERROR;
    }
    tree_stream* s = (tree_stream*)ozv_gheap_alloc(NULL, sizeof(tree_stream), 16);
    if (s == NULL)
        return VFS_ERR(SC_NOMEM);
    int32_t r = stream_open(s, super, STREAM_DIGEST_ONLY);
    while (r >= 0)
    {
        r = stream_read(s, NULL, (int32_t)sizeof s->scratch);
        if (r == 0)
            break;
    }
    uint8_t digest[16] = {0};
    stream_close(s, digest);
    ozv_gheap_free(s);
    if (r < 0)
        return r;
    if (memcmp(digest, md5, 16) != 0)
    {
        log_md5_pair(digest, md5);
        return IO_ERROR;
    }
    ozv_fs_lseek64(super->fd, super->data_offset, 0);
    return 0;
}

static int32_t open_supers(image_mount* m, const char* dir)
{
    property_node* root = property_get_root(m->tree);
    int count = 0;
    for (property_node* n = property_search(NULL, root, "_super_"); n != NULL;
         n = property_traversal(n, PROPERTY_TRAVERSE_NEXT_SAME))
    {
        if (++count >= NR_IMAGE)
        {
            ozv_log_warning(MODULE, "too many super");
            return IO_ERROR;
        }
        int32_t type = property_node_type(n) & 0x3F;
        if (type != PROPERTY_TYPE_STR)
        {
            ozv_log_warning(MODULE, "broken super: bad name node type(%02x)", (uint32_t)type);
            return IO_ERROR;
        }
        char path[VFS_PATH_MAX];
        size_t dir_length = strlen(dir);
        if (property_node_read(n, PROPERTY_TYPE_STR, path + dir_length, (int32_t)(sizeof path - dir_length)) < 0)
        {
            ozv_log_warning(MODULE, "broken super: cannot get name");
            return IO_ERROR;
        }
        memcpy(path, dir, dir_length);
        property_node* md5_node = property_search(NULL, n, "md5");
        uint8_t md5[16];
        if (md5_node != NULL)
        {
            int32_t t = property_node_type(md5_node) & 0x3F;
            if (t != PROPERTY_TYPE_BIN)
            {
                ozv_log_warning(MODULE, "broken super: %s: bad MD5 node type(%02x)", path, (uint32_t)t);
                return IO_ERROR;
            }
            if (property_node_read(md5_node, PROPERTY_TYPE_BIN, md5, 16) != 16)
            {
                ozv_log_warning(MODULE, "broken super: %s: cannot get MD5", path);
                return IO_ERROR;
            }
        }
        image_record* super = &m->images[count];
        int32_t r = read_header(super, path);
        if (r < 0)
        {
            ozv_log_warning(MODULE, "broken super: cannot open '%s'(%08x)", path, (uint32_t)r);
            return r;
        }
        if (md5_node != NULL && (r = check_super(super, md5)) < 0)
        {
            ozv_log_warning(MODULE, "broken super: missmatch fingerprint '%s'(%08x)", path, (uint32_t)r);
            return r;
        }
    }
    return 0;
}

/* Memory for the tree: what the header asks for, but never more than the tree region could fill
   (a header is outside input). */
static uint32_t tree_memory(const image_record* image)
{
    uint32_t start = tree_start(image);
    uint64_t region = image->data_offset > start ? image->data_offset - start : 0u;
    uint64_t cap = region * 64u + 4096u;
    return image->tree_size < cap ? image->tree_size : (uint32_t)cap;
}

static int32_t imagefs_mount(void* mp, const char* mntpoint, const char* fsroot, const char* options)
{
    (void)mntpoint;
    (void)options;
    image_mount* m = (image_mount*)mp;
    memset(m, 0, sizeof *m);
    m->mutex = ozv_mutex_create();
    if (m->mutex <= 0)
        return VFS_ERR(SC_NOMEM);
    int32_t r = read_header(&m->images[0], fsroot);
    if (r < 0)
    {
        ozv_log_warning(MODULE, "cannot open '%s'(%08x)", fsroot, (uint32_t)r);
        cleanup(m);
        return r;
    }
    uint32_t size = tree_memory(&m->images[0]);
    m->tree_buffer = size > 0 ? ozv_gheap_alloc(NULL, size, 8) : NULL;
    uint32_t flags = (m->images[0].flags & 4u) != 0 ? 0x1011u : 0x11u;
    m->tree = m->tree_buffer != NULL ? property_create(flags, m->tree_buffer, size) : NULL;
    if (m->tree == NULL)
    {
        ozv_log_warning(MODULE, "cannot alloc memory(%08x)", (uint32_t)VFS_ERR(SC_NOMEM));
        cleanup(m);
        return VFS_ERR(SC_NOMEM);
    }
    if ((r = build_tree(m)) < 0)
    {
        ozv_log_warning(MODULE, "cannot build tree(%08x)", (uint32_t)r);
        cleanup(m);
        return r;
    }
    char dir[VFS_PATH_MAX];
    r = ozv_fs_normalize_path(fsroot, dir, 255, 2);
    if (r < 0 || r + 1 >= 255)
    {
        cleanup(m);
        return VFS_ERR(SC_NAMETOOLONG);
    }
    if (dir[r - 1] != '/')
    {
        dir[r] = '/';
        dir[r + 1] = '\0';
    }
    if ((r = open_supers(m, dir)) < 0)
    {
        cleanup(m);
        return r;
    }
    if (!ozv_fs_convert_path(m->host_path, fsroot))
        m->host_path[0] = '\0';
    return 0;
}

static void imagefs_umount(void* mp)
{
    cleanup((image_mount*)mp);
}

/* ---- Names ---- */

static const char kEscaped[] = " $+-.:@~";

static int32_t encode_path(const char* path, char* out, int32_t size)
{
    int32_t n = 0;
    const char* p = path;
    while (*p != '\0')
    {
        if (*p != '/')
            return VFS_ERR(SC_INVAL);
        ++p;
        if (*p == '\0')
            break;
        if (n + 1 >= size)
            return VFS_ERR(SC_NAMETOOLONG);
        out[n++] = '/';
        if (*p >= '0' && *p <= '9')
        {
            if (n + 1 >= size)
                return VFS_ERR(SC_NAMETOOLONG);
            out[n++] = '_';
        }
        for (; *p != '\0' && *p != '/'; ++p)
        {
            const char* esc = *p != '\0' ? strchr(kEscaped, *p) : NULL;
            char two[2];
            int k = 1;
            if (*p == '_')
            {
                two[0] = '_';
                two[1] = '_';
                k = 2;
            }
            else if (esc != NULL)
            {
                two[0] = '_';
                two[1] = (char)('A' + (esc - kEscaped));
                k = 2;
            }
            else if (ozv_isalnum((uint8_t)*p))
                two[0] = *p;
            else
                return VFS_ERR(SC_INVAL);
            if (n + k >= size)
                return VFS_ERR(SC_NAMETOOLONG);
            memcpy(out + n, two, (size_t)k);
            n += k;
        }
    }
    out[n] = '\0';
    return n;
}

/* Decodes a node name in place: 1, or 0 for a bad escape at the start, -1 for one further on. */
static int decode_name(char* name)
{
    char* out = name;
    for (const char* p = name; *p != '\0'; ++p)
    {
        if (*p != '_')
        {
            *out++ = *p;
            continue;
        }
        char next = p[1];
        if (next == '_')
            *out++ = '_';
        else if (next >= '0' && next <= '9')
            *out++ = next;
        else if (next >= 'A' && next <= 'H')
            *out++ = kEscaped[next - 'A'];
        else
            return p == name ? 0 : -1;
        ++p;
    }
    *out = '\0';
    return 1;
}

static int32_t imagefs_conv_inner(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    (void)mp;
    (void)fsroot;
    int32_t r = encode_path(path, out, size);
    return r < 0 ? r : 0;
}

static int32_t lookup(image_mount* m, const char* inner, image_entry* e, property_node** found)
{
    property_node* n = inner[0] == '\0' ? m->imgfs : property_search(NULL, m->imgfs, inner);
    if (n == NULL)
        return VFS_ERR(SC_NOENT);
    if (found != NULL)
        *found = n;
    memset(e, 0, sizeof *e);
    e->timestamp = m->images[0].timestamp;
    int32_t type = property_node_type(n) & 0x3F;
    int32_t v[3];
    switch (type)
    {
    case PROPERTY_TYPE_VOID:
        e->is_dir = 1;
        return 0;
    case PROPERTY_TYPE_S32:
        e->is_dir = 1;
        if (property_node_read(n, PROPERTY_TYPE_S32, v, 4) != 4)
        {
            ozv_log_warning(MODULE, "broken filetree: cannot get timestamp");
            return IO_ERROR;
        }
        e->timestamp = v[0];
        return 0;
    case PROPERTY_TYPE_2S32:
        if (property_node_read(n, PROPERTY_TYPE_2S32, v, 8) != 8)
        {
            ozv_log_warning(MODULE, "broken filetree: cannot get base_offset/size");
            return IO_ERROR;
        }
        break;
    case PROPERTY_TYPE_3S32:
        if (property_node_read(n, PROPERTY_TYPE_3S32, v, 12) != 12)
        {
            ozv_log_warning(MODULE, "broken filetree: cannot get base_offset/size/timestamp");
            return IO_ERROR;
        }
        e->timestamp = v[2];
        break;
    default:
        ozv_log_warning(MODULE, "broken filetree: bad entry type(%02x)", (uint32_t)type);
        return IO_ERROR;
    }
    e->base = (uint32_t)v[0];
    e->size = (uint32_t)v[1];
    property_node* index = property_search(NULL, n, "i");
    if (index != NULL)
    {
        uint8_t k;
        if (property_node_read(index, PROPERTY_TYPE_U8, &k, 1) != 1)
        {
            ozv_log_warning(MODULE, "broken filetree: cannot get super index");
            return IO_ERROR;
        }
        if (k >= NR_SUPER_INDEX)
        {
            ozv_log_warning(MODULE, "broken filetree: bad super index(%x/%x)", (uint32_t)k, (uint32_t)NR_SUPER_INDEX);
            return IO_ERROR;
        }
        e->index = k;
    }
    return 0;
}

static int32_t imagefs_conv_outer(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    image_mount* m = (image_mount*)mp;
    char inner[VFS_PATH_MAX];
    int32_t r = imagefs_conv_inner(mp, fsroot, path, inner, sizeof inner);
    if (r < 0)
        return r;
    image_entry e;
    if ((r = lookup(m, inner, &e, NULL)) < 0)
        return r;
    if ((int32_t)strlen(m->host_path) >= size)
        return VFS_ERR(SC_NAMETOOLONG);
    ozv_strlcpy(out, m->host_path, size);
    return 0;
}

/* ---- Files ---- */

static int32_t imagefs_open(void* fd, const char* inner, uint32_t flags, uint32_t mode)
{
    (void)flags;
    (void)mode;
    image_file* f = (image_file*)fd;
    image_mount* m = (image_mount*)ozv_fs_fd_mount_work(fd);
    int32_t r = lookup(m, inner, &f->entry, NULL);
    if (r < 0)
        return r;
    if (f->entry.is_dir)
        return VFS_ERR(SC_ISDIR);
    image_record* image = &m->images[f->entry.index];
    if (image->fd <= 0)
        return IO_ERROR;
    f->image = image;
    f->mount = m;
    f->position = 0;
    return 0;
}

static int32_t imagefs_close(void* fd)
{
    (void)fd;
    return 0;
}

static int64_t imagefs_lseek(void* fd, int64_t offset, int whence)
{
    image_file* f = (image_file*)fd;
    ozv_mutex_lock(f->mount->mutex);
    int32_t low = (int32_t)(uint32_t)(uint64_t)offset;
    int64_t base = whence == 0 ? 0 : (whence == 1 ? f->position : (int64_t)f->entry.size);
    int64_t target = base + low;
    int64_t r;
    if (whence < 0 || whence > 2 || target < 0 || target > 0x7FFFFFFF)
        r = VFS_ERR64(SC_INVAL);
    else
    {
        f->position = (int32_t)target;
        r = target;
    }
    ozv_mutex_unlock(f->mount->mutex);
    return r;
}

static int32_t imagefs_readv(void* fd, const ozv_iovec* iov, int32_t count)
{
    image_file* f = (image_file*)fd;
    ozv_mutex_lock(f->mount->mutex);
    int64_t left = (int64_t)f->entry.size - f->position;
    int32_t whole = 0;
    uint64_t whole_bytes = 0;
    uint32_t partial = 0;
    while (whole < count && left > 0)
    {
        if ((int64_t)(whole_bytes + iov[whole].len) <= left)
            whole_bytes += iov[whole++].len;
        else
        {
            partial = (uint32_t)(left - (int64_t)whole_bytes);
            break;
        }
    }
    int32_t result = 0;
    if (left > 0 && (whole > 0 || partial > 0))
    {
        uint64_t at = (uint64_t)f->image->data_offset + f->entry.base + (uint32_t)f->position;
        int64_t s = ozv_fs_lseek64(f->image->fd, (int64_t)at, 0);
        if (s < 0)
            result = (int32_t)s;
        if (result >= 0 && whole > 0)
        {
            int32_t r = ozv_fs_readv(f->image->fd, iov, whole);
            result = r;
        }
        if (result >= 0 && partial > 0 && (uint64_t)result == whole_bytes)
        {
            int32_t r = ozv_fs_read(f->image->fd, iov[whole].base, (int32_t)partial);
            result = r < 0 ? r : result + r;
        }
        if (result > 0)
            f->position += result;
    }
    ozv_mutex_unlock(f->mount->mutex);
    return result;
}

static int32_t imagefs_read(void* fd, void* buffer, int32_t size)
{
    if (size <= 0)
        return 0;
    ozv_iovec one = {buffer, (size_t)size};
    return imagefs_readv(fd, &one, 1);
}

static void fill_stat(const image_entry* e, ozv_stat* st)
{
    /* Image timestamps count seconds since 1970; the vfs counts milliseconds. */
    int64_t ms = (int64_t)e->timestamp * 1000;
    st->ctime = st->mtime = st->atime = ms;
    st->nlink = 1;
    if (e->is_dir)
    {
        st->type = OZV_STAT_DIRECTORY;
        st->perm = 0555;
        st->size = 0;
    }
    else
    {
        st->type = OZV_STAT_REGULAR;
        st->perm = 0444;
        st->size = e->size;
    }
}

static int32_t imagefs_fstat(void* fd, ozv_stat* st)
{
    fill_stat(&((image_file*)fd)->entry, st);
    return 1;
}

static int32_t imagefs_lstat(void* mp, const char* inner, ozv_stat* st)
{
    image_entry e;
    if (lookup((image_mount*)mp, inner, &e, NULL) < 0)
        return 0;
    fill_stat(&e, st);
    return 1;
}

/* ---- Directories ---- */

static int32_t imagefs_opendir(void* work, const char* inner)
{
    image_dir* d = (image_dir*)work;
    image_mount* m = (image_mount*)ozv_fs_fd_mount_work(work);
    property_node* node = m->imgfs;
    if (inner[0] != '\0' && strcmp(inner, "/") != 0)
    {
        image_entry e;
        int32_t r = lookup(m, inner, &e, &node);
        if (r < 0)
            return r;
        if (!e.is_dir)
            return VFS_ERR(SC_NOTDIR);
    }
    d->next = property_traversal(node, PROPERTY_TRAVERSE_CHILD);
    d->ended = 0;
    return 0;
}

static const char* imagefs_readdir(void* work)
{
    image_dir* d = (image_dir*)work;
    while (!d->ended && d->next != NULL)
    {
        property_node* n = d->next;
        if (property_node_name(n, d->name, sizeof d->name) != 0)
        {
            d->ended = 1;
            return NULL;
        }
        d->next = property_traversal(n, PROPERTY_TRAVERSE_NEXT);
        int decoded = decode_name(d->name);
        if (decoded > 0)
            return d->name;
        if (decoded < 0)
            d->ended = 1;
    }
    return NULL;
}

static const ozv_filesys_ops kImageOps = {
    ozv_fs_stub_zero_p,      ozv_fs_stub_none_p,       imagefs_mount,        imagefs_umount,
    imagefs_conv_inner,      imagefs_conv_outer,       imagefs_open,         imagefs_close,
    imagefs_lseek,           imagefs_read,             imagefs_readv,        ozv_fs_stub_nosys_write,
    ozv_fs_stub_nosys_iov,   ozv_fs_stub_zero_p,       imagefs_fstat,        ozv_fs_stub_nosys_ftrunc,
    imagefs_lstat,           ozv_fs_stub_nosys_ltrunc, ozv_fs_stub_nosys_path, ozv_fs_stub_nosys_move,
    ozv_fs_stub_nosys_link,  ozv_fs_stub_nosys_mkdir,  ozv_fs_stub_nosys_path, imagefs_opendir,
    imagefs_readdir,         ozv_fs_stub_zero_p,       ozv_fs_stub_nosys_fctrl,
};

const ozv_filesys ozv_filesys_imagefs = {
    "imagefs", OZV_FILESYS_MAGIC, &kImageOps, 0, sizeof(image_mount),
    sizeof(image_file) > sizeof(image_dir) ? sizeof(image_file) : sizeof(image_dir), 0x8001, 0x00F2};
