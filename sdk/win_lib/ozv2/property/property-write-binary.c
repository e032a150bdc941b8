/* The binary form, writing side: a measuring pass that sizes the metadata and databody and packs
   the byte- and half-class values into their holders' value words, then the magic word, the
   metadata records, the databody, and the structure finger-print (MD5 of the metadata records). */
#include "sdk/win_lib/ozv2/property/property-internal.h"

#include "sdk/win_lib/ozv2/ozv-mdigest.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

typedef struct measure_state
{
    uint32_t meta;
    uint32_t body;
    uint32_t byte_counter;
    uint32_t half_counter;
    property_node* byte_holder;
    property_node* half_holder;
    ozv_mdigest* digest; /* only the finger-print is wanted when set */
} measure_state;

static uint32_t name_size(const property_node* n)
{
    uint32_t length = prop_node_name_length(n);
    if (!prop_node_long(n))
        return 1 + (6 * length + 7) / 8;
    return length + (length > 64 ? 2u : 1u);
}

/* The name bytes of the metadata record (length byte or bytes, then the name). */
static uint32_t name_record(const property_node* n, uint8_t* out)
{
    uint32_t length = prop_node_name_length(n);
    if (!prop_node_long(n))
    {
        uint32_t bytes = (6 * length + 7) / 8;
        out[0] = (uint8_t)length;
        memcpy(out + 1, n->name.b, bytes);
        return 1 + bytes;
    }
    uint32_t used;
    if (length <= 64)
    {
        out[0] = (uint8_t)(length + 63);
        used = 1;
    }
    else
    {
        uint32_t v = length + 0x7FBFu;
        out[0] = (uint8_t)(v >> 8);
        out[1] = (uint8_t)v;
        used = 2;
    }
    memcpy(out + used, prop_long_name(n), length);
    return used + length;
}

static void write_pre_node(property_error* error, uint32_t mask, property_node* n, int32_t depth, void* context)
{
    (void)error;
    (void)mask;
    (void)depth;
    measure_state* s = (measure_state*)context;
    s->meta += 1 + name_size(n);
    if (s->digest != NULL)
    {
        uint8_t record[1 + 2 + PROP_LONG_NAME_MAX];
        record[0] = n->type;
        uint32_t used = name_record(n, record + 1);
        ozv_mdigest_update(s->digest, record, 1 + used);
        return;
    }
    uint8_t* word = (uint8_t*)&n->value;
    switch (prop_value_class(n->type))
    {
    case PROP_CLASS_BLOCK:
    {
        uint32_t base = n->type & 0x3Fu;
        int variable = (n->type & PROPERTY_TYPE_ARRAY_FLAG) != 0 || prop_types[base].variable;
        s->body += round4(prop_size(n)) + (variable ? 4u : 0u);
        break;
    }
    case PROP_CLASS_BYTE:
        if (s->byte_counter == 0)
        {
            memset(word + 1, 0, 3);
            s->byte_holder = n;
            s->body += 4;
        }
        else
            ((uint8_t*)&s->byte_holder->value)[s->byte_counter] = word[0];
        s->byte_counter = (s->byte_counter + 1) & 3u;
        break;
    case PROP_CLASS_HALF:
        if (s->half_counter == 0)
        {
            memset(word + 2, 0, 2);
            s->half_holder = n;
            s->body += 4;
        }
        else
        {
            uint8_t* holder = (uint8_t*)&s->half_holder->value;
            if (prop_elem_size(n->type) == 2)
            {
                holder[2] = word[1];
                holder[3] = word[0];
            }
            else
            {
                holder[2] = word[0];
                holder[3] = word[1];
            }
        }
        s->half_counter ^= 1u;
        break;
    default:
        break;
    }
}

static void measure_end(property_error* error, uint32_t mask, property_node* n, int32_t depth, void* context)
{
    (void)error;
    (void)mask;
    (void)n;
    (void)depth;
    measure_state* s = (measure_state*)context;
    s->meta += 1;
    if (s->digest != NULL)
    {
        static const uint8_t end = 0xFE;
        ozv_mdigest_update(s->digest, &end, 1);
    }
}

