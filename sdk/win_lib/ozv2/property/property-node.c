/* Operations on single nodes: the path walk behind search and creation, reading and replacing
   values with their type rules, removing and cloning subtrees, stepping between related nodes,
   and the names, types, counts, statistics and absolute paths of nodes. */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

/* Site tags of the public operations. */
#define SITE_SEARCH "PRSRCHN00a2101"
#define SITE_REFER "PRREFER00a2102"
#define SITE_CREATE "PRCREAT00a2103"
#define SITE_REMOVE "PRREMOV00a2104"
#define SITE_CLONE "PRCLONE00a2105"
#define SITE_READ "PRNREAD00a2106"
#define SITE_WRITE "PRWRITE00a2107"
#define SITE_TRAVERSE "PRTRAVS00a2108"
#define SITE_HAS "PRNDHAS00a2109"

static void log_null(const char* operation, const char* argument)
{
    ozv_log_warning("property", "%s: %s==NULL", operation, argument);
}

static void log_null2(const char* operation, const char* a, const char* b)
{
    ozv_log_warning("property", "%s: %s==NULL and %s==NULL", operation, a, b);
}

static int32_t fail(property_error* error, property* prop)
{
    return property_error_report(error, prop);
}

static int prop_long(const property* prop)
{
    return (prop->flags & PROPERTY_FLAG_MODE_EXTEND) != 0;
}

/* ---- Paths ---- */

typedef struct path_seg
{
    const char* text;
    uint32_t length;
    int32_t index; /* k + 1 for "#k" with k >= 0, k for negative k, 0 without '#' */
} path_seg;

typedef struct path_info
{
    const char* path;
    uint32_t nr_node; /* node segments */
    int has_attr;
    path_seg attr;
} path_info;

/* The next segment of a path: 1 and the segment, 0 at the end. */
static int next_segment(const char** cursor, const char** text, uint32_t* length)
{
    const char* p = *cursor;
    while (*p == '/')
        ++p;
    if (*p == '\0')
    {
        *cursor = p;
        return 0;
    }
    const char* start = p;
    while (*p != '\0' && *p != '/')
        ++p;
    *text = start;
    *length = (uint32_t)(p - start);
    *cursor = p;
    return 1;
}

/* Splits a node segment into its name and index; 0 when the '#' part is malformed. */
static int split_index(const char* text, uint32_t length, path_seg* seg)
{
    seg->text = text;
    seg->length = length;
    seg->index = 0;
    const char* hash = memchr(text, '#', length);
    if (hash == NULL)
        return 1;
    seg->length = (uint32_t)(hash - text);
    uint32_t n = length - seg->length - 1;
    char number[32];
    if (n == 0 || n >= sizeof number)
        return 0;
    memcpy(number, hash + 1, n);
    number[n] = '\0';
    if (n == 1 && number[0] == '-')
        return 0;
    char* end = NULL;
    int32_t k = ozv_strtol(number, &end, 0);
    if (end != number + n || end == number)
        return 0;
    seg->index = k >= 0 ? k + 1 : k;
    return 1;
}

static int name_ok(const char* text, uint32_t length, int is_long)
{
    prop_name name;
    return prop_name_make(&name, text, length, is_long) == 0;
}

/* Checks a whole path and finds its attribute segment. */
static int32_t scan_path(property_error* error, const char* path, int is_long, path_info* info)
{
    memset(info, 0, sizeof *info);
    info->path = path;
    const char* cursor = path;
    const char* text;
    uint32_t length;
    while (next_segment(&cursor, &text, &length))
    {
        if (text[length - 1] == '@')
        {
            if (info->has_attr || memchr(text, '@', length - 1) != NULL)
                return property_error_set(error, PROP_CODE(PROP_PATH_NODENAME), path);
            info->has_attr = 1;
            info->attr.text = text;
            info->attr.length = length - 1;
            if (!name_ok(text, length - 1, is_long) || memchr(text, '#', length) != NULL)
                return property_error_set(error, PROP_CODE(PROP_PATH_ATTRNAME), path);
            if (length - 1 >= 2 && text[0] == '_' && text[1] == '_')
                return property_error_set(error, PROP_CODE(PROP_PATH_RESERVED), path);
            continue;
        }
        path_seg seg;
        if (memchr(text, '@', length) != NULL || !split_index(text, length, &seg) ||
            !name_ok(seg.text, seg.length, is_long))
            return property_error_set(error, PROP_CODE(PROP_PATH_NODENAME), path);
        ++info->nr_node;
    }
    return 0;
}

/* The next node segment (attribute segments skipped). */
static int next_node_segment(const char** cursor, path_seg* seg)
{
    const char* text;
    uint32_t length;
    while (next_segment(cursor, &text, &length))
    {
        if (text[length - 1] == '@')
            continue;
        split_index(text, length, seg);
        return 1;
    }
    return 0;
}

/* Finds a child by name and index; *before is the insertion point (the node before the found
   position, or the last child examined when nothing was found). */
