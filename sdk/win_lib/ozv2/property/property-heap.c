/* The heap inside a property's buffer: 48-byte node records from its top downwards (free records
   kept as runs), value and long-name blocks from its bottom upwards (first fit over a free list
   kept short by merging neighbours), and the node-level operations built on them. */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#define BLOCK_FREE 1u
#define LIST_END 1u

/* ---- Blocks ---- */

static uint32_t* block_header(void* payload)
{
    return (uint32_t*)((uint8_t*)payload - 4);
}

static uint32_t block_size(const uint32_t* header)
{
    return *header & ~3u;
}

static uint32_t* header_at(prop_heap* h, uint32_t offset)
{
    return (uint32_t*)prop_heap_ptr(h, offset);
}

/* A free block's links, at the start of its payload. */
static uint32_t* free_links(prop_heap* h, uint32_t header_offset)
{
    return (uint32_t*)prop_heap_ptr(h, header_offset + 4);
}

static void list_remove(prop_heap* h, uint32_t at)
{
    uint32_t* links = free_links(h, at);
    uint32_t prev = links[0], next = links[1];
    if (prev != LIST_END)
        free_links(h, prev)[1] = next;
    else
        h->free_head = next;
    if (next != LIST_END)
        free_links(h, next)[0] = prev;
    else
        h->free_tail = prev;
}

static void list_push_front(prop_heap* h, uint32_t at)
{
    uint32_t* links = free_links(h, at);
    links[0] = LIST_END;
    links[1] = h->free_head;
    if (h->free_head != LIST_END)
        free_links(h, h->free_head)[0] = at;
    else
        h->free_tail = at;
    h->free_head = at;
}

/* Absorbs the free blocks that follow the block at "at" (taking them out of the list). */
static void absorb_following(prop_heap* h, uint32_t at)
{
    uint32_t* header = header_at(h, at);
    for (;;)
    {
        uint32_t next = at + 4 + block_size(header);
        if (next >= h->brk)
            return;
        uint32_t* nh = header_at(h, next);
        if ((*nh & BLOCK_FREE) == 0)
            return;
        list_remove(h, next);
        *header = ((block_size(header) + 4 + block_size(nh)) & ~3u) | (*header & BLOCK_FREE);
    }
}

/* Cuts a block down to size and frees the rest when it is worth a block (12 bytes or more). */
static void split_block(prop_heap* h, uint32_t at, uint32_t size)
{
    uint32_t* header = header_at(h, at);
    uint32_t have = block_size(header);
    if (have - size < 12)
        return;
    *header = size | (*header & BLOCK_FREE);
    uint32_t rest = at + 4 + size;
    uint32_t rest_size = have - size - 4;
    if (rest + 4 + rest_size == h->brk)
    {
        h->brk = rest;
        return;
    }
    *header_at(h, rest) = rest_size | BLOCK_FREE;
    list_push_front(h, rest);
}

void* prop_block_alloc(prop_heap* h, uint32_t size)
{
    size = round4(size < 8 ? 8 : size);
    uint32_t at = h->free_head;
    while (at != LIST_END)
    {
        absorb_following(h, at);
        uint32_t next = free_links(h, at)[1];
        uint32_t* header = header_at(h, at);
        if (at + 4 + block_size(header) == h->brk)
        {
            list_remove(h, at);
            h->brk = at;
        }
        else if (block_size(header) >= size)
        {
            list_remove(h, at);
            *header &= ~BLOCK_FREE;
            split_block(h, at, size);
            return prop_heap_ptr(h, at + 4);
        }
        at = next;
    }
    if ((uint64_t)h->brk + 4u + size > h->bottom)
        return NULL;
    at = h->brk;
    *header_at(h, at) = size;
    h->brk = at + 4 + size;
    return prop_heap_ptr(h, at + 4);
}

void prop_block_free(prop_heap* h, void* payload)
{
    if (payload == NULL)
        return;
    uint32_t at = prop_heap_off(h, block_header(payload));
    *header_at(h, at) |= BLOCK_FREE;
    list_push_front(h, at);
    absorb_following(h, at);
    if (at + 4 + block_size(header_at(h, at)) >= h->brk)
    {
        list_remove(h, at);
        h->brk = at;
    }
}

