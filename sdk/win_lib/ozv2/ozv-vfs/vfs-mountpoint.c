/* Mount points and links: a pool of records hashed into an index of 64 depth rows of 8 chains, the
   longest-prefix resolution of every path (following at most link_limit links), and the mount and
   unmount operations. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

static struct
{
    int32_t pool;
    uint32_t link_limit;
    vfs_mountpoint* index[VFS_DEPTH_MAX][8];
} g;

uint8_t* vfs_mountpoint_pool_create(uint8_t* memory, uint32_t count, uint32_t link_limit)
{
    g.pool = ozv_array_create(sizeof(vfs_mountpoint), count, memory, 8);
    if (g.pool <= 0)
        ozv_log_fatal("vfs", "cannot create mount-point pool");
    memset(g.index, 0, sizeof g.index);
    g.link_limit = link_limit;
    size_t used = ozv_array_memsize(sizeof(vfs_mountpoint), count, 8);
    return memory + ((used + 15u) & ~(size_t)15u);
}

void vfs_mountpoint_pool_destroy(void)
{
    if (g.pool > 0)
        ozv_array_destroy(g.pool);
    g.pool = 0;
}

static int32_t make_key(vfs_mount_key* key, const char* mntpoint)
{
    vfs_path path;
    int32_t r = vfs_path_canonicalize(&path, NULL, mntpoint, VFS_KEY_MAX);
    if (r < 0)
        return r;
    key->hash = path.hash[path.depth];
    key->length = path.length;
    key->depth = path.depth;
    memcpy(key->text, path.text, (size_t)path.length + 1u);
    return 0;
}

static vfs_mountpoint** chain_of(const vfs_mount_key* key)
{
    return &g.index[key->depth][key->hash & 7u];
}

static vfs_mountpoint* find_exact_locked(const vfs_mount_key* key, int active_only)
{
    for (vfs_mountpoint* mp = *chain_of(key); mp != NULL; mp = mp->next)
    {
        if (active_only && (mp->key.length & VFS_KEY_INACTIVE) != 0)
            continue;
        if (mp->key.depth == key->depth && mp->key.hash == key->hash &&
            (mp->key.length & ~VFS_KEY_INACTIVE) == key->length && strcmp(mp->key.text, key->text) == 0)
            return mp;
    }
    return NULL;
}

static void chain_locked(vfs_mountpoint* mp)
{
    vfs_mountpoint** head = chain_of(&mp->key);
    mp->prev = NULL;
    mp->next = *head;
    if (*head != NULL)
        (*head)->prev = mp;
    *head = mp;
}

static void unchain_locked(vfs_mountpoint* mp)
{
    if (mp->prev != NULL)
        mp->prev->next = mp->next;
    else
        *chain_of(&mp->key) = mp->next;
    if (mp->next != NULL)
        mp->next->prev = mp->prev;
}

static void unchain_and_release(vfs_mountpoint* mp)
{
    vfs_lock();
    unchain_locked(mp);
    ozv_array_free(g.pool, mp);
    vfs_unlock();
}

/* The descriptor destructor of a mount point. */
static int32_t mountpoint_destroy(void* object)
{
    vfs_mountpoint* mp = (vfs_mountpoint*)object;
    if (mp->fs != NULL)
    {
        mp->fs->ops.umount(mp->work);
        vfs_filesys_release(mp->fs);
    }
    vfs_work_free(mp->work);
    mp->work = NULL;
    unchain_and_release(mp);
    return 0;
}

static int32_t refuse(const char* message)
{
    ozv_log_warning("vfs", "%s", message);
    return VFS_ERR(SC_INVAL);
}