static property_node* find_child(property_node* parent, const prop_name* name, int32_t index, property_node** before)
{
    *before = NULL;
    property_node* first = prop_linked(parent, LINK_CHILD);
    if (index >= 0)
    {
        int32_t wanted = index > 1 ? index - 1 : 0;
        int32_t seen = 0;
        for (property_node* c = first; c != NULL; c = prop_linked(c, LINK_NEXT))
        {
            if (prop_name_equal(c, name))
            {
                if (seen == wanted)
                    return c;
                ++seen;
            }
            *before = c;
        }
        return NULL;
    }
    property_node* last = prop_last_in_list(first);
    int32_t seen = 0;
    for (property_node* c = last; c != NULL; c = prop_linked(c, LINK_PREV))
    {
        if (prop_name_equal(c, name) && --seen == index)
        {
            *before = prop_linked(c, LINK_PREV);
            return c;
        }
    }
    *before = NULL;
    return NULL;
}

static property_node* find_attr(property_node* owner, const prop_name* name)
{
    for (property_node* a = prop_linked(owner, LINK_ATTR); a != NULL; a = prop_linked(a, LINK_NEXT))
    {
        int c = prop_name_compare(a, name);
        if (c == 0)
            return a;
        if (c > 0)
            break;
    }
    return NULL;
}

/* The node that owns attributes addressed from the root holder: the root node. */
static property_node* attr_owner(property_node* at)
{
    return prop_is_root_holder(at) ? prop_linked(at, LINK_CHILD) : at;
}

static property_node* search(property_error* error, property_node* start, const char* path, int is_long)
{
    path_info info;
    if (scan_path(error, path, is_long, &info) < 0)
        return NULL;
    property_node* at = start;
    const char* cursor = path;
    path_seg seg;
    while (next_node_segment(&cursor, &seg))
    {
        prop_name name;
        prop_name_make(&name, seg.text, seg.length, is_long);
        property_node* before;
        at = find_child(at, &name, seg.index, &before);
        if (at == NULL)
        {
            property_error_set(error, PROP_CODE(PROP_PATH_NOTFOUND), path);
            return NULL;
        }
    }
    if (info.has_attr)
    {
        property_node* owner = attr_owner(at);
        prop_name name;
        prop_name_make(&name, info.attr.text, info.attr.length, is_long);
        at = owner != NULL ? find_attr(owner, &name) : NULL;
    }
    else if (prop_is_root_holder(at))
        at = prop_linked(at, LINK_CHILD);
    if (at == NULL)
        property_error_set(error, PROP_CODE(PROP_PATH_NOTFOUND), path);
    return at;
}

property_node* property_search(property* prop, property_node* node, const char* path)
{
    if (path == NULL)
    {
        log_null("search", "path");
        return NULL;
    }
    if (prop == NULL && node == NULL)
    {
        log_null2("search", "prop", "node");
        return NULL;
    }
    property_error error;
    prop_error_init(&error, SITE_SEARCH);
    property_node* start = node != NULL ? node : prop_root_holder(prop);
    return search(&error, start, path, prop_node_long(start));
}

/* ---- Values ---- */

typedef struct value_desc
{
    const void* data;
    uint32_t size;
    uint8_t type; /* type byte, array flag included */
    uint8_t inline_bytes[16];
} value_desc;

