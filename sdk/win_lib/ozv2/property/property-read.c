/* Whole trees and subtrees between memory and their serial forms: the reader pieces behind the
   read dispatch (form detection, then the form's reader), the sizing of a property for an input,
   writing in the form the flags choose, and property files of the virtual file system. */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-log.h"

#define SITE_WRITE "PRPTWRT00a2110"

static int prop_long(const property* prop)
{
    return (prop->flags & PROPERTY_FLAG_MODE_EXTEND) != 0;
}

/* ---- Read dispatch pieces ---- */

void property_stream_open(property* prop, property_read_fn read, void* context)
{
    prop_in_init(&prop->stream.in, read, context);
}

int property_is_binary(property* prop, uint32_t flags)
{
    (void)flags;
    return format_binary_check(&prop->stream.in, 0, prop_long(prop));
}

int property_is_xml(property* prop)
{
    return property_xml_detect(&prop->stream.in);
}

int property_is_json(property* prop)
{
    return property_json_detect(&prop->stream.in);
}

property_node* property_read_binary(property_error* error, property* prop, property_node* parent, uint32_t flags,
                                    int32_t* status)
{
    (void)parent;
    (void)flags;
    return prop_read_binary(error, prop, prop_long(prop), &prop->stream.in, 0, status);
}

property_node* property_read_xml(property_error* error, property* prop, property_node* parent, uint32_t flags,
                                 int32_t* status)
{
    (void)parent;
    (void)flags;
    return prop_read_xml(error, prop, &prop->stream.in, status);
}

property_node* property_read_json(property_error* error, property* prop, property_node* parent, uint32_t flags,
                                  int32_t* status)
{
    (void)parent;
    (void)flags;
    return prop_read_json(error, prop, &prop->stream.in, status);
}

/* ---- Sizing ---- */

static int32_t query_memsize(property_read_fn read, void* context, uint32_t* nodes, uint32_t* bytes, int long_names)
{
    if (read == NULL)
    {
        ozv_log_warning("property", "%s: %s==NULL", long_names ? "read_query_memsize_long" : "read_query_memsize",
                        "read_func");
        return PROP_ARGUMENT;
    }
    property_istream in;
    prop_in_init(&in, read, context);
    property_error error;
    prop_error_init(&error, "read_query_memsize");
    uint32_t n = 0, values = 0, names = 0;
    int32_t r;
    if (format_binary_check(&in, 0, long_names))
        r = property_memsize_binary(&error, &in, long_names, &n, &values, &names);
    else if (property_xml_detect(&in))
        r = property_memsize_xml(&error, long_names, &in, &n, &values, &names);
    else if (property_json_detect(&in))
        r = json_query_memsize(&error, long_names, &in, &n, &values, &names);
    else
        r = property_error_set(&error, PROP_CODE(PROP_UNKNOWN_FORMAT));
    if (r < 0)
        return r;
    uint64_t size = long_names ? 56u * (uint64_t)n + round4(values) + (uint64_t)round4(names) + 638u
                               : (uint64_t)round4(values) + 52u * (uint64_t)n + 638u;
    if (values > 0xFFFFFFF0u || names > 0xFFFFFFF0u || size > 0x7FFFFFFFu)
        return PROP_CODE(PROP_ARG_SIZE);
    if (nodes != NULL)
        *nodes = n;
    if (bytes != NULL)
        *bytes = values;
    return (int32_t)(size & ~7u);
}

int32_t property_read_query_memsize(property_read_fn read, void* context, uint32_t* nodes, uint32_t* bytes)
{
    return query_memsize(read, context, nodes, bytes, 0);
}

int32_t property_read_query_memsize_long(property_read_fn read, void* context, uint32_t* nodes, uint32_t* bytes)
{
    return query_memsize(read, context, nodes, bytes, 1);
}

/* ---- Writing ---- */

static int32_t measure_only(void* context, const void* data, int32_t size)
{
    (void)context;
    (void)data;
    return size;
}

int32_t prop_part_write_core(property* prop, property_node* node, property_write_fn write, void* context, int variant,
                             const uint8_t* fingerprint)
{
    if (prop == NULL && node == NULL)
    {
        ozv_log_warning("property", "%s: %s==NULL and %s==NULL", "part_write", "prop", "node");
        return PROP_MISSING;
    }
    property_error error;
    prop_error_init(&error, SITE_WRITE);
    if (node != NULL)
        prop = prop_of(node);
    else if ((node = property_get_root(prop)) == NULL)
    {
        property_error_set(&error, PROP_CODE(PROP_NODE_EMPTY));
        return property_error_report(&error, prop);
    }
    if (prop_is_attr(node))
    {
        property_error_set(&error, PROP_CODE(PROP_PERM_WRITE_ATTR));
        return property_error_report(&error, prop);
    }
    if (write == NULL)
        write = measure_only;
    property_ostream* out = &prop->stream.out;
    property_ostream_init(out, (uint8_t)(prop->flags & PROPERTY_FLAG_ENCODING_MASK), write, context);
    int long_names = prop_long(prop);
    int32_t r;
    uint32_t form = prop->flags & (PROPERTY_FLAG_BINARY | PROPERTY_FLAG_JSON);
    if (fingerprint != NULL && binary_fingerprint_check(&error, long_names, node, fingerprint, 16) < 0)
        r = property_error_code(&error);
    else if (form == PROPERTY_FLAG_BINARY)
        r = property_write_binary(&error, long_names, node, out, prop->flags, variant);
    else if (form == 0 && variant == 0)
        r = property_write_xml(&error, long_names, node, out, prop->flags);
    else if (form == PROPERTY_FLAG_JSON && variant == 0)
        r = property_write_json(&error, out, node);
    else
        r = property_error_set(&error, PROP_CODE(PROP_NOT_SUPPORTED));
    return r < 0 ? property_error_report(&error, prop) : r;
}

int32_t property_part_write(property* prop, property_node* node, property_write_fn write, void* context)
{
    return prop_part_write_core(prop, node, write, context, 0, NULL);
}

/* ---- Files ---- */

static int32_t read_file(void* context, void* buffer, int32_t size)
{
    return ozv_fs_read(*(const int32_t*)context, buffer, size);
}

static int32_t write_file(void* context, const void* data, int32_t size)
{
    return ozv_fs_write(*(const int32_t*)context, data, size);
}

property* property_load_file(const char* path, uint32_t flags, void* buffer, uint32_t size)
{
    if (buffer == NULL || size < 848)
        return NULL;
    property* prop = property_create(flags, buffer, size);
    if (prop == NULL)
        return NULL;
    int32_t fd = ozv_fs_open_r(path);
    int32_t r = fd;
    if (fd > 0)
    {
        r = property_read(prop, NULL, read_file, &fd);
        ozv_fs_close(fd);
        if (r < 0)
            ozv_log_warning("prop", "read error '%s'(%08x)", path != NULL ? path : "(null)", (uint32_t)r);
    }
    if (fd <= 0 || r < 0)
    {
        property_destroy(prop);
        return NULL;
    }
    return prop;
}

int32_t property_save_file(property* prop, const char* path)
{
    int32_t fd = ozv_fs_open(path, OZV_O_WRONLY | OZV_O_CREAT | OZV_O_TRUNC, 0644);
    if (fd <= 0)
        return fd;
    int32_t r = property_part_write(prop, NULL, write_file, &fd);
    ozv_fs_close(fd);
    return r;
}
