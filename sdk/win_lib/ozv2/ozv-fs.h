/* The virtual file system: drivers registered by name, mount points (and links) binding directories
   of one "/"-rooted tree to driver instances, mount tables from configuration, the standard
   streams, file, directory and path operations, memory files and the driver records of the
   library's own drivers. Results are descriptors or counts (>= 0) or VFS result codes
   (0x8007xxxx). */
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
    OZV_O_EXCL = 0x80,
    OZV_O_CACHE = 0x8000
};

#define OZV_FILESYS_MAGIC 0xA94BEE7Cu

/* A file's or directory's status; the vfs zeroes it before a driver fills it. */
typedef struct ozv_stat
{
    int64_t ctime; /* milliseconds since 1970-01-01 UTC */
    int64_t mtime;
    int64_t atime;
    uint32_t nlink;
    uint64_t size;
    uint16_t type; /* 1 directory, 2 regular file (5 for the old NVRAM store's files) */
    uint16_t perm;
} ozv_stat;

enum
{
    OZV_STAT_DIRECTORY = 1,
    OZV_STAT_REGULAR = 2
};

/* The 27 operations of a driver, in slot order. "mp" is a mount point's work area, "fd" an open
   file's (or directory's), "fs" the driver's; "inner" is the driver's own form of a path. */
typedef struct ozv_filesys_ops
{
    int32_t (*init)(void* fs);
    void (*finish)(void* fs);
    int32_t (*mount)(void* mp, const char* mntpoint, const char* fsroot, const char* options);
    void (*umount)(void* mp);
    int32_t (*conv_path_inner)(void* mp, const char* fsroot, const char* path, char* out, int32_t size);
    int32_t (*conv_path_outer)(void* mp, const char* fsroot, const char* path, char* out, int32_t size);
    int32_t (*open)(void* fd, const char* inner, uint32_t flags, uint32_t mode);
    int32_t (*close)(void* fd);
    int64_t (*lseek)(void* fd, int64_t offset, int whence);
    int32_t (*read)(void* fd, void* buffer, int32_t size);
    int32_t (*readv)(void* fd, const ozv_iovec* iov, int32_t count);
    int32_t (*write)(void* fd, const void* buffer, int32_t size);
    int32_t (*writev)(void* fd, const ozv_iovec* iov, int32_t count);
    int32_t (*fflush)(void* fd);
    int32_t (*fstat)(void* fd, ozv_stat* st);
    int64_t (*ftrunc)(void* fd, int64_t length);
    int32_t (*lstat)(void* mp, const char* inner, ozv_stat* st);
    int64_t (*ltrunc)(void* mp, const char* inner, int64_t length);
    int32_t (*unlink)(void* mp, const char* inner);
    int32_t (*move)(void* mp, const char* old_inner, const char* new_inner, uint8_t overwrite);
    int32_t (*hardlink)(void* mp, const char* old_inner, const char* new_inner);
    int32_t (*mkdir)(void* mp, const char* inner, uint32_t mode);
    int32_t (*rmdir)(void* mp, const char* inner);
    int32_t (*opendir)(void* dir, const char* inner);
    const char* (*readdir)(void* dir);
    int32_t (*closedir)(void* dir);
    int32_t (*fctrl)(void* fd, int32_t command, void* argument);
} ozv_filesys_ops;

#define OZV_FILESYS_NR_OPS 27

/* A driver's registration record. */
typedef struct ozv_filesys
{
    const char* name;
    uint32_t magic;
    const ozv_filesys_ops* ops;
    int32_t filesys_worksize;
    int32_t mountpoint_worksize;
    int32_t filedesc_worksize;
    uint16_t pass_flags;
    uint16_t reject_flags;
} ozv_filesys;

/* The drivers of the library. */
extern const ozv_filesys ozv_filesys_host;     /* "fs" */
extern const ozv_filesys ozv_filesys_imagefs;  /* "imagefs" */
extern const ozv_filesys ozv_filesys_nvram;    /* "nvram" */
extern const ozv_filesys ozv_filesys_mirrorfs; /* "mirrorfs" */
extern const ozv_filesys ozv_filesys_cryptfs;  /* "cryptfs" */
extern const ozv_filesys ozv_filesys_nvram2;   /* "nvram2" */
extern const ozv_filesys ozv_filesys_varnel;   /* "varnel" */

/* Sets the chunk-key constants of the crypt driver (two 64-bit masks, two 64-bit addends); every
   program that reads one store must use the same values. Call before the first crypt mount. */
void ozv_cryptfs_set_key(const uint64_t masks[2], const uint64_t addends[2]);

/* The work areas above a driver's own: a mount's driver work area, an open file's driver and
   mount work areas. */
void* ozv_fs_mp_driver_work(void* mp);
void* ozv_fs_fd_driver_work(void* fd);
void* ozv_fs_fd_mount_work(void* fd);

/* Shared stubs for the slots a driver does not offer, one per slot signature: "zero" answers 0,
   "none" does nothing, "nosys" answers 0x80070026 (the 64-bit slots its 64-bit form), "nxio"
   0x80070006 for files without a host path, "null" no directory entry. */
