/* Stand-in for the property trees of the property-tree and file-system subsystem, which is not
   built yet: the least the runtime needs of them. A tree lives in the caller's buffer and holds
   named nodes of the integer, text and boolean types with their paths, struct mapping of those
   types, the message table of property errors, and the form detection of a read. The readers of
   the binary, XML and JSON forms and property files are not here: they answer "operation is not
   supported" and say so once in the log. */
#include <stdarg.h>
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#define E_MISSING ((int32_t)0x80090009)
#define E_ARGUMENT ((int32_t)0x80090016)
#define E_BUFSIZE ((int32_t)0x80092004)
#define E_MEM_NODE ((int32_t)0x80092080)
#define E_MEM_VALUE ((int32_t)0x80092081)
#define E_TYPE_DIFF ((int32_t)0x800920C0)
#define E_NOT_SUPPORTED ((int32_t)0x800922C0)
#define E_PATH_NODENAME ((int32_t)0x80092040)

#define NAME_SIZE 40
#define LOOKAHEAD 512

struct property_node
{
    char name[NAME_SIZE];
    uint8_t type;
    uint32_t size;
    uint64_t value;
    char* text;
    property_node* parent;
    property_node* first;
    property_node* last;
    property_node* next;
    property_node* prev;
    property* owner;
};

struct property
{
    uint8_t pad;
    uint32_t flags;
    int32_t error;
    uint8_t* low;  /* texts grow up from here */
    uint8_t* high; /* nodes grow down from here */
    uint8_t* start;
    uint8_t* end;
    property_node holder;
    property_read_fn read;
    void* context;
    uint8_t look[LOOKAHEAD];
    uint32_t look_length;
    uint8_t look_end;
};

static void say_once(uint8_t* said, const char* what)
{
    if (!__atomic_exchange_n(said, 1, __ATOMIC_ACQ_REL))
        ozv_log_info("property", "%s", what);
}

static void reset_heap(property* p)
{
    memset(&p->holder, 0, sizeof p->holder);
    p->holder.owner = p;
    p->holder.type = PROPERTY_TYPE_VOID;
    p->low = p->start;
    p->high = p->end;
}

property* property_create(uint32_t flags, void* buffer, uint32_t size)
{
    if (buffer == NULL)
        return NULL;
    uintptr_t start = (uintptr_t)buffer;
    uintptr_t aligned = (start + 7u) & ~(uintptr_t)7u;
    uintptr_t end = (start + size) & ~(uintptr_t)7u;
    if (end <= aligned || end - aligned < sizeof(property) + sizeof(property_node))
        return NULL;
    property* p = (property*)aligned;
    memset(p, 0, sizeof *p);
    p->pad = (uint8_t)(aligned - start);
    p->flags = flags;
    p->start = (uint8_t*)((aligned + sizeof(property) + 7u) & ~(uintptr_t)7u);
    p->end = (uint8_t*)end;
    reset_heap(p);
    return p;
}

void property_destroy(property* prop)
{
    if (prop == NULL)
        ozv_log_warning("property", "%s: %s==NULL", "destroy", "prop");
}

void property_clear(property* prop)
{
    if (prop == NULL)
    {
        ozv_log_warning("property", "%s: %s==NULL", "clear", "prop");
        return;
    }
    reset_heap(prop);
    prop->error = 0;
}

int32_t property_get_error(const property* prop)
{
    return prop != NULL ? prop->error : E_MISSING;
}

property_node* property_get_root(property* prop)
{
    return prop != NULL ? prop->holder.first : NULL;
}

void* property_desc_to_buffer(property* prop)
{
    return prop != NULL ? (uint8_t*)prop - prop->pad : NULL;
}

property* property_node_get_desc(property_node* node)
{
    return node != NULL ? node->owner : NULL;
}

int property_node_is_protected(property_node* node)
{
    return node != NULL && node->type == PROPERTY_TYPE_ATTR;
}

int32_t property_node_finish(property_node* node)
{
    return node != NULL ? 0 : E_MISSING;
}

