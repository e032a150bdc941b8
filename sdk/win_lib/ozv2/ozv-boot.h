/* Library boot and shutdown: the library boots once from a "/config" property tree inside a
   memory block the host gives it, carving its services' work areas from the block's front and
   making the rest its general heap; shutdown tears the services down in reverse order. */
#ifndef OZV_BOOT_H
#define OZV_BOOT_H

#include "sdk/win_lib/ozv2/ozv-base.h"
#include "sdk/win_lib/ozv2/ozv-fs.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

OZV_EXTERN_C_BEGIN

#define OZV_VERSION "2.17.0"

enum
{
    OZV_BOOT_FULL = 1,
    OZV_BOOT_MINI = 2
};

/* The "net/" section of the boot configuration. */
typedef struct ozv_net_config
{
    uint16_t nr_protocol;
    uint16_t nr_socket;
    uint8_t enable_raw;
    uint8_t lz77sock_enable;
    uint8_t multisock_enable;
    uint8_t qbudp_enable;
    char config_file[256];
    uint16_t addrinfo_nr_cache;
    uint16_t addrinfo_expire;
    uint8_t addrinfo_log;
} ozv_net_config;

/* The "time/" section. */
typedef struct ozv_time_config
{
    int32_t gmt_offset;
    int32_t local_offset;
    char config_file[256];
    int32_t debug_local_offset;
    uint32_t debug_time_source;
} ozv_time_config;

/* Every setting of the library, imported once from "/config". */
typedef struct ozv_boot_config
{
    uint8_t product_mode;
    uint8_t log_varnel_enable;
    char log_varnel_server[64];
    uint8_t log_file_enable;
    uint16_t nr_desc;
    ozv_thread_config thread;
    ozv_fs_config fs;
    ozv_net_config net;
    ozv_time_config time;
    ozv_heap_config heap;
    char self_test_base_path[256];
    char self_test_random_seed[256];
} ozv_boot_config;

/* Eight one-byte offsets, then the texts: flavour, revision, build time, platform, processor,
   compiler; offset k (0 to 4) gives the text after the flavour, 5 to 7 the flavour. */
typedef struct ozv_build_info
{
    uint8_t offsets[8];
    char texts[96];
} ozv_build_info;

const ozv_build_info* ozv_build_info_get(void);
const char* ozv_build_text(const ozv_build_info* info, int index);

struct property_node;

uint8_t ozv_boot(struct property_node* config, void* heap_base, size_t heap_size, const ozv_host_callbacks* host,
                 ozv_console_fn console, void* console_user);
uint8_t ozv_boot_main(uint8_t type, struct property_node* config, void* heap_base, size_t heap_size,
                      const ozv_host_callbacks* host, ozv_console_fn console, void* console_user);
int ozv_is_booted(void);
void ozv_shutdown(void);
/* The configuration the last boot imported. */
const ozv_boot_config* ozv_boot_configuration(void);

/* The standard tree. */
void ozv_std_boot(void);
int32_t ozv_std_get_text(const char* path, char* buffer, int32_t size);
int32_t ozv_std_set_text(const char* path, const char* text);
int32_t ozv_env_get(const char* path, char* buffer, int32_t size);
void ozv_std_shutdown(void);

/* What the boot uses of the network share of the library. */
uint8_t* ozv_net_boot_private(uint8_t* work, const ozv_net_config* record);
void ozv_net_shutdown_private(void);
int32_t ozv_net_boot(struct property* tree);
int ozv_sntp_boot(struct property_node* node);
void ozv_sntp_shutdown(void);

OZV_EXTERN_C_END

#endif