static int32_t build_value(property_error* error, int type, va_list* args, value_desc* v)
{
    memset(v, 0, sizeof *v);
    if (type <= 0 || type > 56)
        return property_error_set(error, PROP_CODE(PROP_ARG_TYPE), (int32_t)type);
    v->type = (uint8_t)type;
    v->data = v->inline_bytes;
    switch (type)
    {
    case PROPERTY_TYPE_VOID:
        return 0;
    case PROPERTY_TYPE_S8:
    case PROPERTY_TYPE_U8:
    {
        int x = va_arg(*args, int);
        v->inline_bytes[0] = (uint8_t)x;
        v->size = 1;
        return 0;
    }
    case PROPERTY_TYPE_S16:
    case PROPERTY_TYPE_U16:
    {
        uint16_t x = (uint16_t)va_arg(*args, int);
        memcpy(v->inline_bytes, &x, 2);
        v->size = 2;
        return 0;
    }
    case PROPERTY_TYPE_S32:
    case PROPERTY_TYPE_U32:
    case PROPERTY_TYPE_TIME:
    {
        int32_t x = va_arg(*args, int32_t);
        memcpy(v->inline_bytes, &x, 4);
        v->size = 4;
        return 0;
    }
    case PROPERTY_TYPE_S64:
    case PROPERTY_TYPE_U64:
    {
        int64_t x = va_arg(*args, int64_t);
        memcpy(v->inline_bytes, &x, 8);
        v->size = 8;
        return 0;
    }
    case PROPERTY_TYPE_BIN:
    {
        v->data = va_arg(*args, const void*);
        int32_t n = va_arg(*args, int32_t);
        v->size = n > 0 ? (uint32_t)n : 0u;
        if (v->data == NULL)
            v->size = 0;
        return 0;
    }
    case PROPERTY_TYPE_STR:
    case PROPERTY_TYPE_ATTR:
    {
        const char* text = va_arg(*args, const char*);
        if (text == NULL)
            text = "";
        v->data = text;
        size_t n = strlen(text) + 1u;
        v->size = n > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)n;
        return 0;
    }
    case PROPERTY_TYPE_BOOL:
        v->inline_bytes[0] = va_arg(*args, int) != 0;
        v->size = 1;
        return 0;
    case PROPERTY_TYPE_2B:
    case PROPERTY_TYPE_3B:
    case PROPERTY_TYPE_4B:
    case PROPERTY_TYPE_VB:
    {
        const uint8_t* p = va_arg(*args, const uint8_t*);
        v->size = prop_types[type].size;
        for (uint32_t i = 0; i < v->size; ++i)
            v->inline_bytes[i] = p != NULL && p[i] != 0;
        return 0;
    }
    case PROPERTY_TYPE_ARRAY:
    {
        int elem = va_arg(*args, int);
        const void* p = va_arg(*args, const void*);
        int32_t count = va_arg(*args, int32_t);
        if (elem <= 0 || elem > 56 || elem == PROPERTY_TYPE_ARRAY)
            return property_error_set(error, PROP_CODE(PROP_ARG_TYPE), (int32_t)elem);
        if (elem == PROPERTY_TYPE_VOID || prop_types[elem].variable)
            return property_error_set(error, PROP_CODE(PROP_ARG_ARRAYTYPE), prop_types[elem].name);
        uint64_t size = (uint64_t)(count > 0 ? (uint32_t)count : 0u) * prop_types[elem].size;
        v->type = (uint8_t)(elem | PROPERTY_TYPE_ARRAY_FLAG);
        v->data = p;
        v->size = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)size;
        if (p == NULL)
            v->size = 0;
        return 0;
    }
    default:
        v->data = va_arg(*args, const void*);
        v->size = prop_types[type].size;
        if (v->data == NULL)
        {
            v->data = v->inline_bytes;
            memset(v->inline_bytes, 0, sizeof v->inline_bytes);
        }
        return 0;
    }
}

static const char* type_byte_name(uint8_t type)
{
    return prop_type_name(type & 0x3Fu);
}

/* Replaces a node's value under the type rules (the type byte never changes). */
static int32_t write_value(property_error* error, property_node* node, const value_desc* v)
{
    property* prop = prop_of(node);
    if ((prop->flags & PROPERTY_FLAG_WRITE) == 0)
        return property_error_set(error, PROP_CODE(PROP_PERM_WRITE));
    if (v->type != node->type)
    {
        int node_array = (node->type & PROPERTY_TYPE_ARRAY_FLAG) != 0;
        int new_array = (v->type & PROPERTY_TYPE_ARRAY_FLAG) != 0;
        if (node_array && !new_array)
            return property_error_set(error, PROP_CODE(PROP_TYPE_ARRAY));
        if (!node_array && new_array)
            return property_error_set(error, PROP_CODE(PROP_TYPE_NOTARRAY));
        return property_error_set(error, PROP_CODE(PROP_TYPE_DIFF), type_byte_name(node->type),
                                  type_byte_name(v->type));
    }
    int32_t r = prop_value_store(error, &prop->heap, node, v->data, v->size);
    return r;
}

int32_t property_node_read(property_node* node, int type, void* buffer, int32_t size)
{
    if (node == NULL)
        return PROP_MISSING;
    if (buffer == NULL)
        return PROP_ARGUMENT;
    property_error error;
    prop_error_init(&error, SITE_READ);
    uint32_t want = (uint32_t)type & 0x3Fu;
    if (type <= 0 || type > 127 || !prop_type_valid(want))
        property_error_set(&error, PROP_CODE(PROP_ARG_TYPE), (int32_t)type);
    else if ((node->type & 0x3Fu) == PROPERTY_TYPE_VOID)
        property_error_set(&error, PROP_CODE(PROP_TYPE_VOID));
    else if ((node->type & 0x3Fu) != want)
        property_error_set(&error, PROP_CODE(PROP_TYPE_DIFF), type_byte_name(node->type), prop_type_name(want));
    else if (size < 0 || (uint32_t)size < prop_size(node))
        property_error_set(&error, PROP_CODE(PROP_ARG_BUFSIZE), size, (int32_t)prop_size(node));
    if (error.code < 0)
        return fail(&error, prop_of(node));
    uint32_t n = prop_size(node);
    if (n > 0)
        memcpy(buffer, prop_value(node), n);
    return (int32_t)n;
}

