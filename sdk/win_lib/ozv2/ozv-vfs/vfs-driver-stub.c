/* The shared stubs that fill the slots a driver does not offer, one per slot signature. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#define NOSYS VFS_ERR(SC_NOSYS)

int32_t ozv_fs_stub_zero_p(void* work)
{
    (void)work;
    return 0;
}

int32_t ozv_fs_stub_nosys_p(void* work)
{
    (void)work;
    return NOSYS;
}

void ozv_fs_stub_none_p(void* work)
{
    (void)work;
}

int32_t ozv_fs_stub_nxio_conv(void* mp, const char* fsroot, const char* path, char* out, int32_t size)
{
    (void)mp;
    (void)fsroot;
    (void)path;
    (void)out;
    (void)size;
    return VFS_ERR(SC_NXIO);
}

int32_t ozv_fs_stub_nosys_open(void* fd, const char* inner, uint32_t flags, uint32_t mode)
{
    (void)fd;
    (void)inner;
    (void)flags;
    (void)mode;
    return NOSYS;
}

int64_t ozv_fs_stub_nosys_lseek(void* fd, int64_t offset, int whence)
{
    (void)fd;
    (void)offset;
    (void)whence;
    return VFS_ERR64(SC_NOSYS);
}

int32_t ozv_fs_stub_zero_read(void* fd, void* buffer, int32_t size)
{
    (void)fd;
    (void)buffer;
    (void)size;
    return 0;
}

int32_t ozv_fs_stub_nosys_read(void* fd, void* buffer, int32_t size)
{
    (void)fd;
    (void)buffer;
    (void)size;
    return NOSYS;
}

int32_t ozv_fs_stub_nosys_write(void* fd, const void* buffer, int32_t size)
{
    (void)fd;
    (void)buffer;
    (void)size;
    return NOSYS;
}

int32_t ozv_fs_stub_nosys_iov(void* fd, const ozv_iovec* iov, int32_t count)
{
    (void)fd;
    (void)iov;
    (void)count;
    return NOSYS;
}

int32_t ozv_fs_stub_zero_fstat(void* fd, ozv_stat* st)
{
    (void)fd;
    (void)st;
    return 0;
}

int32_t ozv_fs_stub_zero_lstat(void* mp, const char* inner, ozv_stat* st)
{
    (void)mp;
    (void)inner;
    (void)st;
    return 0;
}

int64_t ozv_fs_stub_nosys_ftrunc(void* fd, int64_t length)
{
    (void)fd;
    (void)length;
    return VFS_ERR64(SC_NOSYS);
}

int64_t ozv_fs_stub_nosys_ltrunc(void* mp, const char* inner, int64_t length)
{
    (void)mp;
    (void)inner;
    (void)length;
    return VFS_ERR64(SC_NOSYS);
}

int32_t ozv_fs_stub_nosys_path(void* work, const char* inner)
{
    (void)work;
    (void)inner;
    return NOSYS;
}

int32_t ozv_fs_stub_nosys_move(void* mp, const char* old_inner, const char* new_inner, uint8_t overwrite)
{
    (void)mp;
    (void)old_inner;
    (void)new_inner;
    (void)overwrite;
    return NOSYS;
}

int32_t ozv_fs_stub_nosys_link(void* mp, const char* old_inner, const char* new_inner)
{
    (void)mp;
    (void)old_inner;
    (void)new_inner;
    return NOSYS;
}

int32_t ozv_fs_stub_nosys_mkdir(void* mp, const char* inner, uint32_t mode)
{
    (void)mp;
    (void)inner;
    (void)mode;
    return NOSYS;
}

const char* ozv_fs_stub_null_readdir(void* dir)
{
    (void)dir;
    return NULL;
}

int32_t ozv_fs_stub_nosys_fctrl(void* fd, int32_t command, void* argument)
{
    (void)fd;
    (void)command;
    (void)argument;
    return NOSYS;
}
