/* Every message of the player: plain lines, warnings, error and fatal reports, thrown script
   errors, traces and assertions. Each goes to the host's hook of its level or, without one, to the
   platform logger. Warnings are remembered (the last 16 distinct ones) so repeats stay quiet. */
#include "sdk/win_lib/tfl/libcore/tfl-internal.h"

#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-string.h"

#include <string.h>

#define TEXT_SIZE 256
#define REMEMBERED 16
#define STACK_LEVELS 32

typedef struct error_level
{
    const void* function;
    const void* frame;
    const char* path;
    int16_t line;
} error_level;

static struct
{
    uint32_t mask;
    int32_t remembered_index;
    int32_t depth;
    tfl_log_hook hooks[5];
    char* remembered[REMEMBERED];
    error_level stack[STACK_LEVELS];
    uint32_t trace_flags;
} tfl_log_work;

static uint32_t g_effective_mask;

enum
{
    LEVEL_FATAL = 1,
    LEVEL_WARNING = 2,
    LEVEL_INFO = 3,
    LEVEL_MISC = 4
};

static void log_init(void)
{
    memset(&tfl_log_work, 0, sizeof tfl_log_work);
    tfl_log_work.mask = 0xC0;
    g_effective_mask = tfl_log_work.mask;
}

void tfl_log_boot(void)
{
    log_init();
}

int32_t tfl_log_reset(void)
{
    log_init();
    return 0;
}

uint32_t tfl_log_mask(void)
{
    return tfl_log_work.mask;
}

uint32_t tfl_log_effective_mask(void)
{
    return g_effective_mask;
}

const char* tfl_log_remembered(int32_t index)
{
    return (index >= 0 && index < REMEMBERED) ? tfl_log_work.remembered[index] : NULL;
}

void tfl_log_set_hook(int32_t level, tfl_log_hook hook)
{
    if (level >= 0 && level <= 4)
        tfl_log_work.hooks[level] = hook;
}

void tfl_log_set_mask(uint32_t clear_bits, uint32_t set_bits)
{
    tfl_log_work.mask = (tfl_log_work.mask & ~clear_bits) | set_bits;
    g_effective_mask = tfl_log_work.mask;
}

void tfl_log_apply_layer_mask(uint32_t verbose_state)
{
    g_effective_mask = tfl_log_work.mask | verbose_state;
}

/* ---- Text building ---- */

static int32_t padded_length(char* text)
{
    int32_t n = (int32_t)strlen(text);
    int32_t end = (n + 4) & ~3;
    if (end > TEXT_SIZE)
        end = TEXT_SIZE;
    memset(text + n, 0, (size_t)(end - n));
    return end;
}

/* A text cut at 255 bytes loses a multi-byte character that the cut splits. */
static void cut_utf8(char* text)
{
    uint8_t* t = (uint8_t*)text;
    if ((t[254] & 0x80) == 0)
        return;
    for (int i = 254; i >= 251; --i)
    {
        if ((t[i] & 0xC0) != 0xC0)
            continue;
        if ((t[i] & 0xF8) == 0xF0 && i >= 252)
            t[i] = 0;
        else if ((t[i] & 0xF0) == 0xE0 && i >= 253)
            t[i] = 0;
        else if ((t[i] & 0xE0) == 0xC0 && i == 254)
            t[i] = 0;
        return;
    }
}

static int32_t format_text(char* text, const char* format, va_list args)
{
    memset(text, 0, TEXT_SIZE);
    int32_t needed = ozv_vsnprintf(text, TEXT_SIZE, format != NULL ? format : "", args);
    if (needed >= TEXT_SIZE)
    {
        text[TEXT_SIZE - 1] = 0;
        cut_utf8(text);
    }
    return padded_length(text);
}

static int32_t append_location(char* text)
{
    const char* source = tfl_current_source_name();
    if (source != NULL && source[0] != 0)
    {
        int32_t n = (int32_t)strlen(text);
        if (n < TEXT_SIZE - 1)
        {
            int32_t needed = ozv_snprintf(text + n, TEXT_SIZE - n, " in %s", source);
            if (n + needed >= TEXT_SIZE)
            {
                text[TEXT_SIZE - 1] = 0;
                cut_utf8(text);
            }
        }
    }
    return padded_length(text);
}

/* ---- Outputs ---- */