int32_t property_node_refer(property* prop, property_node* node, const char* path, int type, void* buffer,
                            int32_t size)
{
    if (path == NULL)
    {
        log_null("node_refer", "path");
        return PROP_ARGUMENT;
    }
    if (buffer == NULL)
    {
        log_null("node_refer", "buf");
        return PROP_ARGUMENT;
    }
    if (prop == NULL && node == NULL)
    {
        log_null2("node_refer", "prop", "node");
        return PROP_MISSING;
    }
    property_error error;
    prop_error_init(&error, SITE_REFER);
    property_node* start = node != NULL ? node : prop_root_holder(prop);
    property* owner = node != NULL ? prop_of(node) : prop;
    property_node* found = search(&error, start, path, prop_node_long(start));
    if (found == NULL)
        return fail(&error, owner);
    return property_node_read(found, type, buffer, size);
}

int32_t property_node_write(property_node* node, int type, ...)
{
    if (node == NULL)
    {
        log_null("node_write", "node");
        return PROP_MISSING;
    }
    property_error error;
    prop_error_init(&error, SITE_WRITE);
    va_list args;
    va_start(args, type);
    value_desc v;
    int32_t r = build_value(&error, type, &args, &v);
    va_end(args);
    if (r >= 0)
        r = write_value(&error, node, &v);
    return r < 0 ? fail(&error, prop_of(node)) : r;
}

void* property_node_refdata(property_node* node)
{
    if (node == NULL)
    {
        log_null("node_refdata", "node");
        return NULL;
    }
    return prop_size(node) == 0 ? NULL : prop_value(node);
}

/* ---- Creation ---- */

static property_node* new_node(property_error* error, property* prop, const prop_name* name)
{
    property_node* n = prop_node_alloc(error, &prop->heap);
    if (n == NULL)
        return NULL;
    if (prop_name_store(error, &prop->heap, n, name) < 0)
    {
        prop_node_record_free(&prop->heap, n);
        return NULL;
    }
    return n;
}

static void discard(property* prop, property_node* node)
{
    uint32_t mask = prop_long(prop) ? 0xFFFFFFFFu : 0u;
    prop_node_free(mask, &prop->heap, node);
}

property_node* property_node_vcreate(property* prop, property_node* parent, int type, const char* path, va_list args)
{
    if (path == NULL)
    {
        log_null("node_create", "path");
        return NULL;
    }
    if (prop == NULL && parent == NULL)
    {
        log_null2("node_create", "prop", "parent");
        return NULL;
    }
    property_error error;
    prop_error_init(&error, SITE_CREATE);
    if (parent != NULL)
        prop = prop_of(parent);
    property_node* at = parent != NULL ? parent : prop_root_holder(prop);
    uint32_t mask = prop_long(prop) ? 0xFFFFFFFFu : 0u;
    int is_long = mask != 0;
    property_node* first_created = NULL;
    property_node* result = NULL;
    value_desc v;
    va_list copy;
    va_copy(copy, args);
    int32_t built = build_value(&error, type, &copy, &v);
    va_end(copy);
    path_info info;

    if (!prop_is_root_holder(at) && prop_is_attr(at))
        property_error_set(&error, PROP_CODE(PROP_NODE_ISATTR));
    else if (built >= 0 && scan_path(&error, path, is_long, &info) >= 0)
    {
        const char* cursor = path;
        path_seg seg;
        uint32_t number = 0;
        while (error.code >= 0 && next_node_segment(&cursor, &seg))
        {
            int final = number + 1 == info.nr_node && !info.has_attr;
            ++number;
            prop_name name;
            prop_name_make(&name, seg.text, seg.length, is_long);
            property_node* before;
            property_node* child = find_child(at, &name, seg.index, &before);
            if (child != NULL && !final)
            {
                at = child;
                continue;
            }
            if (child != NULL && !((prop->flags & PROPERTY_FLAG_APPEND) != 0 && seg.index == 0))
            {
                if (write_value(&error, child, &v) >= 0)
                    result = child;
                break;
            }
            if (child != NULL)
                before = prop_last_in_list(prop_linked(at, LINK_CHILD));
            if (prop_is_root_holder(at) && prop_linked(at, LINK_CHILD) != NULL)
            {
                property_error_set(&error, PROP_CODE(PROP_NODE_DUPROOT));
                break;
            }
            if ((prop->flags & PROPERTY_FLAG_CREATE) == 0)
            {
                property_error_set(&error, PROP_CODE(PROP_PERM_CREATE));
                break;
            }
            if ((prop->flags & PROPERTY_FLAG_WRITE) == 0)
            {
                property_error_set(&error, PROP_CODE(PROP_PERM_WRITE));
                break;
            }
            if (final && (v.type & 0x3Fu) == PROPERTY_TYPE_ATTR)
            {
                property_error_set(&error, PROP_CODE(PROP_TYPE_DIFF), "attr", "void");
                break;
            }
            property_node* made = new_node(&error, prop, &name);
            if (made == NULL)
                break;
            property_node* prev = seg.index < 0 ? NULL : before;
            property_node* next = prev != NULL ? prop_linked(prev, LINK_NEXT) : prop_linked(at, LINK_CHILD);
            prop_node_insert(mask, at, made, prev, next);
            if (first_created == NULL)
                first_created = made;
            if (final)
            {
                made->type = v.type;
                if (prop_value_store(&error, &prop->heap, made, v.data, v.size) < 0)
                    break;
                result = made;
            }
            at = made;
        }
        if (error.code >= 0 && info.has_attr)
        {
            property_node* owner = attr_owner(at);
            prop_name name;
            prop_name_make(&name, info.attr.text, info.attr.length, is_long);
            property_node* existing = owner != NULL ? find_attr(owner, &name) : NULL;
            if ((v.type & 0x3Fu) != PROPERTY_TYPE_ATTR || (v.type & PROPERTY_TYPE_ARRAY_FLAG) != 0)
                property_error_set(&error, PROP_CODE(PROP_TYPE_DIFF), type_byte_name(v.type), "attr");
            else if (owner == NULL)
                property_error_set(&error, PROP_CODE(PROP_PATH_NOTFOUND), path);
            else if (existing != NULL)
            {
                if (write_value(&error, existing, &v) >= 0)
                    result = existing;
            }
            else if ((prop->flags & PROPERTY_FLAG_CREATE) == 0)
                property_error_set(&error, PROP_CODE(PROP_PERM_CREATE));
            else if ((prop->flags & PROPERTY_FLAG_WRITE) == 0)
                property_error_set(&error, PROP_CODE(PROP_PERM_WRITE));
            else
            {
                property_node* made = new_node(&error, prop, &name);
                if (made != NULL)
                {
                    made->type = PROPERTY_TYPE_ATTR;
                    prop_attr_insert_sorted(owner, made);
                    if (first_created == NULL)
                        first_created = made;
                    if (prop_value_store(&error, &prop->heap, made, v.data, v.size) >= 0)
                        result = made;
                }
            }
        }
        if (error.code >= 0 && result == NULL && info.nr_node == 0 && !info.has_attr)
            property_error_set(&error, PROP_CODE(PROP_PATH_NODENAME), path);
    }
    if (error.code < 0)
    {
        if (first_created != NULL)
        {
            prop_node_unlink(mask, first_created);
            discard(prop, first_created);
        }
        fail(&error, prop);
        return NULL;
    }
    return result;
}

