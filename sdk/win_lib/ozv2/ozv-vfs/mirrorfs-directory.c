/* Name-space operations of the mirror file system on directories: open, create and remove. A
   directory is its listing, kept under the directory form of its path. */
#include "sdk/win_lib/ozv2/ozv-vfs/mirrorfs-internal.h"

/* 0 for the root (no parent listing opened), 1 with the parent listing open, or a code. */
static int32_t mirrorfs_directory_prepare(mirrorfs_mirror* m, const char* text, mirrorfs_pristine_path* dir,
                                          mirrorfs_entry_file* parent)
{
    mirrorfs_pristine_path path, up;
    int32_t r = mirrorfs_pristine_path_parse(&path, text);
    if (r < 0)
        return r;
    if (mirrorfs_pristine_path_is_dir(&path))
        *dir = path;
    else if (mirrorfs_pristine_path_toggle(&path, dir) < 0)
        return VFS_ERR(SC_NAMETOOLONG);
    if (dir->depth == 0)
        return 0;
    mirrorfs_pristine_path file;
    if (mirrorfs_pristine_path_toggle(dir, &file) >= 0 && mirrorfs_mirror_exists(m, &file) >= 0)
        return VFS_ERR(SC_NOTDIR);
    if ((r = mirrorfs_pristine_path_parent(dir, &up)) < 0)
        return r;
    if ((r = mirrorfs_entry_file_open(parent, m, &up)) < 0)
        return r;
    return 1;
}

int32_t mirrorfs_opendir(mirrorfs_mirror* m, const char* text, mirrorfs_entry_file* listing)
{
    memset(listing, 0, sizeof *listing);
    mirrorfs_pristine_path dir;
    mirrorfs_entry_file parent;
    int32_t r = mirrorfs_directory_prepare(m, text, &dir, &parent);
    if (r < 0)
        return r;
    if (r == 0)
        return mirrorfs_entry_file_open(listing, m, &dir);
    r = mirrorfs_entry_file_find(&parent, &dir);
    if (r == 1)
    {
        r = mirrorfs_entry_file_open(listing, m, &dir);
        if (r < 0)
        {
            MIRRORFS_REPAIR(m, "opendir: entry %s/ exists, but file does not exist. remove entry.", text);
            mirrorfs_entry_file_remove(&parent, &dir);
        }
    }
    else if (r == 0)
        r = VFS_ERR(SC_NOENT);
    r = mirrorfs_close_parent(&parent, r < 0 ? r : 0);
    if (r < 0 && listing->mirror != NULL)
    {
        mirrorfs_entry_file_close(listing);
        memset(listing, 0, sizeof *listing);
    }
    return r;
}

int32_t mirrorfs_mkdir(mirrorfs_mirror* m, const char* text)
{
    mirrorfs_pristine_path dir;
    mirrorfs_entry_file parent;
    int32_t r = mirrorfs_directory_prepare(m, text, &dir, &parent);
    if (r < 0)
        return r;
    if (r == 0)
        return VFS_ERR(SC_EXIST);
    r = mirrorfs_entry_file_add(&parent, &dir);
    if (r == 1)
    {
        r = mirrorfs_entry_file_create_dir(m, &dir, 1);
        if (r == VFS_ERR(SC_EXIST))
        {
            MIRRORFS_REPAIR(m, "mkdir: entry %s/ does not exist, but file exists. truncate file.", text);
            r = mirrorfs_entry_file_create_dir(m, &dir, 0);
            if (r < 0)
                parent.modified = 0;
        }
    }
    else if (r == 0)
        r = VFS_ERR(SC_EXIST);
    return mirrorfs_close_parent(&parent, r < 0 ? r : 0);
}

/* 1 when the directory's listing has no records, 0 when it has, or the open's code. */
static int32_t mirrorfs_directory_is_empty(mirrorfs_mirror* m, const mirrorfs_pristine_path* dir)
{
    mirrorfs_entry_file listing;
    int32_t r = mirrorfs_entry_file_open(&listing, m, dir);
    if (r < 0)
        return r;
    r = mirrorfs_entry_file_is_empty(&listing);
    mirrorfs_entry_file_close(&listing);
    return r;
}

int32_t mirrorfs_rmdir(mirrorfs_mirror* m, const char* text)
{
    mirrorfs_pristine_path dir;
    mirrorfs_entry_file parent;
    int32_t r = mirrorfs_directory_prepare(m, text, &dir, &parent);
    if (r < 0)
        return r;
    if (r == 0)
        return VFS_ERR(SC_BUSY); /* the root is never removed */
    r = mirrorfs_entry_file_remove(&parent, &dir);
    if (r == 1)
    {
        int32_t empty = mirrorfs_directory_is_empty(m, &dir);
        if (empty == 0)
        {
            parent.modified = 0;
            r = VFS_ERR(SC_NOTEMPTY);
        }
        else if (empty < 0)
        {
            MIRRORFS_REPAIR(m, "rmdir: entry %s/ existed, but file does not exist.", text);
            r = empty;
        }
    }
    else if (r == 0)
        r = VFS_ERR(SC_NOENT);
    if ((r = mirrorfs_close_parent(&parent, r < 0 ? r : 0)) < 0)
        return r;
    mirrorfs_mirror_remove(m, &dir);
    return 0;
}
