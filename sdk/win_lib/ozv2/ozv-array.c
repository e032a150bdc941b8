/* Fixed-element arrays: a 32-byte header 40 bytes before element 0's data, then the elements, each
   an 8-byte link {prev, next} and its data. Free elements carry prev = -2. */
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-array.h"
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

typedef struct array_header
{
    uint32_t stride;
    uint32_t nr_element;
    uint32_t nr_free_element;
    int32_t used_head;
    int32_t used_tail;
    int32_t free_head;
    int32_t cursor;
    uint32_t min_free;
} array_header;

_Static_assert(sizeof(array_header) == 32, "array header is 32 bytes");

typedef struct array_link
{
    int32_t prev;
    int32_t next;
} array_link;

#define FREE_MARK (-2)
#define MAX_ELEMENTS 0xFFFFFFFDu

static const char kUnit[] = "ozv-array";

static uint8_t* first_element(array_header* h)
{
    return (uint8_t*)(h + 1);
}

static array_link* link_at(array_header* h, uint32_t i)
{
    return (array_link*)(first_element(h) + (size_t)i * h->stride);
}

static void* data_at(array_header* h, uint32_t i)
{
    return (uint8_t*)link_at(h, i) + sizeof(array_link);
}

static void initialise(array_header* h)
{
    h->nr_free_element = h->nr_element;
    h->min_free = h->nr_element;
    h->used_head = -1;
    h->used_tail = -1;
    h->free_head = 0;
    h->cursor = -1;
    for (uint32_t i = 0; i < h->nr_element; ++i)
    {
        array_link* l = link_at(h, i);
        l->prev = FREE_MARK;
        l->next = i + 1 < h->nr_element ? (int32_t)(i + 1) : -1;
    }
}

size_t ozv_array_memsize(uint32_t element_size, uint32_t count, uint32_t alignment)
{
    size_t stride = ((size_t)element_size + alignment + 7u) & ~(size_t)(alignment - 1u);
    return stride * count + alignment + 28u;
}

int32_t ozv_array_create(uint32_t element_size, uint32_t count, void* memory, uint32_t alignment)
{
    if (element_size == 0)
    {
        ozv_log_warning("array", "create: sz_element==0");
        return 0;
    }
    if (count == 0)
    {
        ozv_log_warning("array", "create: nr_element==0");
        return 0;
    }
    if (memory == NULL || ((uintptr_t)memory & 3u) != 0)
    {
        ozv_log_warning("array", "create: bad p %p", memory);
        return 0;
    }
    if (alignment < 8 || (alignment & (alignment - 1u)) != 0)
    {
        ozv_log_warning("array", "create: bad alignment %d", (int32_t)alignment);
        return 0;
    }
    if (count > MAX_ELEMENTS)
    {
        ozv_log_warning("array", "nr_element has limited to 0xfffffffd");
        count = MAX_ELEMENTS;
    }
    uintptr_t data0 = ((uintptr_t)memory + 40u + alignment - 1u) & ~(uintptr_t)(alignment - 1u);
    array_header* h = (array_header*)(data0 - 40u);
    memset(h, 0, sizeof *h);
    h->stride = (uint32_t)(((size_t)element_size + alignment + 7u) & ~(size_t)(alignment - 1u));
    h->nr_element = count;
    initialise(h);
    int32_t id = ozv_desc_alloc(OZV_DTYPE_ARRAY, NULL, h);
    return id > 0 ? id : 0;
}

static array_header* check_id(int32_t id, const char* site)
{
    void* value = NULL;
    if (!ozv_desc_checked(id, OZV_DTYPE_ARRAY, "array", site, "%s: id %08x != OZV_DTYPE_ARRAY",
                          "%s: invalid id %08x", &value))
        return NULL;
    return (array_header*)value;
}

void ozv_array_destroy(int32_t id)
{
    if (check_id(id, "ARRDSTR0a8e201") != NULL)
        ozv_desc_free(id);
}

void* ozv_array_alloc(int32_t id)
{
    array_header* h = check_id(id, "ARRALOC0a8e202");
    if (h == NULL || h->free_head < 0)
        return NULL;
    uint32_t i = (uint32_t)h->free_head;
    array_link* l = link_at(h, i);
    h->free_head = l->next;
    l->prev = h->used_tail;
    l->next = -1;
    if (h->used_tail >= 0)
        link_at(h, (uint32_t)h->used_tail)->next = (int32_t)i;
    else
        h->used_head = (int32_t)i;
    h->used_tail = (int32_t)i;
    h->nr_free_element -= 1;
    if (h->nr_free_element < h->min_free)
        h->min_free = h->nr_free_element;
    void* data = data_at(h, i);
    memset(data, 0, h->stride - sizeof(array_link));
    return data;
}