property_node* property_node_create(property* prop, property_node* parent, int type, const char* path, ...)
{
    va_list args;
    va_start(args, path);
    property_node* node = property_node_vcreate(prop, parent, type, path, args);
    va_end(args);
    return node;
}

int32_t property_node_finish(property_node* node)
{
    return node != NULL ? 0 : PROP_MISSING;
}

int property_node_is_protected(property_node* node)
{
    return node != NULL && prop_is_attr(node);
}

/* ---- Removal and cloning ---- */

property_node* property_node_remove(property_node* node)
{
    if (node == NULL)
    {
        log_null("node_remove", "node");
        return NULL;
    }
    property* prop = prop_of(node);
    if ((prop->flags & PROPERTY_FLAG_CREATE) == 0)
    {
        property_error error;
        prop_error_init(&error, SITE_REMOVE);
        property_error_set(&error, PROP_CODE(PROP_PERM_CREATE));
        fail(&error, prop);
        return NULL;
    }
    uint32_t mask = prop_mask_of(node);
    property_node* parent = prop_node_unlink(mask, node);
    discard(prop, node);
    return prop_is_root_holder(parent) ? NULL : parent;
}

typedef struct clone_state
{
    property_error* error;
    prop_heap* dst;
    uint32_t mask;
    property_node* top;
    property_node* current; /* copy whose children are being made */
    property_node* last_left;
    int left;
} clone_state;

static void clone_enter(property_error* error, uint32_t mask, property_node* node, int32_t depth, void* context)
{
    (void)depth;
    clone_state* s = (clone_state*)context;
    property_node* copy = prop_node_copy(error, mask, s->dst, node);
    if (copy == NULL)
        return;
    if (s->top == NULL)
        s->top = copy;
    else
    {
        property_node* prev = s->left ? s->last_left : NULL;
        property_node* next = prev != NULL ? prop_linked(prev, LINK_NEXT) : prop_linked(s->current, LINK_CHILD);
        prop_node_insert(mask, s->current, copy, prev, next);
    }
    s->current = copy;
    s->left = 0;
}

static void clone_attr(property_error* error, uint32_t mask, property_node* node, int32_t depth, void* context)
{
    (void)depth;
    clone_state* s = (clone_state*)context;
    property_node* copy = prop_node_copy(error, mask, s->dst, node);
    if (copy == NULL)
        return;
    property_node* last = prop_last_in_list(prop_linked(s->current, LINK_ATTR));
    prop_node_insert(mask, s->current, copy, last, NULL);
}