void* prop_block_realloc(prop_heap* h, void* payload, uint32_t size, int keep)
{
    if (payload == NULL)
        return prop_block_alloc(h, size);
    size = round4(size < 8 ? 8 : size);
    uint32_t at = prop_heap_off(h, block_header(payload));
    uint32_t* header = header_at(h, at);
    uint32_t old = block_size(header);
    absorb_following(h, at);
    if (at + 4 + block_size(header) == h->brk && (uint64_t)at + 4u + size <= h->bottom)
    {
        *header = size;
        h->brk = at + 4 + size;
        return payload;
    }
    if (block_size(header) >= size)
    {
        split_block(h, at, size);
        return payload;
    }
    void* moved = prop_block_alloc(h, size);
    if (moved == NULL)
        return NULL;
    if (keep)
        memcpy(moved, payload, old < size ? old : size);
    prop_block_free(h, payload);
    return moved;
}

/* ---- Node records ---- */

static property_node* heap_root(prop_heap* h)
{
    return (property_node*)prop_heap_ptr(h, h->root);
}

static uint32_t heap_long(prop_heap* h)
{
    return heap_root(h)->name.l.marker == PROP_MARKER_LONG;
}

static uint32_t index_of(prop_heap* h, const property_node* n)
{
    return (uint32_t)(((const uint8_t*)heap_root(h) - (const uint8_t*)n) / PROP_NODE_SIZE);
}

/* Free runs: the head record holds its own index and the previous and next runs' indexes in its
   first three words, the run length in its size field and the type 0xFF. */
static uint32_t* run_words(property_node* run)
{
    return (uint32_t*)run->name.b;
}

static void run_remove(prop_heap* h, property_node* run)
{
    property_node* root = heap_root(h);
    uint32_t prev = run_words(run)[1], next = run_words(run)[2];
    if (prev != 0)
        run_words(prop_node_at(root, prev))[2] = next;
    else
        root->name.l.free_word = next;
    if (next != 0)
        run_words(prop_node_at(root, next))[1] = prev;
}

static void run_push_front(prop_heap* h, property_node* run, uint32_t index)
{
    property_node* root = heap_root(h);
    uint32_t head = root->name.l.free_word;
    run_words(run)[0] = index;
    run_words(run)[1] = 0;
    run_words(run)[2] = head;
    if (head != 0)
        run_words(prop_node_at(root, head))[1] = index;
    root->name.l.free_word = index;
}

static void node_init(property_node* n, uint32_t index, int is_long)
{
    memset(n, 0, sizeof *n);
    n->type = PROPERTY_TYPE_VOID;
    n->name.b[27] = is_long ? PROP_MARKER_LONG : 1u;
    prop_set_link(n, LINK_SELF, index);
}

int prop_heap_init(prop_heap* h, void* start, uint32_t size, int extend)
{
    uintptr_t s = (uintptr_t)start;
    uintptr_t aligned = (s + 7u) & ~(uintptr_t)7u;
    if (size < aligned - s)
        return -1;
    uint32_t usable = (size - (uint32_t)(aligned - s)) & ~7u;
    if (usable < PROP_NODE_SIZE)
        return -1;
    property_node* root = (property_node*)(aligned + usable - PROP_NODE_SIZE);
    memset(root, 0, sizeof *root);
    root->name.l.marker = extend ? PROP_MARKER_LONG : 1u;
    root->name.l.off = (uint32_t)((uint8_t*)root - (uint8_t*)h);
    root->type = PROPERTY_TYPE_VOID;
    h->root = prop_heap_off(h, root);
    h->base = prop_heap_off(h, (void*)aligned);
    prop_heap_reset(h, extend ? 0xFFFFFFFFu : 0u);
    return 0;
}

void prop_heap_reset(prop_heap* h, uint32_t mask)
{
    (void)mask;
    property_node* root = heap_root(h);
    h->brk = h->base;
    h->bottom = h->root;
    h->free_head = LIST_END;
    h->free_tail = LIST_END;
    root->name.l.free_word = 0;
    prop_set_link(root, LINK_CHILD, 0);
}

property_node* prop_node_alloc(property_error* error, prop_heap* h)
{
    property_node* root = heap_root(h);
    int is_long = (int)heap_long(h);
    uint32_t first = root->name.l.free_word;
    property_node* n;
    uint32_t index;
    if (first != 0)
    {
        property_node* run = prop_node_at(root, first);
        uint32_t length = prop_size(run);
        if (length <= 1)
        {
            run_remove(h, run);
            n = run;
            index = first;
        }
        else
        {
            index = first - length + 1;
            n = prop_node_at(root, index);
            prop_set_size(run, length - 1);
        }
    }
    else
    {
        if (h->bottom < PROP_NODE_SIZE || h->bottom - PROP_NODE_SIZE < h->brk)
        {
            property_error_set(error, PROP_CODE(PROP_MEM_NODE));
            return NULL;
        }
        uint32_t at = h->bottom - PROP_NODE_SIZE;
        index = (h->root - at) / PROP_NODE_SIZE;
        if (!is_long && index > 0xFFFFu)
        {
            property_error_set(error, PROP_CODE(PROP_NODE_OVER_65535));
            return NULL;
        }
        h->bottom = at;
        n = (property_node*)prop_heap_ptr(h, at);
    }
    node_init(n, index, is_long);
    return n;
}

