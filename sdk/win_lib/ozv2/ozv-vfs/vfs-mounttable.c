/* Mount tables: the "vfs" entries of a configuration tree's "mounttable" node, kept in one heap
   block under a descriptor of kind 11, mounted and unmounted by a selector; releasing the
   descriptor unmounts whatever is still mounted. */
#include "sdk/win_lib/ozv2/ozv-vfs/vfs-internal.h"

#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#define MODULE "mounttab"
#define NOT_FOUND OZV_RESULT(OZV_FAC_VFS, PROP_PATH_NOTFOUND)

typedef struct vfs_mounttable_entry
{
    const char* name;
    const char* fstype;
    const char* src;
    const char* dst;
    const char* opt;
    int32_t handle;
} vfs_mounttable_entry;

typedef struct vfs_mounttable
{
    vfs_mounttable_entry* entries;
    int32_t count;
} vfs_mounttable;

static int32_t g_pool;

uint8_t* vfs_mounttable_pool_create(uint8_t* memory, uint32_t count)
{
    g_pool = ozv_array_create(sizeof(vfs_mounttable), count, memory, 8);
    if (g_pool <= 0)
        ozv_log_fatal("vfs", "cannot create mount-table pool");
    size_t used = ozv_array_memsize(sizeof(vfs_mounttable), count, 8);
    return memory + ((used + 15u) & ~(size_t)15u);
}

void vfs_mounttable_pool_destroy(void)
{
    if (g_pool > 0)
        ozv_array_destroy(g_pool);
    g_pool = 0;
}

static void record_free(vfs_mounttable* t)
{
    ozv_gheap_free(t->entries);
    t->entries = NULL;
    vfs_lock();
    ozv_array_free(g_pool, t);
    vfs_unlock();
}

/* ---- Parsing ---- */

typedef struct string_area
{
    char* at;
    int32_t left;
} string_area;

/* Reads an attribute string into the area: its pointer, or null. */
static const char* read_string(property_node* node, const char* path, string_area* area)
{
    if (area->left <= 0)
        return NULL;
    int32_t n = property_node_refer(NULL, node, path, PROPERTY_TYPE_ATTR, area->at, area->left);
    if (n <= 0)
        return NULL;
    const char* text = area->at;
    area->at += n;
    area->left -= n;
    return text;
}

static int is_known_type(const char* fstype)
{
    static const char* const kKnown[] = {"fs", "imagefs", "link", "mirrorfs", "cryptfs", "nvram", "nvram2"};
    for (size_t i = 0; i < sizeof kKnown / sizeof kKnown[0]; ++i)
        if (strcmp(kKnown[i], fstype) == 0)
            return 1;
    return 0;
}

static int parse_entry(property_node* node, vfs_mounttable_entry* e, string_area* area)
{
    property* tree = property_node_get_desc(node);
    property_clear_error(tree);
    e->fstype = read_string(node, "fstype@", area);
    e->dst = read_string(node, "dst@", area);
    e->src = read_string(node, "src@", area);
    if (property_get_error(tree) != 0 || e->fstype == NULL || e->dst == NULL || e->src == NULL)
        return 0;
    if (!is_known_type(e->fstype))
        ozv_log_warning(MODULE, "not supported fstype(%s)", e->fstype);
    const char* empty = area->at - 1;
    const char* name = read_string(node, "name@", area);
    e->name = name != NULL ? name : empty;
    empty = area->at - 1;
    const char* opt = read_string(node, "opt@", area);
    e->opt = opt != NULL ? opt : empty;
    e->handle = 0;
    return 1;
}

static int32_t vfs_mounttable_parse(vfs_mounttable* t, property* prop, property_node* node, uint32_t data_size)
{
    property_node* first;
    if (node != NULL)
    {
        char name[16];
        if (property_node_name(node, name, sizeof name) != 0 || strcmp(name, "mounttable") != 0)
            return NOT_FOUND;
        first = property_search(NULL, node, "/vfs");
    }
    else
        first = property_search(prop, NULL, "/mounttable/vfs");
    if (first == NULL)
        return NOT_FOUND;
    int32_t count = property_node_has(first, 4);
    if (count <= 0)
        return NOT_FOUND;
    size_t array = (size_t)count * sizeof(vfs_mounttable_entry);
    size_t size = array + data_size + 20u * (size_t)count;
    uint8_t* block = (uint8_t*)ozv_gheap_alloc(NULL, size, 8);
    if (block == NULL)
        return VFS_ERR(SC_NOMEM);
    vfs_mounttable_entry* entries = (vfs_mounttable_entry*)block;
    string_area area = {(char*)block + array, (int32_t)(size - array)};
    property_node* vfs = first;
    for (int32_t i = 0; i < count; ++i, vfs = property_traversal(vfs, PROPERTY_TRAVERSE_NEXT_SAME))
    {
        if (vfs == NULL || !parse_entry(vfs, &entries[i], &area))
        {
            char* path = (char*)block;
            if (vfs == NULL || property_node_absolute_path(vfs, path, (int32_t)size, 1) < 0)
                ozv_log_warning(MODULE, "found error. path='%s'", "<unknown>");
            else
                ozv_log_warning(MODULE, "found error. path='%s'", path);
            ozv_gheap_free(block);
            return NOT_FOUND;
        }
    }
    t->entries = entries;
    t->count = count;
    return 0;
}

