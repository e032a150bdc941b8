// Booting from a configuration tree and shutting down in reverse order, the logger from the first
// moment, fatal reports with their hooks, and boot-time failures.
#include "sdk/win_lib/ozv2/ozv-boot.h"
#include "sdk/win_lib/ozv2/ozv-desc.h"
#include "sdk/win_lib/ozv2/ozv-heap.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"
#include "sdk/win_lib/ozv2/ozv-time.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include "sdk/win_lib/ozv2/ozv-string.h"

#include <csignal>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using ozvtest::ConfigTree;
using ozvtest::LogCapture;
using ozvtest::TempDir;

constexpr size_t kHeap = 32u << 20;

struct Heap
{
    Heap() : memory(std::malloc(kHeap)) {}
    ~Heap() { std::free(memory); }
    void* memory;
};

size_t Find(const std::string& text, const std::string& piece, size_t from = 0)
{
    size_t at = text.find(piece, from);
    EXPECT_NE(at, std::string::npos) << "missing: " << piece;
    return at;
}

TEST(Boot, BootsAndShutsDownInOrderTwice)
{
    for (int round = 0; round < 2; ++round)
    {
        TempDir root;
        ConfigTree config;
        ozvtest::FillTestConfig(config, root.Path());
        Heap heap;
        LogCapture::Get().Clear();
        ASSERT_EQ(ozv_boot(config.Config(), heap.memory, kHeap, nullptr, ozvtest::CaptureConsole, nullptr),
                  OZV_BOOT_MINI);
        EXPECT_TRUE(ozv_is_booted());
        ozv_log_info("test", "after boot");
        LogCapture::Get().WaitFor("after boot");
        std::string boot = LogCapture::Get().Text();
        // Lines written before the logger boot were collected and replayed, with the pre-boot
        // stamp; the steps come in their order.
        size_t at = Find(boot, "[----/--/-- --:--:--] I:boot: OZV2 2.17.0 r7654, WINXP-X86-icc, release @ 2014-06-11 10:00:54+9");
        for (const char* step : {"boot type = MINI", "heap range: ", "boot sysdep", "x86: detect CPU", "boot desc",
                                 "I:desc: boot: nr_desc=1024", "boot time", "boot thread", "thread: nr_processor=",
                                 "thread: nr_thread=24, nr_mutex=200, nr_cond=32, nr_event=32, nr_semaphore=16, nr_alarm=16",
                                 "starting desc", "starting thread. priority=2", "starting time", "time: RTC: bits=64",
                                 "time: tick: bits=32, freq=1000/s, wrap=4294967296ms", "boot fs", "boot net_private",
                                 "ozv-gheap: type=GHEAP", "boot stdio", "boot std", "add filesys (default)",
                                 "add filesys (imagefs)", "mount /", "cannot load /dev/nvram/clock.xml",
                                 "gmt_offset=", "local_offset=0", "logger: /log does not exist", "logger: /log has created",
                                 "finish"})
            at = Find(boot, step, at);
        EXPECT_EQ(boot.find("varnel"), std::string::npos);
        EXPECT_EQ(boot.find("boot sntp"), std::string::npos);
        EXPECT_EQ(boot.find("boot net\n"), std::string::npos);
        // Objects the application makes after the boot belong to owner 1 and go at shutdown.
        int32_t mid = ozv_mutex_create();
        ASSERT_GT(mid, 0);

        LogCapture::Get().Clear();
        ozv_shutdown();
        EXPECT_FALSE(ozv_is_booted());
        EXPECT_FALSE(ozv_desc_refer(mid, nullptr));
        std::string down = LogCapture::Get().Text();
        at = 0;
        for (const char* step : {"kill application", "logger", "net_private", "umount /dev/varnel", "umount /",
                                 "delete filesys(imagefs)", "delete filesys(fs)", "time", "std", "stdio", "p",
                                 "fs", "desc", "thread", "sysdep time", "sysdep"})
            at = Find(down, std::string("I:shutdown: ") + step + "\n", at);
        EXPECT_EQ(down.find("delete filesys(nvram"), std::string::npos);
        // After the shutdown lines reach the console at once with the pre-boot stamp again.
        LogCapture::Get().Clear();
        ozv_log_warning("desc", "late");
        EXPECT_EQ(LogCapture::Get().Text(), "[----/--/-- --:--:--] W:desc: late\n");
    }
}

TEST(Boot, DefaultsWithoutAConfigurationNode)
{
    Heap heap;
    TempDir root;
    ASSERT_EQ(chdir(root.Path().c_str()), 0);
    LogCapture::Get().Clear();
    ASSERT_EQ(ozv_boot(nullptr, heap.memory, kHeap, nullptr, ozvtest::CaptureConsole, nullptr), OZV_BOOT_MINI);
    const ozv_boot_config* c = ozv_boot_configuration();
    EXPECT_EQ(c->nr_desc, 824);
    EXPECT_EQ(c->thread.nr_thread, 32);
    EXPECT_EQ(c->thread.pool_affinity_mask, ~0ull);
    EXPECT_STREQ(c->fs.root_device, ".");
    EXPECT_STREQ(c->time.config_file, "/dev/nvram/clock.xml");
    EXPECT_NE(std::string(c->log_varnel_server).find(":42197"), std::string::npos);
    ozv_shutdown();
    ASSERT_EQ(chdir("/"), 0);
}

