/* Stand-in for the built-in classes: the base-name helper they share with the core, and the super
   class ids of the class data (none known until the class table is built, so objects made for a
   class carry super class 0). */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

#include <string.h>

void tfl_path_module_name(char* out, int32_t size, const char* path)
{
    if (size <= 0)
        return;
    memset(out, 0, (size_t)size);
    if (path == NULL)
        return;
    const char* start = path;
    const char* slash = strrchr(start, '/');
    if (slash != NULL)
        start = slash + 1;
    const char* back = strrchr(start, '\\');
    if (back != NULL)
        start = back + 1;
    size_t length = strlen(start);
    const char* dot = strrchr(start, '.');
    if (dot != NULL)
        length = (size_t)(dot - start);
    if (length > (size_t)size - 1)
        length = (size_t)size - 1;
    memcpy(out, start, length);
}

uint16_t tfl_class_data_super(int32_t class_id, int32_t version)
{
    (void)class_id;
    (void)version;
    return 0;
}