/* The index of an element's data pointer, -1 when it is not exactly one. */
static int64_t index_of(array_header* h, const void* element)
{
    uint8_t* p = (uint8_t*)element;
    uint8_t* first = first_element(h) + sizeof(array_link);
    if (p < first)
        return -1;
    size_t offset = (size_t)(p - first);
    if (offset % h->stride != 0)
        return -1;
    size_t i = offset / h->stride;
    return i < h->nr_element ? (int64_t)i : -1;
}

static void unlink_used(array_header* h, uint32_t i)
{
    array_link* l = link_at(h, i);
    if (l->prev >= 0)
        link_at(h, (uint32_t)l->prev)->next = l->next;
    else
        h->used_head = l->next;
    if (l->next >= 0)
        link_at(h, (uint32_t)l->next)->prev = l->prev;
    else
        h->used_tail = l->prev;
}

uint32_t ozv_array_free(int32_t id, void* element)
{
    array_header* h = check_id(id, "ARRFREE0a8e203");
    if (h == NULL)
        return 0;
    int64_t i = index_of(h, element);
    if (i < 0 || link_at(h, (uint32_t)i)->prev == FREE_MARK)
        ozv_assert_fail(kUnit, __LINE__, "ozv_array_free");
    unlink_used(h, (uint32_t)i);
    array_link* l = link_at(h, (uint32_t)i);
    l->prev = FREE_MARK;
    l->next = h->free_head;
    h->free_head = (int32_t)i;
    h->nr_free_element += 1;
    return (uint32_t)i;
}

static void* step_cursor(array_header* h, int32_t from, int forward)
{
    if (from < 0)
    {
        h->cursor = -1;
        return NULL;
    }
    array_link* l = link_at(h, (uint32_t)from);
    h->cursor = forward ? l->next : l->prev;
    return data_at(h, (uint32_t)from);
}

void ozv_array_ctrl(int32_t id, int command, void* out, uintptr_t argument)
{
    array_header* h = check_id(id, "ARRCTRL0a8e204");
    if (h == NULL)
        return;
    switch (command)
    {
    case OZV_ARRAY_NR_USED:
        *(uint32_t*)out = h->nr_element - h->nr_free_element;
        break;
    case OZV_ARRAY_NR_FREE:
        *(uint32_t*)out = h->nr_free_element;
        break;
    case OZV_ARRAY_STAT:
    {
        uint32_t* s = (uint32_t*)out;
        s[0] = h->nr_element;
        s[1] = h->nr_element - h->min_free;
        s[2] = h->nr_element - h->nr_free_element;
        break;
    }
    case OZV_ARRAY_IS_USED_PTR:
    {
        int64_t i = index_of(h, (const void*)argument);
        *(uint8_t*)out = (i >= 0 && link_at(h, (uint32_t)i)->prev != FREE_MARK) ? 1 : 0;
        break;
    }
    case OZV_ARRAY_IS_USED_INDEX:
        *(uint8_t*)out = (argument < h->nr_element && link_at(h, (uint32_t)argument)->prev != FREE_MARK) ? 1 : 0;
        break;
    case OZV_ARRAY_RESET:
        initialise(h);
        break;
    case OZV_ARRAY_INDEX_OF:
        *(int32_t*)out = (int32_t)index_of(h, (const void*)argument);
        break;
    case OZV_ARRAY_AT:
        *(void**)out = argument < h->nr_element ? data_at(h, (uint32_t)argument) : NULL;
        break;
    case OZV_ARRAY_USED_AT:
        *(void**)out = (argument < h->nr_element && link_at(h, (uint32_t)argument)->prev != FREE_MARK)
                           ? data_at(h, (uint32_t)argument)
                           : NULL;
        break;
    case OZV_ARRAY_FIRST:
        *(void**)out = step_cursor(h, h->used_head, 1);
        break;
    case OZV_ARRAY_LAST:
        *(void**)out = step_cursor(h, h->used_tail, 0);
        break;
    case OZV_ARRAY_NEXT:
        *(void**)out = step_cursor(h, h->cursor, 1);
        break;
    case OZV_ARRAY_PREV:
        *(void**)out = step_cursor(h, h->cursor, 0);
        break;
    default:
        ozv_log_warning("array", "unknown command '%x'", (unsigned)command);
        break;
    }
}
