/* Stand-in for the script interpreters: no script runs, so the layers' call queues stay empty and
   ActionScript 3 code blocks are kept as offsets only. The name key of the wrapper clip name
   "vud_dummy" is made here, as the interpreter's start does. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"

static uint32_t g_vud_dummy_key;
static int g_said_scripts;

void tfl_interp_init(void)
{
}

int32_t tfl_vud_dummy_key_init(void)
{
    static const char kName[12] = "vud_dummy";
    g_vud_dummy_key = tfl_name_key(kName);
    return 0;
}

uint32_t tfl_vud_dummy_key(void)
{
    return g_vud_dummy_key;
}

int tfl_layer_call_queue_pending(tfl_movie_work* layer)
{
    (void)layer;
    return 0;
}

void tfl_layer_run_call_queue(tfl_movie_work* layer)
{
    (void)layer;
}

void tfl_layer_call_queue_release(tfl_movie_work* layer)
{
    (void)layer;
}

void tfl_abc_method_pool_init(void)
{
    tfl_allocator_create(tfl_pool(TFL_POOL_ABC_METHOD), 16, 128, 16, "abc_method");
}

void tfl_abc_method_pool_destroy(void)
{
    tfl_allocator_destroy(tfl_pool(TFL_POOL_ABC_METHOD));
}

void tfl_script_blocks_setup(tfl_data* ctx, const uint8_t* raw, const uint8_t* offsets, int32_t count)
{
    (void)ctx;
    (void)raw;
    (void)offsets;
    if (count > 0 && !g_said_scripts)
    {
        g_said_scripts = 1;
        tfl_log_info("tfl-abc", "script code blocks are not read: ActionScript 3 is not built");
    }
}

void tfl_script_blocks_release(tfl_data* ctx)
{
    ctx->script_blocks = NULL;
}

int32_t tfl_object_call_member(void* object, void* context, uint16_t member_id, struct tfl_variant* result, int as3)
{
    static int said;
    (void)context;
    /* The built-in String's own toString needs no interpreter. */
    if (tfl_primitive_object_call_member(object, member_id, result) == 0)
        return 0;
    if (!said)
    {
        said = 1;
        tfl_log_info("tfl-interp", "%s interpreter is not built: script member calls fail", as3 ? "ABC" : "action");
    }
    return -1;
}
