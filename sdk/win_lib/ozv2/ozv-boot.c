/* The library boot and shutdown. */
#define _GNU_SOURCE
#include <stddef.h>
#include <string.h>
#include <unistd.h>

#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-printf.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-string.h"
#include "sdk/win_lib/ozv2/ozv-time.h"
#include "sdk/win_lib/ozv2/thread-internal.h"

#define PREBOOT_SIZE 8192
#define HEAP_MINIMUM 65536u

static const ozv_build_info kBuild = {
    {8, 14, 36, 42, 46, 0, 0, 0}, "release\0r7654\0" "2014-06-11 10:00:54+9\0WINXP\0X86\0icc"};

const ozv_build_info* ozv_build_info_get(void)
{
    return &kBuild;
}

const char* ozv_build_text(const ozv_build_info* info, int index)
{
    if (info == NULL || index < 0 || index > 7)
        return "";
    return info->texts + info->offsets[index];
}

static struct
{
    uint8_t booted;
    int32_t mounttable;
    uint8_t product_mode;
    ozv_boot_config config;
    char varnel_default[80];
} g;

const ozv_boot_config* ozv_boot_configuration(void)
{
    return &g.config;
}

int ozv_is_booted(void)
{
    return g.booted != 0;
}

#define BC(field) ((uint16_t)offsetof(ozv_boot_config, field))

