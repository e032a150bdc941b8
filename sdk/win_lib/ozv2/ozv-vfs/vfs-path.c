/* Canonical paths: "." and ".." resolved, runs of "/" folded, at most 64 components and 255
   characters (127 for mount keys), with the running hash of every depth so that the mount index
   can be searched from the deepest prefix up. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-string.h"

static char g_current[VFS_PATH_MAX] = "/";

void vfs_current_dir(char out[VFS_PATH_MAX])
{
    vfs_lock();
    memcpy(out, g_current, VFS_PATH_MAX);
    vfs_unlock();
}

void vfs_current_dir_reset(void);
void vfs_current_dir_reset(void)
{
    ozv_strlcpy(g_current, "/", sizeof g_current);
}

static int allowed(int c)
{
    if (c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return 1;
    switch (c)
    {
    case '$':
    case '+':
    case '-':
    case '.':
    case '/':
    case ':':
    case '@':
    case '_':
    case '~':
        return 1;
    default:
        return 0;
    }
}

static uint32_t hash_component(uint32_t h, const char* text, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i)
        h = h * 31u + (uint32_t)(int32_t)(signed char)text[i];
    return h;
}

/* Adds the components of one text to the path. */
static int32_t add_text(vfs_path* out, const char* text, uint32_t limit)
{
    const char* p = text;
    for (;;)
    {
        while (*p == '/')
            ++p;
        if (*p == '\0')
            return 0;
        const char* start = p;
        while (*p != '\0' && *p != '/')
        {
            if (!allowed((uint8_t)*p))
                return VFS_ERR(SC_INVAL);
            ++p;
        }
        uint32_t n = (uint32_t)(p - start);
        if (n == 1 && start[0] == '.')
            continue;
        if (n == 2 && start[0] == '.' && start[1] == '.')
        {
            if (out->depth > 0)
            {
                char* slash = ozv_strrchr(out->text, '/');
                *slash = '\0';
                out->length = (uint16_t)(slash - out->text);
                --out->depth;
            }
            continue;
        }
        if (out->depth >= VFS_DEPTH_MAX || (uint32_t)out->length + 1u + n > limit - 1u)
            return VFS_ERR(SC_NAMETOOLONG);
        out->text[out->length] = '/';
        memcpy(out->text + out->length + 1, start, n);
        out->length = (uint16_t)(out->length + 1 + n);
        out->text[out->length] = '\0';
        out->hash[out->depth + 1] = hash_component(out->hash[out->depth], start, n);
        ++out->depth;
    }
}

int32_t vfs_path_canonicalize(vfs_path* out, const char* prefix, const char* path, uint32_t limit)
{
    out->length = 0;
    out->depth = 0;
    out->hash[0] = 0;
    out->text[0] = '\0';
    for (const char* p = path; *p != '\0'; ++p)
        if (!allowed((uint8_t)*p))
            return VFS_ERR(SC_INVAL);
    int32_t r = 0;
    if (prefix != NULL && prefix[0] != '\0' && path[0] != '/')
        r = add_text(out, prefix, limit);
    if (r >= 0)
        r = add_text(out, path, limit);
    if (r < 0)
        return r;
    if (out->length == 0)
    {
        out->text[0] = '/';
        out->text[1] = '\0';
        out->length = 1;
    }
    return (int32_t)((uint32_t)out->length | ((uint32_t)out->depth << 16));
}

void vfs_path_rehash(vfs_path* path)
{
    path->hash[0] = 0;
    uint32_t depth = 0;
    const char* p = path->text;
    while (*p == '/' && p[1] != '\0')
    {
        const char* start = ++p;
        while (*p != '\0' && *p != '/')
            ++p;
        path->hash[depth + 1] = hash_component(path->hash[depth], start, (uint32_t)(p - start));
        ++depth;
    }
    path->depth = (uint16_t)depth;
}

int32_t vfs_path_append(vfs_path* path, const char* name)
{
    uint32_t n = (uint32_t)strlen(name);
    if (n == 0)
        return 0;
    uint32_t at = path->depth == 0 ? 0u : path->length;
    if (path->depth >= VFS_DEPTH_MAX || path->length >= 254 || at + 1u + n > 255u)
        return VFS_ERR(SC_NAMETOOLONG);
    path->text[at] = '/';
    memcpy(path->text + at + 1, name, n);
    path->length = (uint16_t)(at + 1 + n);
    path->text[path->length] = '\0';
    path->hash[path->depth + 1] = hash_component(path->hash[path->depth], name, n);
    ++path->depth;
    return (int32_t)n;
}

const char* vfs_path_remove(vfs_path* path)
{
    if (path->depth <= 1)
    {
        path->text[0] = '/';
        path->text[1] = '\0';
        path->length = 1;
        path->depth = 0;
        return path->text;
    }
    char* slash = ozv_strrchr(path->text, '/');
    *slash = '\0';
    path->length = (uint16_t)(slash - path->text);
    --path->depth;
    return slash + 1;
}
