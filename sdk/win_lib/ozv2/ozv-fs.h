/* The virtual file system as the rest of the library reaches it: drivers, mounts, mount tables,
   the standard streams and file and path operations on "/"-rooted paths. Results are
   descriptors or counts (>= 0) or VFS result codes (0x8007xxxx). */
#ifndef OZV_FS_H
#define OZV_FS_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

struct property;
struct property_node;

/* Open flags. */
enum
{
    OZV_O_RDONLY = 0x01,
    OZV_O_WRONLY = 0x02,
    OZV_O_RDWR = 0x03,
    OZV_O_CREAT = 0x10,
    OZV_O_TRUNC = 0x20,
    OZV_O_APPEND = 0x40,
    OZV_O_EXCL = 0x80
};

#define OZV_FILESYS_MAGIC 0xA94BEE7Cu

/* A file-system driver as it is registered. */
typedef struct ozv_filesys
{
    uint32_t magic;
    const char* name;
} ozv_filesys;

/* The drivers the library boot adds. */
extern const ozv_filesys ozv_filesys_host;    /* "fs" */
extern const ozv_filesys ozv_filesys_imagefs; /* "imagefs" */
extern const ozv_filesys ozv_filesys_nvram;
extern const ozv_filesys ozv_filesys_mirrorfs;
extern const ozv_filesys ozv_filesys_cryptfs;
extern const ozv_filesys ozv_filesys_nvram2;
extern const ozv_filesys ozv_filesys_varnel;

/* Counts of the file-system section of the boot configuration. */
typedef struct ozv_fs_config
{
    uint16_t nr_filesys;
    uint16_t nr_mountpoint;
    uint16_t nr_mounttable;
    uint16_t nr_filedesc;
    uint16_t link_limit;
    char root_fstype[17];
    char root_device[257];
    char root_option[257];
    char mounttable_selector[16];
} ozv_fs_config;

typedef struct ozv_stat
{
    uint64_t size;
    uint8_t is_directory;
} ozv_stat;

uint8_t* ozv_fs_boot(uint8_t* cursor, const ozv_fs_config* config);
void ozv_fs_shutdown(void);
int32_t ozv_fs_addfs(const ozv_filesys* driver);
int32_t ozv_fs_delfs(const char* name);
int32_t ozv_fs_mount(const char* mount_point, const char* device, const char* driver, const char* options);
int32_t ozv_fs_umount(const char* mount_point);
int32_t ozv_fs_mounttable_open(struct property* prop, struct property_node* node);
int32_t ozv_fs_mounttable_apply(int32_t handle, const char* selector);
int32_t ozv_fs_mounttable_unapply(int32_t handle, const char* selector);
int32_t ozv_fs_mounttable_close(int32_t handle);
int32_t ozv_stdio_boot(void);
void ozv_stdio_shutdown(void);

int32_t ozv_fs_open(const char* path, uint32_t flags, uint32_t mode);
int32_t ozv_fs_open_r(const char* path);
int32_t ozv_fs_read(int32_t fd, void* buffer, int32_t size);
int32_t ozv_fs_write(int32_t fd, const void* buffer, int32_t size);
int64_t ozv_fs_lseek(int32_t fd, int64_t offset, int whence);
int32_t ozv_fs_fflush(int32_t fd);
int32_t ozv_fs_close(int32_t fd);
int32_t ozv_fs_unlink(const char* path);
int32_t ozv_fs_move(const char* from, const char* to, uint8_t overwrite);
/* 1 when the path exists (status filled), else 0 or a code. */
int32_t ozv_fs_stat(const char* path, ozv_stat* status);
int32_t ozv_fs_makedir(const char* path, uint32_t mode);
/* Normalises an absolute path ("." and ".." segments, repeated "/"): its length, or
   0x80070016 (invalid) / 0x80070024 (too long). Mode 1 keeps a trailing "/". */
int32_t ozv_fs_normalize_path(const char* source, char* destination, int32_t size, int mode);

OZV_EXTERN_C_END

#endif
