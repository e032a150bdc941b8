/* Stand-in for the player services (key, mouse, sound, timers, loaders, XML, local connections,
   tweening): none of them is running, so their frame steps do nothing and their shutdowns find no
   leftovers. Their record pools are made as the block allocator expects. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include <string.h>

void tfl_object_pool_init(void)
{
    tfl_allocator_create(tfl_pool(TFL_POOL_OBJECT), 32, 256, 16, "object");
}

void tfl_object_pool_destroy(void)
{
    tfl_allocator_destroy(tfl_pool(TFL_POOL_OBJECT));
}

void tfl_class_pool_init(void)
{
    tfl_allocator_create(tfl_pool(TFL_POOL_CLASS), 80, 128, 16, "class");
}

void tfl_class_pool_destroy(void)
{
    tfl_allocator_destroy(tfl_pool(TFL_POOL_CLASS));
}

void tfl_function_pool_init(void)
{
    tfl_allocator_create(tfl_pool(TFL_POOL_FUNCTION), 96, 128, 16, "function");
}

void tfl_function_pool_destroy(void)
{
    tfl_allocator_destroy(tfl_pool(TFL_POOL_FUNCTION));
}

void tfl_services_clear(void)
{
}

void tfl_frame_pass_begin(int repeated)
{
    (void)repeated;
}

void tfl_services_step(tfl_movie_work* layer)
{
    (void)layer;
}

void tfl_services_frame(void)
{
}

void tfl_services_end_frame(void)
{
}

int32_t tfl_services_shutdown(int32_t* loaders, int32_t* local_connections, int32_t* key, int32_t* mouse,
                              int32_t* sound)
{
    *loaders = 0;
    *local_connections = 0;
    *key = 0;
    *mouse = 0;
    *sound = 0;
    tfl_free(tfl_sys.local_connections);
    tfl_sys.local_connections = NULL;
    return 0;
}

void tfl_services_dump(int32_t which)
{
    (void)which;
}

void tfl_services_release_layer(tfl_movie_work* layer)
{
    (void)layer;
}

void* tfl_xml_controller_new(void)
{
    uint8_t* record = (uint8_t*)tfl_malloc(8);
    if (record != NULL)
        memset(record, 0, 8);
    return record;
}

void tfl_xml_controller_set(void* record, int32_t flag)
{
    if (record != NULL)
        *(uint8_t*)record = flag != 0 ? 1 : 0;
}