static property_psmap g_map[] = {
    {PROPERTY_PSMAP_BOOL, 1, BC(product_mode), 1, "mode/product", 0},
    {PROPERTY_PSMAP_BOOL, 1, BC(log_varnel_enable), 1, "log/varnel/enable", 1},
    {PROPERTY_PSMAP_STR, 1, BC(log_varnel_server), 64, "log/varnel/server", 0 /* set at boot */},
    {PROPERTY_PSMAP_BOOL, 1, BC(log_file_enable), 1, "log/file/enable", 1},
    {PROPERTY_PSMAP_U16, 1, BC(nr_desc), 2, "desc/nr_desc", 824},
    {PROPERTY_PSMAP_U16, 1, BC(thread.nr_thread), 2, "thread/nr_thread", 32},
    {PROPERTY_PSMAP_U16, 1, BC(thread.nr_mutex), 2, "thread/nr_mutex", 80},
    {PROPERTY_PSMAP_U16, 1, BC(thread.nr_cond), 2, "thread/nr_cond", 32},
    {PROPERTY_PSMAP_U16, 1, BC(thread.nr_event), 2, "thread/nr_event", 32},
    {PROPERTY_PSMAP_U16, 1, BC(thread.nr_semaphore), 2, "thread/nr_semaphore", 16},
    {PROPERTY_PSMAP_U16, 1, BC(thread.nr_cond_state), 2, "thread/nr_cond_state", 32},
    {PROPERTY_PSMAP_U16, 1, BC(thread.nr_alarm), 2, "thread/nr_alarm", 16},
    {PROPERTY_PSMAP_U32, 1, BC(thread.min_stack), 4, "thread/min_stack", 4096},
    {PROPERTY_PSMAP_U32, 1, BC(thread.max_stack), 4, "thread/max_stack", 2097152},
    {PROPERTY_PSMAP_U16, 1, BC(thread.mutex_delay), 2, "thread/mutex_delay", 0},
    {PROPERTY_PSMAP_U32, 1, BC(thread.priority), 4, "thread/priority", 2},
    {PROPERTY_PSMAP_U16, 1, BC(fs.nr_filesys), 2, "fs/nr_filesys", 8},
    {PROPERTY_PSMAP_U16, 1, BC(fs.nr_mountpoint), 2, "fs/nr_mountpoint", 16},
    {PROPERTY_PSMAP_U16, 1, BC(fs.nr_mounttable), 2, "fs/nr_mounttable", 4},
    {PROPERTY_PSMAP_U16, 1, BC(fs.nr_filedesc), 2, "fs/nr_filedesc", 32},
    {PROPERTY_PSMAP_U16, 1, BC(fs.link_limit), 2, "fs/link_limit", 4},
    {PROPERTY_PSMAP_STR, 1, BC(fs.root_fstype), 17, "fs/root/fstype", (uintptr_t) "fs"},
    {PROPERTY_PSMAP_STR, 1, BC(fs.root_device), 257, "fs/root/device", (uintptr_t) "."},
    {PROPERTY_PSMAP_STR, 1, BC(fs.root_option), 257, "fs/root/option", (uintptr_t) "posix=1"},
    {PROPERTY_PSMAP_STR, 1, BC(fs.mounttable_selector), 16, "fs/mounttable_selector", (uintptr_t) "boot"},
    {PROPERTY_PSMAP_U16, 1, BC(net.nr_protocol), 2, "net/nr_protocol", 16},
    {PROPERTY_PSMAP_U16, 1, BC(net.nr_socket), 2, "net/nr_socket", 32},
    {PROPERTY_PSMAP_BOOL, 1, BC(net.enable_raw), 1, "net/enable_raw", 0},
    {PROPERTY_PSMAP_BOOL, 1, BC(net.lz77sock_enable), 1, "net/lz77sock/enable", 0},
    {PROPERTY_PSMAP_BOOL, 1, BC(net.multisock_enable), 1, "net/multisock/enable", 0},
    {PROPERTY_PSMAP_BOOL, 1, BC(net.qbudp_enable), 1, "net/qbudp/enable", 1},
    {PROPERTY_PSMAP_STR, 1, BC(net.config_file), 256, "net/config_file", (uintptr_t) ""},
    {PROPERTY_PSMAP_U16, 1, BC(net.addrinfo_nr_cache), 2, "net/addrinfo_nr_cache", 8},
    {PROPERTY_PSMAP_U16, 1, BC(net.addrinfo_expire), 2, "net/addrinfo_expire", 5400},
    {PROPERTY_PSMAP_BOOL, 1, BC(net.addrinfo_log), 1, "net/addrinfo_log", 0},
    {PROPERTY_PSMAP_S32, 1, BC(time.gmt_offset), 4, "time/gmt_offset", (uintptr_t)2147483647},
    {PROPERTY_PSMAP_S32, 1, BC(time.local_offset), 4, "time/local_offset", 0},
    {PROPERTY_PSMAP_STR, 1, BC(time.config_file), 256, "time/config_file", (uintptr_t) "/dev/nvram/clock.xml"},
    {PROPERTY_PSMAP_S32, 1, BC(time.debug_local_offset), 4, "time/debug_local_offset", 0},
    {PROPERTY_PSMAP_U32, 1, BC(time.debug_time_source), 4, "time/debug_time_source", 0},
    {PROPERTY_PSMAP_U64, 1, BC(thread.pool_affinity_mask), 8, "thread/pool/affinity_mask", 0 /* set at boot */},
    {PROPERTY_PSMAP_U32, 1, BC(thread.pool_stack_size), 4, "thread/pool/stack_size", 65536},
    {PROPERTY_PSMAP_U32, 1, BC(thread.pool_expire_count), 4, "thread/pool/expire_count", 100},
    {PROPERTY_PSMAP_U16, 1, BC(thread.pool_init_thread), 2, "thread/pool/init_thread", 8},
    {PROPERTY_PSMAP_BOOL, 1, BC(heap.enable_stat), 1, "heap/enable_stat", 1},
    {PROPERTY_PSMAP_BOOL, 1, BC(heap.free_clean), 1, "heap/free_clean", 0},
    {PROPERTY_PSMAP_BOOL, 1, BC(heap.verbose), 1, "heap/verbose", 0},
    {PROPERTY_PSMAP_BOOL, 1, BC(heap.debug), 1, "heap/debug", 0},
    {PROPERTY_PSMAP_U8, 1, BC(heap.type), 1, "heap/_type", 1},
    {PROPERTY_PSMAP_BOOL, 1, BC(heap.force_exclusive), 1, "heap/force_exclusive", 0},
    {PROPERTY_PSMAP_STR, 1, BC(self_test_base_path), 256, "self_test/base_path", (uintptr_t) ""},
    {PROPERTY_PSMAP_STR, 1, BC(self_test_random_seed), 256, "self_test/random_seed", (uintptr_t) ""},
    {PROPERTY_PSMAP_END, 0, 0, 0, NULL, 0}};

