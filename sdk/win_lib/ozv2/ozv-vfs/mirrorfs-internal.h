/* The mirror engine of the mirror file system: path keys, pristine files (a 128-byte self-checking
   header in front of the content) in the mirror directories, the mirror set that picks, repairs
   and replicates copies, directory listings and the name-space operations. */
#ifndef OZV_MIRRORFS_INTERNAL_H
#define OZV_MIRRORFS_INTERNAL_H

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-mdigest.h"
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

OZV_EXTERN_C_BEGIN

#define MIRROR_MAX 4
#define MIRROR_PATH_MAX 64u
#define PRISTINE_HEADER 128u
#define PRISTINE_MAGIC 0x491CA4A6u
#define LISTING_RECORD 64u
#define LISTING_BLOCK 8u

/* A path of the mirror name space (at most 63 characters); a trailing '/' is its directory form. */
typedef struct mirrorfs_pristine_path
{
    uint8_t digest[20];
    uint16_t length;
    uint16_t depth;
    uint8_t ends[32];
    char text[64];
} mirrorfs_pristine_path;

int32_t mirrorfs_pristine_path_parse(mirrorfs_pristine_path* path, const char* text);
int32_t mirrorfs_pristine_path_toggle(const mirrorfs_pristine_path* path, mirrorfs_pristine_path* result);
int32_t mirrorfs_pristine_path_parent(const mirrorfs_pristine_path* path, mirrorfs_pristine_path* result);
int32_t mirrorfs_pristine_path_truncate(const mirrorfs_pristine_path* path, mirrorfs_pristine_path* result,
                                        uint32_t k);
int32_t mirrorfs_pristine_path_name(const mirrorfs_pristine_path* path, char* buffer, int32_t size);
int mirrorfs_pristine_path_same_parent(const mirrorfs_pristine_path* a, const mirrorfs_pristine_path* b);
int mirrorfs_pristine_path_equal(const mirrorfs_pristine_path* a, const mirrorfs_pristine_path* b);
int mirrorfs_pristine_path_is_dir(const mirrorfs_pristine_path* path);

/* One open pristine file in one mirror directory. */
typedef struct mirrorfs_pristine_file
{
    uint64_t times[3];
    mirror_device_record* device;
    ozv_mdigest* md5;
    uint8_t* buffer;
    int32_t buffer_size;
    int32_t fd;
    mirrorfs_pristine_path path;
    uint8_t readable;
    uint8_t writable;
    uint8_t header_dirty;
    uint8_t flushed;
} mirrorfs_pristine_file;

/* The name of a path's pristine file (or its temporary copy) in a mirror directory. */
int32_t mirrorfs_pristine_name(const mirror_device_record* device, const mirrorfs_pristine_path* path, int temporary,
                               char out[VFS_PATH_MAX]);
int32_t mirrorfs_pristine_file_create(mirrorfs_pristine_file* f, mirror_device_record* device,
                                      const mirrorfs_pristine_path* path, uint32_t flags, int32_t buffer_size,
                                      int temporary);
int32_t mirrorfs_pristine_file_create_temp(mirrorfs_pristine_file* f, mirror_device_record* device,
                                           const mirrorfs_pristine_path* path, int32_t buffer_size);
int32_t mirrorfs_pristine_file_open(mirrorfs_pristine_file* f, mirror_device_record* device,
                                    const mirrorfs_pristine_path* path, uint32_t flags, int32_t buffer_size);
int64_t mirrorfs_pristine_file_lseek(mirrorfs_pristine_file* f, int64_t offset, int whence);
int32_t mirrorfs_pristine_file_read(mirrorfs_pristine_file* f, void* buffer, int32_t size);
int32_t mirrorfs_pristine_file_readv(mirrorfs_pristine_file* f, const ozv_iovec* iov, int32_t count);
int32_t mirrorfs_pristine_file_write(mirrorfs_pristine_file* f, const void* buffer, int32_t size);
int32_t mirrorfs_pristine_file_writev(mirrorfs_pristine_file* f, const ozv_iovec* iov, int32_t count);
int32_t mirrorfs_pristine_file_flush_header(mirrorfs_pristine_file* f);
int32_t mirrorfs_pristine_file_fflush(mirrorfs_pristine_file* f);
int32_t mirrorfs_pristine_file_fstat(mirrorfs_pristine_file* f, ozv_stat* st);
int64_t mirrorfs_pristine_file_size(mirrorfs_pristine_file* f);
void mirrorfs_pristine_file_close(mirrorfs_pristine_file* f);
int32_t mirrorfs_pristine_file_copy_to(mirrorfs_pristine_file* f, mirror_device_record* device, int temporary);
int32_t mirrorfs_pristine_file_backup(mirrorfs_pristine_file* f);
int32_t mirrorfs_pristine_file_replicate(mirrorfs_pristine_file* f, mirror_device_record* device);
int32_t mirrorfs_pristine_file_copy_as(mirrorfs_pristine_file* f, mirror_device_record* device,
                                       const mirrorfs_pristine_path* path);
