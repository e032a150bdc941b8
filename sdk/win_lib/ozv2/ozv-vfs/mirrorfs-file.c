/* Name-space operations of the mirror file system on files: open, remove and rename. Each works
   on the parent directory's listing and the copies across the mirrors, and reconciles the two
   when they disagree. */
#include "sdk/win_lib/ozv2/ozv-vfs/mirrorfs-internal.h"

/* The operation's result combined with the parent listing's close. */
int32_t mirrorfs_close_parent(mirrorfs_entry_file* parent, int32_t r)
{
    int32_t c = mirrorfs_entry_file_close(parent);
    if (r < 0)
        return r;
    return c < 0 ? c : 0;
}

static int32_t mirrorfs_file_prepare(mirrorfs_mirror* m, const char* text, mirrorfs_pristine_path* path,
                                     mirrorfs_entry_file* parent)
{
    int32_t r = mirrorfs_pristine_path_parse(path, text);
    if (r < 0)
        return r;
    if (path->depth == 0)
        return VFS_ERR(SC_ISDIR);
    mirrorfs_pristine_path dir, up;
    if (mirrorfs_pristine_path_toggle(path, &dir) >= 0 && mirrorfs_mirror_exists(m, &dir) >= 0)
        return VFS_ERR(SC_ISDIR);
    if ((r = mirrorfs_pristine_path_parent(path, &up)) < 0)
        return r;
    return mirrorfs_entry_file_open(parent, m, &up);
}

int32_t mirrorfs_file_open(mirrorfs_file_object* f, mirrorfs_mirror* m, const char* text, uint32_t flags)
{
    memset(&f->file, 0, sizeof f->file);
    f->mirror = m;
    mirrorfs_pristine_path path;
    mirrorfs_entry_file parent;
    int32_t r = mirrorfs_file_prepare(m, text, &path, &parent);
    if (r < 0)
        return r;
    int32_t added = mirrorfs_entry_file_add(&parent, &path);
    if (added == 1)
    {
        if ((flags & OZV_O_CREAT) == 0)
        {
            parent.modified = 0;
            r = VFS_ERR(SC_NOENT);
        }
        else
        {
            r = mirrorfs_mirror_open_pristine_file(m, &f->file, &path, flags | OZV_O_EXCL);
            if (r == VFS_ERR(SC_EXIST))
            {
                MIRRORFS_REPAIR(m, "open: entry %s does not exist, but file exists. truncate file.", path.text);
                r = mirrorfs_mirror_open_pristine_file(m, &f->file, &path,
                                                       (flags & ~(uint32_t)OZV_O_EXCL) | OZV_O_TRUNC);
                if (r < 0)
                    parent.modified = 0;
            }
        }
    }
    else if (added == 0)
    {
        if ((flags & (OZV_O_CREAT | OZV_O_EXCL)) == (OZV_O_CREAT | OZV_O_EXCL))
            r = VFS_ERR(SC_EXIST);
        else
        {
            r = mirrorfs_mirror_open_pristine_file(m, &f->file, &path, flags);
            if (r < 0)
            {
                MIRRORFS_REPAIR(m, "open: entry %s exists, but file does not exist. remove entry.", path.text);
                mirrorfs_entry_file_remove(&parent, &path);
            }
        }
    }
    else
        r = added;
    r = mirrorfs_close_parent(&parent, r < 0 ? r : 0);
    if (r < 0)
        mirrorfs_pristine_file_close(&f->file);
    return r;
}

int32_t mirrorfs_file_unlink(mirrorfs_mirror* m, const char* text)
{
    mirrorfs_pristine_path path;
    mirrorfs_entry_file parent;
    int32_t r = mirrorfs_file_prepare(m, text, &path, &parent);
    if (r < 0)
        return r;
    r = mirrorfs_entry_file_remove(&parent, &path);
    if (r == 0)
        r = VFS_ERR(SC_NOENT);
    if ((r = mirrorfs_close_parent(&parent, r < 0 ? r : 0)) < 0)
        return r;
    mirrorfs_mirror_remove(m, &path);
    return 0;
}

/* Refuses a path whose other form (directory for a file, file for a directory) is listed. */
static int32_t other_form_listed(mirrorfs_entry_file* parent, const mirrorfs_pristine_path* path)
{
    if (path->depth == 0)
        return VFS_ERR(SC_INVAL);
    mirrorfs_pristine_path other;
    if (mirrorfs_pristine_path_toggle(path, &other) < 0)
        return 0;
    int32_t r = mirrorfs_entry_file_find(parent, &other);
    if (r < 0)
        return r;
    return r == 1 ? VFS_ERR(SC_ISDIR) : 0;
}

int32_t mirrorfs_move(mirrorfs_mirror* m, const char* from_text, const char* to_text, uint8_t overwrite)
{
    mirrorfs_pristine_path from, to, up;
    int32_t r = mirrorfs_pristine_path_parse(&from, from_text);
    if (r < 0 || (r = mirrorfs_pristine_path_parse(&to, to_text)) < 0)
        return r;
    if (mirrorfs_pristine_path_same_parent(&from, &to) != 1 || mirrorfs_pristine_path_equal(&from, &to))
        return VFS_ERR(SC_INVAL);
    if ((r = mirrorfs_pristine_path_parent(&from, &up)) < 0)
        return r;
    mirrorfs_entry_file parent;
    if ((r = mirrorfs_entry_file_open(&parent, m, &up)) < 0)
        return r;
    if ((r = other_form_listed(&parent, &from)) < 0 || (r = other_form_listed(&parent, &to)) < 0)
        return mirrorfs_close_parent(&parent, r);
    if ((r = mirrorfs_entry_file_rename(&parent, &from, &to, overwrite)) < 0)
    {
        parent.modified = 0;
        return mirrorfs_close_parent(&parent, r);
    }
    int32_t copied = mirrorfs_mirror_copy_as(m, &from, &to);
    if (copied > 0)
    {
        if ((r = mirrorfs_entry_file_close(&parent)) < 0)
            return r;
        mirrorfs_mirror_remove(m, &from);
        return 0;
    }
    parent.modified = 0;
    return mirrorfs_close_parent(&parent, copied < 0 ? copied : VFS_ERR(SC_IO));
}