#undef BC

static const uint64_t kAllProcessors = ~(uint64_t)0;

static void set_defaults_at_boot(void)
{
    char host[64];
    if (gethostname(host, sizeof host) != 0)
        ozv_strlcpy(host, "localhost", sizeof host);
    host[sizeof host - 1] = '\0';
    ozv_snprintf(g.varnel_default, sizeof g.varnel_default, "%s:%u", host, 42197u);
    for (property_psmap* e = g_map; e->kind != PROPERTY_PSMAP_END; ++e)
    {
        if (e->offset == offsetof(ozv_boot_config, log_varnel_server))
            e->dflt = (uintptr_t)g.varnel_default;
        else if (e->offset == offsetof(ozv_boot_config, thread.pool_affinity_mask))
            e->dflt = (uintptr_t)&kAllProcessors;
    }
}

static uint8_t* cursor_check(uint8_t* cursor, uint8_t* end)
{
    cursor = (uint8_t*)(((uintptr_t)cursor + 15u) & ~(uintptr_t)15u);
    if (cursor > end)
        ozv_log_fatal("boot", "heap_ozv area overrun detected.");
    return cursor;
}

typedef struct product_fix
{
    const char* key;
    size_t offset;
    size_t size;
} product_fix;

static void apply_product_mode(void)
{
    static const product_fix kFixes[] = {
        {"log/varnel/enable", offsetof(ozv_boot_config, log_varnel_enable), 1},
        {"thread/mutex_delay", offsetof(ozv_boot_config, thread.mutex_delay), 2},
        {"time/debug_local_offset", offsetof(ozv_boot_config, time.debug_local_offset), 4},
        {"time/debug_time_source", offsetof(ozv_boot_config, time.debug_time_source), 4},
        {"heap/verbose", offsetof(ozv_boot_config, heap.verbose), 1},
        {"heap/debug", offsetof(ozv_boot_config, heap.debug), 1}};
    for (size_t i = 0; i < sizeof kFixes / sizeof kFixes[0]; ++i)
    {
        uint8_t* field = (uint8_t*)&g.config + kFixes[i].offset;
        int32_t value = 0;
        if (kFixes[i].size == 1)
            value = *field;
        else if (kFixes[i].size == 2)
            value = *(uint16_t*)field;
        else
            value = *(int32_t*)field;
        if (value != 0)
        {
            ozv_log_warning("boot", "PRODUCT MODE: fix /config/%s (%d->%d)", kFixes[i].key, value, 0);
            memset(field, 0, kFixes[i].size);
        }
    }
}

static void add_driver(const char* label, const ozv_filesys* driver)
{
    ozv_log_info("boot", "add filesys (%s)", label);
    int32_t r = ozv_fs_addfs(driver);
    if (r <= 0)
    {
        ozv_log_warning("boot", "addfs %s failed(%08x)", label, (uint32_t)r);
        ozv_log_fatal("boot", "cannot add %s filesystem", label);
    }
}

static void mount_root(void)
{
    const ozv_fs_config* fs = &g.config.fs;
    if (fs->root_device[0] == '\0')
        return;
    ozv_log_info("boot", "mount %s", "/");
    int32_t r = ozv_fs_mount("/", fs->root_device, fs->root_fstype, fs->root_option);
    if (r <= 0)
    {
        ozv_log_warning("boot", "mount %s failed(%08x)", "/", (uint32_t)r);
        ozv_log_fatal("boot", "cannot mount %s", "/");
    }
}