int32_t ozv_fs_mount(const char* mntpoint, const char* fsroot, const char* fstype, const char* options)
{
    if (mntpoint == NULL)
        return refuse("mount: mntpoint==NULL");
    if (fsroot == NULL)
        return refuse("mount: fsroot==NULL");
    if (fstype == NULL)
        return refuse("mount: fstype==NULL");
    if (fstype[0] == '\0')
        return refuse("mount: fstype==\"\"");
    vfs_mount_key key;
    int32_t r = make_key(&key, mntpoint);
    if (r < 0)
        return r;
    int is_link = strcmp(fstype, "link") == 0;
    vfs_path target;
    vfs_filesys* fs = NULL;
    if (is_link)
    {
        if ((r = vfs_path_canonicalize(&target, NULL, fsroot, VFS_PATH_MAX)) < 0)
            return r;
        r = 0;
    }
    else if ((fs = vfs_filesys_acquire(fstype)) == NULL)
        return VFS_ERR(SC_NODEV);
    int32_t desc = ozv_desc_alloc(OZV_DTYPE_MOUNTPOINT, NULL, NULL);
    if (desc <= 0)
    {
        if (fs != NULL)
            vfs_filesys_release(fs);
        return VFS_ERR(SC_NOMEM);
    }
    vfs_mountpoint* mp = NULL;
    vfs_lock();
    if (find_exact_locked(&key, 0) != NULL)
        r = VFS_ERR(SC_EXIST);
    else if ((mp = (vfs_mountpoint*)ozv_array_alloc(g.pool)) == NULL)
        r = VFS_ERR(SC_NOMEM);
    else
    {
        memset(mp, 0, sizeof *mp);
        mp->key = key;
        mp->key.length |= VFS_KEY_INACTIVE;
        chain_locked(mp);
    }
    vfs_unlock();
    if (r == 0)
    {
        mp->fs = fs;
        mp->desc = desc;
        if (is_link)
            mp->target = target;
        else
        {
            ozv_strlcpy(mp->fsroot, fsroot, sizeof mp->fsroot);
            mp->work = vfs_work_alloc(fs->mountpoint_worksize, fs->work, NULL);
            if (mp->work == NULL)
                r = VFS_ERR(SC_NOMEM);
            else
                r = fs->ops.mount(mp->work, key.text, fsroot, options);
        }
        if (r >= 0)
        {
            vfs_lock();
            mp->key.length &= (uint16_t)~VFS_KEY_INACTIVE;
            vfs_unlock();
            ozv_desc_bind(desc, mountpoint_destroy, mp);
            return desc;
        }
        vfs_work_free(mp->work);
        unchain_and_release(mp);
    }
    if (fs != NULL)
        vfs_filesys_release(fs);
    ozv_desc_free(desc);
    return r;
}

/* Marks a mount point inactive and frees its descriptor unless it is in use. */
static int32_t umount_locked_checked(vfs_mountpoint* mp)
{
    if (mp->uses > 0)
    {
        vfs_unlock();
        return VFS_ERR(SC_BUSY);
    }
    if (mp->uses < 0)
    {
        vfs_unlock();
        return VFS_ERR(SC_NODEV);
    }
    mp->key.length |= VFS_KEY_INACTIVE;
    int32_t desc = mp->desc;
    vfs_unlock();
    ozv_desc_free(desc);
    return 0;
}

int32_t ozv_fs_umount(const char* mntpoint)
{
    if (mntpoint == NULL)
        return refuse("umount: mntpoint==NULL");
    vfs_mount_key key;
    int32_t r = make_key(&key, mntpoint);
    if (r < 0)
        return r;
    vfs_lock();
    vfs_mountpoint* mp = find_exact_locked(&key, 1);
    if (mp == NULL)
    {
        vfs_unlock();
        return VFS_ERR(SC_NODEV);
    }
    return umount_locked_checked(mp);
}

int32_t ozv_fs_umount_by_desc(int32_t desc)
{
    void* object;
    if (!ozv_desc_checked(desc, OZV_DTYPE_MOUNTPOINT, "vfs", "umount_by_desc", "%s: desc %08x != OZV_DTYPE_MOUNTPOINT",
                          "%s: invalid desc %08x", &object))
        return VFS_ERR(SC_BADF);
    vfs_lock();
    vfs_mountpoint* mp = (vfs_mountpoint*)object;
    if ((mp->key.length & VFS_KEY_INACTIVE) != 0 || mp->desc != desc)
    {
        vfs_unlock();
        return VFS_ERR(SC_NODEV);
    }
    return umount_locked_checked(mp);
}

/* ---- Resolution ---- */

/* Length of the path's prefix of d components. */
static uint32_t prefix_length(const vfs_path* path, uint32_t d)
{
    if (d == 0)
        return 1;
    uint32_t seen = 0;
    for (uint32_t i = 0; i < path->length; ++i)
        if (path->text[i] == '/' && ++seen == d + 1)
            return i;
    return path->length;
}

