// The booted logger: line format, levels, the only-library-threads rule, control commands,
// shutdown hooks, and the outputs and ring buffer behind it.
#include "sdk/win_lib/ozv2/logger-internal.h"
#include "sdk/win_lib/ozv2/ozv-log.h"
#include "sdk/win_lib/ozv2/ozv-property.h"
#include "sdk/win_lib/ozv2/ozv-thread.h"

#include "sdk/win_lib/ozv2/OzvTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

namespace
{

using ozvtest::LogCapture;

TEST(Logger, LinesCarryTheTimeStampLevelAndModule)
{
    LogCapture::Get().Clear();
    ozv_log_info("boot", "a\nb\n");
    ozv_log_warning(nullptr, "no module %d", 7);
    LogCapture::Get().WaitFor("no module 7\n");
    std::string text = LogCapture::Get().Text();
    std::regex line(R"(\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\] I:boot: a\n\[\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2}\] I:boot: b\n)");
    EXPECT_TRUE(std::regex_search(text, line)) << text;
    EXPECT_NE(text.find("] W:--: no module 7\n"), std::string::npos);
}

TEST(Logger, LevelsAndControl)
{
    ozv_log_body(nullptr, 7, "x", "never");
    EXPECT_EQ(ozv_log_ctrl(nullptr, 0, 9), 0);
    EXPECT_EQ(logger_default()->appender->control(logger_default()->appender, LOGGER_APPENDER_GET_LEVEL, nullptr), 5);
    EXPECT_EQ(ozv_log_ctrl(nullptr, 99), -1);
    ozv_logger other{};
    other.appender = logger_default()->appender;
    EXPECT_EQ(ozv_log_ctrl(&other, 3, nullptr, 0), -1);
    EXPECT_EQ(logger_level_from_name("DISABLE"), 0);
    EXPECT_EQ(logger_level_from_name("Warning"), 2);
    EXPECT_EQ(logger_level_from_name("loud"), -1);
    EXPECT_GT(logger_name_pack("abc_123"), 0);
    EXPECT_LT(logger_name_pack("abcdefghi"), 0);
    EXPECT_LT(logger_name_pack("a-b"), 0);
    EXPECT_LT(logger_name_pack(""), 0);
    EXPECT_EQ(logger_name_pack("ab"), 'a' | ('b' << 8));
}

TEST(Logger, OnlyLibraryThreadsLogWhileBooted)
{
    LogCapture::Get().Clear();
    std::thread([] { ozv_log_info("test", "from a foreign thread"); }).join();
    int32_t tid = ozv_thread_create(
        [](void*) -> int32_t {
            ozv_log_info("test", "from a library thread");
            return 0;
        },
        nullptr, 8192, 2);
    ozv_thread_join(tid, nullptr);
    ozv_thread_destroy(tid);
    LogCapture::Get().WaitFor("from a library thread");
    EXPECT_FALSE(LogCapture::Get().Contains("from a foreign thread"));
}

void Hook(uintptr_t) {}

TEST(Logger, ShutdownHookList)
{
    int32_t id = ozv_log_ctrl(nullptr, 3, Hook, static_cast<uintptr_t>(1));
    ASSERT_GE(id, 0);
    EXPECT_EQ(ozv_log_ctrl(nullptr, 4, id), 0);
    EXPECT_EQ(ozv_log_ctrl(nullptr, 4, id), -1);
}

std::vector<int> g_hooks_run;
void Record(uintptr_t user)
{
    g_hooks_run.push_back(static_cast<int>(user));
}

TEST(ShutdownHooks, OrderCapacityAndOneRun)
{
    logger_shutdown_hook_list* list = logger_shutdown_hook_list_create(2, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(logger_shutdown_hook_add(list, Record, 10), 0);
    EXPECT_EQ(logger_shutdown_hook_add(list, Record, 11), 1);
    EXPECT_EQ(logger_shutdown_hook_add(list, Record, 12), -1);
    EXPECT_EQ(logger_shutdown_hook_remove(list, 0), 0);
    EXPECT_EQ(logger_shutdown_hook_remove(list, 0), -1);
    EXPECT_EQ(logger_shutdown_hook_remove(list, 2), -1);
    EXPECT_EQ(logger_shutdown_hook_add(list, Record, 13), 0);
    g_hooks_run.clear();
    logger_shutdown_hook_run(list);
    EXPECT_EQ(g_hooks_run, (std::vector<int>{11, 13}));
    logger_shutdown_hook_run(list);
    EXPECT_EQ(g_hooks_run.size(), 2u);
    EXPECT_EQ(logger_shutdown_hook_add(list, Record, 14), -1);
    logger_shutdown_hook_list_destroy(list);
    logger_shutdown_hook_list* none = logger_shutdown_hook_list_create(0, 0);
    EXPECT_EQ(logger_shutdown_hook_add(none, Record, 1), -1);
    logger_shutdown_hook_list_destroy(none);
    EXPECT_EQ(logger_shutdown_hook_add(nullptr, Record, 1), -1);
}

ozv_iovec Piece(const std::string& s)
{
    return ozv_iovec{const_cast<char*>(s.data()), s.size()};
}

TEST(RingBuffer, RecordsBlocksAndFlush)
{
    logger_buffer* b = logger_buffer_create(10, 4); // four blocks of 1,024 bytes
    ASSERT_NE(b, nullptr);
    std::string hundred(100, 'a');
    ozv_iovec p = Piece(hundred);
    EXPECT_EQ(logger_buffer_write(b, &p, 1, 0), 0);
    EXPECT_EQ(logger_buffer_write(b, &p, 1, 0), 0);
    ozv_iovec out[4];
    EXPECT_EQ(logger_buffer_read(b, out, 4), 0);
    EXPECT_EQ(logger_buffer_flush(b), 1);
    ASSERT_EQ(logger_buffer_read(b, out, 4), 1);
    EXPECT_EQ(out[0].len, 200u);
    EXPECT_EQ(logger_buffer_release(b, out, 1), 1);

    // 100 bytes, then 1,000: block 1 is closed and the record starts block 2.
    EXPECT_EQ(logger_buffer_write(b, &p, 1, 0), 0);
    std::string thousand(1000, 'b');
    ozv_iovec q = Piece(thousand);
    EXPECT_EQ(logger_buffer_write(b, &q, 1, 1), 1);
    ASSERT_EQ(logger_buffer_read(b, out, 4), 2);
    EXPECT_EQ(out[0].len, 100u);
    EXPECT_EQ(out[1].len, 1000u);
    EXPECT_EQ(static_cast<uint8_t*>(out[1].base) - static_cast<uint8_t*>(out[0].base), 1024);
    logger_buffer_release(b, out, 2);
    logger_buffer_finish(b);
    logger_buffer_destroy(b);
}

TEST(RingBuffer, LargeRecordSpansBlocksAndTheRingWraps)
{
    logger_buffer* b = logger_buffer_create(10, 4);
    std::string big(2500, 'c');
    ozv_iovec p = Piece(big);
    EXPECT_EQ(logger_buffer_write(b, &p, 1, 1), 1);
    EXPECT_EQ(b->write_index, 3);
    ozv_iovec out[4];
    ASSERT_EQ(logger_buffer_read(b, out, 4), 1);
    EXPECT_EQ(out[0].len, 2500u);
    EXPECT_EQ(logger_buffer_release(b, out, 1), 3);
    // The next record fills block 3 and wraps into block 0: two entries.
    std::string wrap(1500, 'd');
    ozv_iovec w = Piece(wrap);
    EXPECT_EQ(logger_buffer_write(b, &w, 1, 1), 1);
    ASSERT_EQ(logger_buffer_read(b, out, 4), 2);
    EXPECT_EQ(out[0].len, 1024u);
    EXPECT_EQ(out[1].len, 476u);
    EXPECT_EQ(static_cast<char*>(out[1].base)[0], 'd');
    logger_buffer_release(b, out, 2);
    logger_buffer_close(b);
    EXPECT_EQ(logger_buffer_write(b, &w, 1, 1), -1);
    EXPECT_EQ(logger_buffer_read(b, out, 4), -1);
    logger_buffer_finish(b);
    logger_buffer_destroy(b);
}

TEST(RingBuffer, DataBehindAWrappedWriteIndexIsStillRead)
{
    logger_buffer* b = logger_buffer_create(10, 4);
    std::string line(1000, 'g');
    ozv_iovec p = Piece(line);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(logger_buffer_write(b, &p, 1, 1), 1);
    std::string held(37, 'h');
    ozv_iovec q = Piece(held);
    EXPECT_EQ(logger_buffer_write(b, &q, 1, 0), 0);
    ozv_iovec out[4];
    ASSERT_EQ(logger_buffer_read(b, out, 4), 3);
    // The flush closes block 3 and the write index wraps round onto the read index.
    EXPECT_EQ(logger_buffer_flush(b), 1);
    EXPECT_EQ(b->write_index, 0);
    logger_buffer_release(b, out, 3);
    ASSERT_EQ(logger_buffer_read(b, out, 4), 1);
    EXPECT_EQ(out[0].len, 37u);
    EXPECT_EQ(static_cast<char*>(out[0].base)[0], 'h');
    logger_buffer_release(b, out, 1);
    logger_buffer_finish(b);
    logger_buffer_destroy(b);
}

struct Blocked
{
    logger_buffer* buffer;
    std::atomic<int> result{99};
};

TEST(RingBuffer, AWriterWaitsForSpaceAndCloseReleasesIt)
{
    Blocked blocked;
    blocked.buffer = logger_buffer_create(10, 2);
    std::string full(2048, 'e');
    ozv_iovec p = Piece(full);
    EXPECT_EQ(logger_buffer_write(blocked.buffer, &p, 1, 1), 1);
    ozv_iovec out[2];
    ASSERT_EQ(logger_buffer_read(blocked.buffer, out, 2), 1);
    int32_t tid = ozv_thread_create(
        [](void* arg) -> int32_t {
            auto* b = static_cast<Blocked*>(arg);
            std::string more(10, 'f');
            ozv_iovec piece = Piece(more);
            b->result = logger_buffer_write(b->buffer, &piece, 1, 1);
            return 0;
        },
        &blocked, 8192, 2);
    logger_buffer_close(blocked.buffer);
    ozv_thread_join(tid, nullptr);
    ozv_thread_destroy(tid);
    EXPECT_EQ(blocked.result.load(), -1);
    logger_buffer_finish(blocked.buffer);
    logger_buffer_destroy(blocked.buffer);
}

// An output that records what reaches it.
struct Recorder
{
    logger_appender base;
    std::string text;
    uint32_t level = 5;
    std::atomic<int> writes{0};
};

void RecorderWrite(logger_appender* self, uint32_t, uint32_t level, const char* text, uint32_t length)
{
    auto* r = reinterpret_cast<Recorder*>(self);
    if (level <= r->level)
        r->text.append(text, length);
    ++r->writes;
}

int32_t RecorderControl(logger_appender* self, int32_t code, void* arg)
{
    auto* r = reinterpret_cast<Recorder*>(self);
    if (code == LOGGER_APPENDER_GET_LEVEL)
        return static_cast<int32_t>(r->level);
    if (code == LOGGER_APPENDER_SET_LEVEL)
        return static_cast<int32_t>(r->level = static_cast<uint32_t>(*static_cast<int32_t*>(arg)));
    return 0;
}

void RecorderDestroy(logger_appender*) {}

logger_appender* NewRecorder()
{
    // Outputs are released with the library heap, so they live in it.
    auto* r = static_cast<Recorder*>(ozv_gheap_alloc(nullptr, sizeof(Recorder), 0));
    new (r) Recorder();
    r->base = {RecorderDestroy, RecorderWrite, RecorderControl};
    return &r->base;
}

TEST(Outputs, MultiTakesTheLargestThresholdAndPassesEveryLine)
{
    logger_appender* a = NewRecorder();
    logger_appender* b = NewRecorder();
    reinterpret_cast<Recorder*>(a)->level = 2;
    reinterpret_cast<Recorder*>(b)->level = 3;
    logger_appender* children[2] = {a, b};
    logger_appender* multi = logger_appender_multi_create(children, 2);
    EXPECT_EQ(multi->control(multi, LOGGER_APPENDER_GET_LEVEL, nullptr), 3);
    multi->write(multi, 0, 3, "x\n", 2);
    multi->write(multi, 0, 4, "y\n", 2);
    EXPECT_EQ(reinterpret_cast<Recorder*>(a)->text, "");
    EXPECT_EQ(reinterpret_cast<Recorder*>(b)->text, "x\n");
    int32_t level = 4;
    EXPECT_EQ(multi->control(multi, LOGGER_APPENDER_SET_LEVEL, &level), 4);
    logger_appender_release(multi);

    logger_appender* dummy = logger_appender_dummy_create();
    EXPECT_EQ(dummy->control(dummy, LOGGER_APPENDER_GET_LEVEL, nullptr), 0);
    logger_appender_release(dummy);
}

struct SlowChild
{
    logger_appender base;
    std::atomic<int> inside{0};
    std::atomic<int> release{0};
    uint32_t level = 5;
};

void SlowWrite(logger_appender* self, uint32_t, uint32_t, const char*, uint32_t)
{
    auto* s = reinterpret_cast<SlowChild*>(self);
    s->inside = 1;
    while (!s->release.load())
        std::this_thread::yield();
}

int32_t SlowControl(logger_appender* self, int32_t code, void* arg)
{
    auto* s = reinterpret_cast<SlowChild*>(self);
    if (code == LOGGER_APPENDER_SET_LEVEL)
        s->level = static_cast<uint32_t>(*static_cast<int32_t*>(arg));
    return static_cast<int32_t>(s->level);
}

TEST(Outputs, RootDefersChangesWhileAWriterIsInside)
{
    auto* child = static_cast<SlowChild*>(ozv_gheap_alloc(nullptr, sizeof(SlowChild), 0));
    new (child) SlowChild();
    child->base = {RecorderDestroy, SlowWrite, SlowControl};
    logger_appender* root = logger_appender_root_create(&child->base);
    ASSERT_NE(root, nullptr);
    int32_t tid = ozv_thread_create(
        [](void* arg) -> int32_t {
            auto* r = static_cast<logger_appender*>(arg);
            r->write(r, 0, 1, "line\n", 5);
            return 0;
        },
        root, 8192, 2);
    while (!child->inside.load())
        std::this_thread::yield();
    int32_t level = 2;
    EXPECT_EQ(root->control(root, LOGGER_APPENDER_SET_LEVEL, &level), 5);
    EXPECT_EQ(child->level, 5u);
    child->release = 1;
    ozv_thread_join(tid, nullptr);
    ozv_thread_destroy(tid);
    // The next caller that finds the root idle applies the change.
    root->control(root, LOGGER_APPENDER_FLUSH, nullptr);
    EXPECT_EQ(child->level, 2u);
    EXPECT_EQ(root->control(root, LOGGER_APPENDER_GET_LEVEL, nullptr), 2);
    logger_appender_release(root);
}

class LogNode
{
public:
    LogNode() : buffer_(16384)
    {
        tree_ = property_create(0x17, buffer_.data(), static_cast<uint32_t>(buffer_.size() * 8));
        node_ = property_node_create(tree_, nullptr, PROPERTY_TYPE_VOID, "/log");
    }
    property_node* Node() const { return node_; }
    void Bool(const char* path, bool v) { property_node_create(nullptr, node_, PROPERTY_TYPE_BOOL, path, v ? 1 : 0); }
    void U16(const char* path, unsigned v) { property_node_create(nullptr, node_, PROPERTY_TYPE_U16, path, v); }
    void U32(const char* path, unsigned v) { property_node_create(nullptr, node_, PROPERTY_TYPE_U32, path, v); }
    void Str(const char* path, const char* v) { property_node_create(nullptr, node_, PROPERTY_TYPE_STR, path, v); }

private:
    std::vector<uint64_t> buffer_;
    property* tree_;
    property_node* node_;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Outputs, FileRotatesGenerations)
{
    LogNode log;
    log.Bool("enable_file", true);
    log.U16("gen", 3);
    log.U32("max_file_size", 100);
    int32_t status = -1;
    logger_appender* file = logger_appender_file_create(log.Node(), nullptr, &status);
    ASSERT_NE(file, nullptr) << status;
    EXPECT_EQ(status, 0);
    std::string line(60, 'z');
    line.back() = '\n';
    for (int i = 0; i < 8; ++i)
        file->write(file, 0, 3, line.data(), static_cast<uint32_t>(line.size()));
    logger_appender_release(file);
    std::string base = ozvtest::BootedLibrary::Root() + "/log/default.log";
    EXPECT_EQ(ReadFile(base), line);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(ReadFile(base + "." + std::to_string(k)), line) << k;
    EXPECT_FALSE(std::filesystem::exists(base + ".4"));

    // A line longer than the limit goes whole into a fresh file.
    LogNode small;
    small.Bool("enable_file", true);
    small.U16("gen", 1500);
    small.U32("max_file_size", 10);
    logger_appender* second = logger_appender_file_create(small.Node(), nullptr, &status);
    ASSERT_NE(second, nullptr);
    second->write(second, 0, 3, line.data(), static_cast<uint32_t>(line.size()));
    logger_appender_release(second);
    EXPECT_EQ(ReadFile(base), line);
}

TEST(Outputs, SwitchesAndNames)
{
    LogNode off;
    int32_t status = -1;
    EXPECT_EQ(logger_appender_file_create(off.Node(), nullptr, &status), nullptr);
    EXPECT_EQ(status, 0);
    LogNode named;
    named.Bool("enable_file", true);
    named.Str("name", "bad-name");
    EXPECT_EQ(logger_appender_file_create(named.Node(), named.Node(), &status), nullptr);
    EXPECT_EQ(status, static_cast<int32_t>(0x80000016));

    LogCapture::Get().Clear();
    LogNode varnel;
    varnel.Bool("enable_varnel", true);
    logger_appender* v = logger_appender_varnel_create(varnel.Node(), nullptr, &status);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(status, 0);
    v->write(v, 0, 1, "dropped\n", 8);
    logger_appender_release(v);
    LogCapture::Get().WaitFor("W:logger: boot: Varnel is not enabled");
}

TEST(Outputs, NetlogStubSettings)
{
    LogNode log;
    log.U32("netlog_sz_history", 513);
    log.Str("netlog_trigger_level", "ALL");
    log.Str("netlog_logging_level", "Info");
    int32_t status = -1;
    logger_appender* stub = logger_appender_netlog_stub_create(log.Node(), nullptr, &status);
    ASSERT_NE(stub, nullptr);
    auto* settings = reinterpret_cast<netlog_settings*>(reinterpret_cast<uint8_t*>(stub) + sizeof(logger_appender) +
                                                        sizeof(logger_appender*));
    EXPECT_EQ(settings->sz_history, 520u);
    EXPECT_EQ(settings->trigger_level, 3);
    EXPECT_EQ(settings->logging_level, 3);
    int32_t level = 1;
    EXPECT_EQ(stub->control(stub, LOGGER_APPENDER_SET_LEVEL, &level), 3);
    logger_appender_release(stub);
    LogNode bad;
    bad.Str("netlog_logging_level", "loud");
    EXPECT_EQ(logger_appender_netlog_stub_create(bad.Node(), nullptr, &status), nullptr);
    EXPECT_EQ(status, static_cast<int32_t>(0x80000016));
}

TEST(Outputs, RootConfigurationModes)
{
    LogNode none;
    none.Bool("enable_console", false);
    none.Bool("enable_netlog", false);
    int32_t status = -1;
    logger_appender* dummy = logger_appender_root_configure(none.Node(), nullptr, &status);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(dummy->control(dummy, LOGGER_APPENDER_GET_LEVEL, nullptr), 0);
    logger_appender_release(dummy);

    LogNode direct;
    direct.U32("sz_buf", 0);
    LogCapture::Get().Clear();
    logger_appender* exclusive = logger_appender_root_configure(direct.Node(), nullptr, &status);
    ASSERT_NE(exclusive, nullptr);
    exclusive->write(exclusive, 0, 3, "direct line\n", 12);
    EXPECT_TRUE(LogCapture::Get().Contains("direct line\n"));
    logger_appender_release(exclusive);

    LogNode buffered;
    buffered.U16("output_delay", 0);
    logger_appender* root = logger_appender_root_configure(buffered.Node(), nullptr, &status);
    ASSERT_NE(root, nullptr);
    root->write(root, 0, 3, "buffered line\n", 14);
    LogCapture::Get().WaitFor("buffered line\n");
    logger_appender_release(root);
}

TEST(Outputs, PrebootBufferKeepsWhatFits)
{
    std::vector<char> buffer(8192);
    logger_appender_preboot p;
    logger_appender_preboot_init(&p, ozvtest::CaptureConsole, nullptr, buffer.data(), 8192);
    std::string chunk(1000, 'p');
    for (int i = 0; i < 9; ++i)
        p.base.write(&p.base, 0, 3, chunk.data(), 1000);
    EXPECT_EQ(p.used, 8192u);
    LogCapture::Get().Clear();
    p.base.control(&p.base, LOGGER_APPENDER_REPLAY, nullptr);
    EXPECT_EQ(LogCapture::Get().Text().size(), 8192u);
    logger_appender_preboot quiet;
    logger_appender_preboot_init(&quiet, nullptr, nullptr, buffer.data(), 8192);
    quiet.base.write(&quiet.base, 0, 3, "x", 1);
    quiet.base.control(&quiet.base, LOGGER_APPENDER_REPLAY, nullptr);
    EXPECT_EQ(quiet.used, 1u);
}

} // namespace
