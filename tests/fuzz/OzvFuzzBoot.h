// Boots the platform runtime once for a fuzz target whose reader logs or allocates through it,
// with logging off, and shuts it down at exit before its heap goes away.
#pragma once

#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-property.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

inline void OzvFuzzBoot()
{
    static std::vector<uint64_t> heap(8u << 17);
    static std::vector<uint64_t> tree_memory(4096);
    property* tree = property_create(0x17, tree_memory.data(), tree_memory.size() * 8);
    property_node* config = property_node_create(tree, nullptr, PROPERTY_TYPE_VOID, "/config");
    property_node_create(nullptr, config, PROPERTY_TYPE_STR, "log/level", "disable");
    property_node_create(nullptr, config, PROPERTY_TYPE_BOOL, "log/file/enable", 0);
    property_node_create(nullptr, config, PROPERTY_TYPE_U16, "thread/nr_thread", 4);
    property_node_create(nullptr, config, PROPERTY_TYPE_U16, "thread/pool/init_thread", 1);
    if (ozv_boot(config, heap.data(), heap.size() * 8, nullptr, nullptr, nullptr) == 0)
        std::abort();
    std::atexit([] { ozv_shutdown(); });
}