int32_t vfs_mountpoint_resolve_locked(vfs_path* path, vfs_mountpoint** out, const char** rest)
{
    uint32_t budget = g.link_limit;
    for (;;)
    {
        vfs_mountpoint* found = NULL;
        uint32_t d = path->depth < VFS_DEPTH_MAX ? path->depth : VFS_DEPTH_MAX - 1;
        for (;; --d)
        {
            uint32_t length = prefix_length(path, d);
            for (vfs_mountpoint* mp = g.index[d][path->hash[d] & 7u]; mp != NULL && found == NULL; mp = mp->next)
            {
                if ((mp->key.length & VFS_KEY_INACTIVE) != 0 || mp->key.depth != d || mp->key.hash != path->hash[d])
                    continue;
                if (d == 0 || (mp->key.length == length && memcmp(mp->key.text, path->text, length) == 0 &&
                               (path->text[length] == '/' || path->text[length] == '\0')))
                    found = mp;
            }
            if (found != NULL || d == 0)
                break;
        }
        if (found == NULL)
            return VFS_ERR(SC_NODEV);
        uint32_t key_length = found->key.length;
        if (found->fs == NULL)
        {
            if (budget == 0)
                return VFS_ERR(SC_LOOP);
            --budget;
            const char* tail = d == 0 ? path->text : path->text + key_length;
            if (d == 0 && tail[0] == '/' && tail[1] == '\0')
                tail = "";
            char text[VFS_PATH_MAX * 2];
            const vfs_path* target = &found->target;
            size_t n = target->depth == 0 ? 0u : target->length;
            memcpy(text, target->text, n);
            size_t tl = strlen(tail);
            if (n + tl > VFS_PATH_MAX - 1)
                return VFS_ERR(SC_NAMETOOLONG);
            memcpy(text + n, tail, tl + 1);
            if (n + tl == 0)
            {
                text[0] = '/';
                text[1] = '\0';
                tl = 1;
            }
            memcpy(path->text, text, n + tl + 1);
            path->length = (uint16_t)(n + tl);
            vfs_path_rehash(path);
            if (path->depth > VFS_DEPTH_MAX - 1)
                return VFS_ERR(SC_NAMETOOLONG);
            continue;
        }
        if (found->uses + 1 < 0)
            return VFS_ERR(SC_BUSY);
        ++found->uses;
        *out = found;
        if (d == 0)
            *rest = path->text;
        else
            *rest = path->text[key_length] == '\0' ? "/" : path->text + key_length;
        return 0;
    }
}

int32_t vfs_mountpoint_resolve(vfs_path* path, vfs_mountpoint** out, const char** rest)
{
    vfs_lock();
    int32_t r = vfs_mountpoint_resolve_locked(path, out, rest);
    vfs_unlock();
    return r;
}

void vfs_mountpoint_release(vfs_mountpoint* mp)
{
    if (mp == NULL)
        return;
    vfs_lock();
    --mp->uses;
    vfs_unlock();
}

int32_t vfs_conv_inner(vfs_mountpoint* mp, const char* rest, char inner[VFS_PATH_MAX])
{
    inner[0] = '\0';
    return mp->fs->ops.conv_path_inner(mp->work, mp->fsroot, rest, inner, VFS_PATH_MAX);
}

int32_t vfs_resolve_inner(const char* path, vfs_mountpoint** out, char inner[VFS_PATH_MAX])
{
    char cwd[VFS_PATH_MAX];
    vfs_current_dir(cwd);
    vfs_path canonical;
    int32_t r = vfs_path_canonicalize(&canonical, cwd, path, VFS_PATH_MAX);
    if (r < 0)
        return r;
    const char* rest;
    vfs_mountpoint* mp;
    if ((r = vfs_mountpoint_resolve(&canonical, &mp, &rest)) < 0)
        return r;
    if ((r = vfs_conv_inner(mp, rest, inner)) < 0)
    {
        vfs_mountpoint_release(mp);
        return r;
    }
    *out = mp;
    return 0;
}

/* ---- Mount points outside the pool ---- */

int32_t vfs_mountpoint_init_fixed(vfs_mountpoint* mp, vfs_filesys* fs)
{
    memset(mp, 0, sizeof *mp);
    mp->fs = fs;
    mp->work = vfs_work_alloc(fs->mountpoint_worksize, fs->work, NULL);
    if (mp->work == NULL)
        return VFS_ERR(SC_NOMEM);
    int32_t r = fs->ops.mount(mp->work, "", "", NULL);
    if (r < 0)
    {
        vfs_work_free(mp->work);
        mp->work = NULL;
    }
    return r;
}

void vfs_mountpoint_fini_fixed(vfs_mountpoint* mp)
{
    if (mp->work == NULL)
        return;
    mp->fs->ops.umount(mp->work);
    vfs_work_free(mp->work);
    mp->work = NULL;
}

int32_t vfs_mountpoint_unlink(vfs_mountpoint* mp, const char* inner)
{
    return mp->fs->ops.unlink(mp->work, inner);
}

int32_t vfs_mountpoint_rmdir(vfs_mountpoint* mp, const char* inner)
{
    return mp->fs->ops.rmdir(mp->work, inner);
}

const char* vfs_mountpoint_rest(const vfs_mountpoint* mp, const vfs_path* path)
{
    uint32_t length = mp->key.length & ~VFS_KEY_INACTIVE;
    if (mp->key.depth == 0)
        return path->text;
    return path->text[length] == '\0' ? "/" : path->text + length;
}