static void boot_file_systems(uint8_t type, struct property_node* config_node)
{
    if (g.config.fs.root_device[0] == '\0')
        ozv_log_fatal("boot", "/config/fs/root/device is empty");
    add_driver("default", &ozv_filesys_host);
    if (type == OZV_BOOT_FULL)
    {
        add_driver("nvram", &ozv_filesys_nvram);
        add_driver("imagefs", &ozv_filesys_imagefs);
        add_driver("mirrorfs", &ozv_filesys_mirrorfs);
        add_driver("cryptfs", &ozv_filesys_cryptfs);
        add_driver("nvram2", &ozv_filesys_nvram2);
    }
    else
        add_driver("imagefs", &ozv_filesys_imagefs);
    mount_root();

    g.mounttable = 0;
    if (config_node == NULL)
        return;
    property_node* table = NULL;
    const char* selector;
    if (type == OZV_BOOT_FULL)
    {
        table = property_search(NULL, config_node, "fs/mounttable");
        selector = g.config.fs.mounttable_selector;
    }
    else
    {
        table = property_search(property_node_get_desc(config_node), NULL, "/config/fs/mounttable");
        selector = "ALL";
    }
    if (table == NULL)
        return;
    ozv_log_info("boot", "open mounttable by /config/fs/mounttable/vfs#*");
    int32_t handle = ozv_fs_mounttable_open(NULL, table);
    if (handle <= 0)
        ozv_log_fatal("boot", "cannot open mounttable by /config/fs/mounttable/vfs#*");
    g.mounttable = handle;
    ozv_fs_mounttable_mount(handle, selector);
}

static void boot_time_offsets(void)
{
    const char* path = g.config.time.config_file;
    if (ozv_time_ctrl(OZV_TIME_LOAD_OFFSETS) < 0)
    {
        ozv_log_info("boot", "cannot load %s, use /config/time/{gmt|local}_offset", path);
        ozv_time_ctrl(OZV_TIME_RESET_OFFSETS);
        ozv_time_ctrl(OZV_TIME_SAVE_OFFSETS);
    }
    else
        ozv_log_info("boot", "load gmt/local offset from %s", path);
    ozv_log_info("boot", "gmt_offset=%d", ozv_time_ctrl(OZV_TIME_GET_GMT_OFFSET));
    ozv_log_info("boot", "local_offset=%d", ozv_time_ctrl(OZV_TIME_GET_LOCAL_OFFSET));
}

static int32_t read_file(void* context, void* buffer, int32_t size)
{
    return ozv_fs_read(*(const int32_t*)context, buffer, size);
}

/* Reads the network configuration file into a tree and hands it to the network layer; the first
   step that fails is named in a warning and the layer is configured without a tree. */
static void boot_net(void)
{
    const char* file = g.config.net.config_file;
    property* tree = NULL;
    void* memory = NULL;
    int32_t fd = 0;
    const char* failed = NULL;
    if (file[0] != '\0')
    {
        int32_t size = 0;
        fd = ozv_fs_open_r(file);
        if (fd <= 0)
            failed = "ozv_fs_open_r";
        else if ((size = property_read_query_memsize(read_file, &fd, NULL, NULL)) <= 0)
            failed = "property_read_query_memsize";
        else if (ozv_fs_lseek(fd, 0, 0) < 0)
            failed = "ozv_fs_lseek()";
        else if ((memory = ozv_gheap_alloc(NULL, (size_t)size, 0)) == NULL)
            failed = "p_malloc()";
        else if ((tree = property_create(0x17, memory, (uint32_t)size)) == NULL)
            failed = "property_create";
        else if (property_read(tree, NULL, read_file, &fd) < 0)
            failed = "property_read";
        if (failed != NULL)
        {
            ozv_log_warning("boot", "%s() failed: \"%s\"", failed, file);
            if (tree != NULL)
                property_destroy(tree);
            tree = NULL;
        }
    }
    ozv_net_boot(tree);
    if (tree != NULL)
        property_destroy(tree);
    ozv_gheap_free(memory);
    if (fd > 0)
        ozv_fs_close(fd);
}

static void boot_varnel(void)
{
    if (!g.config.log_varnel_enable)
        return;
    if (g.config.log_varnel_server[0] == '\0')
    {
        ozv_log_warning("boot", "bad varnel server address");
        return;
    }
    if (ozv_fs_addfs(&ozv_filesys_varnel) <= 0)
    {
        ozv_log_warning("boot", "cannot add varnel filesystem");
        return;
    }
    if (ozv_fs_mount("/dev/varnel", g.config.log_varnel_server, "varnel", "") <= 0)
        ozv_log_warning("boot", "cannot mount /dev/varnel");
}