static void output(int level, const char* module, const char* text)
{
    tfl_log_hook hook = tfl_log_work.hooks[level];
    if (hook != NULL)
    {
        hook(module, text);
        return;
    }
    switch (level)
    {
    case LEVEL_FATAL:
        ozv_log_fatal(module, "%s", text);
    case LEVEL_WARNING:
        ozv_log_warning(module, "%s", text);
        break;
    case LEVEL_INFO:
        ozv_log_info(module, "%s", text);
        break;
    default:
        ozv_log_misc(module, "%s", text);
        break;
    }
}

static void stack_lines(const char* module)
{
    int32_t depth = tfl_log_work.depth;
    int32_t shown = depth < STACK_LEVELS ? depth : STACK_LEVELS;
    for (int32_t level = 0; level < shown; ++level)
    {
        char tag[64];
        char number[16];
        ozv_snprintf(tag, sizeof tag, "%s-h", module);
        ozv_snprintf(number, sizeof number, "%d", (int)level);
        ozv_strlcpy(tag + strlen(tag), number, (int32_t)(sizeof tag - strlen(tag)));
        char text[TEXT_SIZE];
        const error_level* e = &tfl_log_work.stack[level];
        int32_t n = ozv_snprintf(text, TEXT_SIZE, "%s in ", level == 0 ? "err" : "   ");
        if (n < TEXT_SIZE)
            n += ozv_snprintf(text + n, TEXT_SIZE - n, "%s%d", "???", 0);
        if (e->path != NULL && e->line > 0 && n < TEXT_SIZE)
            ozv_snprintf(text + n, TEXT_SIZE - n, "(%s:%d)", e->path, (int)e->line);
        output(LEVEL_WARNING, tag, text);
    }
    if (depth > STACK_LEVELS)
    {
        char tag[64];
        ozv_snprintf(tag, sizeof tag, "%s-h%d", module, STACK_LEVELS);
        char text[TEXT_SIZE];
        ozv_snprintf(text, TEXT_SIZE, "    ... to deep to disp. err depth = %d/%d", STACK_LEVELS, (int)depth);
        output(LEVEL_WARNING, tag, text);
    }
}

void tfl_log_info(const char* module, const char* format, ...)
{
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    format_text(text, format, args);
    va_end(args);
    output(LEVEL_INFO, module, text);
}

void tfl_log_warning(const char* module, const char* format, ...)
{
    if ((g_effective_mask & 0x40) == 0)
        return;
    char text[TEXT_SIZE];
    va_list args;
    va_start(args, format);
    format_text(text, format, args);
    va_end(args);
    output(LEVEL_WARNING, module, text);
}

static void warning_report(const char* module, const char* format, va_list args)
{
    if ((g_effective_mask & 0x40) == 0)
        return;
    char text[TEXT_SIZE];
    format_text(text, format, args);
    int32_t size = append_location(text);
    tfl_stream_refresh_current();
    for (int i = 0; i < REMEMBERED; ++i)
        if (tfl_log_work.remembered[i] != NULL && memcmp(tfl_log_work.remembered[i], text, (size_t)size) == 0)
            return;
    if (g_effective_mask & 0x80)
        stack_lines(module);
    char* copy = (char*)tfl_malloc(size);
    int32_t slot = tfl_log_work.remembered_index;
    tfl_free(tfl_log_work.remembered[slot]);
    tfl_log_work.remembered[slot] = copy;
    if (copy != NULL)
    {
        memcpy(copy, text, (size_t)size);
        tfl_log_work.remembered_index = (slot + 1) % REMEMBERED;
    }
    output(LEVEL_WARNING, module, text);
}

static void fatal_report(const char* module, const char* format, va_list args)
{
    char text[TEXT_SIZE];
    format_text(text, format, args);
    if (g_effective_mask & 0x80)
        stack_lines(module);
    append_location(text);
    tfl_stream_refresh_current();
    output(LEVEL_FATAL, module, text);
}

void tfl_report_warning(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    warning_report(module, format, args);
    va_end(args);
}

void tfl_report_error(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (tfl_sys.error_mode != 0)
        warning_report(module, format, args);
    else
        fatal_report(module, format, args);
    va_end(args);
}

void tfl_report_fatal(const char* module, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    fatal_report(module, format, args);
    va_end(args);
}

