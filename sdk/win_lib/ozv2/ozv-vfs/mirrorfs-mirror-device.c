/* The mirror directory records: a mirror's base path and which of its 256 fan-out subdirectories
   ("00" to "ff") this record created, so that a failed mount removes exactly those. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-printf.h"

const char* mirror_device_path(const mirror_device_record* record, uint32_t* length)
{
    uint32_t n;
    memcpy(&n, record->description, 4);
    if (n > sizeof record->description - 4)
        n = sizeof record->description - 4;
    if (length != NULL)
        *length = n;
    return (const char*)record->description + 4;
}

static void subdirectory(const mirror_device_record* record, uint32_t k, char out[VFS_PATH_MAX])
{
    static const char digits[] = "0123456789abcdef";
    uint32_t n;
    const char* base = mirror_device_path(record, &n);
    if (n > VFS_PATH_MAX - 4)
        n = VFS_PATH_MAX - 4;
    memcpy(out, base, n);
    out[n] = '/';
    out[n + 1] = digits[k >> 4];
    out[n + 2] = digits[k & 15u];
    out[n + 3] = '\0';
}

int32_t mirror_device_setup(mirror_device_record* record, const void* description)
{
    memcpy(record->description, description, sizeof record->description);
    memset(record->created, 0, sizeof record->created);
    for (uint32_t k = 0; k < 256; ++k)
    {
        char name[VFS_PATH_MAX];
        subdirectory(record, k, name);
        int32_t r = ozv_fs_mkdir(name, 0755);
        if (r >= 0)
        {
            record->created[k >> 5] |= 1u << (k & 31u);
            continue;
        }
        if (r != VFS_ERR(SC_EXIST))
            return r;
        ozv_stat st;
        if (ozv_fs_lstat(name, &st) != 1 || st.type != OZV_STAT_DIRECTORY)
            return VFS_ERR(SC_IO);
    }
    return 0;
}

void mirror_device_teardown(mirror_device_record* record)
{
    for (uint32_t k = 0; k < 256; ++k)
    {
        if ((record->created[k >> 5] & (1u << (k & 31u))) == 0)
            continue;
        char name[VFS_PATH_MAX];
        subdirectory(record, k, name);
        if (ozv_fs_rmdir(name) >= 0)
            record->created[k >> 5] &= ~(1u << (k & 31u));
    }
}