uint8_t ozv_boot_main(uint8_t type, struct property_node* config_node, void* heap_base, size_t heap_size,
                      const ozv_host_callbacks* host, ozv_console_fn console, void* console_user)
{
    char preboot[PREBOOT_SIZE];
    g.booted = 0;
    g.mounttable = 0;
    g.product_mode = 0;

    property_node* log_node = config_node != NULL ? property_search(NULL, config_node, "log") : NULL;
    ozv_logger_preboot(log_node, console, console_user, preboot, sizeof preboot);

    char banner[64];
    ozv_snprintf(banner, sizeof banner, "OZV2 %s", OZV_VERSION);
    ozv_log_body(NULL, OZV_LOG_INFO, "boot", "%s %s, %s-%s-%s, %s @ %s", banner, ozv_build_text(&kBuild, 0),
                 ozv_build_text(&kBuild, 2), ozv_build_text(&kBuild, 3), ozv_build_text(&kBuild, 4),
                 ozv_build_text(&kBuild, 5), ozv_build_text(&kBuild, 1));

    if (type == 0 || type >= 3)
        ozv_log_fatal("boot", "invalid boot type: %08x", (uint32_t)type);
    ozv_log_info("boot", "boot type = %s", type == OZV_BOOT_FULL ? "FULL" : "MINI");
    if (heap_base == NULL)
        ozv_log_fatal("boot", "heap is NULL");

    if (config_node != NULL)
    {
        char name[64];
        if (property_node_name(config_node, name, sizeof name) < 0)
            name[0] = '\0';
        if (strcmp(name, "config") != 0)
            ozv_log_fatal("boot", "boot: bad node name '%s'", name);
    }
    memset(&g.config, 0, sizeof g.config);
    set_defaults_at_boot();
    if (!property_psmap_import(NULL, config_node, &g.config, g_map))
        ozv_log_fatal("boot", "property_psmap_import() failed.");
    g.config.heap.nr_thread = g.config.thread.nr_thread;
    g.config.heap.clear_on_alloc = 1;
    g.product_mode = g.config.product_mode;
    if (g.product_mode)
        apply_product_mode();

    uint8_t* end = (uint8_t*)heap_base + heap_size;
    uint8_t* cursor = cursor_check((uint8_t*)heap_base, end);
    ozv_log_info("boot", "heap range: %p %08x %p %p", heap_base, (uint32_t)heap_size, (void*)end, (void*)cursor);
    g.config.heap.host = host;

    ozv_log_info("boot", "boot sysdep");
    x86_detect_cpu(g.config.time.debug_time_source);
    ozv_log_info("boot", "boot desc");
    cursor = cursor_check(ozv_desc_boot(cursor, g.config.nr_desc), end);
    ozv_log_info("boot", "boot time");
    ozv_time_preboot(g.config.time.debug_time_source);
    ozv_log_info("boot", "boot thread");
    cursor = cursor_check(ozv_thread_sys_boot(cursor, &g.config.thread), end);
    const ozv_thread_config* t = &g.config.thread;
    ozv_log_info("boot", "thread: nr_processor=%u", sysdep_nr_processor());
    ozv_log_info("boot", "thread: nr_thread=%u, nr_mutex=%u, nr_cond=%u, nr_event=%u, nr_semaphore=%u, nr_alarm=%u",
                 (uint32_t)t->nr_thread, (uint32_t)t->nr_mutex, (uint32_t)t->nr_cond, (uint32_t)t->nr_event,
                 (uint32_t)t->nr_semaphore, (uint32_t)t->nr_alarm);
    ozv_log_info("boot", "starting desc");
    ozv_desc_start();
    ozv_log_info("boot", "starting thread. priority=%u", t->priority);
    ozv_thread_start(t->priority);
    ozv_log_info("boot", "starting time");
    ozv_time_start(g.config.time.config_file, g.config.time.gmt_offset, g.config.time.local_offset,
                   g.config.time.debug_local_offset);
    ozv_log_info("boot", "boot fs");
    cursor = cursor_check(ozv_fs_boot(cursor, &g.config.fs), end);
    ozv_log_info("boot", "boot net_private");
    uint8_t* net_end = ozv_net_boot_private(cursor, &g.config.net);
    if (net_end == NULL)
        ozv_log_fatal("boot", "cannot boot net_private");
    cursor = cursor_check(net_end, end);

    size_t remaining = (size_t)(end - cursor);
    if (remaining <= HEAP_MINIMUM)
        ozv_log_fatal("boot", "too few heap_ozv area. %08x(%u)", (uint32_t)remaining, (uint32_t)remaining);
    ozv_log_info("boot", "ozv-gheap: type=%s, heap=%p, sz=%08x(%u)", g.config.heap.type ? "GHEAP" : "CONVENTIONAL",
                 (void*)cursor, (uint32_t)remaining, (uint32_t)remaining);
    ozv_gheap_boot(&g.config.heap, cursor, remaining);

    ozv_log_info("boot", "boot stdio");
    ozv_fs_boot_stdio();
    ozv_log_info("boot", "boot std");
    ozv_std_boot();
    boot_file_systems(type, config_node);
    boot_time_offsets();
    if (type == OZV_BOOT_FULL)
    {
        ozv_log_info("boot", "boot net");
        boot_net();
        ozv_log_info("boot", "boot sntp");
        ozv_sntp_boot(config_node != NULL ? property_search(NULL, config_node, "sntp") : NULL);
        boot_varnel();
    }
    ozv_logger_boot(config_node);
    ozv_desc_pid(1);
    ozv_log_info("boot", "finish");
    g.booted = type;
    return type;
}

