/* The property module's pieces that live beside the library: the error record with its argument
   capture, and the read dispatch behind property_read (form detection, then the reader). */
#include <stdarg.h>
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-property.h"

#define E_MISSING ((int32_t)0x80090009)
#define E_ARGUMENT ((int32_t)0x80090016)

static int32_t normalise(int32_t code)
{
    return code > 0 ? (int32_t)(0x80090000u | ((uint32_t)code & 0xFFFFu)) : code;
}

static int32_t set_error(property_error* error, int32_t code, va_list args)
{
    code = normalise(code);
    if (error == NULL)
        return code;
    error->code = code;
    if (code == 0)
        return 0;
    memset(&error->args, 0, sizeof error->args);
    const property_message* entry = property_error_lookup(code);
    if (entry == NULL || entry->code != code)
        return code;
    switch (entry->kind)
    {
    case 1:
        error->args.words[0] = (uintptr_t)va_arg(args, const char*);
        break;
    case 4:
        error->args.words[0] = (uintptr_t)(uint32_t)va_arg(args, int32_t);
        break;
    case 2:
        error->args.words[0] = (uintptr_t)va_arg(args, const char*);
        error->args.words[1] = (uintptr_t)va_arg(args, const char*);
        break;
    case 3:
        error->args.words[0] = (uintptr_t)va_arg(args, const char*);
        error->args.words[1] = (uintptr_t)(uint32_t)va_arg(args, int32_t);
        break;
    case 5:
        error->args.words[0] = (uintptr_t)(uint32_t)va_arg(args, int32_t);
        error->args.words[1] = (uintptr_t)(uint32_t)va_arg(args, int32_t);
        break;
    case 6:
    {
        property_node* node = va_arg(args, property_node*);
        if (property_node_name(node, error->args.text, 40) < 0)
            error->args.text[0] = '\0';
        error->args.text[39] = '\0';
        break;
    }
    case 7:
    {
        const char* text = va_arg(args, const char*);
        int32_t length = va_arg(args, int32_t);
        if (text == NULL || length < 0)
            length = 0;
        if (length > 39)
            length = 39;
        if (length > 0)
            memcpy(error->args.text, text, (size_t)length);
        error->args.text[length] = '\0';
        break;
    }
    default:
        break;
    }
    return code;
}

int32_t property_set_error(property_error* error, int32_t code, ...)
{
    va_list args;
    va_start(args, code);
    int32_t r = set_error(error, code, args);
    va_end(args);
    return r;
}

int32_t property_error_set(property_error* error, int32_t code, ...)
{
    va_list args;
    va_start(args, code);
    int32_t r = set_error(error, code, args);
    va_end(args);
    return r;
}

int32_t property_error_code(const property_error* error)
{
    return error != NULL ? error->code : 0;
}

int32_t property_read_into(property_error* error, property* prop, property_node* target, property_read_fn read,
                           void* context, uint32_t flags, property_node** slot)
{
    property_links links;
    memset(&links, 0, sizeof links);
    if (target == NULL)
        property_clear(prop);
    else
    {
        prop = property_node_get_desc(target);
        if (property_node_is_protected(target))
        {
            int32_t code = property_set_error(error, PROP_PERM_READ_ATTR);
            property_record_error(error, prop);
            return code;
        }
        property_node_save_links(prop, target, &links);
        property_node_detach(prop, target);
    }

    property_stream_open(prop, read, context);
    property_node* (*reader)(property_error*, property*, property_node*, uint32_t, int32_t*) = NULL;
    if (property_is_binary(prop, flags))
        reader = property_read_binary;
    else if (flags != 0)
        property_set_error(error, PROP_NOT_SUPPORTED);
    else if (property_is_xml(prop))
        reader = property_read_xml;
    else if (property_is_json(prop))
        reader = property_read_json;
    else
        property_set_error(error, PROP_UNKNOWN_FORMAT);

    int32_t status = property_error_code(error);
    if (reader != NULL)
    {
        status = 0;
        property_node* node = reader(error, prop, links.parent, flags, &status);
        if (node == NULL)
            status = property_error_code(error);
        else
        {
            property_node_restore_links(prop, node, &links);
            if (slot != NULL)
                *slot = node;
        }
    }
    if (status < 0)
        property_record_error(error, prop);
    return status;
}

int32_t property_insert_read(property_error* error, property* prop, property_node** node, property_read_fn read,
                             void* context, uint32_t binary_only)
{
    property_node* target = node != NULL ? *node : NULL;
    return property_read_into(error, prop, target, read, context, binary_only, node);
}

int32_t property_read(property* prop, property_node** node, property_read_fn read, void* context)
{
    if (prop == NULL && (node == NULL || *node == NULL))
    {
        ozv_log_warning("property", "%s: %s==NULL and %s==NULL", "read", "prop", "node");
        return E_MISSING;
    }
    if (read == NULL)
    {
        ozv_log_warning("property", "%s: %s==NULL", "read", "read_func");
        return E_ARGUMENT;
    }
    property_error error;
    memset(&error, 0, sizeof error);
    error.site = "PROPRDI0b9a107";
    return property_insert_read(&error, prop, node, read, context, 0);
}