int32_t mirrorfs_pristine_file_commit(mirror_device_record* device, const mirrorfs_pristine_path* path);
int32_t mirrorfs_pristine_file_remove(mirror_device_record* device, const mirrorfs_pristine_path* path);
int32_t mirrorfs_pristine_file_remove_temp(mirror_device_record* device, const mirrorfs_pristine_path* path);

/* The mirror set of one mount. */
typedef struct mirrorfs_mirror
{
    mirror_device_record devices[MIRROR_MAX];
    int32_t buffer_size;
    uint8_t count;
    uint8_t log;
    uint8_t debug;
    const char* fsroot;
    int32_t mutex;
} mirrorfs_mirror;

void mirrorfs_mirror_init(mirrorfs_mirror* m);
int32_t mirrorfs_mirror_add(mirrorfs_mirror* m, const char* path);
void mirrorfs_mirror_remove_all(mirrorfs_mirror* m);
int32_t mirrorfs_mirror_open_pristine_file(mirrorfs_mirror* m, mirrorfs_pristine_file* f,
                                           const mirrorfs_pristine_path* path, uint32_t flags);
int32_t mirrorfs_mirror_find(mirrorfs_mirror* m, const mirrorfs_pristine_path* path, int first);
int32_t mirrorfs_mirror_open_first(mirrorfs_mirror* m, mirrorfs_pristine_file* f, const mirrorfs_pristine_path* path,
                                   uint32_t flags);
int32_t mirrorfs_mirror_create_file(mirrorfs_mirror* m, mirrorfs_pristine_file* f,
                                    const mirrorfs_pristine_path* path, uint32_t flags);
uint32_t mirrorfs_mirror_replicate(mirrorfs_mirror* m, mirrorfs_pristine_file* f);
uint32_t mirrorfs_mirror_remove(mirrorfs_mirror* m, const mirrorfs_pristine_path* path);
int32_t mirrorfs_mirror_exists(mirrorfs_mirror* m, const mirrorfs_pristine_path* path);
int32_t mirrorfs_mirror_stat(mirrorfs_mirror* m, const mirrorfs_pristine_path* path, ozv_stat* st);
int32_t mirrorfs_mirror_copy_as(mirrorfs_mirror* m, const mirrorfs_pristine_path* from,
                                const mirrorfs_pristine_path* to);

/* A directory listing being read or rewritten. */
typedef struct mirrorfs_entry_file
{
    mirrorfs_pristine_file input;
    mirrorfs_pristine_file output;
    mirrorfs_mirror* mirror;
    uint8_t output_open;
    uint8_t modified;
} mirrorfs_entry_file;

int32_t mirrorfs_entry_file_create_dir(mirrorfs_mirror* m, const mirrorfs_pristine_path* dir, int exclusive);
int32_t mirrorfs_entry_file_open(mirrorfs_entry_file* e, mirrorfs_mirror* m, const mirrorfs_pristine_path* dir);
int32_t mirrorfs_entry_file_close(mirrorfs_entry_file* e);
int32_t mirrorfs_entry_file_find(mirrorfs_entry_file* e, const mirrorfs_pristine_path* path);
int32_t mirrorfs_entry_file_add(mirrorfs_entry_file* e, const mirrorfs_pristine_path* path);
int32_t mirrorfs_entry_file_remove(mirrorfs_entry_file* e, const mirrorfs_pristine_path* path);
int32_t mirrorfs_entry_file_rename(mirrorfs_entry_file* e, const mirrorfs_pristine_path* from,
                                   const mirrorfs_pristine_path* to, uint8_t overwrite);
int mirrorfs_entry_file_is_empty(mirrorfs_entry_file* e);
int32_t mirrorfs_entry_file_read_path(mirrorfs_entry_file* e, mirrorfs_pristine_path* path);

/* The open-file object of the driver: a pristine file and its mirror set. */
typedef struct mirrorfs_file_object
{
    mirrorfs_pristine_file file;
    mirrorfs_mirror* mirror;
} mirrorfs_file_object;

int32_t mirrorfs_file_open(mirrorfs_file_object* f, mirrorfs_mirror* m, const char* path, uint32_t flags);
int32_t mirrorfs_file_unlink(mirrorfs_mirror* m, const char* path);
int32_t mirrorfs_opendir(mirrorfs_mirror* m, const char* path, mirrorfs_entry_file* listing);
int32_t mirrorfs_mkdir(mirrorfs_mirror* m, const char* path);
int32_t mirrorfs_rmdir(mirrorfs_mirror* m, const char* path);
int32_t mirrorfs_move(mirrorfs_mirror* m, const char* from, const char* to, uint8_t overwrite);
/* Closes an operation's parent listing: the operation's code, else the close's, else 0. */
int32_t mirrorfs_close_parent(mirrorfs_entry_file* parent, int32_t r);

/* Repairs are reported when the mount's log switch is on. */
#define MIRRORFS_REPAIR(m, format, path)                                                                        \
    do                                                                                                         \
    {                                                                                                          \
        if ((m)->log)                                                                                          \
            ozv_log_warning("mirrorfs", format, path);                                                         \
    } while (0)
uint64_t mirrorfs_now(void);

OZV_EXTERN_C_END

#endif
