/* Stand-in for the String, Boolean and Number classes' instances: a play work of the instance's
   object type whose primitive value sits in an internal member slot, so that the conversions can
   read it. Nothing else of those classes is built here. */
#include "sdk/win_lib/tfl/libcore/tfl-play.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include <string.h>

#define PRIMITIVE_SLOT 'v'

/* The slot's one heap block: the value and the storage of its s64, double or text, so that the
   slot's release frees everything. */
typedef struct primitive_block
{
    tfl_variant value;
    union
    {
        int64_t s64;
        double d;
    } number;
    char text[];
} primitive_block;

void* tfl_primitive_object_new(int16_t object_type, const tfl_variant* value)
{
    static int said;
    if (!said)
    {
        said = 1;
        tfl_log_info("tfl-class", "String, Boolean and Number objects hold only their primitive value");
    }
    tfl_play_work* work = tfl_play_work_new();
    if (work == NULL)
        return NULL;
    work->type = object_type;
    work->class_type = (int16_t)(object_type + TFL_INSTANCE_CLASS_OFFSET);
    size_t text = value->type == TFL_VARIANT_STRING && value->value.string != NULL ? strlen(value->value.string) : 0;
    primitive_block* block = (primitive_block*)tfl_malloc((int32_t)(sizeof(primitive_block) + ((text + 4) & ~3u)));
    if (block == NULL)
        return work;
    block->value = *value;
    if (value->type == TFL_VARIANT_S64)
    {
        block->number.s64 = *value->value.s64;
        block->value.value.s64 = &block->number.s64;
    }
    else if (value->type == TFL_VARIANT_DOUBLE)
    {
        block->number.d = *value->value.d;
        block->value.value.d = &block->number.d;
    }
    else if (value->type == TFL_VARIANT_STRING && value->value.string != NULL)
    {
        memset(block->text, 0, (text + 4) & ~3u);
        memcpy(block->text, value->value.string, text);
        block->value.value.string = block->text;
    }
    else if (value->type == TFL_VARIANT_OBJECT)
        block->value.type = TFL_VARIANT_POINTER; /* the slot does not hold a reference */
    tfl_object_set_slot(work, PRIMITIVE_SLOT, 1, block);
    return work;
}

static const tfl_variant* primitive(void* object)
{
    if (object == NULL)
        return NULL;
    primitive_block* block = (primitive_block*)tfl_object_get_slot((tfl_play_work*)object, PRIMITIVE_SLOT);
    return block != NULL ? &block->value : NULL;
}

const tfl_variant* tfl_number_object_value(void* object)
{
    return primitive(object);
}

const char* tfl_string_object_value(void* object)
{
    const tfl_variant* v = primitive(object);
    if (v == NULL)
        return NULL;
    if (v->type == TFL_VARIANT_CONST_STRING)
        return v->value.text != NULL ? v->value.text : tfl_string_def_get((uint16_t)v->subtype);
    return v->type == TFL_VARIANT_STRING ? v->value.string : NULL;
}

int tfl_boolean_object_value(void* object)
{
    const tfl_variant* v = primitive(object);
    return v != NULL && v->type == TFL_VARIANT_BOOLEAN && v->value.b != 0;
}

int32_t tfl_primitive_object_call_member(void* object, uint16_t member_id, tfl_variant* result)
{
    if (object == NULL || member_id != 1152 || ((tfl_play_work*)object)->type != TFL_OBJ_STRING)
        return -1;
    tfl_variant_set_string(result, tfl_string_object_value(object));
    return 0;
}
