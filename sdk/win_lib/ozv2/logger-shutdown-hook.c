/* The fixed-size list of hooks that the logger runs once when a fatal line is written. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

struct logger_shutdown_hook
{
    logger_shutdown_hook* prev;
    logger_shutdown_hook* next;
    ozv_hook_fn function;
    uintptr_t user;
};

struct logger_shutdown_hook_list
{
    logger_shutdown_hook* free;
    logger_shutdown_hook* first;
    logger_shutdown_hook* last;
    int32_t mutex;
    uint32_t capacity;
    logger_shutdown_hook entries[];
};

static void lock(const logger_shutdown_hook_list* list)
{
    if (list->mutex > 0)
        ozv_mutex_lock(list->mutex);
}

static void unlock(const logger_shutdown_hook_list* list)
{
    if (list->mutex > 0)
        ozv_mutex_unlock(list->mutex);
}

logger_shutdown_hook_list* logger_shutdown_hook_list_create(uint32_t capacity, int32_t mutex)
{
    size_t size = sizeof(logger_shutdown_hook_list) + (size_t)capacity * sizeof(logger_shutdown_hook);
    logger_shutdown_hook_list* list = (logger_shutdown_hook_list*)ozv_gheap_alloc(NULL, size, 0);
    if (list == NULL)
        return NULL;
    memset(list, 0, size);
    list->mutex = mutex;
    list->capacity = capacity;
    for (uint32_t i = 0; i < capacity; ++i)
        list->entries[i].next = i + 1 < capacity ? &list->entries[i + 1] : NULL;
    list->free = capacity > 0 ? &list->entries[0] : NULL;
    return list;
}

void logger_shutdown_hook_list_destroy(logger_shutdown_hook_list* list)
{
    ozv_gheap_free(list);
}

int32_t logger_shutdown_hook_add(logger_shutdown_hook_list* list, ozv_hook_fn function, uintptr_t user)
{
    if (list == NULL)
        return -1;
    lock(list);
    logger_shutdown_hook* e = list->free;
    if (e == NULL)
    {
        unlock(list);
        return -1;
    }
    list->free = e->next;
    e->function = function;
    e->user = user;
    e->prev = list->last;
    e->next = NULL;
    if (list->last != NULL)
        list->last->next = e;
    else
        list->first = e;
    list->last = e;
    int32_t id = (int32_t)(e - list->entries);
    unlock(list);
    return id;
}

int32_t logger_shutdown_hook_remove(logger_shutdown_hook_list* list, int32_t id)
{
    if (list == NULL || id < 0 || (uint32_t)id >= list->capacity)
        return -1;
    lock(list);
    logger_shutdown_hook* e = &list->entries[id];
    if (e->function == NULL)
    {
        unlock(list);
        return -1;
    }
    e->function = NULL;
    if (e->prev != NULL)
        e->prev->next = e->next;
    else
        list->first = e->next;
    if (e->next != NULL)
        e->next->prev = e->prev;
    else
        list->last = e->prev;
    e->prev = NULL;
    e->next = list->free;
    list->free = e;
    unlock(list);
    return 0;
}

void logger_shutdown_hook_run(logger_shutdown_hook_list* list)
{
    if (list == NULL)
        return;
    lock(list);
    logger_shutdown_hook* chain = list->first;
    list->first = NULL;
    list->last = NULL;
    list->free = NULL;
    unlock(list);
    for (logger_shutdown_hook* e = chain; e != NULL; e = e->next)
        if (e->function != NULL)
            e->function(e->user);
}