static void clone_leave(property_error* error, uint32_t mask, property_node* node, int32_t depth, void* context)
{
    (void)error;
    (void)mask;
    (void)node;
    (void)depth;
    clone_state* s = (clone_state*)context;
    s->last_left = s->current;
    s->left = 1;
    if (s->current != s->top)
        s->current = prop_parent(s->current);
}

property_node* property_node_clone(property* prop, property_node* parent, property_node* source, int deep)
{
    if (source == NULL)
    {
        log_null("node_clone", "src");
        return NULL;
    }
    if (prop == NULL && parent == NULL)
    {
        log_null2("node_clone", "prop", "parent");
        return NULL;
    }
    property_error error;
    prop_error_init(&error, SITE_CLONE);
    if (parent != NULL)
        prop = prop_of(parent);
    property_node* at = parent != NULL ? parent : prop_root_holder(prop);
    uint32_t mask = prop_long(prop) ? 0xFFFFFFFFu : 0u;
    if (!prop_is_root_holder(at) && prop_is_attr(at))
        property_error_set(&error, PROP_CODE(PROP_NODE_ISATTR));
    else if ((prop->flags & PROPERTY_FLAG_CREATE) == 0)
        property_error_set(&error, PROP_CODE(PROP_PERM_CREATE));
    else if (prop_long(prop) != prop_long(prop_of(source)))
        property_error_set(&error, PROP_CODE(PROP_PERM_CLONE), prop_long(prop) ? "ON" : "OFF",
                           prop_long(prop_of(source)) ? "ON" : "OFF");
    if (error.code < 0)
    {
        fail(&error, prop);
        return NULL;
    }
    property_node* copy = NULL;
    if (deep && !prop_is_attr(source))
    {
        clone_state s;
        memset(&s, 0, sizeof s);
        s.error = &error;
        s.dst = &prop->heap;
        s.mask = mask;
        node_traverse(&error, mask, source, clone_enter, clone_attr, clone_leave, &s);
        copy = s.top;
        if (error.code < 0 && copy != NULL)
        {
            discard(prop, copy);
            copy = NULL;
        }
    }
    else
        copy = prop_node_copy(&error, mask, &prop->heap, source);
    if (copy == NULL)
    {
        if (error.code >= 0)
            property_error_set(&error, PROP_CODE(PROP_MEM_NODE));
        fail(&error, prop);
        return NULL;
    }
    if (prop_is_attr(copy))
    {
        property_node* owner = attr_owner(at);
        if (owner == NULL)
        {
            discard(prop, copy);
            property_error_set(&error, PROP_CODE(PROP_NODE_EMPTY));
            fail(&error, prop);
            return NULL;
        }
        property_node* old = prop_attr_insert_sorted(owner, copy);
        if (old != NULL)
        {
            property_node* prev = prop_linked(old, LINK_PREV);
            property_node* next = prop_linked(old, LINK_NEXT);
            prop_node_unlink(mask, old);
            discard(prop, old);
            prop_node_insert(mask, owner, copy, prev, next);
        }
        return copy;
    }
    property_node* first = prop_linked(at, LINK_CHILD);
    property_node* same = NULL;
    if ((prop->flags & PROPERTY_FLAG_APPEND) == 0)
        for (property_node* c = first; c != NULL && same == NULL; c = prop_linked(c, LINK_NEXT))
            if (prop_names_equal(c, copy))
                same = c;
    if (same != NULL)
    {
        property_node* prev = prop_linked(same, LINK_PREV);
        property_node* next = prop_linked(same, LINK_NEXT);
        prop_node_unlink(mask, same);
        discard(prop, same);
        prop_node_insert(mask, at, copy, prev, next);
        return copy;
    }
    if (prop_is_root_holder(at) && first != NULL)
    {
        discard(prop, copy);
        property_error_set(&error, PROP_CODE(PROP_NODE_DUPROOT));
        fail(&error, prop);
        return NULL;
    }
    prop_node_insert(mask, at, copy, prop_last_in_list(first), NULL);
    return copy;
}

/* ---- Relations, names and counts ---- */

property_node* property_traversal(property_node* node, int direction)
{
    if (node == NULL)
        return NULL;
    property_node* parent = prop_parent(node);
    switch (direction)
    {
    case PROPERTY_TRAVERSE_PARENT:
        return prop_is_root_holder(parent) ? NULL : parent;
    case PROPERTY_TRAVERSE_CHILD:
        return prop_linked(node, LINK_CHILD);
    case PROPERTY_TRAVERSE_ATTR:
        return prop_linked(node, LINK_ATTR);
    case PROPERTY_TRAVERSE_FIRST:
        return prop_linked(parent, prop_is_attr(node) ? LINK_ATTR : LINK_CHILD);
    case PROPERTY_TRAVERSE_NEXT:
        return prop_linked(node, LINK_NEXT);
    case PROPERTY_TRAVERSE_PREV:
        return prop_linked(node, LINK_PREV);
    case PROPERTY_TRAVERSE_LAST:
        return prop_last_in_list(node);
    case PROPERTY_TRAVERSE_NEXT_SAME:
    case PROPERTY_TRAVERSE_PREV_SAME:
    {
        int link = direction == PROPERTY_TRAVERSE_NEXT_SAME ? LINK_NEXT : LINK_PREV;
        for (property_node* n = prop_linked(node, link); n != NULL; n = prop_linked(n, link))
            if (prop_names_equal(n, node))
                return n;
        return NULL;
    }
    default:
    {
        property_error error;
        prop_error_init(&error, SITE_TRAVERSE);
        property_error_set(&error, PROP_CODE(PROP_ARG_VALUE), "direct", (int32_t)direction);
        fail(&error, prop_of(node));
        return NULL;
    }
    }
}

