/* The virtual file system's own records: registered file systems, canonical paths and mount keys,
   mount points with their index, open files and directories, and the services the vfs units and
   the tree walker share. */
#ifndef OZV_VFS_INTERNAL_H
#define OZV_VFS_INTERNAL_H

#include <string.h>

#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-fs.h"

OZV_EXTERN_C_BEGIN

#define VFS_ERR(code) OZV_RESULT(OZV_FAC_VFS, code)
#define VFS_ERR64(code) ((int64_t)(int32_t)VFS_ERR(code))
#define VFS_PATH_MAX 256u
#define VFS_KEY_MAX 128u
#define VFS_DEPTH_MAX 64u
#define VFS_CACHE_BLOCK 8192u
#define VFS_WORK_HEADER 16u

/* A registered file system. */
typedef struct vfs_filesys
{
    ozv_filesys_ops ops;
    void* work;
    int32_t desc;
    int32_t mountpoint_worksize;
    int32_t filedesc_worksize;
    uint16_t pass_flags;
    uint16_t reject_flags;
    int32_t uses;
    uint32_t hash;
    char name[16];
} vfs_filesys;

/* A canonical path: the running hash of every depth, the length, the depth and the text ("/" for
   the root, else each component after a "/"). */
typedef struct vfs_path
{
    uint32_t hash[VFS_DEPTH_MAX + 1];
    uint16_t length;
    uint16_t depth;
    char text[VFS_PATH_MAX];
} vfs_path;

#define VFS_KEY_INACTIVE 0x8000u

typedef struct vfs_mount_key
{
    uint32_t hash;
    uint16_t length; /* bit 15: the mount point is inactive */
    uint16_t depth;
    char text[VFS_KEY_MAX];
} vfs_mount_key;

typedef struct vfs_mountpoint
{
    vfs_filesys* fs; /* null for a link */
    void* work;
    struct vfs_mountpoint* prev;
    struct vfs_mountpoint* next;
    char fsroot[VFS_PATH_MAX];
    vfs_path target;
    int32_t desc;
    vfs_mount_key key;
    int32_t uses;
} vfs_mountpoint;

typedef struct vfs_file vfs_file;
typedef int32_t (*vfs_read_fn)(void* context, void* buffer, int32_t size);
typedef int32_t (*vfs_readv_fn)(void* context, const ozv_iovec* iov, int32_t count);
typedef int32_t (*vfs_write_fn)(void* context, const void* buffer, int32_t size);
typedef int32_t (*vfs_writev_fn)(void* context, const ozv_iovec* iov, int32_t count);
typedef int64_t (*vfs_lseek_fn)(void* context, int64_t offset, int whence);

/* An open file or directory (both come from the file pool). */
struct vfs_file
{
    uint64_t position;
    uint64_t size;
    uint64_t cached_block;
    uint32_t lock;
    uint32_t spin;
    int32_t cached_length;
    uint8_t* cache;
    vfs_filesys* fs;
    void* work;
    vfs_read_fn read;
    vfs_readv_fn readv;
    vfs_write_fn write;
    vfs_writev_fn writev;
    vfs_lseek_fn lseek;
    void* context;
    vfs_mountpoint* mp;
    uint8_t append;
    uint8_t is_dir;
    uint8_t in_pool;
    char* name_buffer;
};

/* ---- Lock and pools ---- */

void vfs_lock_create(void);
void vfs_lock(void);
void vfs_unlock(void);
void vfs_lock_destroy(void);

uint32_t vfs_hash_text(const char* text);
uint8_t* vfs_filesys_pool_create(uint8_t* memory, uint32_t count);
void vfs_filesys_pool_destroy(void);
int32_t vfs_filesys_add(const ozv_filesys* driver);
vfs_filesys* vfs_filesys_acquire(const char* name);
int32_t vfs_filesys_release(vfs_filesys* fs);
int32_t vfs_filesys_delete(const char* name);
/* Sets up a file-system record outside the pool (the standard streams): 0 or init's code. */
int32_t vfs_filesys_init_fixed(vfs_filesys* fs, const ozv_filesys* driver);

uint8_t* vfs_mountpoint_pool_create(uint8_t* memory, uint32_t count, uint32_t link_limit);
void vfs_mountpoint_pool_destroy(void);
uint8_t* vfs_mounttable_pool_create(uint8_t* memory, uint32_t count);
void vfs_mounttable_pool_destroy(void);
uint8_t* vfs_file_pool_create(uint8_t* memory, uint32_t count);
void vfs_file_pool_destroy(void);

/* Work areas with their hidden header in front (driver work area, mount work area). */
void* vfs_work_alloc(int32_t size, void* driver_work, void* mount_work);
void vfs_work_free(void* work);

/* ---- Paths ---- */