int32_t ozv_fs_stub_zero_p(void* work);
int32_t ozv_fs_stub_nosys_p(void* work);
void ozv_fs_stub_none_p(void* work);
int32_t ozv_fs_stub_nxio_conv(void* mp, const char* fsroot, const char* path, char* out, int32_t size);
int32_t ozv_fs_stub_nosys_open(void* fd, const char* inner, uint32_t flags, uint32_t mode);
int64_t ozv_fs_stub_nosys_lseek(void* fd, int64_t offset, int whence);
int32_t ozv_fs_stub_zero_read(void* fd, void* buffer, int32_t size);
int32_t ozv_fs_stub_nosys_read(void* fd, void* buffer, int32_t size);
int32_t ozv_fs_stub_nosys_write(void* fd, const void* buffer, int32_t size);
int32_t ozv_fs_stub_nosys_iov(void* fd, const ozv_iovec* iov, int32_t count);
int32_t ozv_fs_stub_zero_fstat(void* fd, struct ozv_stat* st);
int32_t ozv_fs_stub_zero_lstat(void* mp, const char* inner, struct ozv_stat* st);
int64_t ozv_fs_stub_nosys_ftrunc(void* fd, int64_t length);
int64_t ozv_fs_stub_nosys_ltrunc(void* mp, const char* inner, int64_t length);
int32_t ozv_fs_stub_nosys_path(void* work, const char* inner);
int32_t ozv_fs_stub_nosys_move(void* mp, const char* old_inner, const char* new_inner, uint8_t overwrite);
int32_t ozv_fs_stub_nosys_link(void* mp, const char* old_inner, const char* new_inner);
int32_t ozv_fs_stub_nosys_mkdir(void* mp, const char* inner, uint32_t mode);
const char* ozv_fs_stub_null_readdir(void* dir);
int32_t ozv_fs_stub_nosys_fctrl(void* fd, int32_t command, void* argument);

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

/* ---- Boot, drivers, mounts ---- */

uint8_t* ozv_fs_boot(uint8_t* cursor, const ozv_fs_config* config);
void ozv_fs_shutdown(void);
int32_t ozv_fs_boot_stdio(void);
void ozv_fs_shutdown_stdio(void);
int32_t ozv_fs_addfs(const ozv_filesys* driver);
int32_t ozv_fs_delfs(const char* name);
int32_t ozv_fs_mount(const char* mntpoint, const char* fsroot, const char* fstype, const char* options);
int32_t ozv_fs_umount(const char* mntpoint);
int32_t ozv_fs_umount_by_desc(int32_t desc);
int32_t ozv_fs_mounttable_open(struct property* prop, struct property_node* node);
int32_t ozv_fs_mounttable_mount(int32_t desc, const char* selector);
int32_t ozv_fs_mounttable_umount(int32_t desc, const char* selector);
int32_t ozv_fs_mounttable_close(int32_t desc);

/* ---- Files and directories ---- */

int32_t ozv_fs_open(const char* path, uint32_t flags, uint32_t mode);
int32_t ozv_fs_open_r(const char* path);
int32_t ozv_fs_close(int32_t fd);
int32_t ozv_fs_read(int32_t fd, void* buffer, int32_t size);
int32_t ozv_fs_readv(int32_t fd, const ozv_iovec* iov, int32_t count);
int32_t ozv_fs_write(int32_t fd, const void* buffer, int32_t size);
int32_t ozv_fs_writev(int32_t fd, const ozv_iovec* iov, int32_t count);
int32_t ozv_fs_lseek(int32_t fd, int32_t offset, int whence);
int64_t ozv_fs_lseek64(int32_t fd, int64_t offset, int whence);
/* 1 when the driver filled the record, else 0. */
int32_t ozv_fs_fstat(int32_t fd, ozv_stat* st);
int32_t ozv_fs_fflush(int32_t fd);
int32_t ozv_fs_opendir(const char* path);
/* The next name (valid until the next call), null at the end. */
const char* ozv_fs_readdir(int32_t dir);
int32_t ozv_fs_closedir(int32_t dir);

/* ---- Paths ---- */

/* 1 when the path exists (record filled), else 0. */
int32_t ozv_fs_lstat(const char* path, ozv_stat* st);
int32_t ozv_fs_unlink(const char* path);
int32_t ozv_fs_mkdir(const char* path, uint32_t mode);
int32_t ozv_fs_rmdir(const char* path);
int32_t ozv_fs_move(const char* from, const char* to, uint8_t overwrite);
/* Creates every missing directory of the path. */
int32_t ozv_fs_makedir(const char* path, uint32_t mode);
/* The host form of a virtual path into 256 bytes: 1, or 0. */
int32_t ozv_fs_convert_path(char* fspath, const char* ozvpath);
/* Canonical path (mode 0), its last component (1) or its directory (2): the length written, or
   0x80070016 / 0x80070024. */
int32_t ozv_fs_normalize_path(const char* source, char* destination, int32_t size, int mode);
/* Removes a file or a whole directory tree within one mount point. */
int32_t ozv_fs_remove(const char* path);
/* Copies a file: the bytes copied. */
int32_t ozv_fs_copy(const char* source, const char* destination);

/* ---- Memory files ---- */

int32_t ozv_memfs_open(void* buffer, int32_t size);
int32_t ozv_memfs_close(int32_t desc);
int32_t ozv_memfs_read(int32_t desc, void* buffer, int32_t n);
int32_t ozv_memfs_write(int32_t desc, const void* buffer, int32_t n);

/* ---- Host errors ---- */

/* The library's number (low 16 bits) for a negated Windows or Winsock error. */
int32_t ozv_error_from_system(int32_t negated_error);
/* 0x80070000 | the errno's number (0x80070FFF for none). */
int32_t ozv_error_from_errno(int error);

OZV_EXTERN_C_END

#endif
