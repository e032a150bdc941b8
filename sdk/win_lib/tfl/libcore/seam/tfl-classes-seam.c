/* Stand-in for the built-in classes: the base-name helper they share with the core. */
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