int32_t property_node_type(property_node* node)
{
    if (node == NULL)
        return E_ARGUMENT;
    return node->type | (node->first != NULL ? 0x80 : 0);
}

int32_t property_node_name(property_node* node, char* buffer, int32_t size)
{
    if (node == NULL)
        return E_MISSING;
    if (buffer == NULL)
        return E_ARGUMENT;
    int32_t n = (int32_t)strlen(node->name);
    if (n + 1 > size)
        return E_BUFSIZE;
    memcpy(buffer, node->name, (size_t)n + 1u);
    return 0;
}

static property_node* new_node(property* p)
{
    uint8_t* at = p->high - sizeof(property_node);
    at = (uint8_t*)((uintptr_t)at & ~(uintptr_t)7u);
    if (at < p->low || at > p->high)
        return NULL;
    p->high = at;
    property_node* n = (property_node*)at;
    memset(n, 0, sizeof *n);
    n->owner = p;
    return n;
}

static char* new_text(property* p, const char* text)
{
    size_t n = strlen(text) + 1u;
    if ((size_t)(p->high - p->low) < n)
        return NULL;
    char* t = (char*)p->low;
    memcpy(t, text, n);
    p->low += n;
    return t;
}

static int valid_name_char(char c)
{
    return ozv_isalnum(c) || c == '_' || c == ':' || c == '-' || c == '.';
}

/* The next path segment: 1, 0 at the end, -1 for a bad name. */
static int next_segment(const char** path, char name[NAME_SIZE])
{
    const char* p = *path;
    while (*p == '/')
        ++p;
    if (*p == '\0')
        return 0;
    size_t n = 0;
    while (*p != '\0' && *p != '/')
    {
        if (!valid_name_char(*p) || n + 1 >= 37)
            return -1;
        name[n++] = *p++;
    }
    name[n] = '\0';
    *path = p;
    return 1;
}

static property_node* child_named(property_node* parent, const char* name)
{
    for (property_node* c = parent->first; c != NULL; c = c->next)
        if (strcmp(c->name, name) == 0)
            return c;
    return NULL;
}

static void append_child(property_node* parent, property_node* child)
{
    child->parent = parent;
    child->prev = parent->last;
    child->next = NULL;
    if (parent->last != NULL)
        parent->last->next = child;
    else
        parent->first = child;
    parent->last = child;
}

property_node* property_search(property* prop, property_node* node, const char* path)
{
    if (path == NULL)
    {
        ozv_log_warning("property", "%s: %s==NULL", "search", "path");
        return NULL;
    }
    if (prop == NULL && node == NULL)
    {
        ozv_log_warning("property", "%s: %s==NULL and %s==NULL", "search", "prop", "node");
        return NULL;
    }
    property_node* at = node != NULL ? node : &prop->holder;
    char name[NAME_SIZE];
    int r;
    while ((r = next_segment(&path, name)) > 0)
    {
        at = child_named(at, name);
        if (at == NULL)
            return NULL;
    }
    return r < 0 ? NULL : at;
}

/* Directions: 0 parent, 1 first child, 3 first sibling, 4 next, 5 previous, 6 last sibling, 7 next
   of the same name, 8 previous of the same name; attributes (2) are not kept here. */
property_node* property_node_traversal(property_node* node, int direction)
{
    if (node == NULL)
        return NULL;
    property_node* parent = node->parent;
    int root = parent == NULL || parent == &node->owner->holder;
    property_node* at = NULL;
    switch (direction)
    {
    case 0:
        return root ? NULL : parent;
    case 1:
        return node->first;
    case 3:
        return parent != NULL ? parent->first : node;
    case 4:
        return node->next;
    case 5:
        return node->prev;
    case 6:
        return parent != NULL ? parent->last : node;
    case 7:
    case 8:
        for (at = direction == 7 ? node->next : node->prev; at != NULL; at = direction == 7 ? at->next : at->prev)
            if (strcmp(at->name, node->name) == 0)
                return at;
        return NULL;
    default:
        return NULL;
    }
}

