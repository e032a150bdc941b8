/* Log outputs: the kinds that combine and protect others (multi, root, root-exclusive, dummy),
   the kinds that write somewhere (varnel device, rotating log file), the network-log stub, and the
   configurator that builds a logger's top output from its log node. */
#include <stddef.h>
#include <string.h>

#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#define STATUS_INVALID ((int32_t)0x80000016)
#define STATUS_NOMEM ((int32_t)0x8000000C)

void logger_appender_release(logger_appender* appender)
{
    if (appender == NULL)
        return;
    appender->destroy(appender);
    ozv_gheap_free(appender);
}

static void* new_appender(size_t size)
{
    void* p = ozv_gheap_alloc(NULL, size, 0);
    if (p != NULL)
        memset(p, 0, size);
    return p;
}

/* An output whose mutex lies at mutex_offset; null when either cannot be had. */
static void* new_locked_appender(size_t size, size_t mutex_offset)
{
    uint8_t* p = (uint8_t*)new_appender(size);
    if (p == NULL)
        return NULL;
    int32_t mutex = ozv_mutex_create();
    if (mutex <= 0)
    {
        ozv_gheap_free(p);
        return NULL;
    }
    memcpy(p + mutex_offset, &mutex, sizeof mutex);
    return p;
}

static void nothing_destroy(logger_appender* self)
{
    (void)self;
}

static void nothing_write(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    (void)self;
    (void)time;
    (void)level;
    (void)text;
    (void)length;
}

static int32_t nothing_control(logger_appender* self, int32_t code, void* arg)
{
    (void)self;
    (void)code;
    (void)arg;
    return 0;
}

static void make_inert(logger_appender* self)
{
    self->destroy = nothing_destroy;
    self->write = nothing_write;
    self->control = nothing_control;
}

static int32_t get_level(logger_appender* a)
{
    return a->control(a, LOGGER_APPENDER_GET_LEVEL, NULL);
}

/* ---- Dummy ---- */

logger_appender* logger_appender_dummy_create(void)
{
    logger_appender* a = (logger_appender*)new_appender(sizeof(logger_appender));
    if (a != NULL)
        make_inert(a);
    return a;
}

/* ---- Multi ---- */

typedef struct multi_appender
{
    logger_appender base;
    uint8_t count;
    uint8_t level;
    logger_appender* children[];
} multi_appender;

static void multi_write(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    multi_appender* m = (multi_appender*)self;
    if (level > m->level)
        return;
    for (uint8_t i = 0; i < m->count; ++i)
        m->children[i]->write(m->children[i], time, level, text, length);
}

static int32_t multi_control(logger_appender* self, int32_t code, void* arg)
{
    multi_appender* m = (multi_appender*)self;
    switch (code)
    {
    case LOGGER_APPENDER_GET_LEVEL:
        return m->level;
    case LOGGER_APPENDER_SET_LEVEL:
    {
        int32_t largest = 0;
        for (uint8_t i = 0; i < m->count; ++i)
        {
            int32_t value = *(const int32_t*)arg;
            int32_t r = m->children[i]->control(m->children[i], LOGGER_APPENDER_SET_LEVEL, &value);
            if (i == 0 || r > largest)
                largest = r;
        }
        m->level = (uint8_t)largest;
        return largest;
    }
    case LOGGER_APPENDER_FLUSH:
    case LOGGER_APPENDER_NETLOG:
        for (uint8_t i = 0; i < m->count; ++i)
            m->children[i]->control(m->children[i], code, arg);
        return 0;
    default:
        return 0;
    }
}

static void multi_destroy(logger_appender* self)
{
    multi_appender* m = (multi_appender*)self;
    for (uint8_t i = 0; i < m->count; ++i)
        logger_appender_release(m->children[i]);
    m->count = 0;
}