void tfl_report_throw(const char* error_text, const char* stack_text)
{
    if (error_text == NULL)
        return;
    if (stack_text != NULL)
    {
        const char* line = stack_text;
        while (*line != 0)
        {
            const char* end = strchr(line, '\n');
            size_t n = end != NULL ? (size_t)(end - line) : strlen(line);
            char text[TEXT_SIZE];
            memset(text, 0, sizeof text);
            memcpy(text, line, n < TEXT_SIZE - 1 ? n : TEXT_SIZE - 1);
            output(LEVEL_WARNING, "tfl-throw", text);
            if (end == NULL)
                break;
            line = end + 1;
        }
    }
    char text[TEXT_SIZE];
    memset(text, 0, sizeof text);
    ozv_strlcpy(text, error_text, TEXT_SIZE);
    append_location(text);
    tfl_stream_refresh_current();
    output(LEVEL_INFO, "tfl-throw", text);
}

void tfl_trace(const char* text)
{
    if (text != NULL)
        output(LEVEL_INFO, "tfl-trace", text);
}

void tfl_assert_fail(const char* file, int line, const char* function)
{
    char module[64];
    tfl_path_module_name(module, sizeof module, file != NULL ? file : "");
    tfl_log_warning(module, "%s", "");
    ozv_assert_fail(file, line, function);
}

int32_t tfl_log_shutdown(void)
{
    int any = 0;
    for (int i = 0; i < REMEMBERED; ++i)
    {
        if (tfl_log_work.remembered[i] == NULL)
            continue;
        any = 1;
        tfl_log_warning("tfl-log", "log warning remain(%s)", tfl_log_work.remembered[i]);
    }
    tfl_log_forget_warnings();
    return any ? TFL_ERR_WARNINGS : 0;
}

void tfl_log_forget_warnings(void)
{
    for (int i = 0; i < REMEMBERED; ++i)
    {
        tfl_free(tfl_log_work.remembered[i]);
        tfl_log_work.remembered[i] = NULL;
    }
    tfl_log_work.remembered_index = 0;
}

/* ---- Error stack and trace flags ---- */

void tfl_error_stack_set_path(const char* path)
{
    if (tfl_log_work.depth >= 1 && tfl_log_work.depth <= STACK_LEVELS)
        tfl_log_work.stack[tfl_log_work.depth - 1].path = path;
}

void tfl_error_stack_set_line(int16_t line)
{
    if (tfl_log_work.depth >= 1 && tfl_log_work.depth <= STACK_LEVELS)
        tfl_log_work.stack[tfl_log_work.depth - 1].line = line;
}

char* tfl_error_stack_text(void)
{
    if (tfl_log_work.depth == 0)
        return NULL;
    int32_t shown = tfl_log_work.depth < STACK_LEVELS ? tfl_log_work.depth : STACK_LEVELS;
    char* text = (char*)tfl_malloc(shown * TEXT_SIZE);
    if (text == NULL)
        return NULL;
    int32_t n = 0;
    for (int32_t level = 0; level < shown; ++level)
    {
        const error_level* e = &tfl_log_work.stack[level];
        n += ozv_snprintf(text + n, shown * TEXT_SIZE - n, "%s%s in %s%d", level == 0 ? "" : "\n",
                          level == 0 ? "err" : "   ", "???", 0);
        if (e->path != NULL && e->line > 0)
            n += ozv_snprintf(text + n, shown * TEXT_SIZE - n, "(%s:%d)", e->path, (int)e->line);
    }
    return text;
}

void tfl_trace_flags_set(uint32_t bits)
{
    tfl_log_work.trace_flags |= bits;
}

void tfl_trace_flags_clear(uint32_t bits)
{
    tfl_log_work.trace_flags &= ~bits;
}

uint32_t tfl_trace_flags_get(void)
{
    return tfl_log_work.trace_flags;
}

/* ---- Name tables ---- */