static uint32_t type_size(int type)
{
    switch (type)
    {
    case PROPERTY_TYPE_S8:
    case PROPERTY_TYPE_U8:
    case PROPERTY_TYPE_BOOL:
        return 1;
    case PROPERTY_TYPE_S16:
    case PROPERTY_TYPE_U16:
        return 2;
    case PROPERTY_TYPE_S32:
    case PROPERTY_TYPE_U32:
        return 4;
    case PROPERTY_TYPE_S64:
    case PROPERTY_TYPE_U64:
        return 8;
    default:
        return 0;
    }
}

static void note_error(property* p, int32_t code)
{
    if (p->error == 0)
        p->error = code;
}

property_node* property_node_create(property* prop, property_node* parent, int type, const char* path, ...)
{
    if (path == NULL)
    {
        ozv_log_warning("property", "%s: %s==NULL", "node_create", "path");
        return NULL;
    }
    if (prop == NULL && parent == NULL)
    {
        ozv_log_warning("property", "%s: %s==NULL and %s==NULL", "node_create", "prop", "parent");
        return NULL;
    }
    property* p = parent != NULL ? parent->owner : prop;
    if (type != PROPERTY_TYPE_VOID && type != PROPERTY_TYPE_STR && type_size(type) == 0)
    {
        note_error(p, E_NOT_SUPPORTED);
        return NULL;
    }
    va_list args;
    va_start(args, path);
    uint64_t value = 0;
    const char* text = NULL;
    if (type == PROPERTY_TYPE_STR)
        text = va_arg(args, const char*);
    else if (type == PROPERTY_TYPE_S64 || type == PROPERTY_TYPE_U64)
        value = (uint64_t)va_arg(args, int64_t);
    else if (type != PROPERTY_TYPE_VOID)
        value = (uint64_t)(int64_t)va_arg(args, int);
    va_end(args);

    property_node* at = parent != NULL ? parent : &p->holder;
    char name[NAME_SIZE];
    int r;
    property_node* made = NULL;
    while ((r = next_segment(&path, name)) > 0)
    {
        property_node* child = child_named(at, name);
        if (child == NULL)
        {
            if (at == &p->holder && p->holder.first != NULL)
            {
                note_error(p, (int32_t)0x80092140);
                return NULL;
            }
            child = new_node(p);
            if (child == NULL)
            {
                note_error(p, E_MEM_NODE);
                return NULL;
            }
            ozv_strlcpy(child->name, name, NAME_SIZE);
            child->type = PROPERTY_TYPE_VOID;
            append_child(at, child);
        }
        at = child;
        made = child;
    }
    if (r < 0 || made == NULL)
    {
        note_error(p, E_PATH_NODENAME);
        return NULL;
    }
    made->type = (uint8_t)type;
    made->text = NULL;
    made->value = 0;
    if (type == PROPERTY_TYPE_STR)
    {
        made->text = new_text(p, text != NULL ? text : "");
        if (made->text == NULL)
        {
            note_error(p, E_MEM_VALUE);
            return NULL;
        }
        made->size = (uint32_t)strlen(made->text) + 1u;
    }
    else
    {
        made->size = type_size(type);
        made->value = type == PROPERTY_TYPE_BOOL ? (value != 0) : value;
    }
    return made;
}

int32_t property_node_read(property_node* node, int type, void* buffer, int32_t size)
{
    if (node == NULL)
        return E_MISSING;
    if (buffer == NULL)
        return E_ARGUMENT;
    if (node->type != type)
        return E_TYPE_DIFF;
    if (type == PROPERTY_TYPE_STR)
    {
        if ((int32_t)node->size > size)
            return E_BUFSIZE;
        memcpy(buffer, node->text, node->size);
        return (int32_t)node->size;
    }
    uint32_t n = type_size(type);
    if (n == 0)
        return E_NOT_SUPPORTED;
    if ((int32_t)n > size)
        return E_BUFSIZE;
    memcpy(buffer, &node->value, n);
    return (int32_t)n;
}