void prop_node_record_free(prop_heap* h, property_node* n)
{
    property_node* root = heap_root(h);
    uint32_t index = index_of(h, n);
    uint32_t length = 1;
    while (index > length)
    {
        property_node* above = prop_node_at(root, index - length);
        if (above->type != PROP_TYPE_FREE)
            break;
        run_remove(h, above);
        above->type = 0;
        length += prop_size(above);
    }
    if (prop_heap_off(h, n) == h->bottom)
    {
        h->bottom += length * PROP_NODE_SIZE;
        n->type = 0;
        return;
    }
    memset(n, 0, sizeof *n);
    n->type = PROP_TYPE_FREE;
    prop_set_size(n, length);
    run_push_front(h, n, index);
}

/* ---- Values and names ---- */

int32_t prop_value_resize(property_error* error, prop_heap* h, property_node* n, uint32_t size, int keep)
{
    if (size > PROP_MAX_VALUE)
        return property_error_set(error, PROP_CODE(PROP_ARG_SIZE), (int32_t)size, (int32_t)PROP_MAX_VALUE);
    uint32_t old = prop_size(n);
    if (old > 4 && size <= 4)
    {
        uint8_t* block = (uint8_t*)n - n->value;
        uint32_t word = 0;
        if (keep)
            memcpy(&word, block, size);
        prop_block_free(h, block);
        n->value = word;
    }
    else if (old > 4 && size > 4)
    {
        if (round4(old) != round4(size))
        {
            uint8_t* block = (uint8_t*)prop_block_realloc(h, (uint8_t*)n - n->value, size, keep);
            if (block == NULL)
                return property_error_set(error, PROP_CODE(PROP_MEM_VALUE));
            n->value = (uint32_t)((uint8_t*)n - block);
        }
    }
    else if (size > 4)
    {
        uint8_t* block = (uint8_t*)prop_block_alloc(h, size);
        if (block == NULL)
            return property_error_set(error, PROP_CODE(PROP_MEM_VALUE));
        if (keep)
            memcpy(block, &n->value, old);
        n->value = (uint32_t)((uint8_t*)n - block);
    }
    prop_set_size(n, size);
    return 0;
}

int32_t prop_value_store(property_error* error, prop_heap* h, property_node* n, const void* data, uint32_t size)
{
    int32_t r = prop_value_resize(error, h, n, size, 0);
    if (r < 0)
        return r;
    uint8_t* v = prop_value(n);
    if (size > 0 && data != NULL)
        memmove(v, data, size);
    memset(v + size, 0, round4(size) - size);
    return (int32_t)size;
}

void prop_name_release(prop_heap* h, property_node* n)
{
    if (prop_node_long(n) && n->name.l.len != 0 && !prop_is_root_holder(n))
        prop_block_free(h, prop_heap_ptr(h, n->name.l.off));
    if (prop_node_long(n))
    {
        n->name.l.off = 0;
        n->name.l.len = 0;
    }
}

int32_t prop_name_copy(property_error* error, uint32_t mask, prop_heap* dst, property_node* n,
                       const property_node* source)
{
    if (mask == 0)
    {
        memcpy(n->name.b, source->name.b, 28);
        return 0;
    }
    uint32_t length = source->name.l.len;
    if (dst == NULL)
    {
        n->name.l.off = source->name.l.off;
        n->name.l.len = length;
        n->name.l.marker = PROP_MARKER_LONG;
        return 0;
    }
    uint32_t room = round4(length) < 8 ? 8 : round4(length);
    uint8_t* block = (uint8_t*)prop_block_alloc(dst, room);
    if (block == NULL)
        return property_error_set(error, PROP_CODE(PROP_MEM_NODENAME));
    memcpy(block, prop_long_name(source), length);
    n->name.l.off = prop_heap_off(dst, block);
    n->name.l.len = length;
    n->name.l.marker = PROP_MARKER_LONG;
    return 0;
}