logger_appender* logger_appender_multi_create(logger_appender* const* children, uint32_t count)
{
    if (count > 255)
        return NULL;
    multi_appender* m = (multi_appender*)new_appender(sizeof(multi_appender) + count * sizeof(logger_appender*));
    if (m == NULL)
        return NULL;
    m->base.destroy = multi_destroy;
    m->base.write = multi_write;
    m->base.control = multi_control;
    m->count = (uint8_t)count;
    int32_t largest = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        m->children[i] = children[i];
        int32_t level = get_level(children[i]);
        if (i == 0 || level > largest)
            largest = level;
    }
    m->level = (uint8_t)largest;
    return &m->base;
}

/* ---- Root-exclusive: every call below it runs under one mutex ---- */

typedef struct root_exclusive_appender
{
    logger_appender base;
    logger_appender* child;
    int32_t mutex;
    uint32_t level;
} root_exclusive_appender;

static void exclusive_write(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    root_exclusive_appender* r = (root_exclusive_appender*)self;
    ozv_mutex_lock(r->mutex);
    if (r->child != NULL)
        r->child->write(r->child, time, level, text, length);
    ozv_mutex_unlock(r->mutex);
}

static int32_t exclusive_control(logger_appender* self, int32_t code, void* arg)
{
    root_exclusive_appender* r = (root_exclusive_appender*)self;
    if (code == LOGGER_APPENDER_GET_LEVEL)
        return (int32_t)r->level;
    if (code < LOGGER_APPENDER_SET_LEVEL || code > LOGGER_APPENDER_NETLOG)
        return 0;
    int32_t result = 0;
    ozv_mutex_lock(r->mutex);
    if (r->child != NULL)
    {
        int32_t answer = r->child->control(r->child, code, arg);
        if (code == LOGGER_APPENDER_SET_LEVEL)
        {
            r->level = (uint32_t)answer;
            result = answer;
        }
    }
    ozv_mutex_unlock(r->mutex);
    return result;
}

static void exclusive_destroy(logger_appender* self)
{
    root_exclusive_appender* r = (root_exclusive_appender*)self;
    ozv_mutex_lock(r->mutex);
    logger_appender* child = r->child;
    if (child == NULL)
    {
        ozv_mutex_unlock(r->mutex);
        return;
    }
    make_inert(self);
    r->child = NULL;
    ozv_mutex_unlock(r->mutex);
    logger_appender_release(child);
    ozv_mutex_destroy(r->mutex);
}

logger_appender* logger_appender_root_exclusive_create(logger_appender* child)
{
    root_exclusive_appender* r = (root_exclusive_appender*)new_locked_appender(
        sizeof(root_exclusive_appender), offsetof(root_exclusive_appender, mutex));
    if (r == NULL)
        return NULL;
    r->base.destroy = exclusive_destroy;
    r->base.write = exclusive_write;
    r->base.control = exclusive_control;
    r->child = child;
    r->level = (uint32_t)get_level(child);
    return &r->base;
}

/* ---- Root: writers run at once; changes wait until no caller is inside ---- */

typedef struct root_request
{
    void* argument;
    uint8_t set_level; /* new level + 1, 0 for none */
    uint8_t attach;
    uint8_t destroy;
    uint8_t spare;
} root_request;

typedef struct root_appender
{
    logger_appender base;
    logger_appender* child;
    root_request pending;
    int32_t mutex;
    uint32_t busy;
    uint32_t level;
} root_appender;

static int take_request(root_appender* r, root_request* taken)
{
    if (r->busy != 0)
        return 0;
    *taken = r->pending;
    memset(&r->pending, 0, sizeof r->pending);
    return 1;
}

static void destroy_root(root_appender* r)
{
    make_inert(&r->base);
    logger_appender* child = r->child;
    r->child = NULL;
    logger_appender_release(child);
    ozv_mutex_destroy(r->mutex);
}

/* Applies a taken request outside the mutex; answers -1 when it destroyed the output. */
static int apply_request(root_appender* r, const root_request* q)
{
    if (q->destroy)
    {
        destroy_root(r);
        return -1;
    }
    if (q->attach)
        r->child->control(r->child, LOGGER_APPENDER_NETLOG, q->argument);
    if (q->set_level != 0)
    {
        int32_t level = q->set_level - 1;
        r->level = (uint32_t)r->child->control(r->child, LOGGER_APPENDER_SET_LEVEL, &level);
    }
    return 0;
}

