/* Path keys of the mirror name space: an absolute text of at most 63 characters with its
   component ends, keyed by the SHA-1 of its 64-byte zero-padded text. */
#include "sdk/win_lib/ozv2/ozv-vfs/mirrorfs-internal.h"

static int32_t finalise(mirrorfs_pristine_path* p)
{
    memset(p->text + p->length, 0, sizeof p->text - p->length);
    if (ozv_mdigest_calc(OZV_MDIGEST_SHA1, p->text, sizeof p->text, p->digest, sizeof p->digest) == 0)
        return VFS_ERR(SC_NOMEM);
    return p->length;
}

int32_t mirrorfs_pristine_path_parse(mirrorfs_pristine_path* p, const char* text)
{
    memset(p, 0, sizeof *p);
    if (text == NULL || text[0] != '/')
        return VFS_ERR(SC_INVAL);
    p->text[0] = '/';
    p->ends[0] = 1;
    uint32_t n = 1, depth = 0;
    for (const char* c = text + 1; *c != '\0'; ++c)
    {
        if (n >= 63)
            return VFS_ERR(SC_NAMETOOLONG);
        p->text[n++] = *c;
        if (*c == '/')
        {
            if (depth + 1 >= sizeof p->ends)
                return VFS_ERR(SC_NAMETOOLONG);
            p->ends[++depth] = (uint8_t)n;
        }
    }
    p->length = (uint16_t)n;
    if (n > 1 && p->text[n - 1] != '/')
    {
        if (depth + 1 >= sizeof p->ends)
            return VFS_ERR(SC_NAMETOOLONG);
        p->ends[++depth] = (uint8_t)n;
    }
    p->depth = (uint16_t)depth;
    return finalise(p);
}

int mirrorfs_pristine_path_is_dir(const mirrorfs_pristine_path* p)
{
    return p->text[p->length - 1] == '/';
}

int32_t mirrorfs_pristine_path_toggle(const mirrorfs_pristine_path* p, mirrorfs_pristine_path* result)
{
    *result = *p;
    if (p->depth == 0)
        return 0;
    if (mirrorfs_pristine_path_is_dir(p))
        --result->length;
    else
    {
        if (p->length >= 63)
            return VFS_ERR(SC_NOENT);
        result->text[result->length++] = '/';
    }
    return finalise(result);
}

int32_t mirrorfs_pristine_path_truncate(const mirrorfs_pristine_path* p, mirrorfs_pristine_path* result, uint32_t k)
{
    *result = *p;
    if (k > p->depth)
        k = p->depth;
    result->depth = (uint16_t)k;
    result->length = p->ends[k];
    if (k < p->depth && result->text[result->length - 1] != '/')
        result->text[result->length++] = '/';
    return finalise(result);
}

int32_t mirrorfs_pristine_path_parent(const mirrorfs_pristine_path* p, mirrorfs_pristine_path* result)
{
    return mirrorfs_pristine_path_truncate(p, result, p->depth > 0 ? p->depth - 1u : 0u);
}

int32_t mirrorfs_pristine_path_name(const mirrorfs_pristine_path* p, char* buffer, int32_t size)
{
    if (p->depth == 0)
    {
        if (size < 2)
            return VFS_ERR(SC_NAMETOOLONG);
        buffer[0] = '/';
        buffer[1] = '\0';
        return 1;
    }
    uint32_t start = p->ends[p->depth - 1];
    uint32_t end = p->length;
    if (p->text[end - 1] == '/')
        --end;
    uint32_t n = end - start;
    if ((int32_t)n + 1 > size)
        return VFS_ERR(SC_NAMETOOLONG);
    memcpy(buffer, p->text + start, n);
    buffer[n] = '\0';
    return (int32_t)n;
}

int mirrorfs_pristine_path_same_parent(const mirrorfs_pristine_path* a, const mirrorfs_pristine_path* b)
{
    if (a->depth == 0 && b->depth == 0)
        return 0;
    if (a->depth == 0 || a->depth != b->depth)
        return -1;
    uint32_t end = a->ends[a->depth - 1];
    if (end != b->ends[b->depth - 1] || memcmp(a->text, b->text, end) != 0)
        return -1;
    return 1;
}

int mirrorfs_pristine_path_equal(const mirrorfs_pristine_path* a, const mirrorfs_pristine_path* b)
{
    return a->length == b->length && memcmp(a->text, b->text, a->length) == 0;
}
