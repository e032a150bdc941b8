/* The mirror set of a mount: reads use the first pristine copy in mirror order, writes go to one
   copy in place (backed up first when no later mirror holds the file) and are copied into the
   other mirrors afterwards; copies are created, removed and re-keyed in all mirrors together. */
#include "sdk/win_lib/ozv2/ozv-vfs/mirrorfs-internal.h"


void mirrorfs_mirror_init(mirrorfs_mirror* m)
{
    m->count = 0;
    m->buffer_size = 4096;
    m->log = 0;
    m->debug = 0;
}

int32_t mirrorfs_mirror_add(mirrorfs_mirror* m, const char* path)
{
    if (m->count >= MIRROR_MAX)
        return VFS_ERR(SC_NOMEM);
    size_t n = strlen(path);
    if (n > MIRROR_PATH_MAX)
        return VFS_ERR(SC_NAMETOOLONG);
    uint8_t description[196];
    memset(description, 0, sizeof description);
    uint32_t length = (uint32_t)n;
    memcpy(description, &length, 4);
    memcpy(description + 4, path, n);
    int32_t r = mirror_device_setup(&m->devices[m->count], description);
    if (r < 0)
    {
        mirror_device_teardown(&m->devices[m->count]);
        return r;
    }
    return m->count++;
}

void mirrorfs_mirror_remove_all(mirrorfs_mirror* m)
{
    while (m->count > 0)
        mirror_device_teardown(&m->devices[--m->count]);
}

static int device_index(const mirrorfs_mirror* m, const mirror_device_record* device)
{
    return (int)(device - m->devices);
}

int32_t mirrorfs_mirror_find(mirrorfs_mirror* m, const mirrorfs_pristine_path* path, int first)
{
    for (int i = first; i < m->count; ++i)
    {
        mirrorfs_pristine_file probe;
        int32_t r = mirrorfs_pristine_file_open(&probe, &m->devices[i], path, OZV_O_RDONLY, m->buffer_size);
        if (r == 1)
            mirrorfs_pristine_file_close(&probe);
        if (r >= 0)
            return i;
    }
    return VFS_ERR(SC_NOENT);
}

int32_t mirrorfs_mirror_exists(mirrorfs_mirror* m, const mirrorfs_pristine_path* path)
{
    return mirrorfs_mirror_find(m, path, 0);
}

int32_t mirrorfs_mirror_open_first(mirrorfs_mirror* m, mirrorfs_pristine_file* f, const mirrorfs_pristine_path* path,
                                   uint32_t flags)
{
    for (int i = 0; i < m->count; ++i)
        if (mirrorfs_pristine_file_open(f, &m->devices[i], path, flags, m->buffer_size) == 1)
            return i;
    return VFS_ERR(SC_NOENT);
}

int32_t mirrorfs_mirror_create_file(mirrorfs_mirror* m, mirrorfs_pristine_file* f,
                                    const mirrorfs_pristine_path* path, uint32_t flags)
{
    for (int i = 0; i < m->count; ++i)
        if (mirrorfs_pristine_file_create(f, &m->devices[i], path, flags, m->buffer_size, 0) >= 0)
        {
            mirrorfs_pristine_file_remove_temp(&m->devices[i], path);
            return i;
        }
    return VFS_ERR(SC_IO);
}

/* A file opened in place for writing is backed up to its temporary name when no later mirror
   holds it, so that an interrupted change can be undone. */
static void mirrorfs_mirror_protect(mirrorfs_mirror* m, mirrorfs_pristine_file* f, int index)
{
    if (mirrorfs_mirror_find(m, &f->path, index + 1) >= 0)
        return;
    mirrorfs_pristine_file_backup(f);
}

int32_t mirrorfs_mirror_open_pristine_file(mirrorfs_mirror* m, mirrorfs_pristine_file* f,
                                           const mirrorfs_pristine_path* path, uint32_t flags)
{
    if ((flags & 2u) == 0)
        return mirrorfs_mirror_open_first(m, f, path, flags & ~(uint32_t)0xB0u);
    uint32_t mode = flags & (OZV_O_CREAT | OZV_O_TRUNC | OZV_O_EXCL);
    int32_t r;
    switch (mode)
    {
    case 0:
    case OZV_O_EXCL:
    case OZV_O_CREAT:
        r = mirrorfs_mirror_open_first(m, f, path, flags);
        if (r >= 0)
        {
            mirrorfs_mirror_protect(m, f, r);
            return r;
        }
        return mode == OZV_O_CREAT ? mirrorfs_mirror_create_file(m, f, path, flags) : r;
    case OZV_O_TRUNC:
    case OZV_O_TRUNC | OZV_O_EXCL:
        if (mirrorfs_mirror_find(m, path, 0) < 0)
            return VFS_ERR(SC_NOENT);
        return mirrorfs_mirror_create_file(m, f, path, flags);
    case OZV_O_CREAT | OZV_O_TRUNC:
        mirrorfs_mirror_find(m, path, 0);
        return mirrorfs_mirror_create_file(m, f, path, flags);
    default: /* create and exclusive, with or without truncate */
        if (mirrorfs_mirror_find(m, path, 0) >= 0)
            return VFS_ERR(SC_EXIST);
        return mirrorfs_mirror_create_file(m, f, path, flags);
    }
}

uint32_t mirrorfs_mirror_replicate(mirrorfs_mirror* m, mirrorfs_pristine_file* f)
{
    uint32_t mask = 0;
    int own = device_index(m, f->device);
    for (int i = 0; i < m->count; ++i)
        if (i != own && mirrorfs_pristine_file_replicate(f, &m->devices[i]) > 0)
            mask |= 1u << i;
    return mask;
}

uint32_t mirrorfs_mirror_remove(mirrorfs_mirror* m, const mirrorfs_pristine_path* path)
{
    uint32_t mask = 0;
    for (int i = 0; i < m->count; ++i)
    {
        int32_t r = mirrorfs_pristine_file_remove(&m->devices[i], path);
        if (r >= 0)
            mask |= 1u << i;
        else if (r != VFS_ERR(SC_NOENT))
            mask |= 0x80000000u;
    }
    return mask;
}

int32_t mirrorfs_mirror_stat(mirrorfs_mirror* m, const mirrorfs_pristine_path* path, ozv_stat* st)
{
    mirrorfs_pristine_file f;
    int32_t index = mirrorfs_mirror_open_first(m, &f, path, OZV_O_RDONLY);
    if (index < 0)
        return index;
    int32_t r = mirrorfs_pristine_file_fstat(&f, st) == 1 ? index : VFS_ERR(SC_IO);
    mirrorfs_pristine_file_close(&f);
    return r;
}

int32_t mirrorfs_mirror_copy_as(mirrorfs_mirror* m, const mirrorfs_pristine_path* from,
                                const mirrorfs_pristine_path* to)
{
    mirrorfs_pristine_file f;
    int32_t source = mirrorfs_mirror_open_first(m, &f, from, OZV_O_RDONLY);
    if (source < 0)
        return source;
    uint32_t mask = 0;
    int32_t error = 0;
    for (int i = 0; i <= m->count; ++i)
    {
        int device = i < m->count ? i : source;
        if (i < m->count && i == source)
            continue;
        int32_t r = mirrorfs_pristine_file_copy_as(&f, &m->devices[device], to);
        if (r > 0)
            mask |= 1u << device;
        else if (r < 0 && error == 0)
            error = r;
    }
    mirrorfs_pristine_file_close(&f);
    return mask != 0 ? (int32_t)mask : (error < 0 ? error : 0);
}