property* property_node_get_desc(property_node* node)
{
    return node != NULL ? prop_of(node) : NULL;
}

int32_t property_node_name(property_node* node, char* buffer, int32_t size)
{
    if (node == NULL)
        return PROP_MISSING;
    if (buffer == NULL)
        return PROP_ARGUMENT;
    uint32_t length = prop_node_name_length(node);
    if (size <= 0 || (uint32_t)size < length + 1)
        return PROP_CODE(PROP_ARG_BUFSIZE);
    prop_node_name_text(node, buffer, length);
    buffer[length] = '\0';
    return 0;
}

int32_t property_node_type(property_node* node)
{
    if (node == NULL)
        return PROP_ARGUMENT;
    return (int32_t)((node->type & 0x3Fu) | (prop_link(node, LINK_CHILD) != 0 ? 0x80u : 0u) |
                     (prop_link(node, LINK_ATTR) != 0 ? 0x40u : 0u));
}

int property_node_is_array(property_node* node)
{
    return node != NULL && (node->type & PROPERTY_TYPE_ARRAY_FLAG) != 0;
}

int32_t property_node_datasize(property_node* node)
{
    return node != NULL ? (int32_t)prop_size(node) : PROP_ARGUMENT;
}

static int32_t count_list(property_node* first, const property_node* same_as)
{
    int32_t n = 0;
    for (property_node* c = first; c != NULL; c = prop_linked(c, LINK_NEXT))
        if (same_as == NULL || prop_names_equal(c, same_as))
            ++n;
    return n;
}

int32_t property_node_has(property_node* node, int mode)
{
    if (node == NULL)
        return PROP_ARGUMENT;
    property_node* parent = prop_parent(node);
    int list = prop_is_attr(node) ? LINK_ATTR : LINK_CHILD;
    switch (mode)
    {
    case 0:
        return prop_is_root_holder(parent) ? 0 : 1;
    case 1:
        return count_list(prop_linked(node, LINK_CHILD), NULL);
    case 2:
        return count_list(prop_linked(parent, list), NULL);
    case 3:
        return count_list(prop_linked(node, LINK_ATTR), NULL);
    case 4:
        return count_list(prop_linked(parent, list), node);
    default:
    {
        property_error error;
        prop_error_init(&error, SITE_HAS);
        property_error_set(&error, PROP_CODE(PROP_ARG_VALUE), "mode", (int32_t)mode);
        return fail(&error, prop_of(node));
    }
    }
}

/* ---- Statistics ---- */

typedef struct stat_state
{
    property_stat* stat;
    int is_long;
    uint32_t bytes1;
    uint32_t bytes2;
    uint32_t bytes4;
} stat_state;

static uint32_t binary_name_size(const property_node* n)
{
    uint32_t length = prop_node_name_length(n);
    if (!prop_node_long(n))
        return 1 + (6 * length + 7) / 8;
    return length + (length > 64 ? 2u : 1u);
}

static void stat_one(property_error* error, uint32_t mask, property_node* n, int32_t depth, void* context)
{
    (void)error;
    (void)mask;
    (void)depth;
    stat_state* s = (stat_state*)context;
    s->stat->nr_node++;
    s->stat->binary_names += binary_name_size(n) + 1;
    if (s->is_long)
    {
        uint32_t length = prop_node_name_length(n);
        s->stat->name_bytes += round4(length) < 8 ? 8 : round4(length);
    }
    int klass = prop_value_class(n->type);
    uint32_t size = prop_size(n);
    if (klass == PROP_CLASS_BYTE)
        s->bytes1 += 1;
    else if (klass == PROP_CLASS_HALF)
        s->bytes2 += 2;
    else if (klass == PROP_CLASS_BLOCK)
    {
        uint32_t t = n->type & 0x3Fu;
        s->bytes4 += round4(size) + (((n->type & PROPERTY_TYPE_ARRAY_FLAG) != 0 || prop_types[t].variable) ? 4u : 0u);
    }
    if (round4(size) >= 8)
        s->stat->value_bytes += round4(size);
}

static void stat_end(property_error* error, uint32_t mask, property_node* n, int32_t depth, void* context)
{
    (void)error;
    (void)mask;
    (void)n;
    (void)depth;
    ((stat_state*)context)->stat->binary_names += 1;
}