/* Canonicalises prefix + path (the prefix is ignored for an empty prefix or an absolute path):
   length | depth << 16, or a code. limit is 256 for paths, 128 for mount keys. */
int32_t vfs_path_canonicalize(vfs_path* out, const char* prefix, const char* path, uint32_t limit);
int32_t vfs_path_append(vfs_path* path, const char* name);
const char* vfs_path_remove(vfs_path* path);
void vfs_path_rehash(vfs_path* path);
/* The current directory, copied under the vfs lock. */
void vfs_current_dir(char out[VFS_PATH_MAX]);

/* ---- Mount points ---- */

/* Resolves a canonical path to its mount point (links followed, one use taken). The rest below
   the mount point is given through rest. */
int32_t vfs_mountpoint_resolve(vfs_path* path, vfs_mountpoint** mp, const char** rest);
/* The same under a vfs lock the caller already holds. */
int32_t vfs_mountpoint_resolve_locked(vfs_path* path, vfs_mountpoint** mp, const char** rest);
void vfs_mountpoint_release(vfs_mountpoint* mp);
/* The rest of a canonical path below a mount point that matched it. */
const char* vfs_mountpoint_rest(const vfs_mountpoint* mp, const vfs_path* path);
/* Canonicalises a path from the current directory and resolves it, then converts the rest into
   the driver's inner form (256 bytes). */
int32_t vfs_resolve_inner(const char* path, vfs_mountpoint** mp, char inner[VFS_PATH_MAX]);
int32_t vfs_conv_inner(vfs_mountpoint* mp, const char* rest, char inner[VFS_PATH_MAX]);
/* A mount point outside the pool (the standard streams). */
int32_t vfs_mountpoint_init_fixed(vfs_mountpoint* mp, vfs_filesys* fs);
void vfs_mountpoint_fini_fixed(vfs_mountpoint* mp);
/* Driver calls by path on a mount point (the remove walker uses them). */
int32_t vfs_mountpoint_unlink(vfs_mountpoint* mp, const char* inner);
int32_t vfs_mountpoint_rmdir(vfs_mountpoint* mp, const char* inner);

/* ---- Files ---- */

/* Binds a reserved descriptor to a file opened on a mount point (flags 0, mode 0). */
int32_t vfs_file_open_fixed(int32_t desc, vfs_file* file, vfs_mountpoint* mp, const char* name);
/* Opens and closes a directory object on a mount point without a name buffer (the walker). */
int32_t vfs_dir_open_raw(vfs_file* dir, vfs_mountpoint* mp, const char* inner);
const char* vfs_dir_read_raw(vfs_file* dir);
void vfs_dir_close_raw(vfs_file* dir);

/* ---- Mount tables ---- */

int32_t vfs_mounttable_load(struct property* prop, struct property_node* node, uint32_t data_size);
int32_t vfs_mounttable_mount(void* table, const char* selector);
int32_t vfs_mounttable_umount(void* table, const char* selector);

/* ---- Standard streams ---- */

int32_t vfs_stdio_boot(void);
void vfs_stdio_shutdown(void);
extern const ozv_filesys vfs_filesys_stdio;

/* ---- Directory-tree walker ---- */

typedef int32_t (*filetree_dir_fn)(vfs_mountpoint* root, vfs_path* walk, vfs_mountpoint* entry_mp, vfs_path* entry,
                                   const char* inner, void* user);
typedef int32_t (*filetree_file_fn)(vfs_mountpoint* root, vfs_path* walk, vfs_mountpoint* entry_mp, vfs_path* entry,
                                    const char* inner, const ozv_stat* st, void* user);
int32_t filetree_traverse(const char* path, filetree_dir_fn on_enter_dir, filetree_file_fn on_file,
                          filetree_dir_fn on_leave_dir, void* user);

/* ---- Mirror fan-out directories (the mirror engine's devices) ---- */

typedef struct mirror_device_record
{
    uint8_t description[196]; /* u32 length, then the base path */
    uint32_t created[8];      /* bit k: this record made subdirectory k */
} mirror_device_record;

int32_t mirror_device_setup(mirror_device_record* record, const void* description);
void mirror_device_teardown(mirror_device_record* record);
/* The base path of a record. */
const char* mirror_device_path(const mirror_device_record* record, uint32_t* length);

/* Path operations of the stacking drivers (crypt, NVRAM2): the vfs operation on the inner path. */
int32_t vfs_forward_lstat(void* mp, const char* inner, ozv_stat* st);
int32_t vfs_forward_unlink(void* mp, const char* inner);
int32_t vfs_forward_move(void* mp, const char* old_inner, const char* new_inner, uint8_t overwrite);
int32_t vfs_forward_mkdir(void* mp, const char* inner, uint32_t mode);
int32_t vfs_forward_rmdir(void* mp, const char* inner);

OZV_EXTERN_C_END

#endif
