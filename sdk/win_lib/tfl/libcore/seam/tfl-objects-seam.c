/* Stand-in for the releases of script objects whose records belong to the text, interpreter and
   class parts, not built yet: text records, getter and setter pairs, action stacks and edit texts
   hold nothing to release here; a closure's block goes back to the heap; a counted object drops one
   reference or, at the last, has no contents to release. Each says once that it is a stand-in. */
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

#include <string.h>

static void say_once(int* said, const char* what)
{
    if (!*said)
    {
        *said = 1;
        tfl_log_info("tfl-variant", "%s release is not built: nothing of its contents is released", what);
    }
}

void tfl_text_record_release(void* record)
{
    static int said;
    (void)record;
    say_once(&said, "text record");
}

void tfl_text_record_copy(void* out, const void* record)
{
    static int said;
    (void)out;
    (void)record;
    say_once(&said, "text record copy");
}

void tfl_getter_setter_release(void* record, int as3)
{
    static int said;
    (void)record;
    say_once(&said, as3 ? "ABC getter and setter" : "getter and setter");
}

void tfl_action_stack_release(void* record)
{
    static int said;
    (void)record;
    say_once(&said, "action stack");
}

void tfl_edit_text_release(void* record)
{
    static int said;
    (void)record;
    say_once(&said, "edit text");
}

void tfl_closure_release(void* record)
{
    static int said;
    say_once(&said, "function closure");
    tfl_free(record);
}

int32_t tfl_counted_object_release(int16_t object_type, void* object)
{
    static int said;
    (void)object_type;
    tfl_counted_object* head = (tfl_counted_object*)object;
    if (head->ref_count > 0)
    {
        --head->ref_count;
        return -6;
    }
    say_once(&said, "counted object");
    return 0;
}