int32_t property_node_query_stat(property* prop, property_node* node, property_stat* stat)
{
    if (stat == NULL)
    {
        log_null("node_query_stat", "stat");
        return PROP_ARGUMENT;
    }
    if (prop == NULL && node == NULL)
    {
        log_null2("node_query_stat", "prop", "node");
        return PROP_MISSING;
    }
    if (node == NULL)
        node = property_get_root(prop);
    uint32_t names = stat->name_bytes;
    memset(stat, 0, sizeof *stat);
    if (node == NULL)
    {
        stat->name_bytes = names;
        return 632;
    }
    stat_state s;
    memset(&s, 0, sizeof s);
    s.stat = stat;
    s.is_long = prop_node_long(node);
    stat->binary_names = 1;
    property_error error;
    prop_error_init(&error, "node_query_stat");
    node_traverse(&error, prop_mask_of(node), node, stat_one, stat_one, stat_end, &s);
    stat->binary_names = round4(stat->binary_names);
    stat->binary_data = round4(s.bytes1) + s.bytes4 + round4(s.bytes2);
    uint32_t size = s.is_long ? 56u * stat->nr_node + round4(stat->value_bytes) + round4(stat->name_bytes) + 638u
                              : round4(stat->value_bytes) + 52u * stat->nr_node + 638u;
    return (int32_t)(size & ~7u);
}

/* ---- Absolute paths ---- */

static int prepend(char* buffer, int32_t* pos, const char* text, uint32_t length)
{
    if ((uint32_t)*pos < length)
        return 0;
    *pos -= (int32_t)length;
    memcpy(buffer + *pos, text, length);
    return 1;
}

static int prepend_name(char* buffer, int32_t* pos, const property_node* n)
{
    uint32_t length = prop_node_name_length(n);
    if ((uint32_t)*pos < length)
        return 0;
    *pos -= (int32_t)length;
    prop_node_name_text(n, buffer + *pos, length);
    return 1;
}

int32_t property_node_absolute_path(property_node* node, char* buffer, int32_t size, int with_index)
{
    if (node == NULL)
        return PROP_MISSING;
    if (buffer == NULL)
        return PROP_ARGUMENT;
    const int32_t too_small = PROP_CODE(PROP_ARG_BUFSIZE);
    if (size <= 0)
        return too_small;
    int32_t pos = size;
    const property_node* attr = prop_is_attr(node) ? node : NULL;
    property_node* at = attr != NULL ? prop_parent(node) : node;
    while (!prop_is_root_holder(at))
    {
        if (!prepend(buffer, &pos, "/", 1))
            return too_small;
        if (with_index)
        {
            uint32_t earlier = 0;
            for (property_node* p = prop_linked(at, LINK_PREV); p != NULL; p = prop_linked(p, LINK_PREV))
                if (prop_names_equal(p, at))
                    ++earlier;
            if (earlier > 0)
            {
                char number[16];
                int32_t n = ozv_snprintf(number, sizeof number, "#%u", earlier);
                if (!prepend(buffer, &pos, number, (uint32_t)n))
                    return too_small;
            }
        }
        if (!prepend_name(buffer, &pos, at))
            return too_small;
        at = prop_parent(at);
    }
    if (!prepend(buffer, &pos, "/", 1))
        return too_small;
    if (attr != NULL && (!prepend(buffer, &pos, "@", 1) || !prepend_name(buffer, &pos, attr)))
        return too_small;
    int32_t length = size - pos;
    if (length > 1 && buffer[size - 1] == '/')
        --length;
    /* The terminator needs one byte after the text. */
    if (length + 1 > size)
        return too_small;
    memmove(buffer, buffer + pos, (size_t)length);
    buffer[length] = '\0';
    return length;
}

/* ---- Links for the read dispatch ---- */

void property_node_save_links(property* prop, property_node* node, property_links* links)
{
    (void)prop;
    links->parent = prop_parent(node);
    links->prev = prop_linked(node, LINK_PREV);
    links->next = prop_linked(node, LINK_NEXT);
}

void property_node_detach(property* prop, property_node* node)
{
    uint32_t mask = prop_mask_of(node);
    prop_node_unlink(mask, node);
    prop_node_free(mask, &prop->heap, node);
}

void property_node_restore_links(property* prop, property_node* node, const property_links* links)
{
    uint32_t mask = prop_mask_of(node);
    if (links->parent == NULL)
    {
        prop_node_insert(mask, prop_root_holder(prop), node, NULL, NULL);
        return;
    }
    property_node* next = links->prev != NULL ? prop_linked(links->prev, LINK_NEXT)
                                              : prop_linked(links->parent, LINK_CHILD);
    prop_node_insert(mask, links->parent, node, links->prev, next);
}

void prop_free_unlinked(property* prop, property_node* top)
{
    if (top != NULL)
        prop_node_free(prop_long(prop) ? 0xFFFFFFFFu : 0u, &prop->heap, top);
}