static int32_t binary_measure(property_error* error, property_node* top, measure_state* s)
{
    s->meta = 1;
    return node_traverse(error, prop_mask_of(top), top, write_pre_node, write_pre_node, measure_end, s);
}

/* ---- Writing ---- */

typedef struct emit_state
{
    property_ostream* out;
    int32_t written;
    uint32_t byte_counter;
    uint32_t half_counter;
} emit_state;

static void emit(property_error* error, emit_state* s, int32_t r)
{
    if (r < 0)
        property_error_set(error, r);
    else
        s->written += r;
}

static void write_meta_node(property_error* error, uint32_t mask, property_node* n, int32_t depth, void* context)
{
    (void)mask;
    (void)depth;
    emit_state* s = (emit_state*)context;
    uint8_t record[1 + 2 + PROP_LONG_NAME_MAX];
    record[0] = n->type;
    uint32_t used = name_record(n, record + 1);
    emit(error, s, property_ostream_write(s->out, record, 1 + used));
}

static void write_meta_end(property_error* error, uint32_t mask, property_node* n, int32_t depth, void* context)
{
    (void)mask;
    (void)n;
    (void)depth;
    emit_state* s = (emit_state*)context;
    emit(error, s, property_ostream_putc(s->out, 0xFE));
}

static void write_node_data(property_error* error, uint32_t mask, property_node* n, int32_t depth, void* context)
{
    (void)mask;
    (void)depth;
    emit_state* s = (emit_state*)context;
    uint8_t* word = (uint8_t*)&n->value;
    switch (prop_value_class(n->type))
    {
    case PROP_CLASS_NONE:
        return;
    case PROP_CLASS_BYTE:
        if (s->byte_counter == 0)
            emit(error, s, property_ostream_write(s->out, word, 4));
        s->byte_counter = (s->byte_counter + 1) & 3u;
        return;
    case PROP_CLASS_HALF:
        if (s->half_counter == 0)
        {
            uint8_t b[4];
            if (prop_elem_size(n->type) == 2)
            {
                b[0] = word[1];
                b[1] = word[0];
            }
            else
            {
                b[0] = word[0];
                b[1] = word[1];
            }
            b[2] = word[2];
            b[3] = word[3];
            emit(error, s, property_ostream_write(s->out, b, 4));
        }
        s->half_counter ^= 1u;
        return;
    case PROP_CLASS_BLOCK:
    {
        uint32_t base = n->type & 0x3Fu;
        uint32_t size = prop_size(n);
        if ((n->type & PROPERTY_TYPE_ARRAY_FLAG) != 0 || prop_types[base].variable)
            emit(error, s, property_ostream_put_u32(s->out, size));
        if (size == 0 || property_error_code(error) < 0)
            return;
        const uint8_t* p = prop_value(n);
        uint32_t elem = base == PROPERTY_TYPE_IP4 ? 1u : prop_elem_size(n->type);
        if (elem != 2 && elem != 4 && elem != 8)
            emit(error, s, property_ostream_write(s->out, p, size));
        else
        {
            uint8_t chunk[512];
            for (uint32_t at = 0; at < size && property_error_code(error) >= 0;)
            {
                uint32_t n_bytes = size - at > sizeof chunk ? sizeof chunk : size - at;
                n_bytes -= n_bytes % elem;
                if (n_bytes == 0)
                    n_bytes = size - at;
                for (uint32_t i = 0; i + elem <= n_bytes; i += elem)
                    for (uint32_t k = 0; k < elem; ++k)
                        chunk[i + k] = p[at + i + elem - 1 - k];
                emit(error, s, property_ostream_write(s->out, chunk, n_bytes));
                at += n_bytes;
            }
        }
        if (property_error_code(error) >= 0)
            emit(error, s, property_ostream_put_zeros(s->out, (int32_t)((0u - size) & 3u)));
        return;
    }
    default:
        ozv_assert_fail("property-write-binary", __LINE__, "write_node_data");
    }
}