TEST(Boot, FullBootReachesTheNetworkAndLobbySteps)
{
    TempDir root;
    ConfigTree config;
    ozvtest::FillTestConfig(config, root.Path());
    Heap heap;
    LogCapture::Get().Clear();
    ASSERT_EQ(ozv_boot_main(OZV_BOOT_FULL, config.Config(), heap.memory, kHeap, nullptr, ozvtest::CaptureConsole,
                            nullptr),
              OZV_BOOT_FULL);
    LogCapture::Get().WaitFor("I:boot: finish");
    std::string boot = LogCapture::Get().Text();
    size_t at = 0;
    for (const char* step : {"boot type = FULL", "add filesys (default)", "add filesys (nvram)", "add filesys (imagefs)",
                             "add filesys (mirrorfs)", "add filesys (cryptfs)", "add filesys (nvram2)", "mount /",
                             "boot net", "boot sntp", "W:boot: cannot mount /dev/varnel", "finish"})
        at = Find(boot, step, at);
    LogCapture::Get().Clear();
    ozv_shutdown();
    std::string down = LogCapture::Get().Text();
    at = 0;
    for (const char* name : {"varnel", "nvram2", "cryptfs", "mirrorfs", "imagefs", "nvram", "ramfs", "fs"})
        at = Find(down, std::string("delete filesys(") + name + ")", at);
    Find(down, "I:shutdown: sntp\n");
}

TEST(Boot, ProductModeClearsDebugSettings)
{
    TempDir root;
    ConfigTree config;
    ozvtest::FillTestConfig(config, root.Path());
    config.Bool("mode/product", true);
    config.U16("thread/mutex_delay", 5);
    Heap heap;
    LogCapture::Get().Clear();
    ASSERT_EQ(ozv_boot(config.Config(), heap.memory, kHeap, nullptr, ozvtest::CaptureConsole, nullptr), OZV_BOOT_MINI);
    LogCapture::Get().WaitFor("W:boot: PRODUCT MODE: fix /config/thread/mutex_delay (5->0)");
    EXPECT_FALSE(LogCapture::Get().Contains("enable mutex delay"));
    EXPECT_EQ(ozv_boot_configuration()->thread.mutex_delay, 0);
    ozv_shutdown();
}

TEST(Boot, ConventionalHeapWithAllocationLog)
{
    TempDir root;
    ConfigTree config;
    ozvtest::FillTestConfig(config, root.Path());
    config.U8("heap/_type", 0);
    config.Bool("heap/verbose", true);
    config.Bool("heap/free_clean", true);
    Heap heap;
    ASSERT_EQ(ozv_boot(config.Config(), heap.memory, kHeap, nullptr, ozvtest::CaptureConsole, nullptr), OZV_BOOT_MINI);
    LogCapture::Get().Clear();
    auto* p = static_cast<uint8_t*>(ozv_gheap_alloc(nullptr, 100, 0));
    ASSERT_NE(p, nullptr);
    char expected[64];
    std::snprintf(expected, sizeof expected, "I:gheap: alloc(100)=(%p,100)", static_cast<void*>(p));
    // The logger runs last in the chain, so it sees the zeroed, counted result.
    LogCapture::Get().WaitFor(expected);
    p[0] = 1;
    ozv_gheap_free(p);
    EXPECT_EQ(p[0], 0);
    LogCapture::Get().WaitFor("I:gheap: free(");
    ozv_shutdown();
}

void ExitOne()
{
    std::_Exit(1);
}

void SayHook(uintptr_t user)
{
    char line[64];
    int n = std::snprintf(line, sizeof line, "hook %d ran\n", static_cast<int>(user));
    ssize_t ignored = write(2, line, static_cast<size_t>(n));
    (void)ignored;
}

class Fatal : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Fatal, AFatalLineRunsTheShutdownHooksAndTheFatalHook)
{
    EXPECT_EXIT(
        {
            TempDir root;
            ConfigTree config;
            ozvtest::FillTestConfig(config, root.Path());
            Heap heap;
            ozv_boot(config.Config(), heap.memory, kHeap, nullptr, ozvtest::StderrConsole, nullptr);
            ozv_log_ctrl(nullptr, 2, ExitOne);
            ozv_log_ctrl(nullptr, 3, SayHook, static_cast<uintptr_t>(1));
            ozv_log_ctrl(nullptr, 3, SayHook, static_cast<uintptr_t>(2));
            ozv_log_fatal("test", "stop here %d", 42);
        },
        // The buffered log flushes from its own shutdown hook, so its lines may come between ours.
        ::testing::ExitedWithCode(1),
        "F:test: stop here 42\n(.|\n)*hook 1 ran\n(.|\n)*hook 2 ran\n|hook 1 ran\n(.|\n)*F:test: stop here 42(.|\n)*hook 2 ran\n|"
        "hook 1 ran\n(.|\n)*hook 2 ran\n(.|\n)*F:test: stop here 42");
}

