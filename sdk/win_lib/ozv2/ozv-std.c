/* The standard tree: the property tree of the library's environment (its version and build),
   which other code may read and extend, under one mutex. */
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-mdigest.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#define STD_TREE_SIZE 3320

static struct
{
    int32_t mutex;
    property* tree;
    ozv_random_record random;
} g;

static int32_t std_node_create(const char* path, const char* text)
{
    property_node* node = property_node_create(g.tree, NULL, PROPERTY_TYPE_STR, path, text);
    if (node == NULL)
        return -1;
    return property_node_finish(node);
}

void ozv_std_boot(void)
{
    g.mutex = ozv_mutex_create();
    if (g.mutex <= 0)
        ozv_log_fatal("std_boot", "cannot allocate mutex for env");
    ozv_random_reseed(&g.random, OZV_RANDOM_DEFAULT_SEED);
    void* block = ozv_gheap_alloc(NULL, STD_TREE_SIZE, 0);
    g.tree = block != NULL ? property_create(7, block, STD_TREE_SIZE) : NULL;
    if (g.tree == NULL)
        ozv_log_fatal("std_boot", "cannot create env");
    const ozv_build_info* build = ozv_build_info_get();
    std_node_create("/env/ozv2/version", OZV_VERSION);
    std_node_create("/env/ozv2/revision", ozv_build_text(build, 0));
    std_node_create("/env/ozv2/build", ozv_build_text(build, 1));
    std_node_create("/env/ozv2/platform", ozv_build_text(build, 2));
}

int32_t ozv_std_get_text(const char* path, char* buffer, int32_t size)
{
    if (g.tree == NULL)
        return (int32_t)0x80090009;
    ozv_mutex_lock(g.mutex);
    property_node* node = property_search(g.tree, NULL, path);
    int32_t r = node != NULL ? property_node_read(node, PROPERTY_TYPE_STR, buffer, size)
                             : (int32_t)(0x80090000u | PROP_PATH_NOTFOUND);
    ozv_mutex_unlock(g.mutex);
    return r;
}

int32_t ozv_env_get(const char* path, char* buffer, int32_t size)
{
    return ozv_std_get_text(path, buffer, size);
}

int32_t ozv_std_set_text(const char* path, const char* text)
{
    if (g.tree == NULL)
        return -1;
    ozv_mutex_lock(g.mutex);
    int32_t r = std_node_create(path, text);
    ozv_mutex_unlock(g.mutex);
    return r >= 0 ? r : -1;
}

void ozv_std_shutdown(void)
{
    if (g.tree != NULL)
    {
        void* block = property_desc_to_buffer(g.tree);
        property_destroy(g.tree);
        ozv_gheap_free(block);
        g.tree = NULL;
    }
    if (g.mutex > 0)
        ozv_mutex_destroy(g.mutex);
    g.mutex = 0;
}