static int32_t write_magic(property_error* error, uint32_t flags, int variant, property_ostream* out)
{
    int extend = (flags & PROPERTY_FLAG_MODE_EXTEND) != 0;
    uint8_t kind;
    switch (variant)
    {
    case 0:
        kind = extend ? 0x45 : 0x42;
        break;
    case 1:
        kind = extend ? 0x46 : 0x43;
        break;
    case 2:
        kind = 0x44;
        break;
    default:
        ozv_assert_fail("property-write-binary", __LINE__, "write_magic");
    }
    uint8_t encoding = property_ostream_encoding(out);
    uint8_t magic[4] = {0xA0, kind, encoding, (uint8_t)(encoding ^ 0xFFu)};
    int32_t r = property_ostream_write(out, magic, 4);
    return r < 0 ? property_error_set(error, r) : r;
}

/* A digest context in caller memory, so the finger-print needs no heap. */
typedef struct local_digest
{
    uint64_t memory[64];
} local_digest;

static ozv_mdigest* open_digest(property_error* error, local_digest* space)
{
    ozv_mdigest* d = ozv_mdigest_create_local(OZV_MDIGEST_MD5, space->memory, sizeof space->memory);
    if (d == NULL)
        property_error_set(error, PROP_CODE(PROP_MEM_FINGERPRINT));
    return d;
}

static int32_t fingerprint_of(property_error* error, property_node* top, uint8_t out[16])
{
    local_digest space;
    measure_state s;
    memset(&s, 0, sizeof s);
    s.digest = open_digest(error, &space);
    if (s.digest == NULL)
        return property_error_code(error);
    int32_t r = binary_measure(error, top, &s);
    if (r < 0)
        return r;
    static const uint8_t end = 0xFF;
    ozv_mdigest_update(s.digest, &end, 1);
    ozv_mdigest_finish(s.digest, out, 16);
    return 0;
}

int32_t binary_fingerprint(property_error* error, int long_names, property_node* top, uint8_t* out, int32_t size)
{
    (void)long_names;
    if (size < 16)
        return property_error_set(error, PROP_CODE(PROP_ARG_BUFSIZE), size, 16);
    return fingerprint_of(error, top, out);
}

int32_t binary_fingerprint_check(property_error* error, int long_names, property_node* top, const uint8_t* expected,
                                 int32_t size)
{
    (void)long_names;
    if (size < 16)
        return property_error_set(error, PROP_CODE(PROP_ARG_BUFSIZE), size, 16);
    uint8_t actual[16];
    int32_t r = fingerprint_of(error, top, actual);
    if (r < 0)
        return r;
    return memcmp(actual, expected, 16) == 0 ? 0 : property_error_set(error, PROP_CODE(PROP_FINGERPRINT_DIFF));
}

int32_t property_write_binary(property_error* error, int long_names, property_node* top, property_ostream* out,
                              uint32_t flags, int variant)
{
    (void)long_names;
    measure_state m;
    memset(&m, 0, sizeof m);
    int32_t r = binary_measure(error, top, &m);
    if (r < 0)
        return r;
    emit_state s;
    memset(&s, 0, sizeof s);
    s.out = out;
    if ((r = write_magic(error, flags, variant, out)) < 0)
        return r;
    s.written = r;
    uint32_t mask = prop_mask_of(top);
    if (variant == 2)
    {
        uint8_t print[16];
        if ((r = fingerprint_of(error, top, print)) < 0)
            return r;
        emit(error, &s, property_ostream_write(out, print, 16));
    }
    else
    {
        emit(error, &s, property_ostream_put_u32(out, round4(m.meta)));
        if (property_error_code(error) >= 0)
            node_traverse(error, mask, top, write_meta_node, write_meta_node, write_meta_end, &s);
        if (property_error_code(error) >= 0)
            emit(error, &s, property_ostream_putc(out, 0xFF));
        if (property_error_code(error) >= 0)
            emit(error, &s, property_ostream_put_zeros(out, (int32_t)((0u - m.meta) & 3u)));
    }
    if (variant != 1 && property_error_code(error) >= 0)
    {
        emit(error, &s, property_ostream_put_u32(out, m.body));
        if (property_error_code(error) >= 0)
            node_traverse(error, mask, top, write_node_data, write_node_data, NULL, &s);
    }
    if (property_error_code(error) >= 0 && (r = property_ostream_flush(out)) < 0)
        property_error_set(error, r);
    return property_error_code(error) < 0 ? property_error_code(error) : s.written;
}
