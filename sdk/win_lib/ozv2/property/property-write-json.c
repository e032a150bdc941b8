/* The JSON writer: a node and its subtree as indented JSON text. A node without attributes or
   children is its bare value; otherwise an object with its own value under "<value>", its
   attributes as "@name" members and its children, same-name siblings grouped into one array. */
#include "sdk/win_lib/ozv2/property/property-json.h"

typedef struct json_writer
{
    property_error* error;
    property_ostream* out;
    int32_t written;
} json_writer;

static int ok(const json_writer* w)
{
    return property_error_code(w->error) >= 0;
}

static void put(json_writer* w, int32_t r)
{
    if (r < 0)
        property_error_set(w->error, r);
    else
        w->written += r;
}

static void put_text(json_writer* w, const char* text)
{
    if (ok(w))
        put(w, property_ostream_write(w->out, text, (uint32_t)strlen(text)));
}

static void json_write_indent(json_writer* w, uint32_t level)
{
    static const char spaces[] = "                                                                ";
    uint32_t n = 2 * (level + 1);
    while (n > 0 && ok(w))
    {
        uint32_t k = n < sizeof spaces - 1 ? n : (uint32_t)sizeof spaces - 1;
        put(w, property_ostream_write(w->out, spaces, k));
        n -= k;
    }
}

static void json_write_name(json_writer* w, property_node* n)
{
    put_text(w, prop_is_attr(n) ? "\"@" : "\"");
    if (!ok(w))
        return;
    if (prop_node_long(n))
        put(w, property_ostream_write(w->out, prop_long_name(n), n->name.l.len));
    else
    {
        char text[PROP_SHORT_NAME_MAX + 1];
        int32_t length = prop_node_name_text(n, text, PROP_SHORT_NAME_MAX);
        put(w, property_ostream_write(w->out, text, (uint32_t)length));
    }
    put_text(w, "\" : ");
}

static void json_write_value(json_writer* w, property_node* n, uint32_t level);

static void json_write_member(json_writer* w, property_node* n, uint32_t level)
{
    json_write_indent(w, level);
    json_write_name(w, n);
    json_write_value(w, n, level);
}

static int has_earlier_same(property_node* n)
{
    for (property_node* p = prop_linked(n, LINK_PREV); p != NULL; p = prop_linked(p, LINK_PREV))
        if (prop_names_equal(p, n))
            return 1;
    return 0;
}

static int has_later_same(property_node* n)
{
    for (property_node* p = prop_linked(n, LINK_NEXT); p != NULL; p = prop_linked(p, LINK_NEXT))
        if (prop_names_equal(p, n))
            return 1;
    return 0;
}

/* The next child after n that is written on its own or starts a group. */
static property_node* next_written(property_node* n)
{
    for (property_node* c = prop_linked(n, LINK_NEXT); c != NULL; c = prop_linked(c, LINK_NEXT))
        if (!has_earlier_same(c))
            return c;
    return NULL;
}

static void json_write_group(json_writer* w, property_node* first, uint32_t level)
{
    json_write_indent(w, level);
    json_write_name(w, first);
    put_text(w, "[\n");
    int any = 0;
    for (property_node* c = first; c != NULL && ok(w); c = prop_linked(c, LINK_NEXT))
    {
        if (!prop_names_equal(c, first))
            continue;
        if (any)
            put_text(w, ",\n");
        json_write_indent(w, level + 1);
        json_write_value(w, c, level + 1);
        any = 1;
    }
    put_text(w, "\n");
    json_write_indent(w, level);
    put_text(w, "]");
}

static void bare_value(json_writer* w, property_node* n)
{
    if (!ok(w))
        return;
    int32_t r = prop_value_text_json(w->error, n, n->type, w->out);
    if (r >= 0)
        w->written += r;
}

static void json_write_value(json_writer* w, property_node* n, uint32_t level)
{
    property_node* attr = prop_linked(n, LINK_ATTR);
    property_node* child = prop_linked(n, LINK_CHILD);
    if (attr == NULL && child == NULL)
    {
        bare_value(w, n);
        return;
    }
    put_text(w, "{\n");
    if ((n->type & 0x3Fu) != PROPERTY_TYPE_VOID)
    {
        json_write_indent(w, level + 1);
        put_text(w, "\"<value>\" : ");
        bare_value(w, n);
        put_text(w, ",\n");
    }
    for (property_node* a = attr; a != NULL && ok(w); a = prop_linked(a, LINK_NEXT))
    {
        json_write_member(w, a, level + 1);
        put_text(w, prop_link(a, LINK_NEXT) != 0 || child != NULL ? ",\n" : "\n");
    }
    for (property_node* c = child; c != NULL && ok(w); c = next_written(c))
    {
        if (has_later_same(c))
            json_write_group(w, c, level + 1);
        else
            json_write_member(w, c, level + 1);
        put_text(w, next_written(c) != NULL ? ",\n" : "\n");
    }
    json_write_indent(w, level);
    put_text(w, "}");
}

int32_t property_write_json(property_error* error, property_ostream* out, property_node* node)
{
    json_writer w = {error, out, 0};
    put_text(&w, "{\n");
    json_write_member(&w, node, 0);
    put_text(&w, "\n}\n");
    if (ok(&w))
    {
        int32_t r = property_ostream_flush(out);
        if (r < 0)
            property_error_set(error, r);
    }
    return ok(&w) ? w.written : property_error_code(error);
}