TEST_F(Fatal, AssertionsReportThroughTheFatalPath)
{
    EXPECT_EXIT(
        {
            logger_system_preboot(ozvtest::StderrConsole, nullptr, 5);
            ozv_log_ctrl(nullptr, 2, ExitOne);
            ozv_assert_fail("ozv-sort", 107, "ozv_qsort");
        },
        ::testing::ExitedWithCode(1), "\\[----/--/-- --:--:--\\] F:assert: ozv-sort:107: function `ozv_qsort'");
}

TEST_F(Fatal, BootFailuresEndTheProcessWithTheTrap)
{
    Heap heap;
    EXPECT_EXIT(
        {
            ConfigTree config;
            property_node* wrong = property_node_create(config.Tree(), nullptr, PROPERTY_TYPE_VOID, "/config/Config");
            ozv_boot(wrong, heap.memory, kHeap, nullptr, ozvtest::StderrConsole, nullptr);
        },
        ::testing::KilledBySignal(SIGTRAP), "F:boot: boot: bad node name 'Config'");
    EXPECT_EXIT(ozv_boot(nullptr, nullptr, kHeap, nullptr, ozvtest::StderrConsole, nullptr),
                ::testing::KilledBySignal(SIGTRAP), "F:boot: heap is NULL");
    EXPECT_EXIT(ozv_boot_main(3, nullptr, heap.memory, kHeap, nullptr, ozvtest::StderrConsole, nullptr),
                ::testing::KilledBySignal(SIGTRAP), "F:boot: invalid boot type: 00000003");
    EXPECT_EXIT(
        {
            TempDir root;
            ConfigTree config;
            ozvtest::FillTestConfig(config, root.Path());
            config.U16("thread/nr_event", 0);
            ozv_boot(config.Config(), heap.memory, kHeap, nullptr, ozvtest::StderrConsole, nullptr);
        },
        ::testing::KilledBySignal(SIGTRAP), "F:thread: boot: nr_event is 0");
    EXPECT_EXIT(
        {
            ConfigTree config;
            config.Str("log/level", "loud");
            ozv_boot(config.Config(), heap.memory, kHeap, nullptr, ozvtest::StderrConsole, nullptr);
        },
        ::testing::KilledBySignal(SIGTRAP), "F:logger: preboot:invalid default logger configuration");
}

TEST_F(Fatal, ACounterThatWrapsTooSoonStopsTheBoot)
{
    EXPECT_EXIT(
        {
            logger_system_preboot(ozvtest::StderrConsole, nullptr, 5);
            time_source source;
            time_source_init(&source, "fast", 1000, [] { return uint64_t{0}; }, 1000, 6, 0);
        },
        ::testing::KilledBySignal(SIGTRAP), "F:boot: time: fast: wraps less than 100ms");
    EXPECT_EXIT(
        {
            logger_system_preboot(ozvtest::StderrConsole, nullptr, 5);
            ozv_desc_pid(4);
        },
        ::testing::KilledBySignal(SIGTRAP), "F:desc: pid: bad pid 4");
}

// The work areas carved before the heap, found by booting once and reading the heap's range.
size_t CarvedBytes()
{
    TempDir root;
    ConfigTree config;
    ozvtest::FillTestConfig(config, root.Path());
    Heap heap;
    LogCapture::Get().Clear();
    ozv_boot(config.Config(), heap.memory, kHeap, nullptr, ozvtest::CaptureConsole, nullptr);
    LogCapture::Get().WaitFor("I:boot: finish");
    std::string text = LogCapture::Get().Text();
    ozv_shutdown();
    size_t at = text.find("ozv-gheap: type=GHEAP, heap=");
    std::string tail = text.substr(at + std::strlen("ozv-gheap: type=GHEAP, heap="));
    uintptr_t heap_start = std::stoull(tail, nullptr, 16);
    return heap_start - reinterpret_cast<uintptr_t>(heap.memory);
}

TEST_F(Fatal, TheHeapNeedsMoreThan64KiBAfterTheWorkAreas)
{
    size_t carved = CarvedBytes();
    void* memory = std::aligned_alloc(16, carved + 65536 + 4096);
    EXPECT_EXIT(
        {
            TempDir root;
            ConfigTree config;
            ozvtest::FillTestConfig(config, root.Path());
            ozv_boot(config.Config(), memory, carved + 65536, nullptr, ozvtest::StderrConsole, nullptr);
        },
        ::testing::KilledBySignal(SIGTRAP), "F:boot: too few heap_ozv area. 00010000\\(65536\\)");
    std::free(memory);
}

} // namespace