static int destroy_due(root_appender* r)
{
    if (r->pending.destroy && r->busy == 0)
    {
        memset(&r->pending, 0, sizeof r->pending);
        return 1;
    }
    return 0;
}

/* Enters, applies a pending request, runs the work outside the mutex, leaves. */
static void root_pass(root_appender* r, uint32_t time, uint32_t level, const char* text, uint32_t length, int flush)
{
    int32_t mutex = r->mutex;
    ozv_mutex_lock(mutex);
    root_request q;
    int taken = take_request(r, &q);
    r->busy += 1;
    ozv_mutex_unlock(mutex);
    if (taken && apply_request(r, &q) < 0)
        return;
    if (flush)
        r->child->control(r->child, LOGGER_APPENDER_FLUSH, NULL);
    else
        r->child->write(r->child, time, level, text, length);
    ozv_mutex_lock(mutex);
    r->busy -= 1;
    int due = destroy_due(r);
    ozv_mutex_unlock(mutex);
    if (due)
        destroy_root(r);
}

static void root_write(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    root_pass((root_appender*)self, time, level, text, length, 0);
}

static int32_t root_control(logger_appender* self, int32_t code, void* arg)
{
    root_appender* r = (root_appender*)self;
    switch (code)
    {
    case LOGGER_APPENDER_GET_LEVEL:
        return (int32_t)r->level;
    case LOGGER_APPENDER_SET_LEVEL:
    case LOGGER_APPENDER_NETLOG:
    {
        int32_t mutex = r->mutex;
        ozv_mutex_lock(mutex);
        if (!r->pending.destroy)
        {
            if (code == LOGGER_APPENDER_SET_LEVEL)
                r->pending.set_level = (uint8_t)(*(const int32_t*)arg + 1);
            else
            {
                r->pending.attach = 1;
                r->pending.argument = arg;
            }
        }
        root_request q;
        if (!take_request(r, &q))
        {
            ozv_mutex_unlock(mutex);
            return 5;
        }
        r->busy += 1;
        ozv_mutex_unlock(mutex);
        if (apply_request(r, &q) < 0)
            return 0;
        int32_t level = (int32_t)r->level;
        ozv_mutex_lock(mutex);
        r->busy -= 1;
        int due = destroy_due(r);
        ozv_mutex_unlock(mutex);
        if (due)
        {
            destroy_root(r);
            return 0;
        }
        return level;
    }
    case LOGGER_APPENDER_FLUSH:
        root_pass(r, 0, 0, NULL, 0, 1);
        return 0;
    default:
        return 0;
    }
}

static void root_destroy(logger_appender* self)
{
    root_appender* r = (root_appender*)self;
    int32_t mutex = r->mutex;
    ozv_mutex_lock(mutex);
    r->pending.destroy = 1;
    root_request q;
    if (take_request(r, &q))
    {
        r->busy += 1;
        ozv_mutex_unlock(mutex);
        apply_request(r, &q);
        return;
    }
    ozv_mutex_unlock(mutex);
}

logger_appender* logger_appender_root_create(logger_appender* child)
{
    root_appender* r = (root_appender*)new_locked_appender(sizeof(root_appender), offsetof(root_appender, mutex));
    if (r == NULL)
        return NULL;
    r->base.destroy = root_destroy;
    r->base.write = root_write;
    r->base.control = root_control;
    r->child = child;
    r->level = (uint32_t)get_level(child);
    return &r->base;
}

/* ---- Names ---- */

typedef struct name_config
{
    char name[9];
} name_config;

