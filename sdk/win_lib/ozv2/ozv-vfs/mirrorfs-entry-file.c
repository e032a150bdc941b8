/* Directory listings of the mirror name space: the content of a directory's pristine file is one
   64-byte record per entry (the entry's full path, NUL-padded). A change writes a complete new
   version under the temporary name, which becomes current when the listing is closed. */
#include "sdk/win_lib/ozv2/ozv-vfs/mirrorfs-internal.h"

#define IO VFS_ERR(SC_IO)
#define BLOCK_BYTES (LISTING_RECORD * LISTING_BLOCK)

typedef struct listing_block
{
    char records[LISTING_BLOCK][LISTING_RECORD];
} listing_block;

int32_t mirrorfs_entry_file_create_dir(mirrorfs_mirror* m, const mirrorfs_pristine_path* dir, int exclusive)
{
    mirrorfs_pristine_file f;
    uint32_t flags = exclusive ? (OZV_O_RDWR | OZV_O_CREAT | OZV_O_EXCL) : (OZV_O_RDWR | OZV_O_CREAT | OZV_O_TRUNC);
    int32_t r = mirrorfs_mirror_open_pristine_file(m, &f, dir, flags);
    if (r < 0)
        return r;
    r = mirrorfs_pristine_file_flush_header(&f);
    if (r >= 0)
        mirrorfs_mirror_replicate(m, &f);
    mirrorfs_pristine_file_close(&f);
    return r;
}

int32_t mirrorfs_entry_file_open(mirrorfs_entry_file* e, mirrorfs_mirror* m, const mirrorfs_pristine_path* dir)
{
    memset(e, 0, sizeof *e);
    int32_t r = mirrorfs_mirror_open_pristine_file(m, &e->input, dir, OZV_O_RDWR);
    if (r < 0)
        return r;
    e->mirror = m;
    e->output_open = 0;
    e->modified = 0;
    return 0;
}

static int32_t rewind_input(mirrorfs_entry_file* e)
{
    return mirrorfs_pristine_file_lseek(&e->input, 0, 0) == 0 ? 0 : IO;
}

/* Starts a new version: the output is (re)created empty under the temporary name. */
static int32_t start_output(mirrorfs_entry_file* e)
{
    if (e->output_open)
    {
        mirrorfs_pristine_file_close(&e->output);
        e->output_open = 0;
    }
    int32_t r = mirrorfs_pristine_file_create_temp(&e->output, e->input.device, &e->input.path,
                                                   e->mirror->buffer_size);
    if (r < 0)
        return r;
    e->output_open = 1;
    return 0;
}

/* The number of records of the next block, or a code. */
static int32_t read_block(mirrorfs_entry_file* e, listing_block* block)
{
    uint32_t got = 0;
    while (got < BLOCK_BYTES)
    {
        int32_t r = mirrorfs_pristine_file_read(&e->input, (uint8_t*)block + got, (int32_t)(BLOCK_BYTES - got));
        if (r < 0)
            return r;
        if (r == 0)
            break;
        got += (uint32_t)r;
    }
    if (got % LISTING_RECORD != 0)
        return IO;
    return (int32_t)(got / LISTING_RECORD);
}

static int32_t write_block(mirrorfs_entry_file* e, const listing_block* block, int32_t count)
{
    if (count == 0)
        return 0;
    int32_t n = count * (int32_t)LISTING_RECORD;
    int32_t r = mirrorfs_pristine_file_write(&e->output, block, n);
    if (r < 0)
        return r;
    return r == n ? 0 : IO;
}

static int record_equal(const char* record, const mirrorfs_pristine_path* path)
{
    return strncmp(record, path->text, LISTING_RECORD) == 0;
}

static void set_record(char* record, const mirrorfs_pristine_path* path)
{
    memcpy(record, path->text, LISTING_RECORD);
}

static int32_t fail(mirrorfs_entry_file* e, int32_t r)
{
    e->modified = 0;
    return r;
}

int32_t mirrorfs_entry_file_find(mirrorfs_entry_file* e, const mirrorfs_pristine_path* path)
{
    if (rewind_input(e) < 0)
        return IO;
    listing_block block;
    for (;;)
    {
        int32_t n = read_block(e, &block);
        if (n < 0)
            return IO;
        for (int32_t i = 0; i < n; ++i)
            if (record_equal(block.records[i], path))
                return 1;
        if (n < (int32_t)LISTING_BLOCK)
            return 0;
    }
}

