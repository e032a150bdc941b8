/* Stand-in for the constant string table: only the built-in texts that the player core names by id
   (root and parent names, completion actions, stage settings, qualities, the wrapper clip name, the
   script library names and the default texts), each under its id in the full table. Any other text
   is unknown here (id 0), and ids without a text give the default text "unknown". */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

#include <string.h>

typedef struct const_string
{
    uint16_t id;
    const char* text;
} const_string;

/* Texts are zero-padded to whole words, as every player text is. */
#define T(id, text) {id, text "\0\0\0"}
static const const_string kStrings[] = {
    T(289, "_root"),     T(290, "_parent"),   T(538, "erase"),   T(565, "B"),        T(566, "BL"),
    T(567, "BR"),        T(568, "L"),         T(569, "R"),       T(570, "T"),        T(571, "TL"),
    T(572, "TR"),        T(573, "exactFit"),  T(574, "noBorder"), T(575, "noScale"), T(576, "showAll"),
    T(595, ""),          T(614, "???"),       T(615, "vud_dummy"), T(661, "unknown"), T(796, "tllib"),
    T(800, "asdlib"),    T(801, "XMLController"), T(802, "eManager"), T(805, "UndefChecker"), T(821, "tllib3"),
    T(829, "tsdlib3"),   T(830, "eManager3"), T(870, "Riduzez"), T(871, "Riduzez3"), T(875, "tfllib"),
    T(876, "tfllib3"),   T(909, "XMLController3"), T(912, "vudlib"), T(1088, "stop"), T(1089, "play"),
    T(1805, "LOW"),      T(1806, "MEDIUM"),   T(1807, "HIGH"),   T(1808, "BEST"),    T(1890, "low"),
    T(1891, "medium"),   T(1892, "high"),     T(1893, "best"),
};
#undef T

static int g_said;

void tfl_string_def_init(void)
{
    if (!g_said)
    {
        g_said = 1;
        tfl_log_info("tfl-string-def", "constant string table is not built: %d core texts are known",
                     (int)(sizeof kStrings / sizeof kStrings[0]));
    }
}

const char* tfl_string_def_get(uint16_t id)
{
    for (size_t i = 0; i < sizeof kStrings / sizeof kStrings[0]; ++i)
        if (kStrings[i].id == id)
            return kStrings[i].text;
    return "unknown\0";
}

uint16_t tfl_const_string_id(const char* name)
{
    if (name == NULL)
        return 0;
    char folded[16];
    size_t length = strlen(name);
    if (name[0] == '_' && length <= 15)
    {
        for (size_t i = 0; i <= length; ++i)
            folded[i] = (name[i] >= 'A' && name[i] <= 'Z') ? (char)(name[i] + 32) : name[i];
        name = folded;
    }
    for (size_t i = 0; i < sizeof kStrings / sizeof kStrings[0]; ++i)
        if (strcmp(kStrings[i].text, name) == 0)
            return kStrings[i].id;
    return 0;
}

int tfl_string_def_is_library_name(const char* name, uint16_t id, int32_t kind)
{
    if (id == 0)
        id = tfl_const_string_id(name);
    if (id < 768 || id > 941)
        return 0;
    static const uint16_t kAs2[] = {796, 800, 801, 802, 805, 870, 875, 912};
    static const uint16_t kAs3[] = {821, 829, 830, 871, 876, 909};
    if (kind == 0 || kind == 2)
        for (size_t i = 0; i < sizeof kAs2 / sizeof kAs2[0]; ++i)
            if (kAs2[i] == id)
                return 1;
    if (kind == 0 || kind == 3)
        for (size_t i = 0; i < sizeof kAs3 / sizeof kAs3[0]; ++i)
            if (kAs3[i] == id)
                return 1;
    return 0;
}