static const property_psmap kNameMap[] = {{PROPERTY_PSMAP_STR, 0, offsetof(name_config, name), 9, "name", 0},
                                          {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};

/* The output's name: "default" without a name node, else the node's "name". */
static int read_name(struct property_node* name_node, char name[9], int check_rule, int32_t* status)
{
    if (name_node == NULL)
    {
        ozv_strlcpy(name, "default", 9);
        return 1;
    }
    name_config config;
    memset(&config, 0, sizeof config);
    if (!property_psmap_import(NULL, name_node, &config, kNameMap) || (check_rule && logger_name_pack(config.name) < 0))
    {
        *status = STATUS_INVALID;
        return 0;
    }
    memcpy(name, config.name, 9);
    return 1;
}

/* ---- Varnel device ---- */

typedef struct varnel_appender
{
    logger_appender base;
    int32_t fd;
    uint32_t level;
    char path[24];
} varnel_appender;

static void varnel_write(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    (void)time;
    varnel_appender* v = (varnel_appender*)self;
    if (level > v->level || length == 0 || v->fd < 0)
        return;
    if (ozv_fs_write(v->fd, text, (int32_t)length) < 0)
    {
        if (v->fd > 0)
            ozv_fs_close(v->fd);
        v->fd = OZV_RESULT(OZV_FAC_VFS, SC_BADF);
    }
}

static int32_t level_control(uint32_t* level, int32_t code, void* arg)
{
    if (code == LOGGER_APPENDER_GET_LEVEL)
        return (int32_t)*level;
    if (code == LOGGER_APPENDER_SET_LEVEL)
    {
        *level = (uint32_t)*(const int32_t*)arg;
        return (int32_t)*level;
    }
    return 0;
}

static int32_t varnel_control(logger_appender* self, int32_t code, void* arg)
{
    return level_control(&((varnel_appender*)self)->level, code, arg);
}

static void varnel_destroy(logger_appender* self)
{
    varnel_appender* v = (varnel_appender*)self;
    if (v->fd > 0)
        ozv_fs_close(v->fd);
    v->fd = OZV_RESULT(OZV_FAC_VFS, SC_BADF);
}

typedef struct varnel_config
{
    uint8_t enable_varnel;
} varnel_config;

static const property_psmap kVarnelMap[] = {
    {PROPERTY_PSMAP_BOOL, 1, offsetof(varnel_config, enable_varnel), 1, "enable_varnel", 0},
    {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};

logger_appender* logger_appender_varnel_create(struct property_node* log_node, struct property_node* name_node,
                                               int32_t* status)
{
    *status = 0;
    if (!logger_varnel_enabled())
        return NULL;
    varnel_config config = {0};
    if (!property_psmap_import(NULL, log_node, &config, kVarnelMap))
    {
        *status = STATUS_INVALID;
        return NULL;
    }
    if (!config.enable_varnel)
        return NULL;
    char name[9];
    if (!read_name(name_node, name, 1, status))
        return NULL;
    varnel_appender* v = (varnel_appender*)new_appender(sizeof(varnel_appender));
    if (v == NULL)
    {
        *status = STATUS_NOMEM;
        return NULL;
    }
    v->base.destroy = varnel_destroy;
    v->base.write = varnel_write;
    v->base.control = varnel_control;
    ozv_snprintf(v->path, sizeof v->path, "/dev/varnel/%s", name);
    v->fd = ozv_fs_open(v->path, OZV_O_WRONLY | OZV_O_CREAT | OZV_O_TRUNC, 0644);
    if (v->fd == OZV_RESULT(OZV_FAC_VFS, SC_NOENT))
        ozv_log_warning("logger", "%s: Varnel is not enabled", name_node == NULL ? "boot" : "create");
    v->level = 5;
    return &v->base;
}

/* ---- Rotating file ---- */

typedef struct file_appender
{
    logger_appender base;
    int32_t fd;
    uint32_t written;
    uint32_t max_file_size;
    uint16_t gen;
    char name[9];
    uint8_t level;
} file_appender;

static void file_path(const file_appender* f, char path[256])
{
    ozv_snprintf(path, 256, "%s%s.log", logger_basename(), f->name);
}

static void rotate(const file_appender* f)
{
    char base[256];
    file_path(f, base);
    for (uint32_t k = f->gen; k >= 1; --k)
    {
        char older[256];
        char newer[256];
        ozv_snprintf(newer, sizeof newer, "%s.%u", base, k);
        ozv_fs_unlink(newer);
        if (k == 1)
            ozv_strlcpy(older, base, sizeof older);
        else
            ozv_snprintf(older, sizeof older, "%s.%u", base, k - 1);
        ozv_fs_move(older, newer, 0);
    }
}

static void file_write(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    (void)time;
    file_appender* f = (file_appender*)self;
    if (level > f->level || f->fd <= 0)
        return;
    if (f->max_file_size != 0 && (uint64_t)f->written + length > f->max_file_size)
    {
        ozv_fs_close(f->fd);
        rotate(f);
        char path[256];
        file_path(f, path);
        f->fd = ozv_fs_open(path, OZV_O_WRONLY | OZV_O_CREAT | OZV_O_TRUNC, 0644);
        if (f->fd <= 0)
            return;
        f->written = 0;
    }
    int32_t n = ozv_fs_write(f->fd, text, (int32_t)length);
    ozv_fs_fflush(f->fd);
    if (n > 0)
        f->written += (uint32_t)n;
}

static int32_t file_control(logger_appender* self, int32_t code, void* arg)
{
    file_appender* f = (file_appender*)self;
    switch (code)
    {
    case LOGGER_APPENDER_GET_LEVEL:
        return f->level;
    case LOGGER_APPENDER_SET_LEVEL:
        f->level = (uint8_t)*(const int32_t*)arg;
        return f->level;
    case LOGGER_APPENDER_FLUSH:
        if (f->fd > 0)
            ozv_fs_fflush(f->fd);
        return 0;
    default:
        return 0;
    }
}

static void file_destroy(logger_appender* self)
{
    file_appender* f = (file_appender*)self;
    if (f->fd > 0)
        ozv_fs_close(f->fd);
    f->fd = 0;
}

typedef struct file_config
{
    uint8_t enable_file;
    uint8_t rotate;
    uint8_t append;
    uint16_t gen;
    uint32_t max_file_size;
} file_config;

static const property_psmap kFileMap[] = {
    {PROPERTY_PSMAP_BOOL, 1, offsetof(file_config, enable_file), 1, "enable_file", 0},
    {PROPERTY_PSMAP_BOOL, 1, offsetof(file_config, rotate), 1, "rotate", 1},
    {PROPERTY_PSMAP_BOOL, 1, offsetof(file_config, append), 1, "append", 1},
    {PROPERTY_PSMAP_U16, 1, offsetof(file_config, gen), 2, "gen", 10},
    {PROPERTY_PSMAP_U32, 1, offsetof(file_config, max_file_size), 4, "max_file_size", 0},
    {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};

logger_appender* logger_appender_file_create(struct property_node* log_node, struct property_node* name_node,
                                             int32_t* status)
{
    *status = 0;
    if (!logger_file_enabled())
        return NULL;
    file_config config;
    memset(&config, 0, sizeof config);
    if (!property_psmap_import(NULL, log_node, &config, kFileMap))
    {
        *status = STATUS_INVALID;
        return NULL;
    }
    if (!config.enable_file)
        return NULL;
    char name[9];
    if (!read_name(name_node, name, 1, status))
        return NULL;
    if (config.gen == 0)
    {
        config.rotate = 0;
        config.append = 0;
    }
    else if (config.gen > 1000)
        config.gen = 1000;
    if (!config.rotate)
        config.max_file_size = 0;

    file_appender* f = (file_appender*)new_appender(sizeof(file_appender));
    if (f == NULL)
    {
        *status = STATUS_NOMEM;
        return NULL;
    }
    f->base.destroy = file_destroy;
    f->base.write = file_write;
    f->base.control = file_control;
    f->written = 0;
    f->max_file_size = config.max_file_size;
    f->gen = config.gen;
    memcpy(f->name, name, sizeof f->name);
    if (config.rotate)
        rotate(f);
    char path[256];
    file_path(f, path);
    uint32_t flags = OZV_O_WRONLY | OZV_O_CREAT | (config.append ? OZV_O_APPEND : OZV_O_TRUNC);
    f->fd = ozv_fs_open(path, flags, 0644);
    if (f->fd <= 0)
    {
        ozv_log_warning("logger", "%s: cannot open %s", name_node == NULL ? "boot" : "create", path);
        *status = f->fd;
        ozv_gheap_free(f);
        return NULL;
    }
    f->level = 5;
    return &f->base;
}

/* ---- Network-log stub ---- */

typedef struct netlog_stub
{
    logger_appender base;
    logger_appender* attached;
    netlog_settings settings;
} netlog_stub;

static void netlog_write(logger_appender* self, uint32_t time, uint32_t level, const char* text, uint32_t length)
{
    netlog_stub* s = (netlog_stub*)self;
    if (s->attached != NULL && level <= s->settings.logging_level)
        s->attached->write(s->attached, time, level, text, length);
}

static int32_t netlog_control(logger_appender* self, int32_t code, void* arg)
{
    netlog_stub* s = (netlog_stub*)self;
    switch (code)
    {
    case LOGGER_APPENDER_GET_LEVEL:
    case LOGGER_APPENDER_SET_LEVEL:
        return s->settings.logging_level;
    case LOGGER_APPENDER_NETLOG:
        if (arg != NULL && s->attached == NULL)
            s->attached = ((logger_netlog_factory)arg)(&s->settings);
        else if (arg == NULL && s->attached != NULL)
        {
            logger_appender_release(s->attached);
            s->attached = NULL;
        }
        return 0;
    default:
        return 0;
    }
}

static void netlog_destroy(logger_appender* self)
{
    netlog_stub* s = (netlog_stub*)self;
    logger_appender_release(s->attached);
    s->attached = NULL;
}

typedef struct netlog_config
{
    uint8_t enable_netlog;
    char logging_level[8];
    char trigger_level[8];
    uint32_t sz_history;
    uint16_t nr_history;
    uint8_t history_keep;
} netlog_config;

static const property_psmap kNetlogMap[] = {
    {PROPERTY_PSMAP_BOOL, 1, offsetof(netlog_config, enable_netlog), 1, "enable_netlog", 1},
    {PROPERTY_PSMAP_STR, 1, offsetof(netlog_config, logging_level), 8, "netlog_logging_level", (uintptr_t) "INFO"},
    {PROPERTY_PSMAP_STR, 1, offsetof(netlog_config, trigger_level), 8, "netlog_trigger_level", (uintptr_t) "FATAL"},
    {PROPERTY_PSMAP_U32, 1, offsetof(netlog_config, sz_history), 4, "netlog_sz_history", 1024},
    {PROPERTY_PSMAP_U16, 1, offsetof(netlog_config, nr_history), 2, "netlog_nr_history", 1},
    {PROPERTY_PSMAP_BOOL, 1, offsetof(netlog_config, history_keep), 1, "netlog_history_keep", 1},
    {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};

logger_appender* logger_appender_netlog_stub_create(struct property_node* log_node,
                                                    struct property_node* name_node, int32_t* status)
{
    *status = 0;
    netlog_config config;
    memset(&config, 0, sizeof config);
    if (!property_psmap_import(NULL, log_node, &config, kNetlogMap))
    {
        *status = STATUS_INVALID;
        return NULL;
    }
    char name[9];
    if (!read_name(name_node, name, 0, status))
        return NULL;
    int32_t logging = logger_level_from_name(config.logging_level);
    int32_t trigger = logger_level_from_name(config.trigger_level);
    if (logging < 0 || trigger < 0)
    {
        *status = STATUS_INVALID;
        return NULL;
    }
    if (trigger > logging)
        trigger = logging;
    uint32_t history = config.sz_history;
    if (history == 0)
        history = 1024;
    else if (history <= 512)
        history = 512;
    else
        history = (history + 7u) & ~7u;
    if (config.nr_history == 0)
        config.nr_history = 1;
    if (!config.enable_netlog)
        return NULL;
    netlog_stub* s = (netlog_stub*)new_appender(sizeof(netlog_stub));
    if (s == NULL)
    {
        *status = STATUS_NOMEM;
        return NULL;
    }
    s->base.destroy = netlog_destroy;
    s->base.write = netlog_write;
    s->base.control = netlog_control;
    s->settings.sz_history = history;
    s->settings.nr_history = config.nr_history;
    memcpy(s->settings.name, name, sizeof s->settings.name);
    s->settings.logging_level = (uint8_t)logging;
    s->settings.trigger_level = (uint8_t)trigger;
    s->settings.history_keep = config.history_keep;
    return &s->base;
}

/* ---- Configurators ---- */

logger_appender* logger_appender_build_list(const logger_appender_creator* table, struct property_node* log_node,
                                            struct property_node* name_node, int32_t* status)
{
    logger_appender* made[4];
    uint32_t count = 0;
    *status = 0;
    for (uint32_t i = 0; i < 4 && table[i] != NULL; ++i)
    {
        int32_t s = 0;
        logger_appender* a = table[i](log_node, name_node, &s);
        if (a != NULL)
        {
            made[count++] = a;
            continue;
        }
        if (s < 0)
        {
            while (count > 0)
                logger_appender_release(made[--count]);
            *status = s;
            return NULL;
        }
    }
    if (count == 0)
        return NULL;
    logger_appender* multi = logger_appender_multi_create(made, count);
    if (multi == NULL)
    {
        while (count > 0)
            logger_appender_release(made[--count]);
        *status = STATUS_NOMEM;
    }
    return multi;
}

typedef struct buffer_config
{
    uint32_t sz_buf;
    uint16_t output_delay;
} buffer_config;

static const property_psmap kBufferMap[] = {
    {PROPERTY_PSMAP_U32, 1, offsetof(buffer_config, sz_buf), 4, "sz_buf", 4096},
    {PROPERTY_PSMAP_U16, 1, offsetof(buffer_config, output_delay), 2, "output_delay", 10},
    {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};

static const logger_appender_creator kBufferedInner[] = {logger_appender_console_create,
                                                         logger_appender_varnel_create,
                                                         logger_appender_file_create, NULL};

logger_appender* logger_appender_buffered_configure(struct property_node* log_node,
                                                    struct property_node* name_node, int32_t* status)
{
    buffer_config config;
    memset(&config, 0, sizeof config);
    if (!property_psmap_import(NULL, log_node, &config, kBufferMap))
    {
        *status = STATUS_INVALID;
        return NULL;
    }
    logger_appender* list = logger_appender_build_list(kBufferedInner, log_node, name_node, status);
    if (list == NULL)
        return NULL;
    uint32_t delay = config.output_delay > 1000 ? 1000 : config.output_delay;
    logger_appender* buffered = logger_appender_buffered_create(list, config.sz_buf, 4, delay);
    if (buffered == NULL)
    {
        logger_appender_release(list);
        *status = STATUS_NOMEM;
        return NULL;
    }
    *status = 0;
    return buffered;
}

static const logger_appender_creator kDirect[] = {logger_appender_console_create, logger_appender_varnel_create,
                                                  logger_appender_file_create, logger_appender_netlog_stub_create};
static const logger_appender_creator kBuffered[] = {logger_appender_buffered_configure,
                                                    logger_appender_netlog_stub_create, NULL, NULL};

logger_appender* logger_appender_root_configure(struct property_node* log_node, struct property_node* name_node,
                                                int32_t* status)
{
    buffer_config config;
    memset(&config, 0, sizeof config);
    if (!property_psmap_import(NULL, log_node, &config, kBufferMap))
    {
        *status = STATUS_INVALID;
        return NULL;
    }
    int buffered = config.sz_buf != 0;
    logger_appender* list = logger_appender_build_list(buffered ? kBuffered : kDirect, log_node, name_node, status);
    if (list == NULL)
    {
        if (*status < 0)
            return NULL;
        logger_appender* dummy = logger_appender_dummy_create();
        if (dummy == NULL)
            *status = STATUS_NOMEM;
        return dummy;
    }
    logger_appender* root = buffered ? logger_appender_root_create(list) : logger_appender_root_exclusive_create(list);
    if (root == NULL)
    {
        logger_appender_release(list);
        *status = STATUS_NOMEM;
    }
    return root;
}