/* ---- Links ---- */

static int list_of(const property_node* n)
{
    return prop_is_attr(n) ? LINK_ATTR : LINK_CHILD;
}

void prop_node_insert(uint32_t mask, property_node* parent, property_node* n, property_node* prev,
                      property_node* next)
{
    (void)mask;
    int list = list_of(n);
    prop_set_link(n, LINK_PARENT, prop_link(parent, LINK_SELF));
    prop_set_link(n, LINK_PREV, prev != NULL ? prop_link(prev, LINK_SELF) : 0);
    prop_set_link(n, LINK_NEXT, next != NULL ? prop_link(next, LINK_SELF) : 0);
    uint32_t self = prop_link(n, LINK_SELF);
    if (prev != NULL)
        prop_set_link(prev, LINK_NEXT, self);
    else
        prop_set_link(parent, list, self);
    if (next != NULL)
        prop_set_link(next, LINK_PREV, self);
}

property_node* prop_node_unlink(uint32_t mask, property_node* n)
{
    (void)mask;
    property_node* parent = prop_parent(n);
    property_node* prev = prop_linked(n, LINK_PREV);
    property_node* next = prop_linked(n, LINK_NEXT);
    if (prev != NULL)
        prop_set_link(prev, LINK_NEXT, next != NULL ? prop_link(next, LINK_SELF) : 0);
    else
        prop_set_link(parent, list_of(n), next != NULL ? prop_link(next, LINK_SELF) : 0);
    if (next != NULL)
        prop_set_link(next, LINK_PREV, prev != NULL ? prop_link(prev, LINK_SELF) : 0);
    return parent;
}

property_node* prop_last_in_list(property_node* first)
{
    property_node* last = first;
    if (last == NULL)
        return NULL;
    for (property_node* next = prop_linked(last, LINK_NEXT); next != NULL; next = prop_linked(last, LINK_NEXT))
        last = next;
    return last;
}

property_node* prop_attr_insert_sorted(property_node* parent, property_node* attr)
{
    char text[PROP_SHORT_NAME_MAX];
    prop_name name;
    memset(&name, 0, sizeof name);
    if (prop_node_long(attr))
    {
        name.text = prop_long_name(attr);
        name.length = attr->name.l.len;
        name.is_long = 1;
    }
    else
    {
        name.length = (uint32_t)prop_node_name_text(attr, text, sizeof text);
        name.text = text;
    }
    property_node* prev = NULL;
    property_node* at = prop_linked(parent, LINK_ATTR);
    while (at != NULL)
    {
        int c = prop_name_compare(at, &name);
        if (c == 0)
            return at;
        if (c > 0)
            break;
        prev = at;
        at = prop_linked(at, LINK_NEXT);
    }
    prop_node_insert(prop_mask_of(parent), parent, attr, prev, at);
    return NULL;
}

/* ---- Subtrees ---- */

static void free_one(property_error* error, uint32_t mask, property_node* n, int32_t depth, void* context)
{
    (void)error;
    (void)mask;
    (void)depth;
    prop_heap* h = (prop_heap*)context;
    if (prop_size(n) > 4)
        prop_block_free(h, (uint8_t*)n - n->value);
    prop_set_size(n, 0);
    prop_name_release(h, n);
    prop_node_record_free(h, n);
}

void prop_node_free(uint32_t mask, prop_heap* h, property_node* n)
{
    property_error error;
    prop_error_init(&error, "node_free");
    node_traverse(&error, mask, n, NULL, free_one, free_one, h);
}

property_node* prop_node_copy(property_error* error, uint32_t mask, prop_heap* dst, property_node* source)
{
    property_error local;
    prop_error_init(&local, "node_copy");
    property_node* n = prop_node_alloc(&local, dst);
    if (n == NULL)
    {
        property_error_set(error, PROP_CODE(PROP_MEM_NODE));
        return NULL;
    }
    uint32_t size = prop_size(source);
    if (prop_value_resize(&local, dst, n, size, 0) < 0 || prop_name_copy(&local, mask, dst, n, source) < 0)
    {
        if (prop_size(n) > 4)
            prop_block_free(dst, (uint8_t*)n - n->value);
        prop_set_size(n, 0);
        prop_node_record_free(dst, n);
        property_error_set(error, PROP_CODE(PROP_MEM_NODE));
        return NULL;
    }
    n->type = source->type;
    memcpy(prop_value(n), prop_value(source), round4(size));
    return n;
}
