/* The module's failure codes with their messages and names, and the report of a failure through
   the property that keeps the first one and, on request, logs it. */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"

/* The encoding, type, size and count texts of the XML reader come from its own buffers, which are
   gone when the failure is reported: they are copied like the other texts of the XML form. */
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
    {"invalid encoding '%s'", (int32_t)0x80092200u, 7},
    {"invalid XML token", (int32_t)0x80092201u, 0},
    {"XML syntax error", (int32_t)0x80092202u, 0},
    {"STag/ETag mismatch", (int32_t)0x80092203u, 0},
    {"too large node data", (int32_t)0x80092204u, 0},
    {"too deep node tree", (int32_t)0x80092205u, 0},
    {"invalid type '%s'", (int32_t)0x80092206u, 7},
    {"invalid size '%s'", (int32_t)0x80092207u, 7},
    {"invalid count '%s'", (int32_t)0x80092208u, 7},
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

static const char* const kNames[] = {
    "PROP_ARG_TYPE",
    "PROP_ARG_ARRAYTYPE",
    "PROP_ARG_VALUE",
    "PROP_ARG_SIZE",
    "PROP_ARG_BUFSIZE",
    "PROP_ARG_PASSCODE",
    "PROP_PATH_NODENAME",
    "PROP_PATH_ATTRNAME",
    "PROP_PATH_RESERVED",
    "PROP_PATH_NOTFOUND",
    "PROP_MEM_NODE",
    "PROP_MEM_VALUE",
    "PROP_MEM_FINGERPRINT",
    "PROP_MEM_NODENAME",
    "PROP_TYPE_DIFF",
    "PROP_TYPE_VOID",
    "PROP_TYPE_ARRAY",
    "PROP_TYPE_NOTARRAY",
    "PROP_PERM_CREATE",
    "PROP_PERM_READ",
    "PROP_PERM_WRITE",
    "PROP_PERM_LOCK",
    "PROP_PERM_UNLOCK",
    "PROP_PERM_READ_ATTR",
    "PROP_PERM_WRITE_ATTR",
    "PROP_PERM_CLONE",
    "PROP_NODE_DUPROOT",
    "PROP_NODE_ISATTR",
    "PROP_NODE_DUPNODE",
    "PROP_NODE_OVER_65535",
    "PROP_NODE_NOTNUM",
    "PROP_NODE_EMPTY",
    "PROP_IO",
    "PROP_EOF",
    "PROP_UNKNOWN_FORMAT",
    "PROP_BIN_MAGIC",
    "PROP_BIN_METADATA",
    "PROP_BIN_DATABODY",
    "PROP_BIN_TYPE",
    "PROP_BIN_SIZE",
    "PROP_BIN_NODENAME",
    "PROP_BIN_ATTRNAME",
    "PROP_BIN_DUPNODE",
    "PROP_XML_ENCODING",
    "PROP_XML_TOKEN",
    "PROP_XML_SYNTAX",
    "PROP_XML_TAG",
    "PROP_XML_TOOLONG",
    "PROP_XML_TOODEEP",
    "PROP_XML_TYPE",
    "PROP_XML_SIZE",
    "PROP_XML_COUNT",
    "PROP_XML_VALUE",
    "PROP_XML_NODENAME",
    "PROP_XML_ATTRNAME",
    "PROP_XML_RESERVED",
    "PROP_XML_DUPNODE",
    "PROP_XML_TOOMANY",
    "PROP_JSON_SYNTAX",
    "PROP_JSON_LITERAL",
    "PROP_JSON_NUMBER",
    "PROP_JSON_STRING",
    "PROP_JSON_OBJNAME",
    "PROP_JSON_DUPNAME",
    "PROP_JSON_TOOLONG",
    "PROP_JSON_TOODEEP",
    "PROP_JSON_NOTOBJ",
    "PROP_JSON_EMPTYOBJ",
    "PROP_JSON_DUPROOT",
    "PROP_JSON_ARRAYROOT",
    "PROP_JSON_ATTRNAME",
    "PROP_FINGERPRINT_DIFF",
    "PROP_NOT_SUPPORTED",
};

#define NR_MESSAGES (sizeof kMessages / sizeof kMessages[0])
_Static_assert(NR_MESSAGES == 73, "message table");
_Static_assert(sizeof kNames / sizeof kNames[0] == NR_MESSAGES, "name table");

const property_message* property_error_lookup(int32_t code)
{
    /* The first entry whose code is not below the given one among the first 72; else the last. */
    uint32_t lo = 0, hi = NR_MESSAGES - 1;
    while (lo < hi)
    {
        uint32_t mid = (lo + hi) / 2;
        if ((uint32_t)kMessages[mid].code < (uint32_t)code)
            lo = mid + 1;
        else
            hi = mid;
    }
    return &kMessages[lo];
}

const char* property_error_name(int32_t code)
{
    for (uint32_t i = 0; i < NR_MESSAGES; ++i)
        if (kMessages[i].code == code)
            return kNames[i];
    return "PROP_OTHER";
}

void prop_error_init(property_error* error, const char* site)
{
    memset(error, 0, sizeof *error);
    error->site = site;
}

int32_t property_error_format(const property_error* error, char* buffer, int32_t size)
{
    if (buffer == NULL || size <= 0)
        return 0;
    buffer[0] = '\0';
    if (error == NULL || error->code >= 0)
        return 0;
    const property_message* m = property_error_lookup(error->code);
    const uintptr_t* w = error->args.words;
    switch (m->kind)
    {
    case 1:
        return ozv_snprintf(buffer, size, m->message, w[0] != 0 ? (const char*)w[0] : "(null)");
    case 2:
        return ozv_snprintf(buffer, size, m->message, w[0] != 0 ? (const char*)w[0] : "(null)",
                            w[1] != 0 ? (const char*)w[1] : "(null)");
    case 3:
        return ozv_snprintf(buffer, size, m->message, w[0] != 0 ? (const char*)w[0] : "(null)", (int32_t)w[1]);
    case 4:
        return ozv_snprintf(buffer, size, m->message, (int32_t)w[0]);
    case 5:
        return ozv_snprintf(buffer, size, m->message, (int32_t)w[0], (int32_t)w[1]);
    case 6:
    case 7:
        return ozv_snprintf(buffer, size, m->message, error->args.text);
    default:
        return ozv_snprintf(buffer, size, "%s", m->message);
    }
}

int32_t property_error_report(const property_error* error, property* prop)
{
    int32_t code = property_error_code(error);
    if (code >= 0 || prop == NULL || prop->error != 0)
        return code;
    prop->error = code;
    if ((prop->flags & PROPERTY_FLAG_LOG_ERRORS) != 0)
    {
        char text[256];
        int32_t n = property_error_format(error, text, sizeof text);
        ozv_log_warning("prop", "%s: %s%s", error->site != NULL ? error->site : "", text,
                        n >= (int32_t)sizeof text ? "..." : "");
    }
    return code;
}

int32_t property_record_error(const property_error* error, property* prop)
{
    return property_error_report(error, prop);
}
