/* The player's start, control commands and end, and its one system work record. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"
#include "sdk/win_lib/tfl/libcore/tfl-variant.h"
#include "sdk/win_lib/tfl/libcore/tfl-play.h"

#include "sdk/win_lib/ozv2/ozv-boot.h"

#include <stdarg.h>
#include <string.h>

#define MODULE "tfl-sys"

tfl_sys_work tfl_sys;


const char* tfl_version_text(void)
{
    return TFL_VERSION_TEXT;
}

void tfl_sys_set_defaults(void)
{
    memset(&tfl_sys, 0, sizeof tfl_sys);
    tfl_sys.error_mode = 0;
    tfl_sys.curve_tolerance = 0.5f;
    tfl_sys.options = 0x800;
    tfl_sys.valid_versions[0] = 0x10000;
    tfl_sys.valid_versions[1] = 0x102FF;
    tfl_sys.valid_versions[2] = 0x10000;
    tfl_sys.valid_versions[3] = 0x106FF;
    tfl_sys.frame_counter = 1;
    tfl_sys.owner_cache = -1;
}

void tfl_sys_bump_frame_counter(void)
{
    tfl_sys.frame_counter = tfl_sys.frame_counter == 0xFFFF ? 1 : (uint16_t)(tfl_sys.frame_counter + 1);
}

uint16_t tfl_sys_next_serial(void)
{
    return tfl_sys.serial++;
}

void tfl_set_error_mode(uint8_t mode)
{
    tfl_sys.error_mode = mode;
}

int32_t tfl_set_option(uint32_t mask, uint32_t value)
{
    tfl_sys.options = value | (tfl_sys.options & ~mask);
    return 0;
}

void* tfl_get_local_connections(void)
{
    return tfl_sys.local_connections;
}

void tfl_set_local_connections(void* list)
{
    tfl_sys.local_connections = list;
}

float tfl_get_curve_tolerance(void)
{
    return tfl_sys.curve_tolerance;
}

void tfl_boot(const tfl_render_params* params)
{
    const char* version = tfl_version_text();
    memset(&tfl_sys, 0, sizeof tfl_sys);
    tfl_heap_reset();
    tfl_log_boot();
    tfl_log_info(MODULE, "TFL %s %s %s[%s] %d", version, TFL_REVISION_TEXT, TFL_PLATFORM_TEXT, TFL_BUILD_TEXT, 96);
    tfl_string_def_init();
    tfl_variant_fixed_strings_init();
    tfl_interp_init();
    tfl_render_init();
    tfl_sys_set_defaults();
    tfl_vud_dummy_key_init();
    tfl_services_clear();
    tfl_render_set_params(params);
    tfl_allocator_init_all();
    tfl_stream_table_create();
    ozv_std_set_text("/env/tfl/build", TFL_BUILD_TEXT);
    ozv_std_set_text("/env/tfl/version", version);
    ozv_std_set_text("/env/tfl/revision", TFL_REVISION_TEXT);
    ozv_std_set_text("/env/tfl/platform", TFL_PLATFORM_TEXT);
}

static int32_t valid_version_index(uint32_t dtype, uint32_t vtype)
{
    if ((dtype != 0x1100 && dtype != 0x1101) || (vtype != 0x1300 && vtype != 0x1301))
        return -1;
    return (int32_t)((dtype - 0x1100) * 2 + (vtype - 0x1300));
}

static void set_xml_controller(uint32_t id, int32_t flag)
{
    if (id == TFL_ALL_LAYERS)
    {
        tfl_sys.xml_controller_default = flag != 0 ? 1 : 0;
        uint32_t saved = tfl_sys.current_layer_id;
        for (int32_t i = 0; i < tfl_sys.layer_count; ++i)
        {
            tfl_movie_work* layer = tfl_sys.layers[i];
            if (layer == NULL || layer->stream_id <= 0 || layer->xml_controller == NULL)
                continue;
            tfl_set_current_layer(layer->layer_id);
            tfl_xml_controller_set(layer->xml_controller, flag);
        }
        tfl_set_current_layer(saved);
        return;
    }
    if (id == 0 || tfl_layer_from_id(id) == NULL)
        return;
    uint32_t saved = tfl_sys.current_layer_id;
    tfl_set_current_layer(id);
    void* controller = tfl_layer_get_xml_controller(1);
    tfl_xml_controller_set(controller, flag);
    tfl_set_current_layer(saved);
}

int32_t tfl_do(int32_t command, ...)
{
    va_list args;
    va_start(args, command);
    int32_t result = 0;
    switch (command)
    {
    case TFL_DO_SET_RENDER_EXECUTOR:
        tfl_render_set_executor(va_arg(args, void*));
        break;
    case TFL_DO_SET_XML_WRITE_HOOK:
        tfl_render_set_xml_write_hook(va_arg(args, void*));
        break;
    case TFL_DO_SET_LOAD_VARIABLES_HOOK:
        tfl_render_set_load_variables_hook(va_arg(args, void*));
        break;
    case TFL_DO_MEMORY_DUMP:
        tfl_memory_debug();
        break;
    case TFL_DO_MEMORY_COMPACT:
        tfl_allocator_trim_all();
        tfl_mem_compact();
        break;
    case TFL_DO_MEMORY_DEBUG:
        tfl_heap_set_tracking((uint8_t)(va_arg(args, int32_t) & 0xFF));
        break;
    case TFL_DO_SET_LOG_HOOK:
    {
        int32_t level = va_arg(args, int32_t);
        tfl_log_hook hook = va_arg(args, tfl_log_hook);
        tfl_log_set_hook(level, hook);
        break;
    }
    case TFL_DO_SET_VERBOSE_STATE:
    {
        uint32_t id = va_arg(args, uint32_t);
        uint32_t clear_bits = va_arg(args, uint32_t);
        uint32_t set_bits = va_arg(args, uint32_t);
        tfl_layer_set_verbose_state(id, clear_bits, set_bits, &result);
        break;
    }
    case TFL_DO_CONVERT_BYTE_ORDER:
    {
        void* data = va_arg(args, void*);
        const uint16_t* info = va_arg(args, const uint16_t*);
        tfl_data_change_byte_order(data, info);
        break;
    }
    case TFL_DO_GET_VERSION:
    {
        const char** out = va_arg(args, const char**);
        if (out != NULL)
            *out = tfl_version_text();
        break;
    }
    case TFL_DO_GET_VALID_DATA_VERSION:
    {
        uint32_t dtype = va_arg(args, uint32_t);
        uint32_t vtype = va_arg(args, uint32_t);
        uint32_t* out = va_arg(args, uint32_t*);
        int32_t index = valid_version_index(dtype, vtype);
        uint32_t value = 0;
        if (index < 0)
            tfl_report_fatal(MODULE, "%s unknown dtype=%#x, vtype=%#x", "tfl_do_get_valid_data_version",
                             (unsigned)dtype, (unsigned)vtype);
        else
            value = tfl_sys.valid_versions[index];
        if (out != NULL)
            *out = value;
        break;
    }
    case TFL_DO_SET_VALID_DATA_VERSION:
    {
        uint32_t dtype = va_arg(args, uint32_t);
        uint32_t vtype = va_arg(args, uint32_t);
        uint32_t value = va_arg(args, uint32_t);
        int32_t index = valid_version_index(dtype, vtype);
        if (index < 0)
            tfl_report_fatal(MODULE, "%s unknown dtype=%#x, vtype=%#x", "tfl_do_set_valid_data_version",
                             (unsigned)dtype, (unsigned)vtype);
        else
            tfl_sys.valid_versions[index] = value;
        break;
    }
    case TFL_DO_SET_XML_CONTROLLER:
    {
        uint32_t id = va_arg(args, uint32_t);
        int32_t flag = va_arg(args, int32_t);
        set_xml_controller(id, flag);
        break;
    }
    default:
        tfl_report_fatal(MODULE, "%s(%d) unknown command", "XCd229cc000086", (int)command);
        result = TFL_ERR_NOT_FOUND;
        break;
    }
    va_end(args);
    return result;
}

static void destroy_once_layers(void)
{
    for (int32_t i = 0; i < tfl_sys.once_layer_count; ++i)
    {
        tfl_movie_work* layer = tfl_sys.once_layers[i];
        if (layer == NULL)
            continue;
        if (layer->stream_id > 0)
        {
            tfl_set_current_layer(layer->layer_id);
            layer->flags |= TFL_LAYER_CLEARING;
            tfl_layer_clear(layer);
        }
        tfl_layer_free_record(layer);
    }
    tfl_free(tfl_sys.once_layers);
    tfl_sys.once_layers = NULL;
    tfl_sys.once_layer_count = 0;
    tfl_sys.once_in_use = 0;
}

int32_t tfl_shutdown(void)
{
    tfl_log_forget_warnings();
    destroy_once_layers();

    int32_t b1 = tfl_vud_dummy_key_init();
    int32_t b2 = 0, b3 = 0, c = 0, d = 0, e = 0;
    tfl_services_shutdown(&b2, &b3, &c, &d, &e);
    tfl_render_shutdown();

    tfl_run_deferred_stream_destruction();
    tfl_layer_shutdown();
    destroy_once_layers();
    tfl_set_current_layer(0);
    tfl_stream_shutdown();

    tfl_sys_set_defaults();
    int32_t log_code = tfl_log_shutdown();
    tfl_allocator_destroy_all();
    int32_t heap_code = tfl_heap_end();
    int32_t reset_code = tfl_log_reset();
    tfl_render_set_params(NULL);

    const int32_t order[] = {reset_code, heap_code, log_code, e, d, c, b3, b2, b1};
    for (size_t i = 0; i < sizeof order / sizeof order[0]; ++i)
        if (order[i] != 0)
            return order[i];
    return 0;
}