uint8_t ozv_boot(struct property_node* config, void* heap_base, size_t heap_size, const ozv_host_callbacks* host,
                 ozv_console_fn console, void* console_user)
{
    return ozv_boot_main(OZV_BOOT_MINI, config, heap_base, heap_size, host, console, console_user);
}

static void delete_driver(const char* name)
{
    ozv_log_info("shutdown", "delete filesys(%s)", name);
    ozv_fs_delfs(name);
}

void ozv_shutdown(void)
{
    uint8_t type = g.booted;
    g.booted = 0;
    ozv_log_info("shutdown", "kill application");
    ozv_logger_destroy_named();
    ozv_desc_kill(1);
    ozv_desc_pid(0);
    ozv_log_info("shutdown", "logger");
    ozv_logger_shutdown();
    if (type == OZV_BOOT_FULL)
    {
        ozv_log_info("shutdown", "sntp");
        ozv_sntp_shutdown();
    }
    ozv_log_info("shutdown", "net_private");
    ozv_net_shutdown_private();
    if (type != 0)
    {
        ozv_log_info("shutdown", "umount /dev/varnel");
        ozv_fs_umount("/dev/varnel");
        if (g.mounttable > 0)
        {
            ozv_fs_mounttable_umount(g.mounttable, "ALL");
            ozv_fs_mounttable_close(g.mounttable);
            g.mounttable = 0;
        }
        ozv_log_info("shutdown", "umount %s", "/");
        ozv_fs_umount("/");
        if (type == OZV_BOOT_FULL)
        {
            static const char* const kFull[] = {"varnel", "nvram2", "cryptfs", "mirrorfs", "imagefs", "nvram", "ramfs", "fs"};
            for (size_t i = 0; i < sizeof kFull / sizeof kFull[0]; ++i)
                delete_driver(kFull[i]);
        }
        else
        {
            delete_driver("imagefs");
            delete_driver("fs");
        }
    }
    ozv_log_info("shutdown", "time");
    ozv_time_shutdown();
    ozv_log_info("shutdown", "std");
    ozv_std_shutdown();
    ozv_log_info("shutdown", "stdio");
    ozv_fs_shutdown_stdio();
    ozv_log_info("shutdown", "p");
    ozv_gheap_release_hooks();
    ozv_log_info("shutdown", "fs");
    ozv_fs_shutdown();
    ozv_log_info("shutdown", "desc");
    ozv_desc_shutdown();
    ozv_log_info("shutdown", "thread");
    ozv_thread_sys_shutdown();
    ozv_log_info("shutdown", "sysdep time");
    ozv_log_info("shutdown", "sysdep");
}
