/* Copying one file into another through the virtual file system, creating or truncating the
   destination with the source's permission bits. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

#define COPY_BUFFER 16384
#define SMALL_BUFFER 512

int32_t ozv_fs_copy(const char* source, const char* destination)
{
    if (source == NULL || destination == NULL)
    {
        ozv_log_warning("vfs", "copy: sname=%s, dname=%s", source != NULL ? source : "(null)",
                        destination != NULL ? destination : "(null)");
        return VFS_ERR(SC_INVAL);
    }
    uint8_t small[SMALL_BUFFER];
    uint8_t* heap = (uint8_t*)ozv_gheap_alloc(NULL, COPY_BUFFER, 0);
    uint8_t* buffer = heap != NULL ? heap : small;
    int32_t size = heap != NULL ? COPY_BUFFER : SMALL_BUFFER;
    int32_t result;
    int32_t out = 0;
    int32_t in = ozv_fs_open_r(source);
    if (in <= 0)
    {
        ozv_log_warning("vfs", "copy: open error '%s'", source);
        result = in;
        goto done;
    }
    ozv_stat st;
    if (ozv_fs_fstat(in, &st) != 1)
    {
        ozv_log_warning("vfs", "copy: stat error '%s'", source);
        result = VFS_ERR(SC_ACCES);
        goto done;
    }
    out = ozv_fs_open(destination, OZV_O_WRONLY | OZV_O_CREAT | OZV_O_TRUNC, st.perm);
    if (out <= 0)
    {
        ozv_log_warning("vfs", "copy: open error '%s'", destination);
        result = out;
        goto done;
    }
    result = 0;
    for (;;)
    {
        int32_t n = ozv_fs_read(in, buffer, size);
        if (n == 0)
            break;
        if (n < 0)
        {
            result = n;
            break;
        }
        int32_t w = ozv_fs_write(out, buffer, n);
        if (w == 0)
            result = VFS_ERR(SC_IO);
        else if (w < 0)
            result = w;
        else if (w < n)
            result = VFS_ERR(SC_RANGE);
        if (w <= 0 || w < n)
            break;
        result += w;
    }
done:
    if (in > 0)
        ozv_fs_close(in);
    if (out > 0)
        ozv_fs_close(out);
    ozv_gheap_free(heap);
    return result;
}