#define A(i, p, c, n) {i, p, c, n}
static const tfl_action_data kActions[83] = {
    A(0, 0, 0, "END"), A(1, 0, 0, "NEXT_FRAME"), A(2, 0, 0, "PREVIOUS_FRAME"), A(3, 0, 0, "PLAY"),
    A(4, 0, 0, "STOP"), A(5, 0, 0, "STOP_SOUND"), A(6, 0xFF, 0, "ADD"), A(7, 2, -1, "SUBTRACT"),
    A(8, 2, -1, "MULTIPLY"), A(9, 2, -1, "DIVIDE"), A(10, 2, -1, "EQUALS"), A(11, 0xFF, 0, "LESS"),
    A(12, 1, 0, "NOT"), A(13, 0, 0, "POP"), A(14, 1, 0, "GET_VARIABLE"), A(15, 2, -2, "SET_VARIABLE"),
    A(16, 2, -1, "GET_PROPERTY"), A(17, 3, 0, "SET_PROPERTY"), A(18, 3, -3, "CLONE_SPRITE"),
    A(19, 1, -1, "REMOVE_SPRITE"), A(20, 1, -1, "TRACE"), A(21, 3, 0, "START_DRAG"), A(22, 0, 0, "END_DRAG"),
    A(23, 1, 0, "THROW"), A(24, 2, -1, "CAST_OP"), A(25, 2, 0, "IMPLEMENTS_OP"), A(26, 0, 0, "GET_TIME"),
    A(27, 2, -2, "DELETE"), A(28, 1, -1, "DELETE2"), A(29, 2, -2, "DEFINE_LOCAL"), A(30, 2, 0, "CALL_FUNCTION"),
    A(31, 1, 0, "RETURN"), A(32, 2, -1, "MODULO"), A(33, 2, 0, "NEW_OBJECT"), A(34, 1, -1, "DEFINE_LOCAL2"),
    A(35, 1, 0, "INIT_ARRAY"), A(36, 1, 0, "INIT_OBJECT"), A(37, 1, 0, "TYPEOF"), A(38, 1, 0, "TARGET_PATH"),
    A(39, 2, 0, "ADD2"), A(40, 2, -1, "LESS2"), A(41, 2, -1, "EQUALS2"), A(42, 1, 0, "TO_NUMBER"),
    A(43, 1, 0, "TO_STRING"), A(44, 1, 0, "PUSH_DUPLICATE"), A(45, 2, 0, "STACK_SWAP"), A(46, 2, -1, "GET_MEMBER"),
    A(47, 3, -3, "SET_MEMBER"), A(48, 1, 0, "INCREMENT"), A(49, 1, 0, "DECREMENT"), A(50, 3, 0, "CALL_METHOD"),
    A(51, 3, 0, "NEW_METHOD"), A(52, 2, 0, "INSTANCEOF"), A(53, 1, 0, "ENUMERATE2"), A(54, 2, -1, "BIT_AND"),
    A(55, 2, -1, "BIT_OR"), A(56, 2, -1, "BIT_XOR"), A(57, 2, -1, "BIT_L_SHIFT"), A(58, 2, -1, "BIT_R_SHIFT"),
    A(59, 2, -1, "BIT_U_R_SHIFT"), A(60, 2, -1, "STRICT_EQUALS"), A(61, 2, -1, "GREATER"), A(62, 2, -2, "EXTENDS"),
    A(63, 1, 0, "STORE_REGISTER"), A(64, 0, 0, "DEFINE_FUNCTION2"), A(65, 0, 0, "TRY"), A(66, 1, -1, "WITH"),
    A(67, 0, 0, "PUSH"), A(68, 0, 0, "JUMP"), A(69, 2, 0, "GET_URL2"), A(70, 1, 0, "IF"),
    A(71, 1, 0, "GOTO_FRAME2"), A(72, 1, 0, "GET_TARGET"), A(73, 1, 0, "IF2"), A(74, 1, 0, "STORE_REGISTER2"),
    A(75, 0, 0, "INIT_REGISTER"), A(76, 0, 0, "ADD_NUM_REGISTER"), A(77, 1, -1, "ADD_NUM_VARIABLE"),
    A(78, 1, -1, "CALL"), A(79, 1, 0, "WAIT_FOR_FRAME2"), A(80, 0, 0, "TOGGLE_QUALITY"), A(81, 1, -1, "SET_TARGET"),
    A(82, 1, 0, "FSCOMMAND2"),
};
#undef A

static const tfl_action_data kActionFallback = {0xFFFF, 0, 0, "???"};

const tfl_action_data* tfl_action_data_get(int32_t code)
{
    if (code < 0 || code > 82)
        return &kActionFallback;
    const tfl_action_data* entry = &kActions[code];
    if (entry->index != code)
    {
        ozv_log_warning("tfl-action-data", "new action data table error(%d)", (int)code);
        return &kActionFallback;
    }
    if (entry->pops == 0xFF)
        ozv_log_warning("tfl-action-data", "new action data table (%d:%s) is tmp data", (int)code, entry->name);
    return entry;
}

typedef struct tag_name
{
    const char* name;
    int32_t code;
} tag_name;