/* ---- Errors ---- */

static const property_message kMessages[] = {
    {"invalid type 0x%02x", (int32_t)0x80092000u, 4},
    {"type %s cannot use as array", (int32_t)0x80092001u, 1},
    {"invalid %s 0x%08x", (int32_t)0x80092002u, 3},
    {"too large data size(%d, max %d)", (int32_t)0x80092003u, 5},
    {"too small buffer size(%d, min %d)", (int32_t)0x80092004u, 5},
    {"passcode 0 is not allowed", (int32_t)0x80092005u, 0},
    {"invalid node name '%s'", (int32_t)0x80092040u, 1},
    {"invalid attribute name '%s'", (int32_t)0x80092041u, 1},
    {"reserved attribute name '%s'", (int32_t)0x80092042u, 1},
    {"cannot find node/attribute '%s'", (int32_t)0x80092043u, 1},
    {"cannot allocate node", (int32_t)0x80092080u, 0},
    {"cannot allocate node value", (int32_t)0x80092081u, 0},
    {"cannot allocate mdigest for finger-print", (int32_t)0x80092082u, 0},
    {"cannot allocate nodename", (int32_t)0x80092083u, 0},
    {"node type differs(%s, expected %s)", (int32_t)0x800920C0u, 2},
    {"node type is VOID", (int32_t)0x800920C1u, 0},
    {"node is array", (int32_t)0x800920C2u, 0},
    {"node is not array", (int32_t)0x800920C3u, 0},
    {"node is create-disabled", (int32_t)0x80092100u, 0},
    {"node is read-disabled", (int32_t)0x80092101u, 0},
    {"node is write-disabled", (int32_t)0x80092102u, 0},
    {"flag is already locked", (int32_t)0x80092103u, 0},
    {"passcode differs", (int32_t)0x80092104u, 0},
    {"insert_read() is applied to attribute", (int32_t)0x80092105u, 0},
    {"part_write() is applied to attribute", (int32_t)0x80092106u, 0},
    {"MODE_EXTEND flag differs(parent=%s,src=%s)", (int32_t)0x80092107u, 2},
    {"root node already exists", (int32_t)0x80092140u, 0},
    {"attribute cannot have children", (int32_t)0x80092141u, 0},
    {"node/attribute '%s' already exists", (int32_t)0x80092142u, 6},
    {"number of nodes exceeds 65535", (int32_t)0x80092143u, 0},
    {"cannot interpret '%s' as number", (int32_t)0x80092144u, 1},
    {"property is empty", (int32_t)0x80092145u, 0},
    {"I/O error", (int32_t)0x80092180u, 0},
    {"unexpected EOF", (int32_t)0x80092181u, 0},
    {"unknown format", (int32_t)0x80092182u, 0},
    {"broken magic", (int32_t)0x800921C0u, 0},
    {"broken metadata", (int32_t)0x800921C1u, 0},
    {"broken databody", (int32_t)0x800921C2u, 0},
    {"invalid type 0x%02x", (int32_t)0x800921C3u, 4},
    {"too large data size(0x%08x, max 0x%08x)", (int32_t)0x800921C4u, 5},
    {"too long node/attribute name", (int32_t)0x800921C5u, 0},
    {"attribute name is too long", (int32_t)0x800921C6u, 0},
    {"node/attribute '%s' already exists", (int32_t)0x800921C7u, 6},
    {"invalid encoding '%s'", (int32_t)0x80092200u, 1},
    {"invalid XML token", (int32_t)0x80092201u, 0},
    {"XML syntax error", (int32_t)0x80092202u, 0},
    {"STag/ETag mismatch", (int32_t)0x80092203u, 0},
    {"too large node data", (int32_t)0x80092204u, 0},
    {"too deep node tree", (int32_t)0x80092205u, 0},
    {"invalid type '%s'", (int32_t)0x80092206u, 1},
    {"invalid size '%s'", (int32_t)0x80092207u, 1},
    {"invalid count '%s'", (int32_t)0x80092208u, 1},
    {"invalid value '%s'", (int32_t)0x80092209u, 7},
    {"invalid node name '%s'", (int32_t)0x8009220Au, 7},
    {"invalid attribute name '%s'", (int32_t)0x8009220Bu, 7},
    {"reserved attribute name '%s'", (int32_t)0x8009220Cu, 7},
    {"node/attribute '%s' already exists", (int32_t)0x8009220Du, 7},
    {"too many elements in node data", (int32_t)0x8009220Eu, 0},
    {"JSON syntax error", (int32_t)0x80092240u, 0},
    {"invalid JSON literal", (int32_t)0x80092241u, 0},
    {"invalid JSON number", (int32_t)0x80092242u, 0},
    {"invalid JSON string", (int32_t)0x80092243u, 0},
    {"invalid JSON object name '%s'", (int32_t)0x80092244u, 7},
    {"object name '%s' already exists", (int32_t)0x80092245u, 7},
    {"too long JSON object name '%s'", (int32_t)0x80092246u, 7},
    {"too deep JSON object/array nesting", (int32_t)0x80092247u, 0},
    {"cannot convert JSON array to property", (int32_t)0x80092248u, 0},
    {"cannot convert empty JSON object to property", (int32_t)0x80092249u, 0},
    {"root node '%s' already exists", (int32_t)0x8009224Au, 7},
    {"cannot convert root node '%s' to TYPE_ARRAY", (int32_t)0x8009224Bu, 6},
    {"name '@%s' represents reserved attribute", (int32_t)0x8009224Cu, 7},
    {"finger-print differs", (int32_t)0x80092280u, 0},
    {"operation is not supported", (int32_t)0x800922C0u, 0},
};

