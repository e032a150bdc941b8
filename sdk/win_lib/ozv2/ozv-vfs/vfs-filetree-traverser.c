/* The directory-tree walker: depth first below the public API, on mount points, canonical paths
   and driver operations, so that it crosses mount points and hands its callbacks what a driver
   call needs: entering a directory (pre-order), each other entry, leaving a directory
   (post-order). */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

typedef struct walker_level
{
    vfs_file dir;
    uint8_t opened;
    vfs_mountpoint* mp;
} walker_level;

typedef struct filetree_walker
{
    walker_level levels[VFS_DEPTH_MAX];
    uint32_t depth;
    ozv_stat st;
    vfs_path scratch;
    char inner[VFS_PATH_MAX];
    char name[VFS_PATH_MAX];
    vfs_mountpoint* root;
    vfs_path walk;
} filetree_walker;

enum
{
    STEP_VISIT,
    STEP_LEAVE,
    STEP_NEXT,
    STEP_DONE
};

/* Resolves the walk path into the scratch copy: the entry's mount point (a use taken) and its
   inner path. */
static int32_t resolve_entry(filetree_walker* w, vfs_mountpoint** mp)
{
    w->scratch = w->walk;
    const char* rest;
    int32_t r = vfs_mountpoint_resolve(&w->scratch, mp, &rest);
    if (r < 0)
        return r;
    if ((r = vfs_conv_inner(*mp, rest, w->inner)) < 0)
    {
        vfs_mountpoint_release(*mp);
        *mp = NULL;
    }
    return r;
}

static int32_t filetree_visit(filetree_walker* w, filetree_dir_fn on_enter_dir, filetree_file_fn on_file,
                              void* user, int* step)
{
    int32_t r = vfs_path_append(&w->walk, w->name);
    if (r < 0)
        return r;
    if (w->depth >= VFS_DEPTH_MAX)
        return VFS_ERR(SC_NAMETOOLONG);
    walker_level* level = &w->levels[w->depth++];
    level->opened = 0;
    level->mp = NULL;
    if ((r = resolve_entry(w, &level->mp)) < 0)
        return r;
    memset(&w->st, 0, sizeof w->st);
    if (level->mp->fs->ops.lstat(level->mp->work, w->inner, &w->st) != 1)
        return VFS_ERR(SC_NOENT);
    if (w->st.type != OZV_STAT_DIRECTORY)
    {
        r = on_file != NULL ? on_file(w->root, &w->walk, level->mp, &w->scratch, w->inner, &w->st, user) : 1;
        *step = STEP_LEAVE;
        return r < 0 ? r : 0;
    }
    r = on_enter_dir != NULL ? on_enter_dir(w->root, &w->walk, level->mp, &w->scratch, w->inner, user) : 1;
    if (r < 0)
        return r;
    if (r == 0)
    {
        *step = STEP_LEAVE;
        return 0;
    }
    if ((r = vfs_dir_open_raw(&level->dir, level->mp, w->inner)) < 0)
        return r;
    level->opened = 1;
    *step = STEP_NEXT;
    return 0;
}

static int32_t filetree_leave(filetree_walker* w, filetree_dir_fn on_leave_dir, void* user, int* step)
{
    walker_level* level = &w->levels[--w->depth];
    int32_t r = 0;
    if (level->opened)
    {
        vfs_dir_close_raw(&level->dir);
        level->opened = 0;
        w->scratch = w->walk;
        if (vfs_conv_inner(level->mp, vfs_mountpoint_rest(level->mp, &w->scratch), w->inner) >= 0 &&
            on_leave_dir != NULL)
            r = on_leave_dir(w->root, &w->walk, level->mp, &w->scratch, w->inner, user);
    }
    vfs_mountpoint_release(level->mp);
    level->mp = NULL;
    vfs_path_remove(&w->walk);
    w->scratch = w->walk;
    if (r < 0)
        return r;
    *step = w->depth == 0 ? STEP_DONE : STEP_NEXT;
    return 0;
}

static void filetree_next_entry(filetree_walker* w, int* step)
{
    walker_level* level = &w->levels[w->depth - 1];
    for (;;)
    {
        const char* name = vfs_dir_read_raw(&level->dir);
        if (name == NULL)
        {
            *step = STEP_LEAVE;
            return;
        }
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        ozv_strlcpy(w->name, name, sizeof w->name);
        *step = STEP_VISIT;
        return;
    }
}

static void filetree_cleanup(filetree_walker* w)
{
    for (uint32_t i = 0; i < w->depth; ++i)
    {
        if (w->levels[i].opened)
            vfs_dir_close_raw(&w->levels[i].dir);
        vfs_mountpoint_release(w->levels[i].mp);
    }
    vfs_mountpoint_release(w->root);
    ozv_gheap_free(w);
}

int32_t filetree_traverse(const char* path, filetree_dir_fn on_enter_dir, filetree_file_fn on_file,
                          filetree_dir_fn on_leave_dir, void* user)
{
    filetree_walker* w = (filetree_walker*)ozv_gheap_alloc(NULL, sizeof(filetree_walker), 16);
    if (w == NULL)
        return VFS_ERR(SC_NOMEM);
    memset(w, 0, sizeof *w);
    char cwd[VFS_PATH_MAX];
    vfs_current_dir(cwd);
    int32_t r = vfs_path_canonicalize(&w->walk, cwd, path, VFS_PATH_MAX);
    if (r >= 0)
    {
        w->scratch = w->walk;
        const char* rest;
        r = vfs_mountpoint_resolve(&w->scratch, &w->root, &rest);
    }
    int step = STEP_VISIT;
    while (r >= 0 && step != STEP_DONE)
    {
        if (step == STEP_VISIT)
            r = filetree_visit(w, on_enter_dir, on_file, user, &step);
        else if (step == STEP_LEAVE)
            r = filetree_leave(w, on_leave_dir, user, &step);
        else
            filetree_next_entry(w, &step);
    }
    filetree_cleanup(w);
    return r < 0 ? r : 0;
}