static const tag_name kTagNames[85] = {
    {"END", 0}, {"SHOW_FRAME", 1}, {"DEFINE_SHAPE", 2}, {"PLACE_OBJECT", 4}, {"REMOVE_OBJECT", 5},
    {"DEFINE_BITS", 6}, {"DEFINE_BUTTON", 7}, {"JPEG_TABLES", 8}, {"BACKGROUND_COLOR", 9}, {"DEFINE_FONT", 10},
    {"DEFINE_TEXT", 11}, {"DO_ACTION", 12}, {"DEFINE_FONT_INFO", 13}, {"DEFINE_SOUND", 14}, {"START_SOUND", 15},
    {"DEFINE_BUTTON_SOUND", 17}, {"SOUND_STREAM_HEAD", 18}, {"SOUND_STREAM_BLOCK", 19},
    {"DEFINE_BITS_LOSSLESS", 20}, {"DEFINE_BITS_JPEG2", 21}, {"DEFINE_SHAPE2", 22}, {"DEFINE_BUTTON_CXFORM", 23},
    {"PROTECT", 24}, {"PLACE_OBJECT2", 26}, {"REMOVE_OBJECT2", 28}, {"DEFINE_SHAPE3", 32}, {"DEFINE_TEXT2", 33},
    {"DEFINE_BUTTON2", 34}, {"DEFINE_BITS_JPEG3", 35}, {"DEFINE_BITS_LOSSLESS2", 36}, {"DEFINE_EDIT_TEXT", 37},
    {"DEFINE_SPRITE", 39}, {"FRAME_LABEL", 43}, {"SOUND_STREAM_HEAD2", 45}, {"DEFINE_MORPH_SHAPE", 46},
    {"DEFINE_FONT2", 48}, {"EXPORT_ASSETS", 56}, {"IMPORT_ASSETS", 57}, {"DO_INIT_ACTION", 59},
    {"DEFINE_VIDEO_STREAM", 60}, {"VIDEO_FRAME", 61}, {"DEFINE_FONT_INFO2", 62}, {"ENABLE_DEBUGGER2", 64},
    {"SCRIPT_LIMITS", 65}, {"SET_TAB_INDEX", 66}, {"FILE_ATTRIBUTES", 69}, {"PLACE_OBJECT3", 70},
    {"IMPORT_ASSETS2", 71}, {"DEFINE_FONT_ALIGN_ZONES", 73}, {"DEFINE_CSM_TEXT_SETTINGS", 74},
    {"DEFINE_FONT3", 75}, {"DEFINE_SCALING_GRID", 78}, {"SYMBOL_CLASS", 76}, {"METADATA", 77}, {"DO_ABC", 82},
    {"DEFINE_SHAPE4", 83}, {"DEFINE_MORPH_SHAPE2", 84}, {"DEFINE_SCENE_AND_FRAME_LABEL_DATA", 86},
    {"DEFINE_BINARY_DATA", 87}, {"DEFINE_FONT_NAME", 88}, {"DEFINE_FONT4", 91}, {"TFL_IMAGE", 100},
    {"TFL_DEFINE_SOUND", 101}, {"TFL_SOUND_STREAM_BLOCK", 102}, {"TFL_DEFINE_FONT", 103},
    {"TFL_DEFINE_SHAPE", 104}, {"VUD_PLACE_OBJECT", 110}, {"VUD_PLACE_CAMERA", 111}, {"TL2_DEFINE_FONT", 120},
    {"TL2_DEFINE_SPRITE", 121}, {"TL2_DO_ACTION", 122}, {"TL2_DEFINE_BUTTON", 123},
    {"TL2_DEFINE_BUTTON_SOUND", 124}, {"TL2_DEFINE_TEXT", 125}, {"TL2_DEFINE_EDIT_TEXT", 126},
    {"TL2_PLACE_OBJECT", 127}, {"TL2_REMOVE_OBJECT", 128}, {"TL2_START_SOUND", 129},
    {"TL2_DEFINE_MORPH_SHAPE", 130}, {"TL2_IMAGE", 131}, {"TL2_SHAPE", 132}, {"TL2_SOUND", 133},
    {"TL2_VIDEO", 134}, {"TL2_PLACE_CAMERA", 136}, {"TL2_SCALING_GRID", 137},
};

const char* tfl_tag_code_name(int32_t code)
{
    for (size_t i = 0; i < sizeof kTagNames / sizeof kTagNames[0]; ++i)
        if (kTagNames[i].code == code)
            return kTagNames[i].name;
    return "UNKNOWN";
}
