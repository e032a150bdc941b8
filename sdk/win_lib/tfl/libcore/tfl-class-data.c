/* Fixed data of the built-in classes (ids 193..358) and singleton objects (359..367): names under
   both script generations, super classes, packages and display-object flags, and the lookups over
   them. */
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include <string.h>

#define NAME_FIRST 768
#define NAME_COUNT 174
#define QUALIFIED_FIRST 2816
#define CLASS_FIRST 193
#define CLASS_LAST 358
#define OBJECT_LAST 367
#define ID_COUNT (OBJECT_LAST - CLASS_FIRST + 1)

/* Class-name id (768 + i) to the class or object it names under generation 2 and 3; qualified
   name id (2816 + i) to its generation 3 class. */
static const uint16_t kGen2Map[174] = {
    363, 359, 361, 360, 365, 194, 210, 204, 196, 197, 202, 362, 193, 195, 212, 198,
    199, 201, 0, 0, 0, 0, 0, 0, 0, 0, 213, 200, 216, 217, 0, 219,
    220, 221, 222, 223, 224, 225, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 273, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 289, 0, 0, 0, 0, 293, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 315, 0, 0, 0, 0, 0, 0, 0, 0, 324, 325, 0, 0, 0, 0,
    329, 330, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
static const uint16_t kGen3Map[174] = {
    363, 342, 0, 360, 0, 194, 210, 204, 238, 197, 202, 362, 193, 195, 212, 198,
    199, 201, 0, 0, 207, 208, 206, 0, 0, 209, 244, 311, 0, 217, 218, 219,
    0, 0, 0, 223, 224, 225, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237,
    239, 240, 241, 242, 243, 216, 245, 246, 247, 248, 249, 250, 251, 220, 222, 252,
    253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268,
    269, 270, 271, 272, 0, 273, 227, 226, 274, 275, 276, 277, 279, 280, 281, 282,
    283, 284, 285, 286, 287, 288, 0, 289, 290, 291, 292, 0, 293, 294, 295, 296,
    297, 298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 312, 313,
    314, 315, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 221, 327, 328,
    0, 330, 331, 332, 333, 278, 0, 335, 336, 337, 338, 339, 340, 341, 343, 344,
    345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358,
};
static const uint16_t kQualifiedMap[174] = {
    363, 342, 0, 0, 0, 194, 0, 204, 238, 0, 202, 362, 0, 0, 0, 0,
    0, 201, 0, 0, 207, 208, 206, 0, 0, 209, 0, 311, 0, 217, 218, 219,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 231, 232, 233, 234, 235, 236, 237,
    239, 0, 241, 242, 243, 0, 245, 246, 247, 248, 249, 250, 251, 0, 0, 252,
    253, 254, 255, 256, 257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268,
    269, 270, 271, 272, 0, 273, 227, 226, 274, 275, 276, 277, 279, 280, 281, 0,
    283, 284, 285, 286, 287, 288, 0, 0, 290, 0, 0, 0, 0, 294, 295, 296,
    297, 298, 299, 300, 301, 302, 0, 304, 305, 306, 307, 0, 309, 310, 312, 313,
    314, 315, 316, 317, 0, 319, 320, 321, 0, 323, 324, 325, 326, 0, 327, 328,
    0, 330, 331, 332, 333, 0, 0, 335, 336, 337, 338, 339, 340, 341, 343, 344,
    345, 346, 347, 348, 349, 350, 351, 352, 353, 354, 355, 356, 357, 358,
};
static const uint16_t kSuper2[166] = {
    0, 193, 193, 193, 193, 193, 200, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    325, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 193, 193, 193, 193, 0, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 193, 325, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 193, 193, 325, 193, 193, 193, 193, 193, 325, 193, 193, 193, 193, 193, 193,
    193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 193, 193, 193, 193, 193,
};
static const uint16_t kSuper3[166] = {
    0, 248, 241, 193, 193, 193, 193, 193, 193, 193, 193, 279, 193, 193, 193, 193,
    325, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 193, 193, 193, 193, 193, 193, 231, 193, 193, 241, 193, 193, 218, 279, 193,
    193, 193, 193, 193, 241, 239, 193, 239, 231, 241, 231, 241, 231, 301, 193, 193,
    193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193, 193,
    193, 235, 279, 235, 193, 0, 235, 193, 193, 193, 193, 193, 241, 285, 241, 193,
    193, 193, 193, 193, 193, 193, 193, 193, 193, 301, 193, 231, 300, 193, 193, 223,
    193, 193, 325, 223, 193, 241, 193, 300, 193, 193, 241, 193, 193, 223, 231, 193,
    193, 223, 193, 325, 193, 193, 193, 193, 193, 325, 241, 241, 193, 193, 235, 235,
    193, 325, 325, 193, 193, 239, 193, 223, 344, 193, 193, 241, 193, 193, 193, 241,
    352, 241, 354, 231, 193, 231,
};
static const uint16_t kPackages[175] = {
    1, 2177, 2186, 0, 1, 1, 1, 1, 2178, 2180, 0, 2178, 0, 2177, 2182, 2182,
    2183, 1, 1, 1, 1, 0, 0, 1, 2182, 2182, 2182, 1, 1, 1, 1, 0,
    1, 2177, 2177, 1, 1, 1, 2184, 2184, 2182, 2181, 2177, 2185, 2177, 2179, 2177, 1,
    2184, 2182, 2182, 1, 2186, 2177, 2180, 2177, 2184, 2185, 2184, 2177, 2184, 2184, 2177, 2177,
    2177, 2177, 2177, 2177, 2177, 2177, 2177, 2177, 2177, 2177, 2177, 2177, 2177, 2177, 2177, 2177,
    2187, 2177, 2177, 2177, 2177, 0, 2177, 2179, 2179, 1, 2177, 2177, 2179, 2179, 2180, 2176,
    1, 2186, 1, 1, 1, 2185, 2178, 2178, 2178, 2184, 2176, 2184, 2184, 2176, 1, 2188,
    2180, 2176, 2183, 1, 2185, 2180, 2189, 2184, 2178, 2184, 2180, 2177, 2181, 1, 2184, 2178,
    2178, 1, 2183, 2183, 2183, 2183, 2180, 2180, 1, 2183, 2177, 2190, 2181, 2191, 2178, 2177,
    2177, 2183, 2183, 2183, 2179, 2177, 2185, 2188, 2188, 2190, 2190, 2192, 2190, 2190, 2190, 2177,
    2181, 2177, 2181, 2184, 2190, 2184, 2177, 1, 0, 2181, 2176, 0, 0, 0, 0,
};
static const uint8_t kClassFlags[166] = {
    0, 29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 24, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 28, 0,
    0, 0, 0, 0, 0, 28, 0, 30, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 16, 24, 16, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 16,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0,
};

static uint16_t g_names2[ID_COUNT];
static uint16_t g_names3[ID_COUNT];

static void build_names(void)
{
    memset(g_names2, 0, sizeof g_names2);
    memset(g_names3, 0, sizeof g_names3);
    for (int32_t i = 0; i < NAME_COUNT; ++i)
    {
        uint16_t n = (uint16_t)(NAME_FIRST + i);
        for (int g = 0; g < 2; ++g)
        {
            uint16_t c = g == 0 ? kGen2Map[i] : kGen3Map[i];
            if (c == 0)
                continue;
            if (c < CLASS_FIRST || c > OBJECT_LAST)
            {
                tfl_report_fatal("tfl-class-data", "class to string unknonw type[class=%d]", (int)c);
                continue;
            }
            uint16_t* slot = g == 0 ? &g_names2[c - CLASS_FIRST] : &g_names3[c - CLASS_FIRST];
            if (*slot != 0)
                tfl_report_fatal("tfl-class-data", "class to string multi entry[%s=%d][string id=[%#x:%s]&[%#x:%s]]",
                                 c <= CLASS_LAST ? "class" : "object", (int)c, (unsigned)*slot,
                                 tfl_string_def_get(*slot), (unsigned)n, tfl_string_def_get(n));
            *slot = n;
        }
    }
    g_names2[366 - CLASS_FIRST] = 1959; /* global */
    g_names2[214 - CLASS_FIRST] = 495;  /* prototype */
    g_names3[278 - CLASS_FIRST] = 917;  /* Script */
}

uint16_t tfl_class_data_name_of_class(int32_t id, int32_t kind)
{
    if (g_names2[0] == 0)
        build_names();
    if (id == 211)
        return 1059; /* Boolean */
    if (id < CLASS_FIRST || id > OBJECT_LAST)
    {
        tfl_report_warning("tfl-class-data", "unknown class[%d] to get name", (int)id);
        return 0;
    }
    uint16_t n2 = g_names2[id - CLASS_FIRST], n3 = g_names3[id - CLASS_FIRST];
    switch (kind)
    {
    case 2:
        return n2;
    case 3:
        return n3;
    case 0:
        if (n3 != 0)
            return n3;
        if (n2 != 0)
            return n2;
        if (id <= CLASS_LAST)
            tfl_report_warning("tfl-class-data", "unknown class[%d(%d-)] to get name", (int)id, CLASS_FIRST);
        else
            tfl_report_warning("tfl-class-data", "unknown object[%d] to get name", (int)id);
        return 0;
    default:
        return 0;
    }
}

uint16_t tfl_class_data_name_id(int32_t id, int32_t generation)
{
    if (id < CLASS_FIRST || id > OBJECT_LAST)
        return 0;
    if (g_names2[0] == 0)
        build_names();
    if (id == 211)
        return 1059;
    return generation == 3 ? g_names3[id - CLASS_FIRST] : g_names2[id - CLASS_FIRST];
}

static void unknown_owner(int32_t id)
{
    tfl_report_warning("tfl-class-data", "unknown object owner type(%s) to get super class",
                       tfl_variant_type_name(TFL_VARIANT_OBJECT, id));
}

int32_t tfl_class_data_class_of_name(uint32_t name_id, int qualified)
{
    if (name_id >= NAME_FIRST && name_id < NAME_FIRST + NAME_COUNT)
    {
        uint16_t c = kGen3Map[name_id - NAME_FIRST];
        if (!qualified)
            return c;
        if (c == 0)
            return 0;
        if (c < CLASS_FIRST || c > OBJECT_LAST)
        {
            unknown_owner(c);
            return 0;
        }
        return kPackages[c - CLASS_FIRST] == 1 ? c : 0;
    }
    if (qualified && name_id >= QUALIFIED_FIRST && name_id < QUALIFIED_FIRST + NAME_COUNT)
        return kQualifiedMap[name_id - QUALIFIED_FIRST];
    return 0;
}

int32_t tfl_class_data_super_class(int32_t id, int32_t generation)
{
    if (id == 0)
        return 0;
    if (id == 359)
        return generation == 2 ? 193 : 239;
    if (id >= CLASS_FIRST && id <= CLASS_LAST)
        return generation == 2 ? kSuper2[id - CLASS_FIRST] : kSuper3[id - CLASS_FIRST];
    unknown_owner(id);
    return 0;
}

int tfl_class_data_is_subclass(int32_t ancestor, int32_t id, int32_t generation)
{
    if (id == 0)
        return 0;
    if (ancestor == CLASS_FIRST || id == ancestor)
        return 1;
    if (id == 359)
    {
        id = generation == 2 ? 193 : 239;
        if (id == ancestor)
            return 1;
    }
    /* The tables hold no cycles; the bound only guards against a broken table. */
    for (int step = 0; step < ID_COUNT && id >= CLASS_FIRST && id <= CLASS_LAST; ++step)
    {
        id = generation == 2 ? kSuper2[id - CLASS_FIRST] : kSuper3[id - CLASS_FIRST];
        if (id == ancestor)
            return 1;
        if (id == 0)
            return 0;
    }
    return 0;
}

uint16_t tfl_class_data_package_of(int32_t id)
{
    if (id == 0)
        return 0;
    if (id >= CLASS_FIRST && id <= OBJECT_LAST)
        return kPackages[id - CLASS_FIRST];
    unknown_owner(id);
    return 0;
}

uint32_t tfl_class_data_flags(int32_t object_type, uint32_t mask)
{
    if (object_type < 27 || object_type > 192)
        return 0;
    return kClassFlags[object_type - 27] & mask;
}

int32_t tfl_event_constant_text_id(uint16_t name_id)
{
    switch (name_id)
    {
    case 2561: case 2562: case 2574: case 2575: case 2576: case 2578: case 2581: case 2582: case 2583:
    case 2585: case 2586: case 2587: case 2588: case 2589: case 2590: case 2591: case 2592: case 2593:
    case 2596: case 2598: case 2599: case 2606: case 2607: case 2608:
        return name_id + 128;
    case 2611:
        return 2434;
    default:
        return -4;
    }
}
