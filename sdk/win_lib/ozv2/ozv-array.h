/* Fixed-size pools of equal, zero-filled elements laid out in caller memory, named by a
   descriptor id of type OZV_DTYPE_ARRAY. Elements in use are kept in allocation order. */
#ifndef OZV_ARRAY_H
#define OZV_ARRAY_H

#include "sdk/win_lib/ozv2/ozv-base.h"

OZV_EXTERN_C_BEGIN

enum
{
    OZV_ARRAY_NR_USED = 0,
    OZV_ARRAY_NR_FREE = 1,
    OZV_ARRAY_STAT = 2,
    OZV_ARRAY_IS_USED_PTR = 3,
    OZV_ARRAY_IS_USED_INDEX = 4,
    OZV_ARRAY_RESET = 5,
    OZV_ARRAY_INDEX_OF = 6,
    OZV_ARRAY_AT = 7,
    OZV_ARRAY_USED_AT = 8,
    OZV_ARRAY_FIRST = 9,
    OZV_ARRAY_LAST = 10,
    OZV_ARRAY_NEXT = 11,
    OZV_ARRAY_PREV = 12
};

int32_t ozv_array_create(uint32_t element_size, uint32_t count, void* memory, uint32_t alignment);
void ozv_array_destroy(int32_t id);
void* ozv_array_alloc(int32_t id);
uint32_t ozv_array_free(int32_t id, void* element);
void ozv_array_ctrl(int32_t id, int command, void* out, uintptr_t argument);
/* Bytes an array of count elements may use from its memory. */
size_t ozv_array_memsize(uint32_t element_size, uint32_t count, uint32_t alignment);

OZV_EXTERN_C_END

#endif