/* ---- Mounting ---- */

static int32_t mount_entry(vfs_mounttable_entry* e)
{
    if (e->handle > 0)
    {
        ozv_log_warning(MODULE, "already mounting %s(%s)", e->name, e->src);
        return VFS_ERR(SC_EXIST);
    }
    int32_t r = ozv_fs_mount(e->dst, e->src, e->fstype, e->opt);
    if (r > 0)
    {
        e->handle = r;
        return r;
    }
    ozv_log_warning(MODULE, "%s(%s,%s) mount error(%08x)", e->name, e->src, e->dst, (uint32_t)r);
    return r;
}

static int32_t umount_entry(vfs_mounttable_entry* e)
{
    if (e->handle == 0)
        return VFS_ERR(SC_NODEV);
    int32_t r = ozv_fs_umount_by_desc(e->handle);
    e->handle = 0;
    return r;
}

static int selected(const char* selector, const char* name)
{
    if (ozv_strcasecmp(selector, "all") == 0)
        return 1;
    size_t n = strlen(selector);
    if (n > 0 && selector[n - 1] == '*')
        return strncmp(name, selector, n - 1) == 0;
    return strcmp(name, selector) == 0;
}

static int32_t vfs_mounttable_select(vfs_mounttable* t, const char* selector, int32_t (*apply)(vfs_mounttable_entry*))
{
    int32_t done = 0, failure = 0;
    for (int32_t i = 0; i < t->count; ++i)
    {
        if (!selected(selector, t->entries[i].name))
            continue;
        int32_t r = apply(&t->entries[i]);
        if (r >= 0)
            ++done;
        else if (failure == 0)
            failure = r;
    }
    return done > 0 ? done : failure;
}

int32_t vfs_mounttable_mount(void* table, const char* selector)
{
    return vfs_mounttable_select((vfs_mounttable*)table, selector != NULL ? selector : "", mount_entry);
}

int32_t vfs_mounttable_umount(void* table, const char* selector)
{
    return vfs_mounttable_select((vfs_mounttable*)table, selector != NULL ? selector : "", umount_entry);
}

static int32_t vfs_mounttable_close(void* object)
{
    vfs_mounttable* t = (vfs_mounttable*)object;
    for (int32_t i = 0; i < t->count; ++i)
        if (t->entries[i].handle > 0)
        {
            ozv_log_info(MODULE, "umount %s", t->entries[i].dst);
            umount_entry(&t->entries[i]);
        }
    record_free(t);
    return 0;
}

int32_t vfs_mounttable_load(property* prop, property_node* node, uint32_t data_size)
{
    int32_t desc = ozv_desc_alloc(OZV_DTYPE_MOUNTTABLE, NULL, NULL);
    if (desc <= 0)
        return desc;
    vfs_lock();
    vfs_mounttable* t = (vfs_mounttable*)ozv_array_alloc(g_pool);
    vfs_unlock();
    if (t == NULL)
    {
        ozv_desc_free(desc);
        return 0;
    }
    memset(t, 0, sizeof *t);
    int32_t r = vfs_mounttable_parse(t, prop, node, data_size);
    if (r < 0)
    {
        record_free(t);
        ozv_desc_free(desc);
        return r;
    }
    ozv_desc_bind(desc, vfs_mounttable_close, t);
    return desc;
}

/* ---- Public entries ---- */

int32_t ozv_fs_mounttable_open(property* prop, property_node* node)
{
    property_stat stat;
    memset(&stat, 0, sizeof stat);
    int32_t r = property_node_query_stat(prop, node, &stat);
    if (r < 0)
    {
        ozv_log_warning("vfs", "mounttable_open: cannot query memory(%x)", (uint32_t)r);
        return r;
    }
    return vfs_mounttable_load(prop, node, stat.value_bytes);
}

static vfs_mounttable* table_of(int32_t desc, const char* operation)
{
    void* object = NULL;
    if (!ozv_desc_checked(desc, OZV_DTYPE_MOUNTTABLE, "vfs", operation, "%s: desc %08x != OZV_DTYPE_MOUNTTABLE",
                          "%s: invalid desc %08x", &object))
        return NULL;
    return (vfs_mounttable*)object;
}

int32_t ozv_fs_mounttable_mount(int32_t desc, const char* selector)
{
    vfs_mounttable* t = table_of(desc, "mount");
    return t != NULL ? vfs_mounttable_mount(t, selector) : VFS_ERR(SC_BADF);
}

int32_t ozv_fs_mounttable_umount(int32_t desc, const char* selector)
{
    vfs_mounttable* t = table_of(desc, "umount");
    return t != NULL ? vfs_mounttable_umount(t, selector) : VFS_ERR(SC_BADF);
}

int32_t ozv_fs_mounttable_close(int32_t desc)
{
    if (table_of(desc, "close") == NULL)
        return VFS_ERR(SC_BADF);
    return ozv_desc_free(desc);
}