const property_message* property_error_lookup(int32_t code)
{
    size_t count = sizeof kMessages / sizeof kMessages[0];
    for (size_t i = 0; i + 1 < count; ++i)
        if ((uint32_t)kMessages[i].code >= (uint32_t)code)
            return &kMessages[i];
    return &kMessages[count - 1];
}

int32_t property_record_error(const property_error* error, property* prop)
{
    int32_t code = property_error_code(error);
    if (prop != NULL && code < 0 && prop->error == 0)
        prop->error = code;
    return code;
}

/* ---- Reading ---- */

static uint8_t g_said_readers;
static uint8_t g_said_files;

void property_stream_open(property* prop, property_read_fn read, void* context)
{
    prop->read = read;
    prop->context = context;
    prop->look_length = 0;
    prop->look_end = 0;
}

static uint32_t peek(property* p, uint32_t n)
{
    while (p->look_length < n && !p->look_end)
    {
        int32_t r = p->read(p->context, p->look + p->look_length, (int32_t)(LOOKAHEAD - p->look_length));
        if (r <= 0)
            p->look_end = 1;
        else
            p->look_length += (uint32_t)r;
    }
    return p->look_length < n ? p->look_length : n;
}

int property_is_binary(property* prop, uint32_t flags)
{
    (void)flags;
    if (peek(prop, 4) < 4)
        return 0;
    const uint8_t* b = prop->look;
    return b[0] == 0xA0 && (b[1] == 0x42 || b[1] == 0x45) && (uint8_t)(b[2] ^ b[3]) == 0xFF;
}

int property_is_xml(property* prop)
{
    uint32_t n = peek(prop, 4);
    uint32_t at = 0;
    if (n >= 3 && prop->look[0] == 0xEF && prop->look[1] == 0xBB && prop->look[2] == 0xBF)
        at = 3;
    return at < n && prop->look[at] == '<';
}

int property_is_json(property* prop)
{
    uint32_t n = peek(prop, LOOKAHEAD);
    for (uint32_t i = 0; i < n; ++i)
    {
        uint8_t c = prop->look[i];
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ')
            continue;
        return c == '{' || c == '[';
    }
    return 0;
}

