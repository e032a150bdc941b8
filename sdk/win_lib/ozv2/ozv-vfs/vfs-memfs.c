/* Memory files: a block of memory behind a descriptor of kind 14 that reads and writes like a
   stream (one position for both, never growing), so that descriptor-based read and write
   callbacks can work on a buffer. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

typedef struct memfs_file
{
    uint8_t* buffer;
    int32_t size;
    int32_t position;
} memfs_file;

static int32_t memfs_destroy(void* object)
{
    ozv_gheap_free(object);
    return 0;
}

int32_t ozv_memfs_open(void* buffer, int32_t size)
{
    if (size < 0)
    {
        ozv_log_warning("memfs", "open: bufsize < 0");
        return 0;
    }
    size_t bytes = sizeof(memfs_file) + (buffer == NULL ? (size_t)size : 0u);
    memfs_file* f = (memfs_file*)ozv_gheap_alloc(NULL, bytes, 0);
    if (f == NULL)
    {
        ozv_log_warning("memfs", "open: p_malloc() failed");
        return 0;
    }
    f->buffer = buffer != NULL ? (uint8_t*)buffer : (uint8_t*)(f + 1);
    f->size = size;
    f->position = 0;
    int32_t desc = ozv_desc_alloc(OZV_DTYPE_MEMFS, memfs_destroy, f);
    if (desc <= 0)
    {
        ozv_gheap_free(f);
        ozv_log_warning("memfs", "open: ozv_desc_alloc() failed");
        return 0;
    }
    return desc;
}

static memfs_file* memfs_of(int32_t desc, const char* operation)
{
    void* object = NULL;
    if (!ozv_desc_checked(desc, OZV_DTYPE_MEMFS, "memfs", operation, "%s: desc %08x != OZV_DTYPE_MEMFS",
                          "%s: invalid desc %08x", &object))
        return NULL;
    return (memfs_file*)object;
}

int32_t ozv_memfs_close(int32_t desc)
{
    if (memfs_of(desc, "close") == NULL)
        return 0;
    return ozv_desc_free(desc);
}

static int32_t transfer(memfs_file* f, uint8_t* to, const uint8_t* from, int32_t n, int reading)
{
    if (n < 1)
        return 0;
    int32_t end = n > f->size - f->position ? f->size : f->position + n;
    int32_t count = end - f->position;
    if (count <= 0)
        return 0;
    if (reading)
        memcpy(to, f->buffer + f->position, (size_t)count);
    else
        memcpy(f->buffer + f->position, from, (size_t)count);
    f->position = end;
    return count;
}

int32_t ozv_memfs_read(int32_t desc, void* buffer, int32_t n)
{
    memfs_file* f = memfs_of(desc, "read");
    return f != NULL ? transfer(f, (uint8_t*)buffer, NULL, n, 1) : 0;
}

int32_t ozv_memfs_write(int32_t desc, const void* buffer, int32_t n)
{
    memfs_file* f = memfs_of(desc, "write");
    return f != NULL ? transfer(f, NULL, (const uint8_t*)buffer, n, 0) : 0;
}