int32_t mirrorfs_entry_file_add(mirrorfs_entry_file* e, const mirrorfs_pristine_path* path)
{
    int32_t r = rewind_input(e);
    if (r < 0 || (r = start_output(e)) < 0)
        return fail(e, r);
    listing_block block;
    for (;;)
    {
        int32_t n = read_block(e, &block);
        if (n < 0)
            return fail(e, n);
        for (int32_t i = 0; i < n; ++i)
            if (record_equal(block.records[i], path))
                return fail(e, 0);
        if (n < (int32_t)LISTING_BLOCK)
        {
            set_record(block.records[n], path);
            if ((r = write_block(e, &block, n + 1)) < 0)
                return fail(e, r);
            e->modified = 1;
            return 1;
        }
        if ((r = write_block(e, &block, n)) < 0)
            return fail(e, r);
    }
}

int32_t mirrorfs_entry_file_remove(mirrorfs_entry_file* e, const mirrorfs_pristine_path* path)
{
    int32_t r = rewind_input(e);
    if (r < 0 || (r = start_output(e)) < 0)
        return fail(e, r);
    listing_block block;
    int found = 0;
    for (;;)
    {
        int32_t n = read_block(e, &block);
        if (n < 0)
            return fail(e, n);
        if (n == 0)
            break;
        for (int32_t i = 0; i < n && !found; ++i)
            if (record_equal(block.records[i], path))
            {
                memcpy(block.records[i], block.records[n - 1], LISTING_RECORD);
                --n;
                found = 1;
            }
        if ((r = write_block(e, &block, n)) < 0)
            return fail(e, r);
    }
    e->modified = (uint8_t)found;
    return found;
}

int32_t mirrorfs_entry_file_rename(mirrorfs_entry_file* e, const mirrorfs_pristine_path* from,
                                   const mirrorfs_pristine_path* to, uint8_t overwrite)
{
    int32_t r = rewind_input(e);
    if (r < 0 || (r = start_output(e)) < 0)
        return fail(e, r);
    listing_block block;
    int removed = 0, seen = 0;
    for (;;)
    {
        int32_t n = read_block(e, &block);
        if (n < 0)
            return fail(e, n);
        if (n == 0)
            break;
        for (int32_t i = 0; i < n && (!removed || !seen);)
        {
            if (!removed && record_equal(block.records[i], from))
            {
                memcpy(block.records[i], block.records[n - 1], LISTING_RECORD);
                --n;
                removed = 1;
                continue; /* the record moved into place is examined too */
            }
            if (!seen && record_equal(block.records[i], to))
            {
                if (!overwrite)
                    return fail(e, VFS_ERR(SC_EXIST));
                seen = 1;
            }
            ++i;
        }
        if ((r = write_block(e, &block, n)) < 0)
            return fail(e, r);
    }
    if (!removed)
        return fail(e, VFS_ERR(SC_NOENT));
    if (!seen)
    {
        set_record(block.records[0], to);
        if ((r = write_block(e, &block, 1)) < 0)
            return fail(e, r);
    }
    e->modified = 1;
    return 1;
}

int mirrorfs_entry_file_is_empty(mirrorfs_entry_file* e)
{
    return mirrorfs_pristine_file_size(&e->input) == 0;
}

int32_t mirrorfs_entry_file_read_path(mirrorfs_entry_file* e, mirrorfs_pristine_path* path)
{
    char record[LISTING_RECORD + 1];
    uint32_t got = 0;
    while (got < LISTING_RECORD)
    {
        int32_t r = mirrorfs_pristine_file_read(&e->input, record + got, (int32_t)(LISTING_RECORD - got));
        if (r < 0)
            return r;
        if (r == 0)
            break;
        got += (uint32_t)r;
    }
    if (got == 0)
        return 0;
    if (got != LISTING_RECORD)
        return IO;
    record[LISTING_RECORD] = '\0';
    return mirrorfs_pristine_path_parse(path, record) < 0 ? IO : 1;
}

int32_t mirrorfs_entry_file_close(mirrorfs_entry_file* e)
{
    mirrorfs_pristine_file_close(&e->input);
    if (!e->modified)
    {
        if (e->output_open)
            mirrorfs_pristine_file_close(&e->output);
        e->output_open = 0;
        if (e->input.device != NULL)
            mirrorfs_pristine_file_remove_temp(e->input.device, &e->input.path);
        return 0;
    }
    e->modified = 0;
    int32_t r = mirrorfs_pristine_file_flush_header(&e->output);
    if (r < 0)
    {
        mirrorfs_pristine_file_close(&e->output);
        e->output_open = 0;
        mirrorfs_pristine_file_remove_temp(e->input.device, &e->input.path);
        return r;
    }
    uint32_t mask = mirrorfs_mirror_replicate(e->mirror, &e->output);
    mirrorfs_pristine_file_close(&e->output);
    e->output_open = 0;
    int32_t c = mirrorfs_pristine_file_commit(e->input.device, &e->input.path);
    return (mask != 0 || c >= 0) ? 1 : IO;
}