static property_node* not_readable(property_error* error)
{
    say_once(&g_said_readers, "property: the binary, XML and JSON readers are not built; reads are refused");
    property_set_error(error, PROP_NOT_SUPPORTED);
    return NULL;
}

#define NOT_READABLE(name)                                                                                  \
    property_node* name(property_error* error, property* prop, property_node* parent, uint32_t flags,      \
                        int32_t* status)                                                                    \
    {                                                                                                       \
        (void)prop;                                                                                         \
        (void)parent;                                                                                       \
        (void)flags;                                                                                        \
        (void)status;                                                                                       \
        return not_readable(error);                                                                         \
    }

NOT_READABLE(property_read_binary)
NOT_READABLE(property_read_xml)
NOT_READABLE(property_read_json)

void property_node_save_links(property* prop, property_node* node, property_links* links)
{
    (void)prop;
    links->parent = node->parent;
    links->prev = node->prev;
    links->next = node->next;
}

void property_node_detach(property* prop, property_node* node)
{
    property_node* parent = node->parent != NULL ? node->parent : &prop->holder;
    if (node->prev != NULL)
        node->prev->next = node->next;
    else
        parent->first = node->next;
    if (node->next != NULL)
        node->next->prev = node->prev;
    else
        parent->last = node->prev;
    node->parent = node->prev = node->next = NULL;
    node->first = node->last = NULL;
}

void property_node_restore_links(property* prop, property_node* node, const property_links* links)
{
    property_node* parent = links->parent != NULL ? links->parent : &prop->holder;
    node->parent = parent;
    node->prev = links->prev;
    node->next = links->next;
    if (links->prev != NULL)
        links->prev->next = node;
    else
        parent->first = node;
    if (links->next != NULL)
        links->next->prev = node;
    else
        parent->last = node;
}

static void files_not_built(void)
{
    say_once(&g_said_files, "property: property files cannot be read or written yet");
}

int32_t property_read_query_memsize(property_read_fn read, void* context, uint32_t* nodes, uint32_t* bytes)
{
    (void)read;
    (void)context;
    (void)nodes;
    (void)bytes;
    files_not_built();
    return E_NOT_SUPPORTED;
}

property* property_load_file(const char* path, uint32_t flags, void* buffer, uint32_t size)
{
    (void)path;
    (void)flags;
    (void)buffer;
    (void)size;
    files_not_built();
    return NULL;
}

int32_t property_save_file(property* prop, const char* path)
{
    (void)prop;
    (void)path;
    files_not_built();
    return E_NOT_SUPPORTED;
}

/* ---- Struct mapping ---- */

static int kind_type(uint8_t kind)
{
    if (kind >= PROPERTY_PSMAP_S8 && kind <= PROPERTY_PSMAP_U64)
        return kind;
    if (kind == PROPERTY_PSMAP_STR)
        return PROPERTY_TYPE_STR;
    if (kind == PROPERTY_PSMAP_BOOL)
        return PROPERTY_TYPE_BOOL;
    return 0;
}

static int store_default(const property_psmap* e, uint8_t* field)
{
    switch (e->kind)
    {
    case PROPERTY_PSMAP_S8:
    case PROPERTY_PSMAP_U8:
    case PROPERTY_PSMAP_S16:
    case PROPERTY_PSMAP_U16:
    case PROPERTY_PSMAP_S32:
    case PROPERTY_PSMAP_U32:
    {
        uint32_t word = (uint32_t)e->dflt;
        memcpy(field, &word, e->size < 4 ? e->size : 4);
        return 1;
    }
    case PROPERTY_PSMAP_S64:
    case PROPERTY_PSMAP_U64:
        if (e->dflt != 0)
            memcpy(field, (const void*)e->dflt, 8);
        else
            memset(field, 0, 8);
        return 1;
    case PROPERTY_PSMAP_BOOL:
        *field = e->dflt != 0;
        return 1;
    case PROPERTY_PSMAP_STR:
    {
        const char* text = e->dflt != 0 ? (const char*)e->dflt : "";
        size_t n = strlen(text) + 1u;
        if (n > e->size)
        {
            ozv_log_warning("psmap", "can't store default value: %s.", e->path);
            return 0;
        }
        memcpy(field, text, n);
        return 1;
    }
    default:
        return 0;
    }
}

int property_psmap_import(property* prop, property_node* node, void* record, const property_psmap* map)
{
    if (record == NULL || map == NULL)
        return 0;
    for (const property_psmap* e = map; e->kind != PROPERTY_PSMAP_END; ++e)
    {
        uint8_t* field = (uint8_t*)record + e->offset;
        property_node* found = (prop != NULL || node != NULL) ? property_search(prop, node, e->path) : NULL;
        if (e->kind == PROPERTY_PSMAP_NESTED)
        {
            if (!property_psmap_import(found != NULL ? NULL : prop, found, field, (const property_psmap*)e->dflt))
                return 0;
            continue;
        }
        int type = kind_type(e->kind);
        if (type == 0)
        {
            ozv_log_warning("psmap", "bad handle type %x: %s.", (uint32_t)e->kind, e->path);
            return 0;
        }
        if (found == NULL)
        {
            if (!e->has_default)
            {
                ozv_log_warning("psmap", "no %s in property.", e->path);
                return 0;
            }
            if (!store_default(e, field))
                return 0;
            continue;
        }
        int32_t r = property_node_read(found, type, field, (int32_t)e->size);
        if (r < 0)
        {
            ozv_log_warning("psmap", "failed to read '%s'(%x).", e->path, (uint32_t)r);
            return 0;
        }
        if ((uint32_t)r != e->size && !(type == PROPERTY_TYPE_STR && (uint32_t)r < e->size))
        {
            ozv_log_warning("psmap", "failed to read '%s', sz=%d/%d.", e->path, r, (int32_t)e->size);
            return 0;
        }
    }
    return 1;
}

int property_psmap_export(property* prop, property_node* node, const void* record, const property_psmap* map)
{
    if (record == NULL || map == NULL)
        return 0;
    if (prop == NULL && node == NULL)
    {
        ozv_log_warning("psmap", "bad property context");
        return 0;
    }
    for (const property_psmap* e = map; e->kind != PROPERTY_PSMAP_END; ++e)
    {
        const uint8_t* field = (const uint8_t*)record + e->offset;
        property_node* made = NULL;
        int type = kind_type(e->kind);
        if (e->kind == PROPERTY_PSMAP_NESTED)
        {
            made = property_node_create(prop, node, PROPERTY_TYPE_VOID, e->path);
            if (made == NULL)
            {
                ozv_log_warning("psmap", "can't create %s.", e->path);
                return 0;
            }
            if (!property_psmap_export(NULL, made, field, (const property_psmap*)e->dflt))
                return 0;
            continue;
        }
        if (type == 0)
        {
            ozv_log_warning("psmap", "bad handle type %x: %s.", (uint32_t)e->kind, e->path);
            return 0;
        }
        if (type == PROPERTY_TYPE_STR)
            made = property_node_create(prop, node, type, e->path, (const char*)field);
        else if (type == PROPERTY_TYPE_S64 || type == PROPERTY_TYPE_U64)
        {
            int64_t v;
            memcpy(&v, field, 8);
            made = property_node_create(prop, node, type, e->path, v);
        }
        else
        {
            int32_t v = 0;
            if (type_size(type) == 1)
                v = type == PROPERTY_TYPE_S8 ? (int8_t)*field : *field;
            else if (type_size(type) == 2)
            {
                uint16_t h;
                memcpy(&h, field, 2);
                v = type == PROPERTY_TYPE_S16 ? (int16_t)h : h;
            }
            else
                memcpy(&v, field, 4);
            made = property_node_create(prop, node, type, e->path, v);
        }
        if (made == NULL)
        {
            ozv_log_warning("psmap", "can't create %s.", e->path);
            return 0;
        }
    }
    return 1;
}
